#pragma once

#include "ParameterTable.h"

#include <array>
#include <atomic>

namespace sorvane
{
/** The parameter values one control tick works with, read once at its start. */
struct BlockParameters
{
    float intrimKnob, outtrimKnob, drymixKnob, driveKnob, outPKnob, driveTypeKnob;
    float lpKnob, hpKnob, LFFreqKnob, HFFreqKnob, LFKnob, HFKnob, LMKnob, HMKnob;
    float LMFreqKnob, HMFreqKnob, expLKnob, expHKnob;
    bool ultraButton, powerButton, DriveButton, LPHPButton, HFButton, EXPButton;
    bool LFButton, HMButton, LMButton, ATKButton, TYPEButton, AGButton, PREPOSTButton;

    // The four equaliser band gains as linear gains.
    float lfGain, hfGain, lmGain, hmGain;
};

using RawParameters = std::array<std::atomic<float>*, kNumParameters>;

/** Reads the 31 values the chain uses (not the two mid-band widths), each
    limited to its range; a value that is not a number reads as its default. */
BlockParameters readBlockParameters (const RawParameters& raw) noexcept;
} // namespace sorvane
