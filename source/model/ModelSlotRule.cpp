/*
 * Maps the drive settings and sample rate to a slot in one formula shared with the trainer.
 */
#include "ModelSlotRule.h"

#include <cmath>

namespace sorvane
{
int modelSlotFor (const ModelChoice& choice, double sampleRate) noexcept
{
    RateFamily family;
    if (choice.ultra || sampleRate == 96000.0)
        family = RateFamily::highRate;
    else if (sampleRate == 44100.0)
        family = RateFamily::rate44k;
    else if (sampleRate == 48000.0)
        family = RateFamily::rate48k;
    else if (sampleRate > 48000.0)
        family = RateFamily::highRate;
    else
        return kNoModelSlot;

    // A NaN or infinite drive type would make the int conversion below undefined, so it is refused
    // first.
    if (! std::isfinite (choice.driveType))
        return kNoModelSlot;

    const int slot = modelSlot (family, choice.attack, choice.ratio, (int) choice.driveType);
    return slot >= 0 && slot < kNumModelSlots ? slot : kNoModelSlot;
}
} // namespace sorvane
