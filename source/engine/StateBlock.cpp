/*
 * Turns a saved state block into a juce::ValueTree and brings its parameter nodes in line with the
 * parameter tree. decodeStateBlock runs a Decoder over a memory stream: readTree recurses through
 * nodes and readVar through property values and arrays. They share one refused flag and running
 * totals checked against StateBlockLimits, so one over-limit item anywhere discards the whole
 * tree. The other functions work on an already decoded tree: sanitiseParameterValues clamps stored
 * values to the kParameters specs, appendMissingParameterNodes adds PARAM children for parameters
 * the state lacks, and writeCurrentParameterValues refreshes PARAM values from the live
 * parameters.
 */
#include "StateBlock.h"

#include "ParameterTable.h"

#include <cmath>
#include <cstdint>

namespace sorvane
{
namespace
{
// Markers of juce::var's stream format.
enum : int
{
    // The markers run from 1 to 8 in the order listed; readVar switches on the byte that follows
    // each value's size.
    markerInt = 1,
    markerBoolTrue,
    markerBoolFalse,
    markerDouble,
    markerString,
    markerInt64,
    markerArray,
    markerBinary
};

// One Decoder serves one decode: its counters and refused flag persist through the whole
// recursion, so the limits are totals for the block, not per branch.
class Decoder
{
public:
    explicit Decoder (juce::MemoryInputStream& stream) : in (stream) {}

    bool failed() const noexcept { return refused; }

    /** The count that refuses a block is one past its limit: that item is never read. */
    StateBlockWork work() const noexcept
    {
        return { juce::jmin (nodes, StateBlockLimits::maxNodes),
                 juce::jmin (properties, StateBlockLimits::maxProperties),
                 juce::jmin (arrayElements, StateBlockLimits::maxArrayElements) };
    }

    juce::ValueTree readTree (int depth)
    {
        // Depth is checked before the node is counted, and the root is read at depth 0, so at most
        // 32 levels of nodes, depths 0 to 31, are read.
        if (depth >= StateBlockLimits::maxDepth)
            refused = true;

        if (refused || ! countWithin (nodes, StateBlockLimits::maxNodes))
            return {};

        // An empty type, as from a zero first byte, yields an invalid tree without refusing: the
        // parent stops reading children there, and at the root the decode returns an invalid tree.
        const auto type = in.readString();
        if (type.isEmpty())
            return {};

        juce::ValueTree tree (type);

        // The declared count only bounds the loop; the stream running out or a refusal ends it
        // earlier, and nothing is reserved for it.
        const auto numProperties = readCompressedInt();
        int propertiesHere = 0;
        for (std::int64_t i = 0; i < numProperties && ! in.isExhausted() && ! refused; ++i)
        {
            // Both the node's own count and the block total go up before the property is read;
            // whichever passes its limit first refuses the block.
            if (! countWithin (propertiesHere, StateBlockLimits::maxPropertiesPerNode)
                || ! countWithin (properties, StateBlockLimits::maxProperties))
                break;

            const auto name = in.readString();
            // The value is read even when the name is empty, so the stream stays aligned on the
            // next property.
            auto value = readVar (depth);
            if (name.isNotEmpty() && ! refused)
                tree.setProperty (name, std::move (value), nullptr);
        }

        const auto numChildren = readCompressedInt();
        for (std::int64_t i = 0; i < numChildren && ! in.isExhausted() && ! refused; ++i)
        {
            // An invalid child (empty type or refusal) ends this node's children, keeping those
            // already appended.
            auto child = readTree (depth + 1);
            if (! child.isValid())
                break;
            tree.appendChild (child, nullptr);
        }

        return tree;
    }

private:
    /** Counts one more item; refuses the block once the count passes limit. */
    bool countWithin (int& count, int limit) noexcept
    {
        // Example: with limit 4096 the 4097th call takes count to 4097 and refuses; the flag stays
        // set, so every later call fails too.
        if (++count > limit)
            refused = true;
        return ! refused;
    }

    /** InputStream::readCompressedInt without its overflow on the most negative
        value; a value that does not decode reads as 0, as there. */
    std::int64_t readCompressedInt()
    {
        // The size byte's low 7 bits give 1 to 4 little-endian bytes, and its top bit marks a
        // negative value.
        const auto sizeByte = (std::uint8_t) in.readByte();
        const int numBytes = sizeByte & 0x7f;

        if (numBytes == 0 || numBytes > 4)
            return 0;

        std::uint8_t bytes[4] = {};
        if (in.read (bytes, numBytes) != numBytes)
            return 0;

        const auto bits = (std::uint32_t) bytes[0] | ((std::uint32_t) bytes[1] << 8)
                          | ((std::uint32_t) bytes[2] << 16) | ((std::uint32_t) bytes[3] << 24);
        // The bits go through int32 to sign-extend, then to int64 before negating, so negating the
        // most negative int32 gives its positive value. Example: size byte 0x82 with bytes 0x2C
        // 0x01 reads 300 and returns -300.
        const auto value = (std::int64_t) (std::int32_t) bits;
        return (sizeByte & 0x80) != 0 ? -value : value;
    }

    size_t remaining() const { return (size_t) in.getNumBytesRemaining(); }

    juce::var readVar (int depth)
    {
        // The size counts the marker byte, so a size of 0 or below holds nothing and the payload
        // is one less, capped at what the stream still holds.
        const auto numBytes = readCompressedInt();
        if (numBytes <= 0)
            return {};

        const auto payload = (size_t) juce::jmin ((std::int64_t) remaining(), numBytes - 1);

        switch (in.readByte())
        {
            // Fixed-size kinds read their own width, whatever the declared size says.
            case markerInt: return in.readInt();
            case markerInt64: return in.readInt64();
            case markerBoolTrue: return true;
            case markerBoolFalse: return false;
            case markerDouble: return in.readDouble();

            case markerString:
            {
                // A string copies exactly the payload bytes, or fewer if the stream ends first.
                juce::MemoryOutputStream text;
                text.writeFromInputStream (in, (juce::int64) payload);
                return text.toUTF8();
            }

            case markerBinary:
            {
                juce::MemoryBlock block (payload);
                if (payload > 0)
                    in.read (block.getData(), (int) payload);
                return block;
            }

            case markerArray:
            {
                // Arrays nest through readVar rather than readTree, so they need their own depth
                // check against the same limit.
                if (depth >= StateBlockLimits::maxDepth)
                {
                    refused = true;
                    return {};
                }

                juce::Array<juce::var> elements;
                const auto numElements = readCompressedInt();
                for (std::int64_t i = 0; i < numElements && ! in.isExhausted() && ! refused; ++i)
                    if (countWithin (arrayElements, StateBlockLimits::maxArrayElements))
                        elements.add (readVar (depth + 1));
                return elements;
            }

            default:
                // An unknown marker is skipped by its payload, so the next property still reads
                // from its start.
                in.skipNextBytes ((juce::int64) payload);
                return {};
        }
    }

    juce::MemoryInputStream& in;
    bool refused = false;
    int nodes = 0;
    int properties = 0;
    int arrayElements = 0;
};

/** A parameter's value in its own units, as the state stores it. */
double currentValue (const juce::RangedAudioParameter& parameter)
{
    // getValue is normalised to 0..1; converting back gives the number in the parameter's own
    // range.
    return (double) parameter.convertFrom0to1 (parameter.getValue());
}

const ParameterSpec* findParameter (const juce::String& id)
{
    // A linear scan of kParameters; nullptr for an id it does not list.
    for (const auto& p : kParameters)
        if (id == p.id)
            return &p;
    return nullptr;
}
} // namespace

juce::ValueTree decodeStateBlock (const void* data, size_t numBytes)
{
    StateBlockWork work;
    return decodeStateBlock (data, numBytes, work);
}

juce::ValueTree decodeStateBlock (const void* data, size_t numBytes, StateBlockWork& work)
{
    // work is cleared first, so a block rejected before decoding reports zero items.
    work = {};
    if (data == nullptr || numBytes == 0 || numBytes > kMaxStateBlockBytes)
        return {};

    juce::MemoryInputStream in (data, numBytes, false);
    Decoder decoder (in);
    auto tree = decoder.readTree (0);
    work = decoder.work();
    // A refused decode returns an invalid tree even when part of a tree was built.
    return decoder.failed() ? juce::ValueTree() : tree;
}

void appendMissingParameterNodes (juce::ValueTree& state, const juce::AudioProcessorValueTreeState& parameters)
{
    static const juce::Identifier paramType ("PARAM"), idKey ("id"), valueKey ("value");

    // Same order as the parameter tree would append them.
    juce::StringArray ids;
    for (const auto& p : kParameters)
        ids.add (p.id);
    // sort (false) sorts ascending, case-sensitively.
    ids.sort (false);

    for (const auto& id : ids)
    {
        // Any child holding this id counts, whatever its type, so an existing node is never
        // duplicated.
        if (state.getChildWithProperty (idKey, id).isValid())
            continue;

        auto* parameter = parameters.getParameter (id);
        juce::ValueTree node (paramType);
        node.setProperty (idKey, id, nullptr);
        node.setProperty (valueKey, currentValue (*parameter), nullptr);
        state.appendChild (node, nullptr);
    }
}

void writeCurrentParameterValues (juce::ValueTree& state, const juce::AudioProcessorValueTreeState& parameters)
{
    static const juce::Identifier paramType ("PARAM"), idKey ("id"), valueKey ("value");

    for (auto node : state)
    {
        // Children of other types, and PARAM nodes whose id names no parameter of the tree, are
        // left untouched.
        const auto* parameter = node.hasType (paramType) ? parameters.getParameter (node[idKey].toString()) : nullptr;
        if (parameter == nullptr)
            continue;

        // As the parameter tree itself updates a node: a stored value that
        // reads as the same float is left as it is.
        const auto value = currentValue (*parameter);
        // Example: a stored 0.1 and a current value that is the float 0.1 widened to double differ
        // as doubles but match as floats, so the node is not rewritten.
        if (! node.hasProperty (valueKey) || (float) static_cast<double> (node[valueKey]) != (float) value)
            node.setProperty (valueKey, value, nullptr);
    }
}

void sanitiseParameterValues (juce::ValueTree& state)
{
    static const juce::Identifier idKey ("id"), valueKey ("value");

    for (auto node : state)
    {
        // The parameter tree binds a child by its "id" read as text, whatever its type.
        const auto* p = findParameter (node[idKey].toString());
        if (p == nullptr || ! node.hasProperty (valueKey))
            continue;

        // The parameter tree reads the value as a number too, whatever its type.
        const auto value = static_cast<double> (node[valueKey]);
        // Example: with a range of 0 to 10, a stored 12 becomes 10, and an infinity or NaN becomes
        // the default.
        const auto usable = std::isfinite (value) ? juce::jlimit ((double) p->start, (double) p->end, value)
                                                  : (double) p->defaultValue;

        if (usable != value) // NaN included
            node.setProperty (valueKey, usable, nullptr);
    }
}

} // namespace sorvane
