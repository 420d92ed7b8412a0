/*
 * Tests the plug-in's saved state block: a ValueTree root holding two preset properties and one
 * PARAM child per parameter, written by saveState and read back through setStateInformation. The
 * helpers turn hand-edited trees into blocks (blockOf), find a parameter's node by id (nodeFor),
 * read the raw value the audio path uses (raw) and feed a block back in (restore). The tests check
 * the fresh layout against kNodeOrder and the defaults, and round trips. They also cover a save
 * taken inside a change notification and nodes that are missing, valueless or non-finite. Further
 * cases are a foreign root type, and blocks that do not decode, are crafted with huge counts, are
 * truncated or are random.
 */
#include "helpers/ProcessorFixture.h"

#include <gtest/gtest.h>
#include <cmath>

using namespace sorvane::test;

namespace stateBlockTests
{
namespace
{
// The 33 ids in the order a fresh block lists its children, which is byte order with capitals
// first; the first test indexes this by child position, so a new parameter needs its id at the
// matching position here and every count of 33 below changed.
const char* const kNodeOrder[] = {
    "AGButton",
    "ATKButton",
    "DriveButton",
    "EXPButton",
    "HFButton",
    "HFFreqKnob",
    "HFKnob",
    "HMButton",
    "HMFreqKnob",
    "HMKnob",
    "HMQKnob",
    "LFButton",
    "LFFreqKnob",
    "LFKnob",
    "LMButton",
    "LMFreqKnob",
    "LMKnob",
    "LMQKnob",
    "LPHPButton",
    "PREPOSTButton",
    "TYPEButton",
    "driveKnob",
    "driveTypeKnob",
    "drymixKnob",
    "expHKnob",
    "expLKnob",
    "hpKnob",
    "intrimKnob",
    "lpKnob",
    "outPKnob",
    "outtrimKnob",
    "powerButton",
    "ultraButton",
};

// Serialises an edited tree in the same binary form that saveState produces, so hand-altered
// states can be restored.
juce::MemoryBlock blockOf (const juce::ValueTree& tree)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    tree.writeToStream (out);
    return block;
}

// Finds the first child whose "id" matches; with no match JUCE returns an invalid tree, on which
// the later property edits do nothing.
juce::ValueTree nodeFor (const juce::ValueTree& state, const char* id)
{
    return state.getChildWithProperty ("id", juce::String (id));
}

// Reads the atomic raw value in the parameter's own units, not 0..1, which is why expectations
// below are written as 1.0f, 0.1496f or 2.0f.
float raw (GuipluginAudioProcessor& p, const char* id)
{
    return p.valueTreeState->getRawParameterValue (id)->load();
}

// Hands the block's data and size to setStateInformation exactly as a host does.
void restore (GuipluginAudioProcessor& p, const juce::MemoryBlock& block)
{
    p.setStateInformation (block.getData(), (int) block.getSize());
}
} // namespace

TEST (StateBlock, FreshBlockHoldsEveryParameterInCodeOrderAtItsDefault)
{
    auto p = makeProcessor();
    const auto tree = treeOf (saveState (*p));

    // The root is typed "SORVANE" and carries exactly two properties in this order: the preset
    // name "Default", then a modified flag stored as a bool and false.
    EXPECT_EQ (tree.getType().toString(), "SORVANE");
    ASSERT_EQ (tree.getNumProperties(), 2);
    EXPECT_EQ (tree.getPropertyName (0).toString(), "Current_Selected_Preset");
    EXPECT_EQ (tree["Current_Selected_Preset"].toString(), "Default");
    EXPECT_EQ (tree.getPropertyName (1).toString(), "Preset_Has_Been_Modified");
    EXPECT_TRUE (tree["Preset_Has_Been_Modified"].isBool());
    EXPECT_FALSE ((bool) tree["Preset_Has_Been_Modified"]);
    ASSERT_EQ (tree.getNumChildren(), 33);

    for (int i = 0; i < 33; ++i)
    {
        const auto node = tree.getChild (i);
        SCOPED_TRACE (kNodeOrder[i]);
        // Each node is a PARAM with exactly "id" then "value", and the value is stored as a
        // double.
        EXPECT_EQ (node.getType().toString(), "PARAM");
        ASSERT_EQ (node.getNumProperties(), 2);
        EXPECT_EQ (node.getPropertyName (0).toString(), "id");
        EXPECT_EQ (node.getPropertyName (1).toString(), "value");
        EXPECT_EQ (node["id"].toString(), kNodeOrder[i]);
        EXPECT_TRUE (node["value"].isDouble());

        const auto* param = p->valueTreeState->getParameter (kNodeOrder[i]);
        // The default is converted from 0..1 to real units and widened to double; EXPECT_EQ is
        // exact, so the saved double must equal the float default bit for bit.
        const double expected = (double) param->convertFrom0to1 (param->getDefaultValue());
        EXPECT_EQ ((double) node["value"], expected);
    }
}

TEST (StateBlock, RoundTripRestoresEveryParameter)
{
    auto source = makeProcessor();
    // setValueNotifyingHost takes normalised values: drive at 0.8 of its range, the power switch
    // off, LMFreqKnob at its top.
    parameter (*source, "driveKnob").setValueNotifyingHost (0.8f);
    parameter (*source, "powerButton").setValueNotifyingHost (0.0f);
    parameter (*source, "LMFreqKnob").setValueNotifyingHost (1.0f);
    const auto block = saveState (*source);

    auto target = makeProcessor();
    restore (*target, block);

    for (const auto* id : kNodeOrder)
        EXPECT_EQ (raw (*target, id), raw (*source, id)) << id;

    // The target's save must be byte-identical to the source's block, so restoring loses nothing
    // and adds nothing.
    EXPECT_EQ (saveState (*target), block);
}

namespace
{
/** Saves the state from inside a parameter's change notification: the moment
    at which a host's save on another thread meets a value that the audio
    thread is setting (an LV2 patch:Set), after the parameter and the raw
    value have taken it and before the tree's copy is marked to follow. */
struct SaveWhileNotified : juce::AudioProcessorValueTreeState::Listener
{
    explicit SaveWhileNotified (GuipluginAudioProcessor& p) : processor (p) {}
    // Saving from inside the notification captures the block at the moment the new value is being
    // set.
    void parameterChanged (const juce::String&, float) override { saved = saveState (processor); }

    GuipluginAudioProcessor& processor;
    juce::MemoryBlock saved;
};
} // namespace

TEST (StateBlock, SaveMeetingAValueBeingSetHoldsIt)
{
    const struct
    {
        const char* id;
        float value;
    } cases[] = { { "powerButton", 0.0f }, { "ultraButton", 1.0f }, { "driveKnob", 0.5f }, { "drymixKnob", 50.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        auto p = makeProcessor();
        saveState (*p); // the tree is up to date before the change

        SaveWhileNotified spy (*p);
        // The listener covers only c.id and is removed straight after the change, so only this one
        // change triggers a save.
        p->valueTreeState->addParameterListener (c.id, &spy);
        auto& param = parameter (*p, c.id);
        // convertTo0to1 maps the real value, such as 50 for drymixKnob, into the normalised form
        // the call expects.
        param.setValueNotifyingHost (param.convertTo0to1 (c.value));
        p->valueTreeState->removeParameterListener (c.id, &spy);

        ASSERT_NEAR (raw (*p, c.id), c.value, 1e-3f) << "the plug-in holds the value";
        const auto held = nodeFor (treeOf (spy.saved), c.id)["value"];
        // The block saved mid-notification must already hold the new value, compared with the raw
        // value after a double-to-float cast.
        EXPECT_EQ ((float) static_cast<double> (held), raw (*p, c.id)) << "and so does the state it handed out";
    }
}

TEST (StateBlock, MissingNodeKeepsValueAndIsAppended)
{
    auto p = makeProcessor();
    auto tree = treeOf (saveState (*p));
    tree.removeChild (nodeFor (tree, "LMQKnob"), nullptr);

    // Set to its top before the restore, so keeping this value is distinguishable from a reset to
    // the default.
    parameter (*p, "LMQKnob").setValueNotifyingHost (1.0f);
    restore (*p, blockOf (tree));

    EXPECT_FLOAT_EQ (raw (*p, "LMQKnob"), 1.0f);
    const auto state = treeOf (saveState (*p));
    ASSERT_EQ (state.getNumChildren(), 33);
    // The node absent from the restored tree comes back as the last child, index 32, instead of at
    // its usual place.
    EXPECT_EQ (state.getChild (32)["id"].toString(), "LMQKnob");
}

TEST (StateBlock, NodeWithoutValueGoesToDefault)
{
    auto p = makeProcessor();
    parameter (*p, "driveKnob").setValueNotifyingHost (1.0f);
    auto tree = treeOf (saveState (*p));
    nodeFor (tree, "driveKnob").removeProperty ("value", nullptr);

    restore (*p, blockOf (tree));
    // The node has no value, so driveKnob returns to 0.1496 rather than keeping the 1.0 set
    // beforehand.
    EXPECT_FLOAT_EQ (raw (*p, "driveKnob"), 0.1496f);
}

TEST (StateBlock, BlocksThatDoNotDecodeChangeNothing)
{
    auto p = makeProcessor();
    parameter (*p, "outPKnob").setValueNotifyingHost (0.25f);
    const auto before = saveState (*p);

    // A five-byte block that starts with a zero byte, passed below with size zero, its full size
    // and a negative size.
    const unsigned char zeroFirst[] = { 0, 'S', 'O', 'R', 0 };
    p->setStateInformation (nullptr, 0);
    p->setStateInformation (zeroFirst, 0);
    p->setStateInformation (zeroFirst, (int) sizeof (zeroFirst));
    p->setStateInformation (zeroFirst, -5);

    // None of the null, empty, undecodable or negatively sized calls may alter the state.
    EXPECT_EQ (saveState (*p), before);
}

TEST (StateBlock, RestoredModifiedFlagStaysTrue)
{
    auto p = makeProcessor();
    auto tree = treeOf (saveState (*p));
    tree.setProperty ("Current_Selected_Preset", "Lead", nullptr);
    tree.setProperty ("Preset_Has_Been_Modified", true, nullptr);

    restore (*p, blockOf (tree));
    const auto& state = p->valueTreeState->state;
    EXPECT_EQ (state["Current_Selected_Preset"].toString(), "Lead");
    EXPECT_TRUE ((bool) state["Preset_Has_Been_Modified"]);
    // The flag survives both in the live tree and in the next block handed out.
    EXPECT_TRUE ((bool) treeOf (saveState (*p))["Preset_Has_Been_Modified"]);
}

TEST (StateBlock, ForeignRootTypeIsApplied)
{
    auto p = makeProcessor();
    auto tree = treeOf (saveState (*p));
    juce::ValueTree foreign ("OTHER");
    foreign.copyPropertiesAndChildrenFrom (tree, nullptr);
    nodeFor (foreign, "outPKnob").setProperty ("value", 2.0, nullptr);

    restore (*p, blockOf (foreign));
    EXPECT_FLOAT_EQ (raw (*p, "outPKnob"), 2.0f);
    // A root type other than "SORVANE" does not stop the values from applying, and the next save
    // keeps the foreign type.
    EXPECT_EQ (treeOf (saveState (*p)).getType().toString(), "OTHER");
}

TEST (StateBlock, NonFiniteValuesBecomeDefaults)
{
    for (double bad : { std::nan (""), HUGE_VAL, -HUGE_VAL })
    {
        auto p = makeProcessor();
        // outPKnob starts at 0, so landing on 1.0 shows the default was applied instead of the old
        // value being kept.
        parameter (*p, "outPKnob").setValueNotifyingHost (0.0f);
        auto tree = treeOf (saveState (*p));
        nodeFor (tree, "outPKnob").setProperty ("value", bad, nullptr);

        restore (*p, blockOf (tree));
        const float value = raw (*p, "outPKnob");
        EXPECT_TRUE (std::isfinite (value));
        EXPECT_FLOAT_EQ (value, 1.0f) << bad;
    }
}

namespace
{
void putCompressedInt (juce::MemoryOutputStream& out, int value) { out.writeCompressedInt (value); }

// Runs body on a stream over a fresh block and flushes, so every written byte is in the block
// before it is returned.
juce::MemoryBlock crafted (std::function<void (juce::MemoryOutputStream&)> body)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    body (out);
    out.flush();
    return block;
}
} // namespace

// Pass or fail here is completion plus finite values; the test has no timer or memory probe.
TEST (StateBlock, HostileBlocksFinishInBoundedTimeAndMemory)
{
    auto p = makeProcessor();
    const auto good = saveState (*p);

    std::vector<std::pair<const char*, juce::MemoryBlock>> cases;

    // Each crafted block declares a count or length far beyond the bytes that follow it.
    cases.emplace_back ("huge property count", crafted ([] (auto& o)
                                                        { o.writeString ("SORVANE"); putCompressedInt (o, 0x7fffffff); }));
    cases.emplace_back ("huge child count", crafted ([] (auto& o)
                                                     { o.writeString ("SORVANE"); putCompressedInt (o, 0); putCompressedInt (o, 1 << 30); }));
    cases.emplace_back ("huge array", crafted ([] (auto& o)
                                               {
        o.writeString ("A"); putCompressedInt (o, 1); o.writeString ("x");
        putCompressedInt (o, 5); o.writeByte (7); putCompressedInt (o, 0x7fffffff); }));
    cases.emplace_back ("huge binary", crafted ([] (auto& o)
                                                {
        o.writeString ("A"); putCompressedInt (o, 1); o.writeString ("x");
        putCompressedInt (o, 0x7fffffff); o.writeByte (8); }));
    cases.emplace_back ("huge string", crafted ([] (auto& o)
                                                {
        o.writeString ("A"); putCompressedInt (o, 1); o.writeString ("x");
        putCompressedInt (o, 0x7fffffff); o.writeByte (5); o.writeString ("abc"); }));
    cases.emplace_back ("deep nesting", crafted ([] (auto& o)
                                                 {
        // 100000 nodes, each declaring one child, so a decoder that recurses per level goes 100000
        // deep.
        for (int i = 0; i < 100000; ++i) { o.writeString ("N"); putCompressedInt (o, 0); putCompressedInt (o, 1); } }));
    cases.emplace_back ("nested arrays", crafted ([] (auto& o)
                                                  {
        o.writeString ("A"); putCompressedInt (o, 1); o.writeString ("x");
        for (int i = 0; i < 100000; ++i) { putCompressedInt (o, 2); o.writeByte (7); putCompressedInt (o, 1); } }));
    // 8 MiB of zero bytes (8 << 20, zero-initialised).
    cases.emplace_back ("oversized", juce::MemoryBlock (8 << 20, true));

    // The first half of a valid block, cut mid-stream.
    juce::MemoryBlock truncated (good.getData(), good.getSize() / 2);
    cases.emplace_back ("truncated", truncated);

    // A fixed seed gives the same 20 blocks on every run, each 1 to 4095 bytes long because
    // nextInt's upper bound is exclusive.
    juce::Random random (1234);
    for (int i = 0; i < 20; ++i)
    {
        juce::MemoryBlock noise ((size_t) random.nextInt ({ 1, 4096 }));
        random.fillBitsRandomly (noise.getData(), noise.getSize());
        cases.emplace_back ("random bytes", noise);
    }

    for (const auto& [name, block] : cases)
    {
        SCOPED_TRACE (name);
        // Each case starts from the same known state, so one case's effect cannot mask another's.
        restore (*p, good);
        restore (*p, block);

        for (auto* rawValue : p->rawParameters)
            EXPECT_TRUE (std::isfinite (rawValue->load()));

        // The processor still saves and restores a sane state afterwards.
        restore (*p, good);
        // After any hostile block, restoring the good one must again save byte-identical output.
        EXPECT_EQ (saveState (*p), good);
    }
}

// AGButton is saved off and then switched on, so its restored value shows whether the surviving
// part of a truncated block was applied.
TEST (StateBlock, TruncatedBlockKeepsWhatDecodes)
{
    auto p = makeProcessor();
    parameter (*p, "AGButton").setValueNotifyingHost (0.0f);
    const auto good = saveState (*p);
    parameter (*p, "AGButton").setValueNotifyingHost (1.0f);

    // Keep the root and the first node ("AGButton") only.
    const auto tree = treeOf (good);
    const auto full = blockOf (tree);
    // A copy with the root's properties and only the first child; its serialised length gives the
    // offset where node 0 ends in the full block.
    juce::ValueTree firstOnly (tree.getType());
    firstOnly.copyPropertiesFrom (tree, nullptr);
    firstOnly.appendChild (tree.getChild (0).createCopy(), nullptr);
    const auto prefix = blockOf (firstOnly);

    // Same bytes up to the end of node 0, but the child count still says 33.
    juce::MemoryBlock cut (full.getData(), prefix.getSize());
    restore (*p, cut);
    EXPECT_FLOAT_EQ (raw (*p, "AGButton"), 0.0f);
    // Nodes past the cut are not dropped: the tree still lists all 33 children.
    EXPECT_EQ (treeOf (saveState (*p)).getNumChildren(), 33);
}
} // namespace stateBlockTests
