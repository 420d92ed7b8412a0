/*
 * Drives the LV2 binary through RawLv2Host with no JUCE hosting layer in between. The first test
 * checks the values the wrapper sends back as patch:Set: all 33 on the first run, none when
 * nothing changed, and all again on a patch:Get or after a restore. The second test hands the
 * state interface malformed state strings and requires each to be refused, leaving the earlier
 * restored value in place, while "0." is accepted.
 */
#include "host/RawLv2Host.h"

#include <juce_data_structures/juce_data_structures.h>

#include <gtest/gtest.h>

#include <cmath>

// The LV2 wrapper as a host such as Ardour meets it: which values it tells
// the host and what it does with hostile state text.
using namespace sorvane::test;

namespace
{
// Property URIs the wrapper sends are this prefix followed by the parameter id.
const std::string kParameterPrefix = "https://ardenvolt.example/plugins/sorvane:";

juce::File bundle() { return juce::File (SORVANE_LV2_PATH); }

/** The plug-in's state text with one parameter's value replaced. */
std::string withValue (const std::string& text, const char* id, double value)
{
    // The saved text is base64 of a serialised ValueTree; it is decoded, the child whose id
    // matches gets the new value, and the tree is re-encoded the same way.
    juce::MemoryBlock block;
    block.fromBase64Encoding (juce::String (text));
    auto tree = juce::ValueTree::readFromData (block.getData(), block.getSize());
    tree.getChildWithProperty ("id", juce::String (id)).setProperty ("value", value, nullptr);

    juce::MemoryBlock changed;
    juce::MemoryOutputStream out (changed, false);
    tree.writeToStream (out);
    // Flushing trims the external block to the bytes written before it is encoded.
    out.flush();
    return changed.toBase64Encoding().toStdString();
}
} // namespace

TEST (Lv2Wrapper, TellsTheHostEveryValueAtStartWhenAskedAndAfterARestore)
{
    RawLv2Host host (bundle());
    ASSERT_TRUE (host.isOpen());

    const auto first = host.run();
    // The wrapper reports 33 parameters, so the first run must carry every one of them.
    EXPECT_EQ (first.size(), 33u) << "every parameter, in the first block";
    EXPECT_FLOAT_EQ (first.at (kParameterPrefix + "outPKnob"), 1.0f);
    EXPECT_FLOAT_EQ (first.at (kParameterPrefix + "lpKnob"), 20000.0f);
    EXPECT_FLOAT_EQ (first.at (kParameterPrefix + "driveTypeKnob"), 2.0f);

    // An empty second run shows that the first run's values came from start-up, not from something
    // sent on every block.
    EXPECT_TRUE (host.run().empty()) << "nothing changed since";
    EXPECT_EQ (host.run (true).size(), 33u) << "patch:Get is answered with every value";

    const auto saved = host.save();
    ASSERT_FALSE (saved.empty());
    // 1.5 comes back after float rounding, hence the tolerance used below.
    EXPECT_EQ (host.restore (withValue (saved, "outPKnob", 1.5)), LV2_STATE_SUCCESS);

    const auto afterRestore = host.run();
    EXPECT_EQ (afterRestore.size(), 33u) << "a restore tells every value, changed or not";
    EXPECT_NEAR (afterRestore.at (kParameterPrefix + "outPKnob"), 1.5f, 1e-4f);
    EXPECT_FLOAT_EQ (afterRestore.at (kParameterPrefix + "lpKnob"), 20000.0f);
}

TEST (Lv2Wrapper, StateTextThatDeclaresMoreThanItHoldsIsRefused)
{
    RawLv2Host host (bundle());
    ASSERT_TRUE (host.isOpen());
    host.run();

    const auto saved = host.save();
    ASSERT_EQ (host.restore (withValue (saved, "outPKnob", 0.5)), LV2_STATE_SUCCESS);
    host.run();

    // Counts that are negative, huge, non-decimal, padded or missing, a lone dot, an empty string,
    // a count with no dot, and data shorter than declared.
    const char* const hostile[] = { "-1.", "-1.abcd", "4294967295.", "2000000000.AAAA", "99999999999999999999.x",
                                    "1e9.x", " 12.abc", ".", "", "12", "0x10.abcdef" };

    for (const auto* text : hostile)
    {
        SCOPED_TRACE (text);
        EXPECT_NE (host.restore (text), LV2_STATE_SUCCESS);
        // An empty result shows the refused restore changed no parameter.
        EXPECT_TRUE (host.run().empty()) << "nothing changed";
    }

    // The state that was there is still there.
    const auto values = host.run (true);
    EXPECT_NEAR (values.at (kParameterPrefix + "outPKnob"), 0.5f, 1e-4f);

    // An empty but well-formed block is fine and changes nothing.
    EXPECT_EQ (host.restore ("0."), LV2_STATE_SUCCESS);
    EXPECT_NEAR (host.run (true).at (kParameterPrefix + "outPKnob"), 0.5f, 1e-4f);
}
