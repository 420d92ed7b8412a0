/*
 * Checks the processor's fixed host answers and what it is like straight after construction. It
 * covers name, MIDI flags, a single unnamed program that ignores changes, one stereo input and
 * output bus, and the bus-layout rule. It also checks zeroed meters, a pending model selection
 * with no models active, blocks left untouched before preparation, and two instances with separate
 * state.
 */
#include "helpers/ProcessorFixture.h"

#include <gtest/gtest.h>

using sorvane::test::makeProcessor;

TEST (ProcessorShell, FixedAnswers)
{
    auto p = makeProcessor();
    EXPECT_EQ (p->getName(), "Sorvane");
    EXPECT_EQ (p->getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (p->acceptsMidi());
    EXPECT_FALSE (p->producesMidi());
    EXPECT_FALSE (p->isMidiEffect());
    EXPECT_TRUE (p->hasEditor());
    EXPECT_EQ (p->getNumPrograms(), 1);
    EXPECT_EQ (p->getCurrentProgram(), 0);

    // The indexes include -1 and 7, outside the single program, and each must be ignored without
    // changing the answers.
    for (int index : { -1, 0, 1, 7 })
    {
        p->setCurrentProgram (index);
        p->changeProgramName (index, "renamed");
        EXPECT_EQ (p->getProgramName (index), "");
        EXPECT_EQ (p->getCurrentProgram(), 0);
    }

    EXPECT_EQ (p->getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (p->getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (p->getTotalNumInputChannels(), 2);
    EXPECT_EQ (p->getTotalNumOutputChannels(), 2);
}

TEST (ProcessorShell, BusLayoutRule)
{
    using Set = juce::AudioChannelSet;
    struct Case
    {
        Set in, out;
        bool accepted;
    };
    // Only matching mono-to-mono or stereo-to-stereo layouts are accepted; mismatched, disabled or
    // surround layouts are refused.
    const Case cases[] = {
        { Set::mono(), Set::mono(), true },
        { Set::stereo(), Set::stereo(), true },
        { Set::mono(), Set::stereo(), false },
        { Set::stereo(), Set::mono(), false },
        { Set::disabled(), Set::stereo(), false },
        { Set::create5point1(), Set::create5point1(), false },
        { Set::disabled(), Set::disabled(), false },
    };

    auto p = makeProcessor();
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (p->isBusesLayoutSupported (layout), c.accepted)
            << c.in.getDescription() << " -> " << c.out.getDescription();
    }
}

TEST (ProcessorShell, ConstructedState)
{
    auto p = makeProcessor();
    for (auto* raw : p->rawParameters)
        EXPECT_NE (raw, nullptr);

    EXPECT_EQ (p->needleValue.load(), 0.0f);
    for (auto* level : { &p->levelLeft, &p->levelRight })
    {
        EXPECT_EQ (level->peak.load(), 0.0f);
        EXPECT_EQ (level->rms.load(), 0.0f);
    }
    EXPECT_TRUE (p->modelSwitch.isReselectPending());
    EXPECT_FALSE (p->modelSwitch.hasSelected());
    EXPECT_FALSE (p->isPrepared);
    EXPECT_EQ (p->modelSwitch.activeModel (0), nullptr);
    EXPECT_EQ (p->modelSwitch.activeModel (1), nullptr);
}

TEST (ProcessorShell, UnpreparedProcessorLeavesBlocksUntouched)
{
    auto p = makeProcessor();
    juce::AudioBuffer<float> buffer (2, 64);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 64; ++i)
            buffer.setSample (c, i, 0.01f * (float) (i - 32) * (c == 0 ? 1.0f : -0.5f));
    juce::AudioBuffer<float> original (buffer);

    juce::MidiBuffer midi;
    p->processBlock (buffer, midi);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 64; ++i)
            ASSERT_EQ (buffer.getSample (c, i), original.getSample (c, i));
}

TEST (ProcessorShell, InstancesShareNoState)
{
    auto a = makeProcessor();
    auto b = makeProcessor();
    sorvane::test::parameter (*a, "outPKnob").setValueNotifyingHost (0.0f);
    // Moving a's parameter to 0 must leave b at 1, so the parameter state is per instance, as are
    // the model arrays.
    EXPECT_FLOAT_EQ (b->rawValue (sorvane::Param::outPKnob), 1.0f);
    EXPECT_NE (&a->modelsLeft[0], &b->modelsLeft[0]);
}
