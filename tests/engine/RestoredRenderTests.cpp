#include "engine/StageSettings.h"
#include "helpers/StreamRender.h"

#include <gtest/gtest.h>

// A render must depend only on the restored state and the input. Hosts do not
// agree on the order: a VST3 host restores and then prepares; an LV2 host
// (JUCE's wrapper) prepares at instantiation, with the defaults, runs the
// plug-in (Ardour: once to measure its latency), restores, and then runs as
// many blocks of silence before a render as its timing gives.
using namespace sorvane::test;

namespace restoredRenderTests
{
namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 1024;

using Settings = std::vector<std::pair<const char*, float>>;

juce::MemoryBlock stateWith (const Settings& settings)
{
    auto p = makeProcessor();
    for (const auto& [id, value] : settings)
        setValue (*p, id, value);
    return saveState (*p);
}

void runSilence (GuipluginAudioProcessor& p, int blocks)
{
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> silence (2, kBlock);
    for (int i = 0; i < blocks; ++i)
    {
        silence.clear();
        p.processBlock (silence, midi);
    }
}

juce::AudioBuffer<float> renderMusic (GuipluginAudioProcessor& p, int numSamples, const std::vector<int>& cuts = {})
{
    const auto input = stereoMusic (numSamples, kRate, -14.0);
    return renderStream (p, input, cuts.empty() ? cutStream (numSamples, kBlock, 0, {}) : cuts);
}

/** As JUCE's LV2 wrapper and Ardour drive it: prepared with the defaults,
    blocks of silence, the restore, more blocks of silence. */
std::unique_ptr<GuipluginAudioProcessor> lv2Order (const juce::MemoryBlock& state, int blocksBefore, int blocksAfter)
{
    auto p = preparedProcessor (kRate, kBlock);
    runSilence (*p, blocksBefore);
    p->setStateInformation (state.getData(), (int) state.getSize());
    runSilence (*p, blocksAfter);
    return p;
}

/** As a VST3 host drives it: restored, then prepared, then silence. */
std::unique_ptr<GuipluginAudioProcessor> vst3Order (const juce::MemoryBlock& state, int blocksAfter)
{
    auto p = makeProcessor();
    p->setStateInformation (state.getData(), (int) state.getSize());
    p->setRateAndBufferSizeDetails (kRate, kBlock);
    p->prepareToPlay (kRate, kBlock);
    runSilence (*p, blocksAfter);
    return p;
}

const struct
{
    const char* name;
    Settings settings;
} kRestoredCases[] = {
    { "defaults", {} },
    { "high-quality mode", { { "ultraButton", 1.0f } } },
    { "drive, high-quality mode and mix", { { "driveKnob", 0.5f }, { "ultraButton", 1.0f }, { "drymixKnob", 50.0f } } },
    { "equaliser, width and trims",
      { { "LFKnob", 6.0f }, { "HMKnob", -4.0f }, { "LPHPButton", 1.0f }, { "EXPButton", 1.0f }, { "expHKnob", 0.9f }, { "intrimKnob", 3.0f }, { "outPKnob", 1.5f } } },
};
} // namespace

TEST (RestoredRender, SameSamplesWhateverRanBeforeAndHoweverLongTheSilenceAfter)
{
    constexpr int kMusic = 24000;
    // Blocks run before the restore, and blocks of silence after it.
    const std::pair<int, int> runs[] = { { 0, 2 }, { 1, 3 }, { 7, 17 }, { 3, 60 } };

    for (const auto& c : kRestoredCases)
    {
        SCOPED_TRACE (c.name);
        const auto state = stateWith (c.settings);

        // A VST3 host's order, with silence enough for every start-up fade.
        auto reference = vst3Order (state, 60);
        const auto expected = renderMusic (*reference, kMusic);

        for (const auto& [before, after] : runs)
        {
            SCOPED_TRACE ("blocks before the restore " + std::to_string (before) + ", after " + std::to_string (after));
            auto p = lv2Order (state, before, after);
            const auto rendered = renderMusic (*p, kMusic);
            EXPECT_TRUE (identical (rendered, expected)) << "largest difference " << largestDifference (rendered, expected);
        }
    }
}

TEST (RestoredRender, RestoreStartsAtTheRestoredSettingsInsteadOfGliding)
{
    auto p = preparedProcessor (kRate, kBlock);
    renderMusic (*p, 8 * kBlock);

    const auto state = stateWith ({ { "drymixKnob", 40.0f }, { "outPKnob", 1.5f }, { "driveKnob", 0.7f }, { "LFKnob", 8.0f }, { "ultraButton", 1.0f } });
    p->setStateInformation (state.getData(), (int) state.getSize());

    for (const auto* gain : { &p->outputStages.dryGain, &p->outputStages.wetGain, &p->outputStages.outputGain, &p->outputStages.makeupGain })
        EXPECT_FALSE (gain->isSmoothing());
    EXPECT_FALSE (p->compressor.gainsAreMoving());
    EXPECT_FLOAT_EQ (p->outputStages.outputGain.getGainLinear(), 1.5f);
    EXPECT_FLOAT_EQ (p->compressor.driveGain.getCurrentValue(), 0.7f);

    // The restored models run at once: no switch fades to them.
    const int slot = sorvane::modelSlotFor (sorvane::modelChoice (sorvane::readBlockParameters (p->rawParameters)), kRate);
    EXPECT_EQ (p->modelSwitch.activeModel (0), &p->modelsLeft[(size_t) slot]);
    renderMusic (*p, kBlock);
    EXPECT_FALSE (p->modelSwitch.isCrossfading());
    EXPECT_EQ (p->modelSwitch.getCountdown(), 1) << "only the three ticks of fade-in after any preparation";
}

TEST (RestoredRender, SilenceOfAnyLengthPastTheRestLeavesTheSameChain)
{
    // Music, silence, music: once the silence has put the chain at rest, how
    // long it lasted and how the host cut the stream change nothing.
    const auto state = stateWith ({ { "driveKnob", 0.6f }, { "ultraButton", 1.0f } });
    constexpr int kMusic = 12000;
    constexpr int kRestBlocks = 26; // a little over the half second that puts the chain at rest

    juce::AudioBuffer<float> expected;
    const std::pair<int, int> silences[] = { { kRestBlocks, 0 }, { kRestBlocks + 1, 333 }, { 3 * kRestBlocks, 700 } };
    for (const auto& [silentBlocks, silentSamples] : silences)
    {
        SCOPED_TRACE (silentBlocks * kBlock + silentSamples);
        auto p = lv2Order (state, 0, 3);
        renderMusic (*p, kMusic);
        runSilence (*p, silentBlocks);
        juce::AudioBuffer<float> more (2, silentSamples);
        more.clear();
        juce::MidiBuffer midi;
        p->processBlock (more, midi);
        const auto after = renderMusic (*p, kMusic);
        if (expected.getNumSamples() == 0)
            expected = after;
        else
            EXPECT_TRUE (identical (after, expected)) << "largest difference " << largestDifference (after, expected);
    }

    // The rest ends at the first sample of sound, wherever a block begins.
    const auto input = stereoMusic (kMusic, kRate, -14.0);
    juce::AudioBuffer<float> gap (2, 40 * kBlock + 333 + kMusic);
    gap.clear();
    for (int c = 0; c < 2; ++c)
        gap.copyFrom (c, 40 * kBlock + 333, input, c, 0, kMusic);

    juce::AudioBuffer<float> first;
    for (const unsigned seed : { 0u, 5u, 9u })
    {
        SCOPED_TRACE (seed);
        auto p = lv2Order (state, 0, 3);
        const auto cuts = seed == 0 ? cutStream (gap.getNumSamples(), kBlock, 0, {}) : cutStream (gap.getNumSamples(), 0, kBlock, {}, seed);
        const auto rendered = renderStream (*p, gap, cuts);
        if (first.getNumSamples() == 0)
            first = rendered;
        else
            EXPECT_TRUE (identical (rendered, first)) << "largest difference " << largestDifference (rendered, first);
    }
}
} // namespace restoredRenderTests
