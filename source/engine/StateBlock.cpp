#include "StateBlock.h"

#include "ParameterTable.h"

#include <cmath>

namespace sorvane
{
namespace
{
constexpr int kMaxDepth = 32;

// Markers of juce::var's stream format.
enum : int
{
    markerInt = 1, markerBoolTrue, markerBoolFalse, markerDouble,
    markerString, markerInt64, markerArray, markerBinary
};

struct Decoder
{
    juce::MemoryInputStream& in;
    bool tooDeep = false;

    size_t remaining() const { return (size_t) in.getNumBytesRemaining(); }

    juce::var readVar (int depth)
    {
        const int numBytes = in.readCompressedInt();
        if (numBytes <= 0)
            return {};

        switch (in.readByte())
        {
            case markerInt:       return in.readInt();
            case markerInt64:     return in.readInt64();
            case markerBoolTrue:  return true;
            case markerBoolFalse: return false;
            case markerDouble:    return in.readDouble();

            case markerString:
            {
                juce::MemoryOutputStream text;
                text.writeFromInputStream (in, juce::jmin ((juce::int64) numBytes - 1, (juce::int64) remaining()));
                return text.toUTF8();
            }

            case markerBinary:
            {
                juce::MemoryBlock block (juce::jmin ((size_t) numBytes - 1, remaining()));
                if (block.getSize() > 0)
                    in.read (block.getData(), (int) block.getSize());
                return block;
            }

            case markerArray:
            {
                if (depth >= kMaxDepth)
                {
                    tooDeep = true;
                    return {};
                }

                juce::Array<juce::var> elements;
                for (int i = in.readCompressedInt(); --i >= 0 && ! in.isExhausted() && ! tooDeep;)
                    elements.add (readVar (depth + 1));
                return elements;
            }

            default:
                in.skipNextBytes (numBytes - 1);
                return {};
        }
    }

    juce::ValueTree readTree (int depth)
    {
        if (depth >= kMaxDepth)
        {
            tooDeep = true;
            return {};
        }

        const auto type = in.readString();
        if (type.isEmpty())
            return {};

        juce::ValueTree tree (type);

        const int numProperties = in.readCompressedInt();
        for (int i = 0; i < numProperties && ! in.isExhausted() && ! tooDeep; ++i)
        {
            const auto name = in.readString();
            auto value = readVar (depth);
            if (name.isNotEmpty())
                tree.setProperty (name, std::move (value), nullptr);
        }

        const int numChildren = in.readCompressedInt();
        for (int i = 0; i < numChildren && ! in.isExhausted() && ! tooDeep; ++i)
        {
            auto child = readTree (depth + 1);
            if (! child.isValid())
                break;
            tree.appendChild (child, nullptr);
        }

        return tree;
    }
};
} // namespace

juce::ValueTree decodeStateBlock (const void* data, size_t numBytes)
{
    if (data == nullptr || numBytes == 0 || numBytes > kMaxStateBlockBytes)
        return {};

    juce::MemoryInputStream in (data, numBytes, false);
    Decoder decoder { in };
    auto tree = decoder.readTree (0);
    return decoder.tooDeep ? juce::ValueTree() : tree;
}

void appendMissingParameterNodes (juce::ValueTree& state, const juce::AudioProcessorValueTreeState& parameters)
{
    static const juce::Identifier paramType ("PARAM"), idKey ("id"), valueKey ("value");

    // Same order as the parameter tree would append them.
    juce::StringArray ids;
    for (const auto& p : kParameters)
        ids.add (p.id);
    ids.sort (false);

    for (const auto& id : ids)
    {
        if (state.getChildWithProperty (idKey, id).isValid())
            continue;

        auto* parameter = parameters.getParameter (id);
        juce::ValueTree node (paramType);
        node.setProperty (idKey, id, nullptr);
        node.setProperty (valueKey, (double) parameter->convertFrom0to1 (parameter->getValue()), nullptr);
        state.appendChild (node, nullptr);
    }
}

void replaceNonFiniteValues (juce::ValueTree& state)
{
    static const juce::Identifier paramType ("PARAM"), idKey ("id"), valueKey ("value");

    for (auto node : state)
    {
        if (! node.hasType (paramType) || ! node.hasProperty (valueKey))
            continue;

        if (std::isfinite (static_cast<double> (node[valueKey])))
            continue;

        const auto id = node[idKey].toString();
        for (const auto& p : kParameters)
            if (id == p.id)
                node.setProperty (valueKey, (double) p.defaultValue, nullptr);
    }
}

} // namespace sorvane
