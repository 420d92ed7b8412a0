/*
 * Drives full chains at 44.1 kHz in 512-sample blocks to check the output stage. runThrough feeds
 * a mono signal to both channels and keeps channel 0. The make-up cases compare settled output
 * level with input level, using either trained models or zero-weight pass-through models, against
 * a fixed table. Other tests check that the mid-band Q knobs leave output bit-identical, that the
 * width targets move only when an equaliser section is on, how the ramps start and step after a
 * re-preparation, and that the meters follow the output up and back down.
 */
#include "helpers/ChainFixture.h"
#include "helpers/SignalHelpers.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace sorvane::test;

namespace
{
constexpr double kRate = 44100.0;
constexpr int kBlock = 512;

/** Models whose weights are all zero: with the skip connection the output is the input. */
void loadPassThroughModels (GuipluginAudioProcessor& p)
{
    ReferenceLstm zero (1);
    // Every weight matrix and bias vector is zeroed, and the same JSON document is then loaded
    // into every slot on both sides.
    for (auto* rows : { &zero.wih, &zero.whh, &zero.w })
        for (auto& row : *rows)
            std::fill (row.begin(), row.end(), 0.0);
    for (auto* v : { &zero.bih, &zero.bhh, &zero.b })
        std::fill (v->begin(), v->end(), 0.0);
    const auto doc = zero.toJson();
    for (int slot = 0; slot < sorvane::kNumTrainedModels; ++slot)
    {
        p.modelsLeft[(size_t) slot].load_json (doc);
        p.modelsRight[(size_t) slot].load_json (doc);
    }
}

/** Runs a mono signal through both channels and returns channel 0's output. */
std::vector<float> runThrough (GuipluginAudioProcessor& p, const std::vector<float>& input)
{
    std::vector<float> output (input.size());
    juce::AudioBuffer<float> block (2, kBlock);
    juce::MidiBuffer midi;
    // Only whole blocks are processed. With 120 s at 44.1 kHz (5,292,000 samples), 10,335 blocks
    // run, and the last 480 output samples stay zero.
    for (size_t start = 0; start + kBlock <= input.size(); start += kBlock)
    {
        for (int ch = 0; ch < 2; ++ch)
            block.copyFrom (ch, 0, input.data() + start, kBlock);
        p.processBlock (block, midi);
        std::copy (block.getReadPointer (0), block.getReadPointer (0) + kBlock, output.begin() + (long) start);
    }
    return output;
}

double levelDb (const std::vector<float>& x, size_t start, size_t end)
{
    return dbOf (rmsOf (x.data() + start, (int) (end - start)));
}

/** The make-up the table gives with a difference of 0, plus the drive's own gain. */
double fixedTableOutputMinusInputDb (float drive)
{
    // For drives up to 0.5782 the two terms cancel to a constant -0.65 dB; for example, 0.3 gives
    // 10.46 - 0.65 - 10.46. At 1.0, -20·log10(0.65) - 2.878 + 0 gives about +0.86 dB.
    const double makeup = drive > 0.5782f ? -20.0 * std::log10 (0.65 * drive) - 2.87813 : -20.0 * std::log10 (drive) - 0.65;
    return makeup + 20.0 * std::log10 (drive);
}

struct MendCase
{
    float drive;
    bool passThrough;
};
} // namespace

class MakeupMend : public ::testing::TestWithParam<MendCase>
{};

// Two minutes of music-like material at -18 dBFS RMS: the settled output level
// minus the input level. The measurement no longer counts the drive, so the
// make-up settles near its fixed value instead of running 30 dB over it.
TEST_P (MakeupMend, SettledLevelDifference)
{
    const auto c = GetParam();
    auto p = makeProcessor();
    if (c.passThrough)
        loadPassThroughModels (*p);
    setValue (*p, "driveKnob", c.drive);
    p->setRateAndBufferSizeDetails (kRate, kBlock);
    p->prepareToPlay (kRate, kBlock);

    const int length = (int) (120.0 * kRate);
    const auto input = musicLike (length, kRate, -18.0);
    const auto output = runThrough (*p, input);

    // Output minus input over the last three half-minutes.
    const size_t n = input.size(), window = (size_t) (30.0 * kRate);
    auto differenceEnding = [&] (size_t end)
    { return levelDb (output, end - window, end) - levelDb (input, end - window, end); };
    // Each window is 30 s (1,323,000 samples), so these are the 30-60 s, 60-90 s and 90-120 s
    // differences.
    const double early = differenceEnding (n - 2 * window), before = differenceEnding (n - window), settled = differenceEnding (n);
    const double s = p->outputStages.makeup.levelDifferenceDb;

    std::printf ("make-up mend | drive %.4f | %-18s | out - in: 30-60 s %+.2f dB, 60-90 s %+.2f dB, 90-120 s %+.2f dB | S %+.2f dB | fixed table %+.2f dB\n",
                 c.drive, c.passThrough ? "pass-through model" : "trained model", early, before, settled, s, fixedTableOutputMinusInputDb (c.drive));
    // The settled figure goes into gtest's recorded properties, so it appears in XML reports as
    // well as the printed line.
    RecordProperty ("settledDifferenceDb", juce::String (settled, 2).toStdString());

    // The smoothed measurement converges (5 % of the remaining way every 200 blocks):
    // each half-minute moves less than the one before, and nothing is far off.
    EXPECT_LE (std::abs (settled - before), std::abs (before - early) + 0.1) << "not converging";
    // This bound applies to trained models too; only pass-through models are also held to the
    // table.
    EXPECT_LT (std::abs (settled), 12.0) << "running away";
    if (c.passThrough)
    {
        EXPECT_NEAR (settled, fixedTableOutputMinusInputDb (c.drive), 1.0);
    }
}

// Test names carry the drive times 10,000, rounded, such as PassThroughDrive1496 or
// TrainedDrive10000.
INSTANTIATE_TEST_SUITE_P (Drives, MakeupMend,
                          ::testing::Values (MendCase { 0.1496f, true }, MendCase { 0.3f, true }, MendCase { 0.5782f, true }, MendCase { 1.0f, true },
                                             MendCase { 0.1496f, false }, MendCase { 0.3f, false }, MendCase { 0.5782f, false }, MendCase { 1.0f, false }),
                          [] (const auto& testInfo)
                          { return std::string (testInfo.param.passThrough ? "PassThrough" : "Trained") + "Drive" + std::to_string ((int) std::lround (testInfo.param.drive * 10000)); });

TEST (OutputChain, BandwidthKnobsChangeNothing)
{
    const auto input = musicLike ((int) kRate, kRate, -12.0);
    std::vector<float> reference;
    // Each pair sets the low-mid and high-mid Q. A fresh processor per pair keeps earlier state
    // out of the comparison.
    for (const auto& q : { std::pair { 0.55f, 0.1f }, std::pair { 0.1f, 1.0f }, std::pair { 1.0f, 0.5f } })
    {
        auto p = makeProcessor();
        loadFixtureModels (*p);
        setValues (*p, { { "LMKnob", 6.0f }, { "HMKnob", -5.0f }, { "LFKnob", 3.0f }, { "HFKnob", 4.0f }, { "LPHPButton", 1.0f }, { "EXPButton", 1.0f }, { "LMQKnob", q.first }, { "HMQKnob", q.second } });
        p->setRateAndBufferSizeDetails (kRate, kBlock);
        p->prepareToPlay (kRate, kBlock);
        const auto output = runThrough (*p, input);
        if (reference.empty())
            reference = output;
        else
            EXPECT_TRUE (output == reference) << q.first << ", " << q.second;
    }
}

TEST (OutputChain, WidthTargetsMoveOnlyWhileTheEqualiserRuns)
{
    auto p = preparedProcessor (kRate, kBlock);
    // With every equaliser section off, the low width setting of 0.3 must not reach the ramp's
    // target.
    setValues (*p, { { "LPHPButton", 0.0f }, { "LFButton", 0.0f }, { "LMButton", 0.0f }, { "HMButton", 0.0f }, { "HFButton", 0.0f }, { "EXPButton", 1.0f }, { "expLKnob", 0.3f } });
    juce::AudioBuffer<float> block (2, kBlock);
    juce::MidiBuffer midi;
    auto run = [&]
    { fillWithSignal (block); p->processBlock (block, midi); };

    run();
    const auto& ramp = p->outputStages.width.lowWidthRamp;
    const float untouched = ramp.getTargetValue();
    EXPECT_NE (untouched, 0.3f);
    run();
    EXPECT_EQ (ramp.getTargetValue(), untouched);

    setValue (*p, "HFButton", 1.0f);
    run();
    // Turning one section on is enough for the pending 0.3 to become the target within the next
    // block.
    EXPECT_FLOAT_EQ (ramp.getTargetValue(), 0.3f);
}

TEST (OutputChain, RampsRestAtOneAfterReleaseAndStepOverHalfASecond)
{
    auto p = preparedProcessor (kRate, kBlock);
    p->releaseResources();
    p->prepareToPlay (kRate, kBlock);

    auto& eq = p->equaliser;
    auto& width = p->outputStages.width;
    for (const auto* ramp : { &eq.lfFreqRamp, &eq.lfQRamp, &eq.lfGainRamp, &eq.hfFreqRamp, &eq.hfQRamp, &eq.hfGainRamp, &eq.lmFreqRamp,
                              &eq.lmQRamp, &eq.lmGainRamp, &eq.hmFreqRamp, &eq.hmQRamp, &eq.hmGainRamp, &width.lowWidthRamp, &width.highWidthRamp })
    {
        EXPECT_EQ (ramp->getCurrentValue(), 1.0f);
        EXPECT_EQ (ramp->getTargetValue(), 1.0f);
    }

    // One block of 512 at the default low shelf (80 Hz): 512 of floor (0.5 x 44100) steps.
    setValue (*p, "EXPButton", 1.0f);
    juce::AudioBuffer<float> block (2, kBlock);
    juce::MidiBuffer midi;
    fillWithSignal (block);
    p->processBlock (block, midi);
    // The frequency ramp starts at 1 and moves 79/22050 toward 80 per sample, so after 512 samples
    // it stands near 2.834.
    EXPECT_NEAR (eq.lfFreqRamp.getCurrentValue(), 1.0f + 79.0f * 512.0f / 22050.0f, 1e-3f);
    // The width ramps step once per sample of both channels.
    sorvane::LinearRamp reference (1.0f);
    reference.reset (22050);
    reference.setTargetValue (0.5f);
    // The reference ramp steps 2 × 512 = 1024 times toward 0.5 over 22050 steps, matching one step
    // per sample per channel.
    for (int step = 0; step < 2 * kBlock; ++step)
        reference.getNextValue();
    EXPECT_EQ (width.lowWidthRamp.getCurrentValue(), reference.getCurrentValue());
}

TEST (OutputChain, MetersFollowTheOutput)
{
    auto p = preparedProcessor (kRate, kBlock);
    juce::AudioBuffer<float> block (2, kBlock);
    juce::MidiBuffer midi;
    for (int b = 0; b < 60; ++b)
    {
        // The sample offset b × kBlock keeps the sine's phase continuous from one block to the
        // next.
        fillSine (block, 1000.0, kRate, 0.5f, (long long) b * kBlock);
        p->processBlock (block, midi);
    }
    const float rms = (float) rmsOf (block.getReadPointer (0), kBlock);
    // The left meter's RMS must be within 10 % of the last block's measured RMS.
    EXPECT_NEAR (p->levelLeft.rms.load(), rms, 0.1f * rms);
    EXPECT_GT (p->levelLeft.peak.load(), 0.0f);
    EXPECT_GT (p->levelRight.rms.load(), 0.0f);

    for (int b = 0; b < 120; ++b)
    {
        block.clear();
        p->processBlock (block, midi);
    }
    // After 120 silent blocks, about 1.4 s, both meters must have fallen almost to zero.
    EXPECT_LT (p->levelLeft.rms.load(), 1e-3f);
    EXPECT_LT (p->levelRight.peak.load(), 1e-3f);
}
