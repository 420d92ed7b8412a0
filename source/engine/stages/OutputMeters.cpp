/*
 * Feeds the chain's output to the two meter sides. followMeters runs on each piece of a control
 * tick: it pushes every sample through the peak followers and adds the sums of squares to the
 * tick. publishMeterRms runs once at the tick's end: it turns each sum into an RMS over the tick,
 * passes it to that side's RMS detector, stores the detector's level and clears the tick for the
 * next one.
 */
#include "OutputMeters.h"

#include <cmath>

namespace sorvane
{
namespace
{
// Returns the piece's sum of squares. The peak is stored after every sample, so a poll always sees
// the latest follower output.
double followPeak (const float* samples, int numSamples, MeterSide& side) noexcept
{
    double squares = 0.0;
    for (int i = 0; i < numSamples; ++i)
    {
        side.peak.store (side.peakFollower.addSample (samples[i]), std::memory_order_relaxed);
        squares += (double) samples[i] * samples[i];
    }
    return squares;
}
} // namespace

void followMeters (const juce::AudioBuffer<float>& buffer, int numOutputChannels, MeterSide left, MeterSide right, MeterTick& tick) noexcept
{
    const int numSamples = buffer.getNumSamples();
    if (buffer.getNumChannels() < 1)
        return;

    const bool stereo = numOutputChannels >= 2;
    const float* channel0 = buffer.getReadPointer (0);
    const float* channel1 = stereo && buffer.getNumChannels() > 1 ? buffer.getReadPointer (1) : nullptr;

    tick.squares[0] += followPeak (channel0, numSamples, left);
    if (stereo)
    {
        if (channel1 != nullptr)
            tick.squares[1] += followPeak (channel1, numSamples, right);
    }
    else
    {
        tick.squares[1] += followPeak (channel0, numSamples, right);
    }
}

void publishMeterRms (MeterTick& tick, int tickLength, MeterSide left, MeterSide right) noexcept
{
    // This divides by the tick length, not by the samples actually summed, and a length of 0 is
    // treated as 1. For example, squares 5.12 over 512 samples gives sqrt(0.01) = 0.1.
    const double n = tickLength > 0 ? (double) tickLength : 1.0;
    left.rms.store (left.rmsDetector.addBlockLevel ((float) std::sqrt (tick.squares[0] / n)), std::memory_order_relaxed);
    right.rms.store (right.rmsDetector.addBlockLevel ((float) std::sqrt (tick.squares[1] / n)), std::memory_order_relaxed);
    tick = {};
}
} // namespace sorvane
