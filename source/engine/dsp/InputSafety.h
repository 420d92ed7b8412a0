#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <cmath>

namespace sorvane
{
/** Largest input magnitude the powered chain takes in: +60 dBFS, far beyond
    any real signal, small enough that no gain, filter or model state behind
    it can overflow. */
constexpr float kInputLimit = 1024.0f;

/** Silences every sample that is not a finite number and holds the rest to
    +/-kInputLimit. One NaN or infinity from the host would otherwise stay in
    the filter, model and make-up states for good, and a huge finite sample
    could overflow them. */
inline void sanitiseInput (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        auto* samples = buffer.getWritePointer (c);
        for (int k = 0; k < numSamples; ++k)
        {
            const float x = samples[k];
            samples[k] = std::isfinite (x) ? juce::jlimit (-kInputLimit, kInputLimit, x) : 0.0f;
        }
    }
}

/** True when every sample of the first numSamples is a finite number. */
inline bool allFinite (const juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        const auto* samples = buffer.getReadPointer (c);
        float sum = 0.0f;
        for (int k = 0; k < numSamples; ++k)
            sum += samples[k] * 0.0f; // NaN for a NaN or an infinity, 0 otherwise
        if (sum != 0.0f)
            return false;
    }
    return true;
}
} // namespace sorvane
