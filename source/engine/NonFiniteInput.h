#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <cmath>

namespace sorvane
{
/** Silences every sample that is not a finite number. One NaN or infinity
    from the host would otherwise stay in the filter, model and make-up
    states for good and silence the plug-in until it is prepared again. */
inline void silenceNonFiniteSamples (juce::AudioBuffer<float>& buffer) noexcept
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        auto* samples = buffer.getWritePointer (c);
        for (int k = 0; k < buffer.getNumSamples(); ++k)
            if (! std::isfinite (samples[k]))
                samples[k] = 0.0f;
    }
}
} // namespace sorvane
