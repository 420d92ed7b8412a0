/*
 * Checks the output stages: the make-up gain formula, the level-difference measurement that feeds
 * it, the dry/wet mix, the drive-only make-up, the three-band stereo width and the mono bypass.
 * Whole-stage tests go through runTick, which calls beginTick, process and endTick in that order
 * for one block. Measurement tests use MeasureRig, which builds a processed side from the input
 * through the fixed post-model filters and a gain, so only the level change is measured. Width
 * tests compare against Section, a double-precision first-order filter built from the design
 * formulas.
 */
#include "engine/stages/OutputStages.h"
#include "helpers/ModelFixture.h"
#include "helpers/SignalHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using sorvane::AutoMakeup;
using sorvane::OutputSettings;
using sorvane::OutputStages;
using sorvane::StereoWidth;
using namespace sorvane::test;

namespace outputStagesTests
{
namespace
{
constexpr double kRate = 44100.0;
// This dB offset is added to the make-up only in the high-rate cases: at exactly 96 kHz or with
// ultraOn.
constexpr float kOffset = 0.543954f;

juce::dsp::ProcessSpec specFor (double rate, int block = 512, int channels = 2)
{
    return { rate, (juce::uint32) block, (juce::uint32) channels };
}

void fillFrom (juce::AudioBuffer<float>& b, const std::vector<float>& left, const std::vector<float>& right, int start)
{
    for (int i = 0; i < b.getNumSamples(); ++i)
    {
        // Reads left and right from index start onward, so the vectors must hold start +
        // numSamples values; a mono buffer ignores right.
        b.setSample (0, i, left[(size_t) (start + i)]);
        if (b.getNumChannels() > 1)
            b.setSample (1, i, right[(size_t) (start + i)]);
    }
}

/** A first-order section from the design formulas, in double, as a reference. */
struct Section
{
    double b0, b1, a1, x1 = 0.0, y1 = 0.0;
    // DC gain is (b0 + b1) / (1 + a1) = 1 for lowPass; for highPass b0 + b1 = 0, so DC gain is 0.
    static Section lowPass (double n) { return { n / (n + 1), n / (n + 1), (n - 1) / (n + 1) }; }
    static Section highPass (double n) { return { 1 / (n + 1), -1 / (n + 1), (n - 1) / (n + 1) }; }
    double operator() (double x)
    {
        // y[n] = b0·x[n] + b1·x[n-1] - a1·y[n-1], with one sample of state per section.
        const double y = b0 * x + b1 * x1 - a1 * y1;
        x1 = x;
        y1 = y;
        return y;
    }
};
// n300 sets the low band's edge and n3000 the high band's; the mid band runs through both.
constexpr double n300 = 0.0213746335, n3000 = 0.217028052;

/** One control tick of the output stages over the whole block. */
void runTick (OutputStages& stages, juce::AudioBuffer<float>& block, juce::AudioBuffer<float>& dry, int numOutputChannels,
              const OutputSettings& s)
{
    stages.beginTick (s);
    stages.process (block, dry, numOutputChannels);
    // process must come between beginTick and endTick.
    stages.endTick (numOutputChannels, true);
}

/** The make-up measurement with a processed side that is its input through the
    same fixed filters, then a plain gain: what the chain gives for a model that
    only changes the level. */
struct MeasureRig
{
    AutoMakeup m;
    sorvane::ChainBiquad highPass, lowPass;

    MeasureRig()
    {
        m.prepare (kRate, 512, 2);
        for (auto* f : { &highPass, &lowPass })
            f->prepare (2);
        // These are the same post-model filters as the chain, so the processed side differs from
        // the input only by the gain.
        highPass.setCoefficients (sorvane::butterworthHighPass (kRate, sorvane::kPostModelHighPassHz));
        lowPass.setCoefficients (sorvane::butterworthLowPass (kRate, sorvane::kPostModelLowPassHz));
    }

    void tick (const juce::AudioBuffer<float>& input, float gain, float driveGain)
    {
        // Copies the input so that the filters and gain leave the measured input untouched.
        juce::AudioBuffer<float> processed (input);
        highPass.process (processed, processed.getNumSamples());
        lowPass.process (processed, processed.getNumSamples());
        processed.applyGain (gain);
        m.addPiece (input, processed, 2, input.getNumSamples());
        // Passing driveGain lets endTick treat that much attenuation as expected rather than as a
        // loss.
        m.endTick (2, true, driveGain);
    }
};
} // namespace

TEST (AutoMakeup, GainTable)
{
    struct Case
    {
        float s, drive;
        bool autoGain, high;
        double expectedDb;
    };
    // With autogain off the result is 20·log10(D) - 1.87813, whatever S and high are. With it on,
    // the result is 2S - 20·log10(D) - 0.65 up to D = 0.5782. Above that it is 2S -
    // 20·log10(0.65·D) - 2.87813. Example: S 1.5, D 0.8 gives 3 + 5.680 - 2.878 ≈ 5.802 dB, and
    // high adds kOffset.
    const Case cases[] = {
        { 0.0f, 0.1496f, false, false, 20.0 * std::log10 (0.1496) - 1.87813 }, // the default drive without autogain
        { 7.0f, 0.1496f, false, true, 20.0 * std::log10 (0.1496) - 1.87813 },  // neither S nor the offset enters
        { 0.0f, 1.0f, false, false, -1.87813 },
        { 0.0f, 0.3f, true, false, -20.0 * std::log10 (0.3) - 0.65 },
        { 2.0f, 0.3f, true, false, 4.0 - 20.0 * std::log10 (0.3) - 0.65 },
        { 0.0f, 0.5782f, true, false, -20.0 * std::log10 (0.5782) - 0.65 }, // the knee takes the lower branch
        { 0.0f, 0.5783f, true, false, -20.0 * std::log10 (0.65 * 0.5783) - 2.87813 },
        { 1.5f, 0.8f, true, false, 3.0 - 20.0 * std::log10 (0.52) - 2.87813 },
        { 1.5f, 0.8f, true, true, 3.0 - 20.0 * std::log10 (0.52) - 2.87813 + kOffset },
        { -1.0f, 0.2f, true, true, -2.0 - 20.0 * std::log10 (0.2) - 0.65 + kOffset },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (AutoMakeup::gainDb (c.s, { c.drive, c.autoGain, c.high }), c.expectedDb, 1e-4)
            << "S " << c.s << " D " << c.drive << " AG " << c.autoGain << " high " << c.high;
}

TEST (AutoMakeup, HighRateOffsetAtExactly96kHzOrInHighQualityMode)
{
    struct Case
    {
        double rate;
        bool ultra;
        bool offset;
    };
    // Only exactly 96 kHz or ultraOn adds the offset; 88.2 and 48 kHz do not.
    const Case cases[] = { { 88200.0, false, false }, { 96000.0, false, true }, { 44100.0, true, true }, { 48000.0, false, false } };
    for (const auto& c : cases)
    {
        OutputStages stages;
        stages.prepare (specFor (c.rate));
        OutputSettings s;
        s.ultraOn = c.ultra;
        juce::AudioBuffer<float> block (2, 512), dry (2, 512);
        block.clear();
        dry.clear();
        runTick (stages, block, dry, 2, s);

        // The gain ramps the measured term; the drive term follows the drive per sample.
        const double expected = -20.0 * std::log10 (0.1496) - 0.65 + (c.offset ? kOffset : 0.0);
        // With silent input S stays 0, so the total is -20·log10(0.1496) - 0.65 ≈ 16.50 - 0.65 =
        // 15.85 dB, plus kOffset at the high-rate cases.
        const double total = dbOf (stages.makeupGain.getGainLinear()) + dbOf (AutoMakeup::driveShape (0.1496f, true));
        EXPECT_NEAR (total, expected, 1e-4) << c.rate << " ultra " << c.ultra;
    }
}

TEST (AutoMakeup, AutogainOffSettlesAtMinus18dBWithTheDefaultDrive)
{
    OutputStages stages;
    stages.prepare (specFor (kRate));
    OutputSettings s;
    s.autoGainOn = false;
    juce::AudioBuffer<float> block (2, 512), dry (2, 512);
    for (int i = 0; i < 40; ++i) // past the 0.3 s output ramp
    {
        block.clear();
        dry.clear();
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (block.getWritePointer (ch), 0.5f, 512);
        runTick (stages, block, dry, 2, s);
    }
    // 20·log10(0.1496) - 1.87813 ≈ -16.50 - 1.88 = -18.38 dB. The 40 blocks (0.46 s) outlast the
    // 0.3 s ramp.
    EXPECT_NEAR (dbOf (block.getSample (0, 511) / 0.5), -18.38, 0.005);
}

TEST (AutoMakeup, MeasurementSmoothsTheLevelDifferenceEvery200Ticks)
{
    // A lasting 3 dB loss moves S 5 % of the remaining way every 200 ticks.
    MeasureRig rig;
    auto& m = rig.m;
    const auto signal = testSignal (512);
    juce::AudioBuffer<float> received (2, 512);
    fillFrom (received, signal, signal, 0);
    // 10^(-3/20) ≈ 0.708, a steady 3 dB drop on the processed side.
    const float loss = std::pow (10.0f, -3.0f / 20.0f);

    double expected = 0.0;
    for (int round = 0; round < 3; ++round)
    {
        // For 199 ticks the sums only accumulate: S is unchanged and the count reaches 199.
        for (int i = 0; i < 199; ++i)
            rig.tick (received, loss, 1.0f);
        EXPECT_NEAR (m.levelDifferenceDb, expected, 1e-4);
        EXPECT_EQ (m.levelTickCount, 199);
        rig.tick (received, loss, 1.0f);
        // Traced over the three rounds: S goes 0 → 0.15 → 0.2925 → 0.428 dB. On the update the
        // count and the input level sum reset to 0.
        expected += 0.05 * (3.0 - expected);
        EXPECT_NEAR (m.levelDifferenceDb, expected, 1e-3) << round;
        EXPECT_EQ (m.levelTickCount, 0);
        EXPECT_EQ (m.inputLevelSumDb, 0.0f);
    }
}

TEST (AutoMakeup, TicksWithFadesFullScaleOrSilenceAreLeftOut)
{
    MeasureRig rig;
    const auto signal = testSignal (512);
    juce::AudioBuffer<float> received (2, 512), silent (2, 512);
    fillFrom (received, signal, signal, 0);
    silent.clear();
    // endTick gets false here and the processed side is silent, so none of these ticks is counted.
    for (int i = 0; i < 150; ++i) // a fade that silences the processed path entirely
    {
        rig.m.addPiece (received, silent, 2, 512);
        rig.m.endTick (2, false, 1.0f);
    }
    EXPECT_EQ (rig.m.levelTickCount, 0);

    // Input at full scale (clipped or beyond) says nothing about compression either.
    juce::AudioBuffer<float> clipped (received);
    // A single sample at 1.0, or beyond it as at -3.0, is enough to drop the whole tick.
    clipped.setSample (1, 100, 1.0f);
    clipped.setSample (0, 7, -3.0f);
    rig.m.addPiece (clipped, silent, 2, 512);
    rig.m.endTick (2, true, 1.0f);
    EXPECT_EQ (rig.m.levelTickCount, 0);

    // Nor does silence in, whatever comes out (a model's offset, a filter's
    // tail): a host runs as much of it before a render as it happens to.
    juce::AudioBuffer<float> residue (2, 512);
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (residue.getWritePointer (c), 2.0e-4f, 512);
    // 250 ticks of silent input with a small constant output leave both the count and S at zero.
    for (int i = 0; i < 250; ++i)
    {
        rig.m.addPiece (silent, residue, 2, 512);
        rig.m.endTick (2, true, 1.0f);
    }
    EXPECT_EQ (rig.m.levelTickCount, 0);
    EXPECT_EQ (rig.m.levelDifferenceDb, 0.0f);

    // After all the skipped ticks, 200 plain unity-gain ticks still give S ≈ 0.
    for (int i = 0; i < 200; ++i)
        rig.tick (received, 1.0f, 1.0f);
    EXPECT_NEAR (rig.m.levelDifferenceDb, 0.0, 1e-3);
}

TEST (AutoMakeup, DriveAttenuationIsNotMeasuredAsLoss)
{
    // The processed block is the received one through the drive alone: the
    // fixed term already makes that up, so the measured difference stays 0.
    struct Case
    {
        float drive;
        float loss;
        double expectedS;
    };
    // In the third case the drive is made up and only the 0.5 loss is measured: 20·log10(0.5) =
    // -6.0206 dB, so one update moves S to 0.05 · 6.0206 ≈ 0.301.
    const Case cases[] = { { 0.1496f, 1.0f, 0.0 }, { 0.5782f, 1.0f, 0.0 }, { 0.3f, 0.5f, 0.05 * 6.0206 } };
    const auto signal = testSignal (512);
    for (const auto& c : cases)
    {
        MeasureRig rig;
        juce::AudioBuffer<float> received (2, 512);
        fillFrom (received, signal, signal, 0);
        for (int i = 0; i < 200; ++i)
            rig.tick (received, c.drive * c.loss, c.drive);
        EXPECT_NEAR (rig.m.levelDifferenceDb, c.expectedS, 1e-3) << c.drive;
    }

    // Silence on both sides counts as no difference, whatever the drive.
    MeasureRig quiet;
    juce::AudioBuffer<float> silence (2, 512);
    silence.clear();
    for (int i = 0; i < 200; ++i)
        quiet.tick (silence, 1.0f, 0.1496f);
    EXPECT_EQ (quiet.m.levelDifferenceDb, 0.0f);
}

// DC and sub-sonic content reach the measurement through the same 7 Hz
// high-pass on both sides, so they are never taken for gain reduction; and
// whatever the two sides hold, the difference stays finite and bounded.
TEST (AutoMakeup, MeasuresLikeWithLikeAndStaysBounded)
{
    const auto signal = testSignal (512);
    juce::AudioBuffer<float> withDc (2, 512);
    fillFrom (withDc, signal, signal, 0);
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::add (withDc.getWritePointer (ch), 0.5f, 512);
    MeasureRig dc;
    // 2000 ticks give ten updates with a 0.5 DC offset on both sides, and S still stays within
    // 0.05 dB of 0.
    for (int i = 0; i < 2000; ++i)
        dc.tick (withDc, 1.0f, 1.0f);
    EXPECT_NEAR (dc.m.levelDifferenceDb, 0.0, 0.05);

    struct Case
    {
        float inputLevel, processedLevel;
    };
    const float huge = std::numeric_limits<float>::max();
    // The cases cover one side silent, full float range and a near-denormal input; 20000 ticks
    // give 100 updates. The sign flips every tick so the high-pass does not strip the level.
    const Case cases[] = { { 0.5f, 0.0f }, { 0.0f, 0.5f }, { huge, 0.0f }, { 0.0f, huge }, { huge, huge }, { 1e-30f, 0.5f } };
    for (const auto& c : cases)
    {
        AutoMakeup m;
        m.prepare (kRate, 512, 2);
        juce::AudioBuffer<float> input (2, 512), processed (2, 512);
        for (int i = 0; i < 200 * 100; ++i)
        {
            const float sign = (i % 2) ? 1.0f : -1.0f;
            for (int ch = 0; ch < 2; ++ch)
            {
                juce::FloatVectorOperations::fill (input.getWritePointer (ch), sign * c.inputLevel, 512);
                juce::FloatVectorOperations::fill (processed.getWritePointer (ch), sign * c.processedLevel, 512);
            }
            m.addPiece (input, processed, 2, 512);
            m.endTick (2, true, 1.0f);
            // ASSERT stops the case at the first tick that leaves a non-finite state.
            ASSERT_TRUE (m.isFinite());
        }
        EXPECT_GE (m.levelDifferenceDb, AutoMakeup::kMinDifferenceDb) << c.inputLevel << " / " << c.processedLevel;
        if (c.inputLevel == 0.5f && c.processedLevel == 0.0f)
        {
            // Signal in with nothing out pins S exactly at the upper clamp.
            EXPECT_EQ (m.levelDifferenceDb, AutoMakeup::kMaxDifferenceDb);
        }
        EXPECT_LE (m.levelDifferenceDb, AutoMakeup::kMaxDifferenceDb) << c.inputLevel << " / " << c.processedLevel;
    }
}

TEST (OutputStages, DryWetExtremes)
{
    const auto processedSignal = testSignal (40000, 5);
    const auto receivedSignal = testSignal (40000, 9);
    for (float mix : { 100.0f, 0.0f })
    {
        OutputStages stages;
        stages.prepare (specFor (kRate));
        OutputSettings s;
        s.dryMixPercent = mix;
        s.driveOn = false; // the make-up acts on the processed path only
        s.outputLevel = 0.7f;

        juce::AudioBuffer<float> block (2, 512), received (2, 512), dry (2, 512);
        for (int start = 0; start + 512 <= 40000; start += 512)
        {
            fillFrom (block, processedSignal, processedSignal, start);
            fillFrom (received, receivedSignal, receivedSignal, start);
            // The dry buffer is a fresh copy each block, because the stages may write into it.
            dry.makeCopyOf (received, true);
            runTick (stages, block, dry, 2, s);
            // Blocks starting before sample 22050 (0.5 s) are skipped while the 0.3 s output gain
            // ramp settles.
            if (start < 22050)
                continue; // gains arriving (output gain 0.3 s)
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 512; ++i)
                {
                    // At 100 the output is the processed signal times outputLevel; at 0 it is the
                    // received signal with no outputLevel applied.
                    const float expected = mix == 100.0f ? 0.7f * processedSignal[(size_t) (start + i)] : receivedSignal[(size_t) (start + i)];
                    ASSERT_NEAR (block.getSample (ch, i), expected, 1e-6f) << mix << " at " << start + i;
                }
        }
    }
}

TEST (OutputStages, MakeupAppliesOnlyWithTheDrive)
{
    for (bool driveOn : { true, false })
    {
        OutputStages stages;
        stages.prepare (specFor (kRate));
        OutputSettings s;
        s.autoGainOn = false;
        s.drive = 0.5f;
        s.driveOn = driveOn;
        juce::AudioBuffer<float> block (2, 512), dry (2, 512);
        for (int i = 0; i < 30; ++i)
        {
            for (int ch = 0; ch < 2; ++ch)
                juce::FloatVectorOperations::fill (block.getWritePointer (ch), 0.25f, 512);
            dry.clear();
            runTick (stages, block, dry, 2, s);
        }
        // The drive-on case gives 0.25 · 0.5 · 10^(-1.87813/20) ≈ 0.25 · 0.5 · 0.806 ≈ 0.1007;
        // with the drive off the input passes at 0.25. The 30 blocks (0.35 s) outlast the ramp.
        const double expected = driveOn ? 0.25 * 0.5 * std::pow (10.0, -1.87813 / 20.0) : 0.25;
        EXPECT_NEAR (block.getSample (1, 511), expected, 1e-6) << driveOn;
    }
}

TEST (StereoWidth, BandsSummedWithTheirSideSignalsScaled)
{
    // Reference: the three bands from the design formulas; the low and high bands'
    // side signal scaled by 2w. Width 0.5 is then the plain three-band sum and
    // width 0 leaves a side signal in the middle band only.
    for (float w : { 0.5f, 0.0f, 1.0f })
    {
        StereoWidth width;
        width.prepare (kRate, 512);
        // Setting current and target together holds the width fixed, so no ramp enters the
        // comparison.
        width.lowWidthRamp.setCurrentAndTargetValue (w);
        width.highWidthRamp.setCurrentAndTargetValue (w);

        const auto left = testSignal (8192, 1), right = testSignal (8192, 2);
        Section low[2] = { Section::lowPass (n300), Section::lowPass (n300) };
        Section high[2] = { Section::highPass (n3000), Section::highPass (n3000) };
        Section midLow[2] = { Section::lowPass (n3000), Section::lowPass (n3000) };
        Section midHigh[2] = { Section::highPass (n300), Section::highPass (n300) };

        juce::AudioBuffer<float> block (2, 512);
        double flatnessError = 0.0;
        for (int start = 0; start < 8192; start += 512)
        {
            fillFrom (block, left, right, start);
            width.process (block);
            for (int i = 0; i < 512; ++i)
            {
                const double x[2] = { left[(size_t) (start + i)], right[(size_t) (start + i)] };
                double l[2], m[2], h[2];
                for (int ch = 0; ch < 2; ++ch)
                {
                    l[ch] = low[ch](x[ch]);
                    m[ch] = midHigh[ch](midLow[ch](x[ch]));
                    h[ch] = high[ch](x[ch]);
                }
                // w·(l0 - l1) is the side signal (l0 - l1)/2 scaled by 2w.
                const double lowMid = 0.5 * (l[0] + l[1]), lowSide = w * (l[0] - l[1]);
                const double highMid = 0.5 * (h[0] + h[1]), highSide = w * (h[0] - h[1]);
                const double expected[2] = { lowMid + lowSide + m[0] + highMid + highSide,
                                             lowMid - lowSide + m[1] + highMid - highSide };
                for (int ch = 0; ch < 2; ++ch)
                {
                    ASSERT_NEAR (block.getSample (ch, i), expected[ch], 1e-5) << w << " at " << start + i;
                    if (w == 0.5f)
                    {
                        // At w 0.5, lowMid + lowSide = l0 (and likewise for the high band), so
                        // each channel is just its three bands summed.
                        ASSERT_NEAR (expected[ch], l[ch] + m[ch] + h[ch], 1e-9);
                        flatnessError += std::abs (expected[ch] - x[ch]);
                    }
                }
                if (w == 0.0f)
                {
                    // At w 0 the low and high terms cancel in L - R, leaving only m0 - m1.
                    ASSERT_NEAR (block.getSample (0, i) - block.getSample (1, i), m[0] - m[1], 1e-5);
                }
            }
        }
        if (w == 0.5f)
        {
            // The summed first-order bands still differ from the input by more than 1 in total,
            // which proves the sum is not flat.
            EXPECT_GT (flatnessError, 1.0) << "first-order crossovers do not sum flat";
        }
    }
}

TEST (StereoWidth, RampStepsOncePerSummedSampleAndActsPerSample)
{
    StereoWidth width;
    width.prepare (kRate, 512);
    width.setWidthTargets (1.0f, 0.25f);
    // Each step is the target over 22050 steps.
    const float lowStep = 1.0f / 22050.0f, highStep = 0.25f / 22050.0f;

    juce::AudioBuffer<float> block (2, 100);
    block.clear();
    width.process (block);
    // 100 samples on two channels make 200 steps: 200/22050 ≈ 0.00907 for the low ramp.
    EXPECT_NEAR (width.lowWidthRamp.getCurrentValue(), lowStep * 200.0f, 1e-5f);
    EXPECT_NEAR (width.highWidthRamp.getCurrentValue(), highStep * 200.0f, 1e-6f);

    // A pure side signal in the high band: its level follows the ramp sample by
    // sample, with no step at a block's start.
    StereoWidth moving;
    moving.prepare (kRate, 512);
    moving.setWidthTargets (0.5f, 1.0f);
    juce::AudioBuffer<float> side (2, 512);
    float previousGain = 0.0f;
    for (int b = 0; b < 8; ++b)
    {
        for (int i = 0; i < 512; ++i)
        {
            // Alternating ±0.1 with the two channels in opposite phase is a pure side signal at
            // half the rate, so it lands in the high band.
            const float x = (i % 2) ? 0.1f : -0.1f; // at the rate's half: all high band
            side.setSample (0, i, x);
            side.setSample (1, i, -x);
        }
        moving.process (side);
        const float gain = std::abs (side.getSample (0, 0)) / 0.1f;
        // Block 0 is skipped while the crossovers' state builds up.
        if (b > 0) // past the crossovers' start
        {
            EXPECT_GT (gain, previousGain);
            // The first sample's gain is compared with the previous block's last sample, so any
            // jump between blocks would show.
            EXPECT_LT (gain - previousGain, 1e-3f) << "no step at the block's start";
        }
        previousGain = std::abs (side.getSample (0, 511)) / 0.1f;
    }
}

TEST (OutputStages, MonoLayoutSkipsTheWidthStage)
{
    OutputStages stages;
    stages.prepare (specFor (kRate, 512, 1));
    OutputSettings s;
    s.widthOn = true;
    s.driveOn = false;
    juce::AudioBuffer<float> block (1, 512), dry (1, 512);
    const auto signal = testSignal (512);
    fillFrom (block, signal, signal, 0);
    dry.clear();
    stages.width.setWidthTargets (1.0f, 1.0f);
    const float rampBefore = stages.width.lowWidthRamp.getCurrentValue();
    runTick (stages, block, dry, 1, s);
    // With one channel the width stage does not run, so its ramp does not move even though widthOn
    // is set and the targets changed.
    EXPECT_EQ (stages.width.lowWidthRamp.getCurrentValue(), rampBefore);
}
} // namespace outputStagesTests
