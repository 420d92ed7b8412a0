#pragma once

#include <algorithm>

namespace sorvane
{
/** Highest cutoff any filter of the chain is given, as a share of the sample
    rate. A prewarp, tan (pi * f / fs), has no meaningful value at half the
    rate and beyond, so cutoffs near it (the 20 kHz low-passes below 43.5 kHz,
    the 16 kHz band below 34.8 kHz) stop here and the filters stay stable.
    From 44.1 kHz up no cutoff of the chain reaches it. */
constexpr double kMaxCutoffShareOfRate = 0.46;

/** The cutoff, kept below half the rate. */
inline double limitCutoff (double cutoffHz, double sampleRate) noexcept
{
    return std::min (cutoffHz, kMaxCutoffShareOfRate * sampleRate);
}

/** The same for the single-precision filters, which keep the rate's reciprocal. */
inline float limitCutoff (float cutoffHz, float inverseSampleRate) noexcept
{
    return inverseSampleRate > 0.0f ? std::min (cutoffHz, static_cast<float> (kMaxCutoffShareOfRate) / inverseSampleRate) : cutoffHz;
}
} // namespace sorvane
