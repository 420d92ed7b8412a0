#pragma once

#include "ParameterTable.h"

#include <array>
#include <atomic>

namespace sorvane
{
#define SORVANE_KNOB_FIELD(id, ...) float id;
#define SORVANE_SWITCH_FIELD(id, ...) bool id;
#define SORVANE_NO_FIELD(...)
/** The parameter values one control tick works with, read once at its start:
    one field per parameter the chain reads, named after it. */
struct BlockParameters
{
    SORVANE_PARAMETERS (SORVANE_KNOB_FIELD, SORVANE_NO_FIELD, SORVANE_SWITCH_FIELD)

    // The four equaliser band gains as linear gains.
    float lfGain, hfGain, lmGain, hmGain;
};
#undef SORVANE_KNOB_FIELD
#undef SORVANE_SWITCH_FIELD
#undef SORVANE_NO_FIELD

using RawParameters = std::array<std::atomic<float>*, kNumParameters>;

/** Reads the values the chain uses (not the two mid-band widths), each
    limited to its range; a value that is not a number reads as its default. */
BlockParameters readBlockParameters (const RawParameters& raw) noexcept;
} // namespace sorvane
