/*
 * Exercises the compressor stage, both inside a prepared processor and driven directly through its
 * per-tick calls. The processor-level tests check several behaviours: the powered-off path, how
 * mono routes its model, stability at low host rates, splitting of oversized blocks, and where the
 * needle rests. The direct test calls beginTick, process and endTick once per 512-sample tick. It
 * compares the result with a double-precision reference chain built from the local biquad and two
 * JUCE gains. Each test repeats over the sample rates or ultra settings it lists, so one behaviour
 * is checked in more than one configuration.
 */
#include "engine/stages/CompressorStage.h"
#include "helpers/ChainFixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace sorvane::test;

namespace
{
/** Second-order Butterworth from the bilinear design, direct form I in double. */
struct DirectFormBiquad
{
    // Coefficients are normalised so that a0 is 1. The x and y fields hold the last two inputs and
    // outputs and start at zero, so the filter starts from rest.
    double b0, b1, b2, a1, a2, x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    DirectFormBiquad (double rate, double hz, bool highPass)
    {
        // The tangent is the bilinear prewarp. The high-pass uses k = t and the low-pass k = 1/t,
        // so one set of formulas serves both; at hz = rate/4, t = k = 1 and a1 comes out as 0.
        const double t = std::tan (juce::MathConstants<double>::pi * hz / rate), k = highPass ? t : 1.0 / t;
        // n scales every coefficient so that the denominator's leading term becomes 1.
        const double n = 1.0 / (1.0 + std::sqrt (2.0) * k + k * k);
        b0 = n;
        b1 = highPass ? -2.0 * n : 2.0 * n;
        b2 = n;
        a1 = 2.0 * n * (highPass ? k * k - 1.0 : 1.0 - k * k);
        a2 = n * (1.0 - std::sqrt (2.0) * k + k * k);
    }

    float processSample (float x)
    {
        // The history stays in double, and only the returned sample is rounded to float.
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        // Older values shift first; updating x1 before x2 would lose the previous x1.
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return (float) y;
    }
};
} // namespace

TEST (CompressorStage, PowerOffPassesBlocksBitIdentical)
{
    for (const double rate : { 44100.0, 48000.0 })
    {
        // Each rate gets a fresh processor, so the needle ramp restarts from preparation.
        auto p = preparedProcessor (rate, 256);
        setValue (*p, "powerButton", 0.0f);
        // The meters are seeded with non-zero values so the test can see that the powered-off path
        // clears them.
        p->levelLeft.peak = 0.5f;
        p->levelRight.rms = 0.5f;

        // The needle's ramp steps once per powered-off tick of 512 samples: every second block.
        const int steps = (int) std::floor (0.001 * rate);
        juce::MidiBuffer midi;
        juce::AudioBuffer<float> buffer (2, 256);
        float previousNeedle = p->needleValue.load();
        for (int b = 0; b < 2 * steps + 3; ++b)
        {
            fillWithSignal (buffer, (unsigned) b);
            // The copy is taken before processing so the output can be compared against the
            // untouched input.
            const juce::AudioBuffer<float> original (buffer);
            p->processBlock (buffer, midi);
            // The input, delayed by the reported latency like every other road.
            const int latency = p->getLatencySamples();
            // The first latency samples of each block carry the previous block's tail, so the
            // comparison starts at latency and requires exact equality.
            for (int c = 0; c < 2; ++c)
                for (int k = latency; k < 256; ++k)
                    ASSERT_EQ (buffer.getSample (c, k), original.getSample (c, k - latency));

            for (auto* level : { &p->levelLeft, &p->levelRight })
            {
                EXPECT_EQ (level->peak.load(), 0.0f);
                EXPECT_EQ (level->rms.load(), 0.0f);
            }
            // One ramp step per tick, from 1/steps after preparation to 1.
            const float needle = p->needleValue.load();
            // Example: at 48000 Hz, blocks 4 and 5 both expect (2 + 2) / 48, about 0.0833; b / 2
            // is integer division because one tick spans two blocks.
            EXPECT_NEAR (needle, juce::jmin (1.0f, (float) (b / 2 + 2) / (float) steps), 1e-5f) << b;
            EXPECT_GE (needle, previousNeedle);
            previousNeedle = needle;
        }
        EXPECT_EQ (p->needleValue.load(), 1.0f);
        // The model switch countdown must still be at its post-preparation value of 3, which shows
        // the powered-off path never advanced it.
        EXPECT_EQ (p->modelSwitch.getCountdown(), 3) << "no switch step ran";
        EXPECT_TRUE (p->modelSwitch.isReselectPending()) << "no reselection check ran";
    }
}

TEST (CompressorStage, DriveOffInHighQualityModeUsesNoOversampler)
{
    for (const double rate : { 44100.0, 48000.0 })
    {
        sorvane::CompressorStage stage;
        // At both rates a control tick is 512 samples, so one 512-sample buffer is exactly one
        // tick.
        const int tickLength = sorvane::controlTickLength (rate);
        ASSERT_EQ (tickLength, 512);
        stage.prepare (rate, tickLength, 2, 0.1496f);
        sorvane::CompressorStage::Settings settings;
        settings.highQuality = true;
        settings.driveOn = false;
        settings.inputTrimDb = 6.0f;
        juce::AudioBuffer<float> dry (2, tickLength);

        // The same filters and trim on their own, without any oversampling.
        DirectFormBiquad highPass (rate, 7.0, true), lowPass (rate, 20000.0, false);
        // Both gains ramp over 0.1 s, so the reference reproduces the trim ramp over the first
        // blocks instead of jumping straight to +6 dB.
        juce::dsp::Gain<float> trim, drive;
        for (auto* gain : { &trim, &drive })
        {
            gain->prepare ({ rate, 512, 1 });
            gain->setRampDurationSeconds (0.1);
        }
        trim.setGainDecibels (6.0f);
        drive.setGainLinear (1.0f);

        juce::AudioBuffer<float> buffer (2, 512);
        for (int b = 0; b < 4; ++b)
        {
            fillWithSignal (buffer, (unsigned) b);
            // The expected output is computed only for channel 0, from the input before the stage
            // processes it.
            std::vector<float> expected (buffer.getReadPointer (0), buffer.getReadPointer (0) + 512);
            for (auto& x : expected)
                x = lowPass.processSample (highPass.processSample (drive.processSample (trim.processSample (x))));

            stage.beginTick (settings, {}, false);
            // Drive off must keep the stage at the host rate even though high quality is
            // requested.
            EXPECT_FALSE (stage.isOversampled());
            stage.process (buffer, dry, 0);
            stage.endTick();
            // Every seventeenth sample is checked. The 2e-6 tolerance allows for the stage working
            // in float while the reference works in double.
            for (int k = 0; k < 512; k += 17)
                ASSERT_NEAR (buffer.getSample (0, k), expected[(size_t) k], 2e-6f) << "block " << b << ", sample " << k;
            // Channel 1 must match channel 0 at one sample.
            EXPECT_EQ (buffer.getSample (0, 100), buffer.getSample (1, 100));
        }
    }
}

TEST (CompressorStage, MonoRunsTheModelOnChannelZeroOnly)
{
    auto p = makeProcessor();
    juce::AudioProcessor::BusesLayout mono;
    mono.inputBuses.add (juce::AudioChannelSet::mono());
    mono.outputBuses.add (juce::AudioChannelSet::mono());
    // Preparation must accept the one-in, one-out layout before the fixture models are loaded.
    ASSERT_TRUE (p->setBusesLayout (mono));
    loadFixtureModels (*p);

    for (const float ultra : { 0.0f, 1.0f })
    {
        setValue (*p, "ultraButton", ultra);
        // Preparing after each ultra change starts every pass from a fresh switch.
        p->prepareToPlay (44100, 256);
        juce::AudioBuffer<float> buffer (1, 256);
        juce::MidiBuffer midi;
        auto run = [&] (int blocks)
        {
            for (int b = 0; b < blocks; ++b)
            {
                fillWithSignal (buffer, (unsigned) b);
                p->processBlock (buffer, midi);
                ASSERT_TRUE (allSamplesNormal (buffer));
            }
        };

        run (30); // past the start-up switch, whose warm-up runs both models
        ASSERT_EQ (p->modelSwitch.getCountdown(), 0);
        ASSERT_NE (p->modelSwitch.activeModel (0), nullptr);
        // Both channels' hidden states are captured once the start-up switch has finished.
        const auto left = p->modelSwitch.activeModel (0)->model1.hidden;
        const auto right = p->modelSwitch.activeModel (1)->model1.hidden;

        run (10);
        // Channel 0's state has to move during ten more blocks, while channel 1's must stay
        // bit-identical.
        EXPECT_NE (p->modelSwitch.activeModel (0)->model1.hidden, left);
        EXPECT_EQ (p->modelSwitch.activeModel (1)->model1.hidden, right) << "channel 1's model never runs in mono";
    }
}

TEST (CompressorStage, LowHostRatesStayFiniteAndBounded)
{
    // Every rate listed is below 44100 Hz, and each one is run with ultra both off and on.
    for (const double rate : { 8000.0, 16000.0, 22050.0, 32000.0, 40000.0 })
        for (const float ultra : { 0.0f, 1.0f })
        {
            auto p = preparedProcessor (rate, 256);
            setValue (*p, "ultraButton", ultra);
            juce::AudioBuffer<float> buffer (2, 256);
            juce::MidiBuffer midi;
            float peak = 0.0f;
            for (int b = 0; b < 200; ++b)
            {
                fillWithSignal (buffer, (unsigned) b);
                p->processBlock (buffer, midi);
                ASSERT_TRUE (allSamplesNormal (buffer)) << rate << " Hz, block " << b;
                peak = juce::jmax (peak, buffer.getMagnitude (0, 256));
            }
            // A peak under 8 across 200 blocks rules out feedback growth.
            EXPECT_LT (peak, 8.0f) << rate << " Hz: no runaway";
            EXPECT_TRUE (std::isfinite (p->needleValue.load()));
        }
}

TEST (CompressorStage, OversizedBlocksRunAsPiecesOfThePreparedSize)
{
    // One long block must give exactly what the same audio gives in prepared-size blocks.
    for (const float ultra : { 0.0f, 1.0f })
    {
        auto whole = preparedProcessor (44100, 512);
        auto pieces = preparedProcessor (44100, 512);
        for (auto* p : { whole.get(), pieces.get() })
        {
            loadFixtureModels (*p);
            setValue (*p, "ultraButton", ultra);
        }

        // The long block is 2660 samples: five prepared-size pieces plus a final 100.
        juce::AudioBuffer<float> longBlock (2, 5 * 512 + 100);
        fillWithSignal (longBlock);
        juce::AudioBuffer<float> expected (longBlock);
        juce::MidiBuffer midi;

        whole->processBlock (longBlock, midi);
        for (int start = 0; start < expected.getNumSamples(); start += 512)
        {
            // The last piece is shortened to the 100 samples that are left.
            const int n = juce::jmin (512, expected.getNumSamples() - start);
            // The piece refers to expected's own memory starting at offset start, so each piece is
            // processed in place.
            juce::AudioBuffer<float> piece (expected.getArrayOfWritePointers(), 2, start, n);
            pieces->processBlock (piece, midi);
        }
        // The whole block and the pieced version must match sample for sample, with no tolerance.
        EXPECT_TRUE (identical (longBlock, expected)) << "ultra " << ultra;
        EXPECT_TRUE (allSamplesNormal (longBlock));
    }
}

TEST (CompressorStage, SilenceRestsTheNeedle)
{
    auto p = preparedProcessor (48000, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    // One hundred silent 512-sample blocks at 48000 Hz cover about 1.07 s.
    for (int b = 0; b < 100; ++b)
    {
        buffer.clear();
        p->processBlock (buffer, midi);
    }
    EXPECT_NEAR (p->needleValue.load(), 1.0f, 1e-4f);
}

TEST (CompressorStage, NeedleExponentFollowsTrimDriveAndRatio)
{
    struct Case
    {
        float trimDb;
        float drive;
        float ratio;
        float exponent;
    };
    const Case cases[] = { { 0.0f, 0.1496f, 0.0f, 0.14488f }, { 0.0f, 1.0f, 1.0f, 0.65f }, { 12.0f, 1.0f, 1.0f, 0.948107f }, { -12.0f, 0.1496f, 0.0f, 0.0699989f } };
    for (const auto& c : cases)
    {
        auto p = preparedProcessor (44100, 64);
        // Trim, drive and the TYPE setting are applied together before a single 64-sample block.
        setValues (*p, { { "intrimKnob", c.trimDb }, { "driveKnob", c.drive }, { "TYPEButton", c.ratio } });
        juce::AudioBuffer<float> buffer (2, 64);
        juce::MidiBuffer midi;
        p->processBlock (buffer, midi);
        // One block is enough for the needle exponent to reflect the settings.
        EXPECT_NEAR (p->compressor.needle.getNeedleExponent(), c.exponent, 1e-5f);
        EXPECT_FLOAT_EQ (sorvane::AutoMakeup::kHighRateOffsetDb, 0.543954f);
    }
}
