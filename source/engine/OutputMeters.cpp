/*
 * Updates the two meter sides from a buffer: one block RMS per side goes to its RMS detector, then
 * every sample goes through its peak follower, and the values the editor polls are stored relaxed.
 */
#include "OutputMeters.h"

#include "BlockRms.h"

namespace sorvane
{
namespace
{
void followPeak (const float* samples, int numSamples, MeterSide& side) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        side.peak.store (side.peakFollower.addSample (samples[i]), std::memory_order_relaxed);
}
} // namespace

void updateMeters (const juce::AudioBuffer<float>& buffer, int numOutputChannels, MeterSide left, MeterSide right) noexcept
{
    const int numSamples = buffer.getNumSamples();
    if (buffer.getNumChannels() < 1)
        return;

    const bool stereo = numOutputChannels >= 2;
    const float* channel0 = buffer.getReadPointer (0);
    const float* channel1 = stereo && buffer.getNumChannels() > 1 ? buffer.getReadPointer (1) : nullptr;

    const float r0 = blockRms (channel0, numSamples);
    // Stereo with no channel 1 reads 0 on the right; mono copies the left value.
    const float r1 = stereo ? (channel1 != nullptr ? blockRms (channel1, numSamples) : 0.0f) : r0;

    left.rms.store (left.rmsDetector.addBlockLevel (r0), std::memory_order_relaxed);
    right.rms.store (right.rmsDetector.addBlockLevel (r1), std::memory_order_relaxed);

    followPeak (channel0, numSamples, left);
    if (stereo)
    {
        if (channel1 != nullptr)
            followPeak (channel1, numSamples, right);
    }
    else
    {
        // With one output channel, the right peak follower also takes channel 0, so both sides
        // move together.
        followPeak (channel0, numSamples, right);
    }
}
} // namespace sorvane
