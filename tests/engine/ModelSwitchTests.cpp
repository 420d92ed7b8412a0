#include "engine/ModelSlotRule.h"
#include "helpers/ChainFixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace sorvane::test;

namespace
{
struct SwitchRig
{
    std::unique_ptr<GuipluginAudioProcessor> p;
    juce::AudioBuffer<float> block;

    SwitchRig (double rate, int n) : p (preparedProcessor (rate, n)), block (2, n) {}

    /** One powered block's reselection check and switch step, on a block of ones. */
    void run()
    {
        for (int c = 0; c < block.getNumChannels(); ++c)
            juce::FloatVectorOperations::fill (block.getWritePointer (c), 1.0f, block.getNumSamples());
        const auto params = sorvane::readBlockParameters (p->rawParameters);
        p->checkModelReselection (params);
        p->applyModelSwitchStep (block, params);
    }

    float highPassB0() const { return p->postModelHighPass.state->getRawCoefficients()[0]; }
};

// What the switch step leaves of a block of ones, sample k of N, in the b-th block
// after the change (b = 0 is the block that sees it), given the crossfade blocks.
float expectedGain (int b, int k, int n, int crossfadeBlocks)
{
    using sorvane::switchStepGain;
    if (b < crossfadeBlocks)
    {
        const int position = b * n;
        return k < juce::jmin (512 - position, n) ? (float) (position + k) / 512.0f : 1.0f;
    }
    switch (8 - (b - crossfadeBlocks))
    {
        case 8: return 0.25f;
        case 7: return switchStepGain (7);
        case 6: return 0.0f;
        case 5: return (float) k * switchStepGain (5) / (float) n;
        case 4: return 0.25f;
        case 3: return 0.5f;
        case 2: return 0.75f;
        case 1: return switchStepGain (1) + (float) k * (1.0f - switchStepGain (1)) / (float) n;
        default: return 1.0f;
    }
}
} // namespace

TEST (ModelSwitch, SequenceBlockByBlock)
{
    struct Case { int n; int crossfadeBlocks; };
    for (const auto& c : { Case { 128, 4 }, Case { 512, 1 }, Case { 1024, 1 } })
    {
        SCOPED_TRACE ("block " + juce::String (c.n));
        SwitchRig rig (48000, c.n);
        auto& p = *rig.p;
        auto* const preparedModel = p.activeModels[0];
        ASSERT_NE (preparedModel, nullptr) << "preparation selects at once";

        const float b0At7Hz = sorvane::butterworthHighPass (48000, 7.0f)[0];
        const float b0At5Hz = sorvane::butterworthHighPass (48000, 5.0f)[0];
        const int swapBlock = c.crossfadeBlocks + 2;

        for (int b = 0; b < c.crossfadeBlocks + 10; ++b)
        {
            SCOPED_TRACE ("block index " + juce::String (b));
            rig.run();

            for (int ch = 0; ch < 2; ++ch)
                for (int k : { 0, 1, c.n / 3, c.n / 2, c.n - 1 })
                    ASSERT_NEAR (rig.block.getSample (ch, k), expectedGain (b, k, c.n, c.crossfadeBlocks), 1e-6f) << "sample " << k;

            // The 5 Hz high-pass is in place for exactly the block after the swap.
            EXPECT_EQ (rig.highPassB0(), b == swapBlock ? b0At5Hz : b0At7Hz);
            EXPECT_EQ (p.crossfadeActive, b < c.crossfadeBlocks - 1);
        }

        EXPECT_EQ (p.modelSwitchCountdown.load(), 0);
        EXPECT_EQ (p.activeModels[0], &p.modelsLeft[22]);
        EXPECT_EQ (p.activeModels[1], &p.modelsRight[22]);
        // The swap block's input (ones) is the snapshot a later crossfade starts from.
        EXPECT_EQ (p.oldModelSnapshot.getSample (0, c.n - 1), 1.0f);
        EXPECT_EQ (p.oldModelSnapshot.getSample (1, 0), 1.0f);
    }
}

TEST (ModelSwitch, NoCrossfadeWithoutActiveModels)
{
    // 32 kHz has no model until the high-quality mode selects one.
    SwitchRig rig (32000, 256);
    auto& p = *rig.p;
    EXPECT_EQ (p.activeModels[0], nullptr);

    rig.run();
    EXPECT_FALSE (p.modelsSelected);
    EXPECT_FALSE (p.modelReselectPending.load());
    EXPECT_EQ (p.modelSwitchCountdown.load(), 2) << "only the preparation's countdown ran";

    setValue (p, "ultraButton", 1.0f);
    rig.run();
    EXPECT_TRUE (p.modelsSelected);
    EXPECT_FALSE (p.crossfadeActive);
    EXPECT_EQ (p.selectedModels[0], &p.modelsLeft[42]);
    EXPECT_NEAR (rig.block.getSample (0, 7), 0.25f, 1e-6f) << "countdown 8 in the first block";
    EXPECT_EQ (p.modelSwitchCountdown.load(), 7);
}

TEST (ModelSwitch, OnlyTheFourModelSettingsStartASwitch)
{
    struct Case { const char* id; float value; bool switches; };
    const Case cases[] = {
        { "ATKButton", 0.0f, true }, { "TYPEButton", 1.0f, true }, { "driveTypeKnob", 3.0f, true }, { "ultraButton", 1.0f, true },
        { "driveKnob", 0.8f, false }, { "outPKnob", 0.3f, false }, { "intrimKnob", 6.0f, false }, { "PREPOSTButton", 0.0f, false },
    };

    for (const auto& c : cases)
    {
        SwitchRig rig (44100, 512);
        for (int b = 0; b < 12; ++b)
            rig.run(); // the start-up switch runs out
        ASSERT_EQ (rig.p->modelSwitchCountdown.load(), 0);

        setValue (*rig.p, c.id, c.value);
        rig.run();
        EXPECT_EQ (rig.p->crossfadeActive || rig.p->modelSwitchCountdown.load() > 0, c.switches) << c.id;
    }
}

TEST (ModelSwitch, RepeatedPreparationFadesInOverThreeBlocks)
{
    SwitchRig rig (44100, 512);
    rig.p->prepareToPlay (44100, 512);

    const float expected[3][2] = { { 0.5f, 0.5f }, { 0.75f, 0.75f }, { sorvane::switchStepGain (1), sorvane::switchStepGain (1) + 511.0f * (1.0f - sorvane::switchStepGain (1)) / 512.0f } };
    for (const auto& e : expected)
    {
        rig.run();
        EXPECT_NEAR (rig.block.getSample (0, 0), e[0], 1e-6f);
        EXPECT_NEAR (rig.block.getSample (1, 511), e[1], 1e-6f);
    }
    rig.run();
    EXPECT_EQ (rig.block.getSample (0, 100), 1.0f);
}

TEST (ModelSwitch, PowerOffPausesTheSequence)
{
    auto p = preparedProcessor (48000, 512);
    isolateProcessedPath (*p);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;

    p->processBlock (buffer, midi); // crossfade block
    p->processBlock (buffer, midi); // countdown 8
    ASSERT_EQ (p->modelSwitchCountdown.load(), 7);

    setValue (*p, "powerButton", 0.0f);
    setValue (*p, "ATKButton", 0.0f); // seen only once the power is back
    for (int b = 0; b < 5; ++b)
        p->processBlock (buffer, midi);
    EXPECT_EQ (p->modelSwitchCountdown.load(), 7);
    EXPECT_FALSE (p->crossfadeActive);

    setValue (*p, "powerButton", 1.0f);
    p->processBlock (buffer, midi);
    // The new setting restarts the switch; its 512-sample crossfade took this whole block.
    EXPECT_FALSE (p->crossfadeActive);
    EXPECT_EQ (p->modelSwitchCountdown.load(), 8);
    EXPECT_EQ (p->selectedModels[0], &p->modelsLeft[32]);
}

TEST (ModelSwitch, SwapBlockIsSilentAndTheNewModelsRunAfterIt)
{
    auto p = preparedProcessor (44100, 512);
    loadFixtureModels (*p);
    isolateProcessedPath (*p);
    juce::MidiBuffer midi;

    juce::AudioBuffer<float> buffer (2, 512);
    for (int b = 0; b < 12; ++b)
    {
        fillWithSignal (buffer, (unsigned) b);
        p->processBlock (buffer, midi);
    }
    ASSERT_EQ (p->activeModels[0], &p->modelsLeft[2]);

    setValue (*p, "TYPEButton", 1.0f);
    for (int b = 0; b < 4; ++b)
    {
        fillWithSignal (buffer, 40u + (unsigned) b);
        p->processBlock (buffer, midi);
        EXPECT_EQ (p->activeModels[0], b < 3 ? &p->modelsLeft[2] : &p->modelsLeft[7]) << b;
    }

    // The countdown-6 block: silence from the switch step, and nothing dry mixed in at 100 % wet.
    EXPECT_EQ (buffer.getMagnitude (0, 512), 0.0f);
    // The warm-up ran the new models: their state is no longer zero.
    EXPECT_GT (p->modelsLeft[7].model1.hidden.norm(), 0.0f);
}
