/*
 * Drives the output meter functions over whole buffers and checks the published RMS and peak
 * values for a stereo and a mono layout. The Meters fixture owns one RMS detector, one peak
 * follower and two atomics per side. Each run binds them into a MeterSide per side and calls
 * followMeters and then publishMeterRms with the same MeterTick, so the whole buffer counts as one
 * control tick.
 */
#include "engine/stages/OutputMeters.h"
#include "helpers/SignalHelpers.h"

#include <gtest/gtest.h>

using namespace sorvane::test;

namespace outputMetersTests
{
namespace
{
constexpr double kRate = 44100.0;
constexpr int kBlock = 512;

struct Meters
{
    RMSLevelDetector rmsLeft, rmsRight;
    PeakEnvelopeFollower peakLeft, peakRight;
    // These are the values the tests read; they start at zero, so a side that never hears signal
    // must still read exactly 0.
    std::atomic<float> leftRms { 0.0f }, leftPeak { 0.0f }, rightRms { 0.0f }, rightPeak { 0.0f };

    Meters()
    {
        rmsLeft.initialize ((float) kRate, (float) kBlock, 300);
        rmsRight.initialize ((float) kRate, (float) kBlock, 300);
        peakLeft.prepare ((float) kRate);
        peakRight.prepare ((float) kRate);
    }

    void run (const juce::AudioBuffer<float>& buffer, int numOutputChannels)
    {
        // A control tick of its own over the whole buffer.
        const sorvane::MeterSide left { rmsLeft, peakLeft, leftRms, leftPeak };
        const sorvane::MeterSide right { rmsRight, peakRight, rightRms, rightPeak };
        sorvane::MeterTick tick;
        sorvane::followMeters (buffer, numOutputChannels, left, right, tick);
        sorvane::publishMeterRms (tick, buffer.getNumSamples(), left, right);
    }
};
} // namespace

TEST (OutputMeters, FullScaleSineThenSilence)
{
    Meters m;
    juce::AudioBuffer<float> block (2, kBlock);
    long long n = 0;
    for (int i = 0; i < 40; ++i, n += kBlock)
    {
        fillSine (block, 1000.0, kRate, 1.0f, n);
        block.clear (1, 0, kBlock); // the right side hears nothing
        m.run (block, 2);
    }
    // A full-scale sine has RMS 1/√2 ≈ 0.7071, and 40 blocks outlast the 25-block RMS window.
    EXPECT_NEAR (m.leftRms.load(), std::sqrt (0.5f), 0.005f);
    EXPECT_GT (m.leftPeak.load(), 0.99f);
    EXPECT_LE (m.leftPeak.load(), 1.0f);
    EXPECT_EQ (m.rightRms.load(), 0.0f);
    EXPECT_EQ (m.rightPeak.load(), 0.0f);

    // Silence: the RMS window (25 blocks of 512 at 44.1 kHz) empties, the peak
    // falls with its 0.1 s time constant.
    block.clear();
    for (int i = 0; i < 25; ++i)
        m.run (block, 2);
    EXPECT_EQ (m.leftRms.load(), 0.0f);
    const float after25 = m.leftPeak.load();
    // Traced: exp(-25 · 512 / 4410) = exp(-2.90) ≈ 0.055 of a peak held just under 1.
    EXPECT_NEAR (after25, std::exp (-25.0 * kBlock / (0.1 * kRate)) * 1.0, 0.01);
    for (int i = 0; i < 100; ++i)
        m.run (block, 2);
    // After 125 silent blocks the decay is exp(-14.5) ≈ 5e-7, well under the bound.
    EXPECT_LT (m.leftPeak.load(), 1e-4f);
}

TEST (OutputMeters, MonoShowsChannelZeroOnBothSides)
{
    Meters m;
    juce::AudioBuffer<float> block (1, kBlock);
    for (int i = 0; i < 30; ++i)
    {
        fillSine (block, 440.0, kRate, 0.5f, (long long) i * kBlock);
        m.run (block, 1);
    }
    // With one output channel, channel 0 feeds both sides: 0.5 · 0.7071 ≈ 0.354 RMS on each.
    EXPECT_NEAR (m.leftRms.load(), 0.5f * std::sqrt (0.5f), 0.005f);
    EXPECT_EQ (m.rightRms.load(), m.leftRms.load());
    EXPECT_EQ (m.rightPeak.load(), m.leftPeak.load());
}
} // namespace outputMetersTests
