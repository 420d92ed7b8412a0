#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

namespace sorvane
{
using LinearRamp = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

/** The chain's ramp lengths: the gains (trim, drive, dry, wet, make-up,
    output trim), the output level, and the equaliser bands and stereo width. */
constexpr double kGainRampSeconds = 0.1;
constexpr double kOutputGainRampSeconds = 0.3;
constexpr double kSlowRampSeconds = 0.5;

/** Preparation: floor (0.5 x rate) steps, value snapped to the present target. */
inline void prepareSlowRamp (LinearRamp& ramp, double sampleRate) noexcept
{
    ramp.reset (static_cast<int> (std::floor (kSlowRampSeconds * sampleRate)));
}

/** At its target at once, keeping its length. */
inline void snapToTarget (LinearRamp& ramp) noexcept
{
    ramp.setCurrentAndTargetValue (ramp.getTargetValue());
}

/** Release: one step, snapped, then aimed at 1 so that the next step yields 1. */
inline void releaseSlowRamp (LinearRamp& ramp) noexcept
{
    ramp.reset (1);
    ramp.setTargetValue (1.0f);
}
} // namespace sorvane
