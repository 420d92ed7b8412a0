/*
 * Tests restoring hostile state blocks into a running processor. The main test saves a state with
 * non-default values, builds hostile variants from it and, for each one, restores the good state,
 * decodes the hostile bytes on their own to count the work, restores them while counting
 * allocations, and then checks the instance with insanity. Per-family figures and resident memory
 * growth are printed afterwards. The two other tests put non-finite values into a host state and
 * into a preset file, and expect parameter defaults and finite output.
 */
#include "helpers/AllocationCounter.h"
#include "helpers/HostileStates.h"
#include "helpers/ResidentMemory.h"
#include "helpers/ProcessorFixture.h"
#include "engine/StateBlock.h"
#include "presets/PresetTestHome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <map>

using namespace sorvane::test;

namespace
{
/** Why the instance is not sane, or an empty string. */
juce::String insanity (GuipluginAudioProcessor& p, juce::AudioBuffer<float>& block, juce::Random& random)
{
    // Checks parameters first and returns at the first one that is non-finite or outside [start,
    // end], so only that one is reported.
    for (size_t i = 0; i < sorvane::kNumParameters; ++i)
    {
        const auto& spec = sorvane::kParameters[i];
        const auto value = p.rawParameters[i]->load();
        if (! std::isfinite (value) || value < spec.start || value > spec.end)
            return juce::String (spec.id) + " = " + juce::String (value);
    }

    // Fills the block with noise in [-1, 1) so that processBlock sees ordinary signal rather than
    // silence.
    for (int c = 0; c < block.getNumChannels(); ++c)
        for (int s = 0; s < block.getNumSamples(); ++s)
            block.setSample (c, s, random.nextFloat() * 2.0f - 1.0f);

    juce::MidiBuffer midi;
    p.processBlock (block, midi);

    // Only one block is processed, so any NaN or infinity it produces fails the instance.
    for (int c = 0; c < block.getNumChannels(); ++c)
        for (int s = 0; s < block.getNumSamples(); ++s)
            if (! std::isfinite (block.getSample (c, s)))
                return "output sample " + juce::String (s) + " of channel " + juce::String (c) + " is not finite";

    return {};
}

/** A state that differs from the defaults in every continuous parameter. */
juce::MemoryBlock unusualState (GuipluginAudioProcessor& p)
{
    // The value is normalised, so 0.3 maps through each parameter's own range; bool parameters
    // keep their defaults.
    for (const auto& spec : sorvane::kParameters)
        if (! spec.isBool)
            parameter (p, spec.id).setValueNotifyingHost (0.3f);
    return saveState (p);
}
} // namespace

TEST (HostileState, EveryFamilyLeavesAFiniteInRangeInstanceWithBoundedWorkAndMemory)
{
    auto p = makeProcessor();
    p->prepareToPlay (48000.0, 32);
    const auto good = unusualState (*p);
    const auto cases = makeHostileStates (good);

    juce::AudioBuffer<float> block (2, 32);
    juce::Random random (18);

    const auto allocationsToRestore = [&p] (const juce::MemoryBlock& bytes)
    {
        const ScopedAllocationCounter counter;
        p->setStateInformation (bytes.getData(), (int) bytes.getSize());
        return counter.count();
    };

    // A restore's work is what its decode builds, each item once; the
    // allocations show that nothing beyond that grows with a block.
    allocationsToRestore (good);
    // The restore just above takes the first restore's allocations out of this baseline.
    const auto goodAllocations = allocationsToRestore (good);
    // For example, a case that decodes 100 items may allocate at most goodAllocations + 800 times.
    constexpr size_t kAllocationsPerItem = 8;

    struct Figures
    {
        int cases = 0, mostItems = 0;
        size_t mostAllocations = 0;
    };
    std::map<juce::String, Figures> byFamily;
    const auto memoryBefore = residentMiB();

    for (const auto& c : cases)
    {
        // Each case starts from the same good state, so one case's result cannot carry over into
        // the next.
        p->setStateInformation (good.getData(), (int) good.getSize());

        sorvane::StateBlockWork work;
        // This decode only counts nodes, properties and array elements; it changes nothing in the
        // processor.
        sorvane::decodeStateBlock (c.bytes.getData(), c.bytes.getSize(), work);
        const auto items = work.nodes + work.properties + work.arrayElements;
        EXPECT_LE (work.nodes, sorvane::StateBlockLimits::maxNodes) << c.family << ": " << c.name;
        EXPECT_LE (work.properties, sorvane::StateBlockLimits::maxProperties) << c.family << ": " << c.name;
        EXPECT_LE (work.arrayElements, sorvane::StateBlockLimits::maxArrayElements) << c.family << ": " << c.name;
        // Needs at least one byte per decoded item, so decode work stays linear in the block's
        // size.
        EXPECT_LE ((size_t) items, c.bytes.getSize()) << c.family << ": " << c.name;

        const auto allocations = allocationsToRestore (c.bytes);
        // Where allocations can't be counted, the bound is skipped but the count is still recorded
        // in the figures.
        if (allocationCountingAvailable())
        {
            EXPECT_LE (allocations, goodAllocations + kAllocationsPerItem * (size_t) items) << c.family << ": " << c.name;
        }

        auto& figures = byFamily[c.family];
        ++figures.cases;
        figures.mostItems = std::max (figures.mostItems, items);
        figures.mostAllocations = std::max (figures.mostAllocations, allocations);

        // Runs after every restore, so each bad parameter or non-finite output is reported with
        // its family and case name.
        if (const auto problem = insanity (*p, block, random); problem.isNotEmpty())
            ADD_FAILURE() << c.family << ": " << c.name << ": " << problem;
    }

    // A single growth figure covers all cases; it is bounded at 1024 MiB.
    const auto growth = residentMiB() - memoryBefore;
    std::cout << "[ figures  ] a good restore: " << goodAllocations << " allocations" << std::endl;
    for (const auto& [family, figures] : byFamily)
        std::cout << "[ figures  ] " << family << ": " << figures.cases << " blocks, at most " << figures.mostItems
                  << " items decoded and " << figures.mostAllocations << " allocations in a restore" << std::endl;
    std::cout << "[ figures  ] resident memory grew by " << juce::String (growth, 1) << " MiB" << std::endl;
    EXPECT_LT (growth, 1024.0);

    // A good state still goes in and out unchanged afterwards.
    p->setStateInformation (good.getData(), (int) good.getSize());
    // The good state must save back byte for byte after all the hostile restores.
    EXPECT_EQ (saveState (*p), good);
}

TEST (HostileState, NonFiniteValuesOutsideParamNodesReachNoParameter)
{
    // The parameter tree binds any child carrying a known "id", whatever its type.
    for (const char* id : { "driveKnob", "drymixKnob", "outPKnob", "LFKnob", "HFKnob", "LMKnob", "HMKnob" })
    {
        for (const auto bad : { std::nan (""), HUGE_VAL, -HUGE_VAL })
        {
            SCOPED_TRACE (juce::String (id) + " = " + juce::String (bad));
            auto p = makeProcessor();
            p->prepareToPlay (48000.0, 64);

            auto tree = treeOf (saveState (*p));
            // Finds the parameter's node by its "id" property, whatever the node's type.
            auto node = tree.getChildWithProperty ("id", juce::String (id));
            juce::ValueTree other ("SOMETHING");
            other.copyPropertiesFrom (node, nullptr);
            other.setProperty ("value", bad, nullptr);
            // Inserting the copy at the original's index and then removing the original keeps the
            // position; only the type name and value change.
            tree.addChild (other, tree.indexOf (node), nullptr);
            tree.removeChild (node, nullptr);

            const auto block = hostile::blockOf (tree);
            p->setStateInformation (block.getData(), (int) block.getSize());

            const auto* param = p->valueTreeState->getParameter (id);
            // The default is converted from its normalised form, so the comparison is in the
            // parameter's own units.
            EXPECT_EQ (p->valueTreeState->getRawParameterValue (id)->load(), param->convertFrom0to1 (param->getDefaultValue()));

            juce::AudioBuffer<float> audio (2, 64);
            juce::Random random (1);
            EXPECT_EQ (insanity (*p, audio, random), juce::String());
        }
    }
}

TEST (HostileState, APresetFileWithABadValueLoadsAsSafelyAsAHostState)
{
    TemporaryHome home;
    auto p = makeProcessor();
    p->prepareToPlay (48000.0, 64);

    auto tree = treeOf (saveState (*p));
    juce::ValueTree other ("X");
    other.setProperty ("id", "outPKnob", nullptr);
    other.setProperty ("value", std::nan (""), nullptr);
    // The extra child is appended with an id and a NaN value and no other properties.
    tree.appendChild (other, nullptr);

    const auto file = home.presetFolder().getChildFile ("Bad.rcp");
    writeBytes (file, hostile::blockOf (tree));
    // Goes through the preset manager's file path rather than setStateInformation.
    p->presetManager->loadPreset (file);

    // The NaN must not reach the parameter, which stays at 1.0.
    EXPECT_EQ (p->rawValue (sorvane::Param::outPKnob), 1.0f) << "the default";
    juce::AudioBuffer<float> audio (2, 64);
    juce::Random random (2);
    EXPECT_EQ (insanity (*p, audio, random), juce::String());
}
