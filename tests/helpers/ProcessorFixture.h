/*
 * Small helpers that build a processor on the heap, save its state, read a saved block back into a
 * tree and look up a parameter by ID.
 */
#pragma once

#include "engine/PluginProcessor.h"

#include <memory>

namespace sorvane::test
{
/** The processor is far too large for the stack. */
inline std::unique_ptr<GuipluginAudioProcessor> makeProcessor()
{
    return std::make_unique<GuipluginAudioProcessor>();
}

inline juce::MemoryBlock saveState (GuipluginAudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

inline juce::ValueTree treeOf (const juce::MemoryBlock& block)
{
    return juce::ValueTree::readFromData (block.getData(), block.getSize());
}

inline juce::RangedAudioParameter& parameter (GuipluginAudioProcessor& p, const char* id)
{
    // The id must name a parameter that exists in the value tree state.
    return *p.valueTreeState->getParameter (id);
}
} // namespace sorvane::test
