#pragma once

#include "engine/stages/Equaliser.h"

namespace sorvane::test
{
/** One control tick of the equaliser over the whole buffer: its settings,
    then the buffer. Returns whether the equaliser ran. */
inline bool equaliserTick (Equaliser& eq, juce::AudioBuffer<float>& buffer, int numOutputChannels, const EqualiserSettings& settings)
{
    const bool runs = eq.beginTick (settings);
    eq.process (buffer, numOutputChannels);
    return runs;
}
} // namespace sorvane::test
