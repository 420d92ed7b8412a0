/*
 * Maps model settings and rate to one of 100 slots, and gives the switch countdown's gains.
 */
#include "ModelSlotRule.h"

#include <cmath>

namespace sorvane
{
int modelSlotFor (const ModelChoice& choice, double sampleRate) noexcept
{
    int base = kNoModelSlot;
    if (choice.ultra || sampleRate == 96000.0)
        base = 40;
    else if (sampleRate == 44100.0)
        base = 0;
    else if (sampleRate == 48000.0)
        base = 20;
    else if (sampleRate > 48000.0)
        base = 40;

    if (base == kNoModelSlot || ! std::isfinite (choice.driveType))
        return kNoModelSlot;

    // At 48 kHz, attack off, ratio on, drive type 2: 20 + 10 + 5 + 2 = 37.
    const int slot = base + (choice.attack ? 0 : 10) + (choice.ratio ? 5 : 0) + (int) choice.driveType;
    return slot >= 0 && slot < 100 ? slot : kNoModelSlot;
}

float switchStepGain (int countdown) noexcept
{
    constexpr float pi = 3.14159265358979323846f;
    // Countdown 8 and 7 give 0.25 and 0.067; 5 down to 1 give 0.067, 0.25, 0.5, 0.75 and 0.933.
    if (countdown >= 7)
        return (1.0f + std::cos ((float) (12 - countdown) * pi / 6.0f)) / 2.0f;
    return (1.0f - std::cos ((float) (6 - countdown) * pi / 6.0f)) / 2.0f;
}
} // namespace sorvane
