#pragma once

#include "../model/ModelSlotRule.h"
#include "BlockParameters.h"
#include "stages/CompressorStage.h"
#include "stages/Equaliser.h"
#include "stages/OutputStages.h"

// What each stage takes from the tick's parameter values: the stages know
// their settings, not the parameters.
namespace sorvane
{
static_assert (AutoMakeup::kLowestDrive == spec (Param::driveKnob).start, "the make-up's drive floor is the drive knob's");

/** The settings that choose the drive model. */
inline ModelChoice modelChoice (const BlockParameters& p) noexcept
{
    return { p.ultraButton, p.driveTypeKnob, p.TYPEButton, p.ATKButton };
}

/** The compressor stage's share of the tick's parameter values. */
inline CompressorStage::Settings compressorSettings (const BlockParameters& p) noexcept
{
    CompressorStage::Settings s;
    s.inputTrimDb = p.intrimKnob;
    s.drive = p.driveKnob;
    s.driveOn = p.DriveButton;
    s.highQuality = p.ultraButton;
    s.limitRatio = p.TYPEButton;
    return s;
}

/** The equaliser's share of the tick's parameter values. */
inline EqualiserSettings equaliserSettings (const BlockParameters& p) noexcept
{
    EqualiserSettings s;
    s.lphpOn = p.LPHPButton;
    s.lfOn = p.LFButton;
    s.lmOn = p.LMButton;
    s.hmOn = p.HMButton;
    s.hfOn = p.HFButton;
    s.hpCutoff = p.hpKnob;
    s.lpCutoff = p.lpKnob;
    s.lfChoice = p.LFFreqKnob;
    s.hfChoice = p.HFFreqKnob;
    s.lmChoice = p.LMFreqKnob;
    s.hmChoice = p.HMFreqKnob;
    s.lfGain = p.lfGain;
    s.hfGain = p.hfGain;
    s.lmGain = p.lmGain;
    s.hmGain = p.hmGain;
    return s;
}

/** The output stages' share of the tick's parameter values. */
inline OutputSettings outputSettings (const BlockParameters& p) noexcept
{
    OutputSettings s;
    s.dryMixPercent = p.drymixKnob;
    s.outputLevel = p.outPKnob;
    s.outputTrimDb = p.outtrimKnob;
    s.inputTrimDb = p.intrimKnob;
    s.drive = p.driveKnob;
    s.driveOn = p.DriveButton;
    s.autoGainOn = p.AGButton;
    s.ultraOn = p.ultraButton;
    s.widthOn = p.EXPButton;
    return s;
}
} // namespace sorvane
