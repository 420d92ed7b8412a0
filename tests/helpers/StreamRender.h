#pragma once

#include "helpers/ChainFixture.h"
#include "helpers/SignalHelpers.h"

#include <functional>
#include <random>
#include <vector>

namespace sorvane::test
{
/** A parameter set, as a host would, before the block that starts at a sample. */
struct ParameterEvent
{
    long long sample;
    const char* id;
    float value;
};

/** Block lengths covering numSamples: a fixed size, or (fixed <= 0) random sizes
    from 1 to maxRandom. Every event sample starts a block, as hosts split blocks
    at automation points. */
inline std::vector<int> cutStream (int numSamples, int fixed, int maxRandom, const std::vector<ParameterEvent>& events, unsigned seed = 1)
{
    std::mt19937 rng (seed);
    std::uniform_int_distribution<int> size (1, std::max (1, maxRandom));
    std::vector<int> cuts;
    long long position = 0;
    while (position < numSamples)
    {
        long long length = fixed > 0 ? fixed : size (rng);
        length = std::min<long long> (length, numSamples - position);
        for (const auto& e : events)
            if (e.sample > position && e.sample < position + length)
                length = e.sample - position;
        cuts.push_back ((int) length);
        position += length;
    }
    return cuts;
}

/** Runs input through the processor in blocks of the given lengths, setting
    parameters at their samples; onBlock (optional) sees every processed block. */
inline juce::AudioBuffer<float> renderStream (GuipluginAudioProcessor& p, const juce::AudioBuffer<float>& input, const std::vector<int>& cuts,
                                              const std::vector<ParameterEvent>& events = {},
                                              const std::function<void (long long, const juce::AudioBuffer<float>&)>& onBlock = {})
{
    juce::AudioBuffer<float> output (input);
    juce::MidiBuffer midi;
    long long position = 0;
    for (const int length : cuts)
    {
        for (const auto& e : events)
            if (e.sample == position)
                setValue (p, e.id, e.value);
        juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), output.getNumChannels(), (int) position, length);
        p.processBlock (block, midi);
        if (onBlock)
            onBlock (position, block);
        position += length;
    }
    return output;
}

/** Stereo music-like material: two different takes of the same kind. */
inline juce::AudioBuffer<float> stereoMusic (int numSamples, double rate, double rmsDb)
{
    juce::AudioBuffer<float> b (2, numSamples);
    const auto left = musicLike (numSamples, rate, rmsDb, 17);
    const auto right = musicLike (numSamples, rate, rmsDb, 29);
    b.copyFrom (0, 0, left.data(), numSamples);
    b.copyFrom (1, 0, right.data(), numSamples);
    return b;
}

/** Largest absolute difference between two buffers of the same shape. */
inline float largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    float largest = 0.0f;
    for (int c = 0; c < a.getNumChannels(); ++c)
        for (int k = 0; k < a.getNumSamples(); ++k)
            largest = std::max (largest, std::abs (a.getSample (c, k) - b.getSample (c, k)));
    return largest;
}

/** RMS level in dB of channel 0 and 1 together over [start, start + length). */
inline double windowDb (const juce::AudioBuffer<float>& b, int start, int length)
{
    jassert (start >= 0 && start + length <= b.getNumSamples());
    double sum = 0.0;
    for (int c = 0; c < b.getNumChannels(); ++c)
    {
        const float* x = b.getReadPointer (c, start); // no per-sample checks: tests scan minutes of audio
        for (int k = 0; k < length; ++k)
            sum += (double) x[k] * x[k];
    }
    return 10.0 * std::log10 (std::max (sum / (length * b.getNumChannels()), 1e-30));
}
} // namespace sorvane::test
