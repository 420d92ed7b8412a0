/*
 * Checks what prepareToPlay sets up at each sample rate and block size. That covers the control
 * tick length (512 or 1024 samples), meter history, pre-roll tick count, oversampling factor and
 * latency, and gains that start from zero. It also checks that a second preparation runs the
 * pre-roll through the model reselection. Finally, it checks that released or unpreparable
 * processors leave blocks unchanged.
 */
#include "helpers/ChainFixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace sorvane::test;

namespace
{
// Steps a gain's ramp takes to a new target.
int rampSteps (juce::dsp::Gain<float>& gain)
{
    // Raising the target by 1 starts a fresh ramp, and the loop counts samples until smoothing
    // ends. The one-million cap stops a ramp that never settles.
    gain.setGainLinear (gain.getGainLinear() + 1.0f);
    int steps = 0;
    while (gain.isSmoothing() && steps < 1000000)
    {
        gain.processSample (1.0f);
        ++steps;
    }
    return steps;
}

int rampSteps (sorvane::LinearRamp& ramp)
{
    ramp.setTargetValue (ramp.getTargetValue() + 1.0f);
    int steps = 0;
    while (ramp.isSmoothing() && steps < 1000000)
    {
        ramp.getNextValue();
        ++steps;
    }
    return steps;
}

int expectedLatency (double rate, int block)
{
    // The expected figure comes from a separate JUCE oversampler: two channels at 2× up to 48 kHz
    // and 1× above, half-band equiripple FIR, maximum quality.
    juce::dsp::Oversampling<float> reference (2, rate <= 48000.0 ? 1 : 0,
                                              juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple, true, false);
    reference.initProcessing ((size_t) block);
    return (int) reference.getLatencyInSamples();
}
} // namespace

TEST (Preparation, FirstPreparationFigures)
{
    // Meter history and pre-roll follow the control tick (512 samples up to 48 kHz,
    // 1024 at 88.2 and 96 kHz), not the host's block size.
    struct Case
    {
        double rate;
        int block;
        int needleSteps;
        int gainSteps;
        size_t history;
        int preRollTicks;
        size_t oversampling;
        int tick;
    };
    // gainSteps are a tenth of a second, such as 4410 at 44.1 kHz. Pre-roll ticks are ceil(5000 /
    // tick), so 10 at 512 and 5 at 1024.
    const Case cases[] = {
        { 44100, 512, 44, 4410, 25, 10, 2, 512 },
        { 44100, 4096, 44, 4410, 25, 10, 2, 512 },
        { 44100, 16384, 44, 4410, 25, 10, 2, 512 },
        { 48000, 512, 48, 4800, 28, 10, 2, 512 },
        { 48000, 4096, 48, 4800, 28, 10, 2, 512 },
        { 48000, 16384, 48, 4800, 28, 10, 2, 512 },
        { 88200, 512, 88, 8820, 25, 5, 1, 1024 },
        { 88200, 4096, 88, 8820, 25, 5, 1, 1024 },
        { 88200, 16384, 88, 8820, 25, 5, 1, 1024 },
        { 96000, 512, 96, 9600, 28, 5, 1, 1024 },
        { 96000, 4096, 96, 9600, 28, 5, 1, 1024 },
        { 96000, 16384, 96, 9600, 28, 5, 1, 1024 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.rate) + " Hz, block " + juce::String (c.block));
        auto p = preparedProcessor (c.rate, c.block);

        EXPECT_TRUE (p->isPrepared);
        EXPECT_EQ (p->modelSwitch.getCountdown(), 3);
        EXPECT_FLOAT_EQ (p->needleValue.load(), 1.0f / (float) c.needleSteps);
        EXPECT_EQ (p->lastPreRollTicks, c.preRollTicks);
        // The first pre-roll is inert: the pending selection is still there for the first real block.
        EXPECT_TRUE (p->modelSwitch.isReselectPending());

        EXPECT_EQ (p->rmsDetectorLeft.history.size(), c.history);
        EXPECT_EQ (p->rmsDetectorRight.history.size(), c.history);
        ASSERT_NE (p->peakFollowerLeft, nullptr);
        // This is a one-pole release over a 0.1 s time constant; at 44.1 kHz, 1 - exp(-1/4410) is
        // about 2.27e-4.
        EXPECT_FLOAT_EQ (p->peakFollowerLeft->releaseCoefficient, 1.0f - std::exp (-1.0f / (0.1f * (float) c.rate)));

        EXPECT_EQ (p->compressor.modelOversampler->getOversamplingFactor(), c.oversampling);
        EXPECT_EQ (p->compressor.dryOversampler->getOversamplingFactor(), c.oversampling);
        // The reported latency must match the reference oversampler whatever the host block size.
        EXPECT_EQ (p->getLatencySamples(), expectedLatency (c.rate, c.block));

        // The chain works in control ticks, whatever the host's block size.
        EXPECT_EQ (p->tick.length, c.tick);
        EXPECT_EQ (p->dryBuffer.getNumSamples(), c.tick);
        EXPECT_EQ (p->modelSwitch.getSnapshot().getNumSamples(), c.tick);

        // Every prepared gain holds 0, so the first blocks rise from silence.
        EXPECT_EQ (p->compressor.inputTrimGain.getGainLinear(), 0.0f);
        // Both the input trim and drive ramps must take exactly gainSteps samples to reach a new
        // target.
        EXPECT_EQ (rampSteps (p->compressor.inputTrimGain), c.gainSteps);
        EXPECT_EQ (p->compressor.driveGain.getCurrentValue(), 0.0f);
        EXPECT_EQ (rampSteps (p->compressor.driveGain), c.gainSteps);
    }
}

TEST (Preparation, LatencyIsTheOversamplersWhateverTheHighQualityMode)
{
    for (const double rate : { 32000.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 })
    {
        int latency[2] {};
        for (int ultra : { 0, 1 })
        {
            auto p = makeProcessor();
            setValue (*p, "ultraButton", (float) ultra);
            p->prepareToPlay (rate, 512);
            latency[ultra] = p->getLatencySamples();
        }
        EXPECT_EQ (latency[0], latency[1]) << rate;
        EXPECT_EQ (latency[0], expectedLatency (rate, 512)) << rate;
        EXPECT_EQ (latency[0] > 0, rate <= 48000.0) << rate;
    }
}

TEST (Preparation, SecondPreparationRunsThePreRollThroughTheChain)
{
    auto p = preparedProcessor (48000, 256);
    ASSERT_TRUE (p->modelSwitch.isReselectPending());

    p->prepareToPlay (48000, 256);

    EXPECT_EQ (p->lastPreRollTicks, 10); // ceil (5000 / 512), whatever the block size
    EXPECT_FALSE (p->modelSwitch.isReselectPending()) << "the pre-roll ticks ran the reselection check";
    EXPECT_EQ (p->modelSwitch.getCountdown(), 3);
    EXPECT_TRUE (p->isPrepared);
}

TEST (Preparation, ReleasedProcessorLeavesBlocksUntouchedAndRestsTheNeedle)
{
    auto p = preparedProcessor (44100, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    fillWithSignal (buffer);
    juce::MidiBuffer midi;
    p->processBlock (buffer, midi);

    p->releaseResources();
    EXPECT_FALSE (p->isPrepared);
    EXPECT_EQ (p->needleValue.load(), 1.0f);

    const float peakBefore = p->levelLeft.peak.load();
    fillWithSignal (buffer, 9);
    juce::AudioBuffer<float> original (buffer);
    p->processBlock (buffer, midi);
    EXPECT_TRUE (identical (buffer, original));
    EXPECT_EQ (p->needleValue.load(), 1.0f);
    EXPECT_EQ (p->levelLeft.peak.load(), peakBefore);

    // After a new preparation the needle ramp stands at 1.
    p->prepareToPlay (44100, 512);
    EXPECT_EQ (p->needleValue.load(), 1.0f);
}

TEST (Preparation, RefusesWhatCannotBePrepared)
{
    struct Case
    {
        double rate;
        int block;
    };
    // The cases are a zero or negative block, a zero or negative rate, a NaN rate and an infinite
    // rate.
    const Case cases[] = { { 44100, 0 }, { 44100, -64 }, { 0, 512 }, { -48000, 512 }, { std::nan (""), 512 }, { INFINITY, 512 } };

    for (const auto& c : cases)
    {
        auto p = makeProcessor();
        p->prepareToPlay (c.rate, c.block); // returns: no endless pre-roll
        EXPECT_FALSE (p->isPrepared) << c.rate << " / " << c.block;

        juce::AudioBuffer<float> buffer (2, 64);
        fillWithSignal (buffer);
        juce::AudioBuffer<float> original (buffer);
        juce::MidiBuffer midi;
        p->processBlock (buffer, midi);
        // Whatever the refused case, the block must come back bit-identical.
        EXPECT_TRUE (identical (buffer, original));
    }
}
