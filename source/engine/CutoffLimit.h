#pragma once

#include <algorithm>

namespace sorvane
{
/** Highest cutoff the prewarped filters accept, as a share of the sample rate.
    tan (pi * f / fs) has no meaningful value at half the rate and beyond, so
    cutoffs there (a 20 kHz low-pass at 40 kHz, a 16 kHz band at 32 kHz) stop
    just below it and the filters stay stable. */
constexpr float kMaxCutoffShareOfRate = 0.49f;

/** The cutoff, kept below half the rate whose reciprocal is given. */
inline float limitCutoff (float cutoffHz, float inverseSampleRate) noexcept
{
    return inverseSampleRate > 0.0f ? std::min (cutoffHz, kMaxCutoffShareOfRate / inverseSampleRate) : cutoffHz;
}
} // namespace sorvane
