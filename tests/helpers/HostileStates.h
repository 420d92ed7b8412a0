#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

// State blocks as hostile hosts, damaged projects and crafted preset files hand
// them over, generated from one good block. Shared by the processor's tests and
// the real-host tests, so both paths meet the same families.
namespace sorvane::test
{
struct HostileState
{
    juce::String family;
    juce::String name;
    juce::MemoryBlock bytes;
};

namespace hostile
{
/** OutputStream::writeCompressedInt for any 32-bit magnitude, without its
    overflow on the most negative value. */
inline void writeCount (juce::MemoryOutputStream& out, std::int64_t value)
{
    const auto magnitude = (std::uint32_t) (value < 0 ? -value : value);
    int numBytes = 0;
    for (auto m = magnitude; m != 0; m >>= 8)
        ++numBytes;

    out.writeByte ((char) (numBytes | (value < 0 ? 0x80 : 0)));
    for (int i = 0; i < numBytes; ++i)
        out.writeByte ((char) ((magnitude >> (8 * i)) & 0xff));
}

/**
    Writes a tree as ValueTree::writeToStream does, except that the count in
    one slot (property counts, value sizes and child counts, numbered in the
    order they are written) is replaced.
*/
class CountWriter
{
public:
    CountWriter (int slotToReplace, std::int64_t replacement) : slot (slotToReplace), value (replacement) {}

    juce::MemoryBlock write (const juce::ValueTree& tree)
    {
        juce::MemoryBlock block;
        {
            juce::MemoryOutputStream out (block, false);
            writeTree (out, tree);
        }
        return block;
    }

    int slotsWritten() const noexcept { return counter; }

private:
    void count (juce::MemoryOutputStream& out, std::int64_t actual)
    {
        writeCount (out, counter++ == slot ? value : actual);
    }

    void writeVar (juce::MemoryOutputStream& out, const juce::var& v)
    {
        juce::MemoryOutputStream plain;
        v.writeToStream (plain);
        juce::MemoryInputStream in (plain.getData(), plain.getDataSize(), false);
        count (out, in.readCompressedInt());
        out.writeFromInputStream (in, -1);
    }

    void writeTree (juce::MemoryOutputStream& out, const juce::ValueTree& tree)
    {
        out.writeString (tree.getType().toString());
        count (out, tree.getNumProperties());
        for (int i = 0; i < tree.getNumProperties(); ++i)
        {
            const auto name = tree.getPropertyName (i);
            out.writeString (name.toString());
            writeVar (out, tree[name]);
        }
        count (out, tree.getNumChildren());
        for (const auto& child : tree)
            writeTree (out, child);
    }

    int slot;
    std::int64_t value;
    int counter = 0;
};

inline juce::MemoryBlock blockOf (const juce::ValueTree& tree)
{
    return CountWriter (-1, 0).write (tree);
}

inline juce::MemoryBlock join (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
{
    auto joined = a;
    joined.append (b.getData(), b.getSize());
    return joined;
}
} // namespace hostile

/**
    The families, each a generator over a table of cases. stride > 1 keeps
    every stride-th truncation and byte flip (for slower paths such as a real
    host); every other family is kept whole.
*/
inline std::vector<HostileState> makeHostileStates (const juce::MemoryBlock& good, int stride = 1)
{
    using namespace hostile;
    std::vector<HostileState> cases;
    const auto add = [&cases] (const char* family, const juce::String& name, juce::MemoryBlock bytes)
    {
        cases.push_back ({ family, name, std::move (bytes) });
    };

    const auto tree = juce::ValueTree::readFromData (good.getData(), good.getSize());
    const auto* bytes = static_cast<const std::uint8_t*> (good.getData());

    // Every length short of the whole block.
    for (size_t n = 0; n < good.getSize(); n += (size_t) stride)
        add ("truncation", "first " + juce::String ((int) n) + " bytes", { bytes, n });

    // One byte changed, at every position, in three ways.
    for (const std::uint8_t mask : { 0xff, 0x80, 0x01 })
        for (size_t i = (size_t) mask % (size_t) stride; i < good.getSize(); i += (size_t) stride)
        {
            auto flipped = good;
            static_cast<std::uint8_t*> (flipped.getData())[i] ^= mask;
            add ("byte flip", "byte " + juce::String ((int) i) + " ^ " + juce::String::toHexString ((int) mask), flipped);
        }

    // Every count and size in the stream at the values that break naive readers.
    const std::int64_t counts[] = { 0, -1, std::numeric_limits<std::int32_t>::min(), 1 << 30, std::numeric_limits<std::int32_t>::max() };
    CountWriter probe (-1, 0);
    probe.write (tree);
    for (int slot = 0; slot < probe.slotsWritten(); ++slot)
        for (const auto value : counts)
            add ("count", "slot " + juce::String (slot) + " = " + juce::String (value), CountWriter (slot, value).write (tree));

    // A value no parameter can take, in every parameter, in each place a node can stand.
    const juce::var badValues[] = { std::nan (""), HUGE_VAL, -HUGE_VAL, 1.0e300, -1.0e300,
                                    std::numeric_limits<juce::int64>::max(), "nan", "-1e999", juce::var() };
    const char* const badNames[] = { "NaN", "+inf", "-inf", "1e300", "-1e300", "int64 max", "\"nan\"", "\"-1e999\"", "void" };

    for (int child = 0; child < tree.getNumChildren(); ++child)
    {
        const auto node = tree.getChild (child);
        const auto id = node["id"].toString();

        for (size_t b = 0; b < std::size (badValues); ++b)
        {
            const auto bad = badValues[b];
            const auto label = id + " = " + badNames[b];

            const std::pair<const char*, std::function<void (juce::ValueTree&)>> placements[] = {
                { "its own node", [&] (juce::ValueTree& t)
                  { t.getChild (child).setProperty ("value", bad, nullptr); } },
                { "a node of another type", [&] (juce::ValueTree& t)
                  {
                      juce::ValueTree other ("X");
                      other.copyPropertiesFrom (t.getChild (child), nullptr);
                      other.setProperty ("value", bad, nullptr);
                      t.removeChild (child, nullptr);
                      t.addChild (other, child, nullptr);
                  } },
                { "a second node after the first", [&] (juce::ValueTree& t)
                  {
                      auto copy = t.getChild (child).createCopy();
                      copy.setProperty ("value", bad, nullptr);
                      t.appendChild (copy, nullptr);
                  } },
                { "a node below a node", [&] (juce::ValueTree& t)
                  {
                      auto copy = t.getChild (child).createCopy();
                      copy.setProperty ("value", bad, nullptr);
                      t.getChild ((child + 1) % t.getNumChildren()).appendChild (copy, nullptr);
                  } },
            };

            for (const auto& [where, place] : placements)
            {
                auto changed = tree.createCopy();
                place (changed);
                add ("bad value", label + " in " + where, blockOf (changed));
            }
        }
    }

    // Deep trees and deep arrays, at and past any sane depth.
    for (const int depth : { 31, 32, 33, 1000, 100000 })
    {
        juce::MemoryOutputStream nodes, arrays;
        for (int i = 0; i < depth; ++i)
        {
            nodes.writeString ("N");
            writeCount (nodes, 0);
            writeCount (nodes, 1);
        }
        add ("deep", juce::String (depth) + " nested nodes", nodes.getMemoryBlock());

        arrays.writeString ("A");
        writeCount (arrays, 1);
        arrays.writeString ("x");
        for (int i = 0; i < depth; ++i)
        {
            writeCount (arrays, 2);
            arrays.writeByte (7); // array marker
            writeCount (arrays, 1);
        }
        add ("deep", juce::String (depth) + " nested arrays", arrays.getMemoryBlock());
    }

    // Large blocks: over the size any state may have, and just under it.
    {
        juce::MemoryBlock zeros (8 << 20, true);
        add ("large", "good block + 8 MB of zeros", join (good, zeros));

        juce::MemoryBlock noise (8 << 20);
        juce::Random (8).fillBitsRandomly (noise.getData(), noise.getSize());
        add ("large", "8 MB of noise", noise);

        auto withString = tree.createCopy();
        withString.setProperty ("notes", juce::String::repeatedString ("x", (1 << 20) - 2048), nullptr);
        add ("large", "1 MB string value", blockOf (withString));

        // Written directly: building such a tree is itself quadratic.
        juce::MemoryOutputStream names;
        names.writeString ("SORVANE");
        writeCount (names, 120000);
        for (int i = 0; i < 120000; ++i)
        {
            const char name[] = { (char) ('a' + i % 26), (char) ('a' + i / 26 % 26), (char) ('a' + i / 676 % 26),
                                  (char) ('a' + i / 17576 % 26), 0 };
            names.writeString (name);
            writeCount (names, 1);
            names.writeByte (2); // true: 8 bytes a name, 960 kB in all
        }
        writeCount (names, 0);
        add ("large", "120,000 property names", names.getMemoryBlock());

        juce::MemoryOutputStream children;
        children.writeString ("SORVANE");
        writeCount (children, 0);
        writeCount (children, 250000);
        for (int i = 0; i < 250000; ++i)
        {
            children.writeString ("P");
            writeCount (children, 0);
            writeCount (children, 0);
        }
        add ("large", "250,000 empty nodes", children.getMemoryBlock());
    }

    return cases;
}
} // namespace sorvane::test
