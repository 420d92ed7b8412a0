#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace sorvane
{
/**
    Whole-sample delay by the oversampler's latency, for every road that does
    not pass the oversamplers (high-quality mode off, the drive switched off,
    the power off): the plug-in's real delay then equals the latency it reports
    in every mode, and the host need not compensate anew when a switch moves.
*/
class LatencyDelay
{
public:
    /** Allocates: preparation only. The line starts silent. */
    void prepare (int numChannels, int delaySamples);
    void reset() noexcept;

    /** Delays the first numSamples of each prepared channel in place. */
    void process (juce::AudioBuffer<float>& buffer, int numSamples) noexcept;

    /** Takes the samples in without touching the buffer, so the line holds the
        latest input when the road through it is taken again. */
    void push (const juce::AudioBuffer<float>& buffer, int numSamples) noexcept;

private:
    int delay = 0;
    int writeIndex = 0;
    juce::AudioBuffer<float> line;

    /** out may be null (the samples are only taken in); returns the next write index. */
    int runChannel (int channel, const float* in, float* out, int numSamples) noexcept;
};
} // namespace sorvane
