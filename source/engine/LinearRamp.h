#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

namespace sorvane
{
using LinearRamp = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

/** Half-second ramps of the equaliser bands and the stereo width. */
constexpr double kSlowRampSeconds = 0.5;

/** Preparation: floor (0.5 x rate) steps, value snapped to the present target. */
inline void prepareSlowRamp (LinearRamp& ramp, double sampleRate) noexcept
{
    ramp.reset (static_cast<int> (std::floor (kSlowRampSeconds * sampleRate)));
}

/** Release: one step, snapped, then aimed at 1 so that the next step yields 1. */
inline void releaseSlowRamp (LinearRamp& ramp) noexcept
{
    ramp.reset (1);
    ramp.setTargetValue (1.0f);
}
} // namespace sorvane
