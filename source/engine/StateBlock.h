#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace sorvane
{
/** A real state block is a few kB; anything far larger is not ours. */
constexpr size_t kMaxStateBlockBytes = 1 << 20;

/**
    What a decoded state may hold. A real state is one root with two
    properties and 33 nodes with two each; these leave ample room for more
    while keeping a restore linear and small, whatever a block declares.
*/
struct StateBlockLimits
{
    static constexpr int maxDepth = 32;
    static constexpr int maxNodes = 4096;
    static constexpr int maxPropertiesPerNode = 256;
    static constexpr int maxProperties = 2048;
    static constexpr int maxArrayElements = 65536;
};

/**
    Decodes a value-tree stream as juce::ValueTree::readFromStream would, but
    never trusts a count in the stream: loops stop when the bytes run out,
    nothing is reserved ahead, and compressed integers are read without
    overflow. Returns an invalid tree for blocks that do not decode (empty,
    first byte zero, larger than kMaxStateBlockBytes) and for blocks that hold
    more than StateBlockLimits allow: such a block is not a state of ours.
*/
juce::ValueTree decodeStateBlock (const void* data, size_t numBytes);

/** What a decode built, each item counted once: never more than
    StateBlockLimits allow, and never more items than the block has bytes. */
struct StateBlockWork
{
    int nodes = 0;
    int properties = 0;
    int arrayElements = 0;
};

/** decodeStateBlock, also telling what it built. */
juce::ValueTree decodeStateBlock (const void* data, size_t numBytes, StateBlockWork& work);

/** Appends, for every parameter of the tree that the state lacks, a "PARAM"
    node holding its current value, so that restoring the state keeps it. */
void appendMissingParameterNodes (juce::ValueTree& state, const juce::AudioProcessorValueTreeState& parameters);

/** Sets the "value" of every "PARAM" node of state whose "id" names a
    parameter of the tree to that parameter's own current value. */
void writeCurrentParameterValues (juce::ValueTree& state, const juce::AudioProcessorValueTreeState& parameters);

/**
    Makes every "value" that the parameter tree would take from state usable:
    on each child whose "id" names a parameter (whatever the child's type,
    as the parameter tree binds them), a value that is not a finite number
    becomes the parameter's default and one outside its range the nearest end.
*/
void sanitiseParameterValues (juce::ValueTree& state);

} // namespace sorvane
