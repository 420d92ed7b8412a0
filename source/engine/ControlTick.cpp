/*
 * Computes the samples per control tick from the sample rate.
 */
#include "ControlTick.h"

#include <algorithm>
#include <cmath>

namespace sorvane
{
int controlTickLength (double sampleRate) noexcept
{
    constexpr int kReferenceLength = 512;
    constexpr double kReferenceRate = 46000.0; // between 44.1 and 48 kHz: both get 512
    constexpr int kShortest = 16, kLongest = 16384;

    // A zero, negative, NaN or infinite rate gets 512.
    if (! (sampleRate > 0.0) || ! std::isfinite (sampleRate))
        return kReferenceLength;

    // At 96 kHz: log2 (96000 x 512 / 46000) = 10.06, rounded to 10, giving 1024.
    const double exponent = std::round (std::log2 (sampleRate * kReferenceLength / kReferenceRate));
    const double length = std::ldexp (1.0, (int) std::clamp (exponent, 4.0, 14.0));
    return std::clamp ((int) length, kShortest, kLongest);
}
} // namespace sorvane
