/*
 * A fixed whole-sample delay built on one ring per channel, with all rings sharing a single write
 * index. process swaps each input sample for the one written delay samples earlier, push only
 * writes, and both leave every channel's index at the same place.
 */
#include "LatencyDelay.h"

#include <algorithm>

namespace sorvane
{
void LatencyDelay::prepare (int numChannels, int delaySamples)
{
    delay = std::max (delaySamples, 0);
    // The ring is at least 1 long, so it can be allocated when the delay is 0; process and push
    // then return at once.
    line.setSize (std::max (numChannels, 1), std::max (delay, 1));
    reset();
}

void LatencyDelay::reset() noexcept
{
    line.clear();
    writeIndex = 0;
}

int LatencyDelay::runChannel (int channel, const float* in, float* out, int numSamples) noexcept
{
    auto* ring = line.getWritePointer (channel);
    int index = writeIndex;
    for (int i = 0; i < numSamples; ++i)
    {
        const float x = in[i];
        // Read before write: the slot still holds the sample from delay samples ago.
        if (out != nullptr)
            out[i] = ring[index];
        ring[index] = x;
        if (++index == delay)
            index = 0;
    }
    return index;
}

void LatencyDelay::process (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    if (delay == 0 || numSamples <= 0)
        return;

    const int numChannels = std::min (buffer.getNumChannels(), line.getNumChannels());
    // Preset so that the index still advances when the buffer has no channels; each runChannel
    // returns this same value.
    int next = (writeIndex + numSamples) % delay;
    for (int ch = 0; ch < numChannels; ++ch)
        next = runChannel (ch, buffer.getReadPointer (ch), buffer.getWritePointer (ch), numSamples);
    writeIndex = next;
}

void LatencyDelay::push (const juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    if (delay == 0 || numSamples <= 0)
        return;

    const int numChannels = std::min (buffer.getNumChannels(), line.getNumChannels());
    int next = (writeIndex + numSamples) % delay;
    for (int ch = 0; ch < numChannels; ++ch)
        next = runChannel (ch, buffer.getReadPointer (ch), nullptr, numSamples);
    writeIndex = next;
}
} // namespace sorvane
