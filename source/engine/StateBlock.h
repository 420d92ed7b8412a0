#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace sorvane
{
/** A real state block is a few kB; anything far larger is not ours. */
constexpr size_t kMaxStateBlockBytes = 1 << 20;

/**
    Decodes a value-tree stream exactly as juce::ValueTree::readFromStream
    would, but never trusts a count in the stream: loops stop when the bytes
    run out, nothing is reserved ahead, and nesting is bounded. Returns an
    invalid tree for blocks that do not decode (empty, first byte zero,
    too large, nested too deep).
*/
juce::ValueTree decodeStateBlock (const void* data, size_t numBytes);

/** Appends, for every parameter of the tree that the state lacks, a "PARAM"
    node holding its current value, so that restoring the state keeps it. */
void appendMissingParameterNodes (juce::ValueTree& state, const juce::AudioProcessorValueTreeState& parameters);

/** Replaces every non-finite "value" of a "PARAM" node with that parameter's default. */
void replaceNonFiniteValues (juce::ValueTree& state);

} // namespace sorvane
