#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

namespace sorvane
{
/** sqrt (sum x^2 / N): squares in float, summed in double, result as float; 0 for no samples. */
inline float blockRms (const float* samples, int numSamples) noexcept
{
    if (numSamples <= 0)
        return 0.0f;

    double sum = 0.0;
    for (int i = 0; i < numSamples; ++i)
        sum += static_cast<double> (samples[i] * samples[i]);
    return static_cast<float> (std::sqrt (sum / numSamples));
}

/** Mean over the first numChannels channels of their block RMS. */
inline float meanChannelRms (const juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept
{
    if (numChannels <= 0)
        return 0.0f;

    float sum = 0.0f;
    for (int ch = 0; ch < numChannels; ++ch)
        sum += blockRms (buffer.getReadPointer (ch), numSamples);
    return sum / static_cast<float> (numChannels);
}
} // namespace sorvane
