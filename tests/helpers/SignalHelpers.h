#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <functional>

namespace sorvane::test
{
/** Fills every channel with the same sine, continuing from sample offset start. */
inline void fillSine (juce::AudioBuffer<float>& buffer, double frequency, double sampleRate, float amplitude, long long start)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (ch, i, amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * (double) (start + i) / sampleRate));
}

inline double rmsOf (const float* x, int n)
{
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum += (double) x[i] * x[i];
    return n > 0 ? std::sqrt (sum / n) : 0.0;
}

/** Steady-state gain in dB of a block process at one frequency, per channel 0:
    runs a sine for settleSeconds, then measures over whole periods. */
inline double measuredGainDb (const std::function<void (juce::AudioBuffer<float>&)>& process, double frequency,
                              double sampleRate, int numChannels = 2, double settleSeconds = 0.5)
{
    constexpr int blockSize = 512;
    const auto periods = std::max (4.0, std::ceil (0.25 * frequency));
    const int measureSamples = (int) std::round (periods * sampleRate / frequency);
    const long long settle = (long long) (settleSeconds * sampleRate);
    juce::AudioBuffer<float> block (numChannels, blockSize);
    double outSum = 0.0, inSum = 0.0;
    long long n = 0;
    while (n < settle + measureSamples)
    {
        fillSine (block, frequency, sampleRate, 0.25f, n);
        juce::AudioBuffer<float> input (block);
        process (block);
        for (int i = 0; i < blockSize; ++i, ++n)
            if (n >= settle && n < settle + measureSamples)
            {
                outSum += (double) block.getSample (0, i) * block.getSample (0, i);
                inSum += (double) input.getSample (0, i) * input.getSample (0, i);
            }
    }
    return 10.0 * std::log10 (outSum / inSum);
}

inline double dbOf (double linear) { return 20.0 * std::log10 (linear); }
} // namespace sorvane::test
