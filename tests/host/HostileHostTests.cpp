/*
 * Loads each built format through JUCE's hosting classes and records a known-good host state along
 * with the plug-in bytes inside it. It then applies every hostile variant of those bytes,
 * restoring the good state before each one. After each hostile restore, insanity() processes a
 * block of random noise and reports the first non-finite output sample or parameter value outside
 * [0, 1]; any report becomes a failure labelled with the case's family and name. Resident memory
 * is measured around the whole loop and printed alongside per-family case counts. A second test
 * feeds 4096-sample blocks to an instance prepared for 256.
 */
#include "helpers/HostileStates.h"
#include "helpers/ResidentMemory.h"
#include "host/HostedState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <map>

// The hostile state families through the built VST3 and LV2, loaded by JUCE's
// hosting classes: the wrappers' own readers come first, then the plug-in's.
using namespace sorvane::test;

namespace
{
/** Why the hosted instance is not sane, or an empty string. */
juce::String insanity (juce::AudioPluginInstance& instance, juce::AudioBuffer<float>& block, juce::Random& random)
{
    // Fills the block with fresh noise from the caller's seeded generator, so successive cases see
    // different input but the sequence can be reproduced.
    for (int c = 0; c < block.getNumChannels(); ++c)
        for (int s = 0; s < block.getNumSamples(); ++s)
            block.setSample (c, s, random.nextFloat() * 2.0f - 1.0f);

    // LV2 tells the host its values while it runs.
    juce::MidiBuffer midi;
    instance.processBlock (block, midi);

    // Reports only the first non-finite sample, with its channel and position, so a failure stays
    // on one line.
    for (int c = 0; c < block.getNumChannels(); ++c)
        for (int s = 0; s < block.getNumSamples(); ++s)
            if (! std::isfinite (block.getSample (c, s)))
                return "output sample " + juce::String (s) + " of channel " + juce::String (c) + " is not finite";

    // Normalised values must be finite and within [0, 1]; isfinite rejects NaN before the range
    // test would let it through.
    for (auto* p : instance.getParameters())
    {
        const auto value = p->getValue();
        if (! std::isfinite (value) || value < 0.0f || value > 1.0f)
            return p->getName (100) + " = " + juce::String (value);
    }

    // An empty string means the instance is sane; callers test for that.
    return {};
}

/** Blocks that only a VST3 component state has: the wrapper's trailer
    ([plug-in block][int64 0][private data][int64 size]["JUCEPrivateData"]). */
std::vector<HostileState> vst3TrailerCases (const juce::MemoryBlock& good)
{
    static const juce::String magic ("JUCEPrivateData");
    // Reads the ValueTree out of the good block and writes it back through hostile::blockOf; the
    // result is the plug-in block that every trailer is appended to.
    const auto treeBytes = hostile::blockOf (juce::ValueTree::readFromData (good.getData(), good.getSize()));

    // Writes the layout described above; the declared size is a free argument and need not match
    // the private data's real length.
    const auto trailer = [&] (const juce::MemoryBlock& privateData, juce::uint64 declaredSize)
    {
        juce::MemoryOutputStream out;
        out.write (treeBytes.getData(), treeBytes.getSize());
        out.writeInt64 (0);
        out.write (privateData.getData(), privateData.getSize());
        out.writeInt64 ((juce::int64) declaredSize);
        out << magic;
        return out.getMemoryBlock();
    };

    // A well-formed private tree, used as the private data for every declared-size case below.
    juce::ValueTree bypass ("JUCEPrivateData");
    bypass.setProperty ("Bypass", false, nullptr);
    const auto realPrivate = hostile::blockOf (bypass);

    // A private tree whose "Bypass" is an array declaring 2^31 - 1 elements.
    juce::MemoryOutputStream hugeArray;
    hugeArray.writeString ("JUCEPrivateData");
    hostile::writeCount (hugeArray, 1);
    hugeArray.writeString ("Bypass");
    hostile::writeCount (hugeArray, 2);
    hugeArray.writeByte (7);
    // Declares 2147483647 elements, but no element bytes follow.
    hostile::writeCount (hugeArray, 0x7fffffff);
    const auto hugePrivate = hugeArray.getMemoryBlock();

    std::vector<HostileState> cases;
    // Here the declared size matches the private data; only the element count inside it is false.
    cases.push_back ({ "trailer", "private array of 2^31 - 1 elements", trailer (hugePrivate, hugePrivate.getSize()) });

    // Declared sizes run from zero, through off-by-one values and sizes matching or exceeding the
    // tree, to values beyond 32 bits and the 64-bit maximum. As int64, ~0 prints as -1 in the case
    // name.
    const juce::uint64 sizes[] = { 0, 1, realPrivate.getSize() + 1, treeBytes.getSize(), treeBytes.getSize() + 8,
                                   treeBytes.getSize() + realPrivate.getSize() + 40, 1ull << 32, 1ull << 63, ~0ull };
    for (const auto size : sizes)
        cases.push_back ({ "trailer", "declared size " + juce::String ((juce::int64) size), trailer (realPrivate, size) });

    return cases;
}
} // namespace

class HostileHost : public ::testing::TestWithParam<int>
{};

TEST_P (HostileHost, EveryFamilyLeavesAFiniteInRangeInstanceInBoundedMemory)
{
    // GetParam indexes hostedFormats(): 0 is VST3, 1 is LV2.
    const auto format = hostedFormats()[(size_t) GetParam()];
    auto pluginFormat = format.make();
    auto instance = openHosted (*pluginFormat, format.fileOrIdentifier);
    ASSERT_NE (instance, nullptr);

    // Block size 64 matches the block that insanity fills and processes.
    instance->prepareToPlay (48000.0, 64);
    // Moves these three parameters to 0.3, so the good state carries non-default values for them.
    for (auto* p : instance->getParameters())
        if (p->getName (100) == "Output" || p->getName (100) == "Low Shelf Filter" || p->getName (100) == "Drive")
            p->setValueNotifyingHost (0.3f);

    juce::AudioBuffer<float> block (2, 64);
    juce::Random random (4);
    // The instance must be sane before any hostile state is applied, so later failures can be
    // traced to the states themselves.
    ASSERT_EQ (insanity (*instance, block, random), juce::String());

    // goodState is the whole host document; good is only the plug-in's bytes inside it, which the
    // hostile cases are built from.
    const auto goodState = hosted::hostState (*instance);
    const auto good = format.pluginBytes (*instance);
    // Guards against an extraction that found nothing, which would make every case below
    // meaningless.
    ASSERT_GT (good.getSize(), 100u);

    auto cases = makeHostileStates (good, 7);
    // Only a VST3 component state carries the wrapper's trailer, so these extra cases apply to
    // VST3 alone.
    if (juce::String (format.label) == "VST3")
        for (auto& c : vst3TrailerCases (good))
            cases.push_back (std::move (c));

    std::map<juce::String, int> perFamily;
    const auto memoryBefore = residentMiB();

    for (const auto& c : cases)
    {
        // Restores the good state first, so each case starts from the same known state rather than
        // from whatever the previous hostile case left behind.
        instance->setStateInformation (goodState.getData(), (int) goodState.getSize());
        // For LV2, withPluginBytes reads the instance's current host document, so it must follow
        // the good restore to embed the bytes in the good document.
        const auto hostileState = format.withPluginBytes (*instance, c.bytes);
        instance->setStateInformation (hostileState.getData(), (int) hostileState.getSize());
        ++perFamily[c.family];

        if (const auto problem = insanity (*instance, block, random); problem.isNotEmpty())
            ADD_FAILURE() << format.label << ", " << c.family << ": " << c.name << ": " << problem;
    }

    // Samples resident memory once before and once after all cases, so the 1024 MiB ceiling covers
    // their total growth, not any single case.
    const auto growth = residentMiB() - memoryBefore;
    for (const auto& [family, count] : perFamily)
        std::cout << "[ figures  ] " << format.label << " " << family << ": " << count << " blocks" << std::endl;
    std::cout << "[ figures  ] " << format.label << ": resident memory grew by " << juce::String (growth, 1) << " MiB" << std::endl;
    EXPECT_LT (growth, 1024.0);

    instance->releaseResources();
}

TEST_P (HostileHost, ABlockLongerThanPreparedComesOutWhole)
{
    const auto format = hostedFormats()[(size_t) GetParam()];
    auto pluginFormat = format.make();
    // Prepared for 256-sample blocks; the buffer below is 16 times longer.
    auto instance = openHosted (*pluginFormat, format.fileOrIdentifier, 48000.0, 256);
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (48000.0, 256);

    juce::AudioBuffer<float> block (2, 4096);
    juce::MidiBuffer midi;
    // Three rounds, so state carried from one oversized block into the next is exercised as well
    // as the first block.
    for (int round = 0; round < 3; ++round)
    {
        for (int c = 0; c < 2; ++c)
            for (int s = 0; s < block.getNumSamples(); ++s)
                block.setSample (c, s, 0.5f * std::sin ((float) s * 0.05f));

        instance->processBlock (block, midi);

        for (int c = 0; c < 2; ++c)
            for (int s = 0; s < block.getNumSamples(); ++s)
                ASSERT_TRUE (std::isfinite (block.getSample (c, s))) << s;
    }

    // getMagnitude is the peak absolute value over samples 3000 to 3999 of the last round, all
    // well past the prepared 256.
    EXPECT_GT (block.getMagnitude (3000, 1000), 0.01f) << "the end of the block was processed, not left silent";
    instance->releaseResources();
}

INSTANTIATE_TEST_SUITE_P (Formats, HostileHost, ::testing::Values (0, 1),
                          [] (const auto& info)
                          { return std::string (info.param == 0 ? "VST3" : "LV2"); });
