#pragma once

#include "slot_table.h"
#include "../../../source/model/CompressorDesign.h"

namespace sorvane::training
{
// The compressor the models learn (the design is shared with the plug-in's
// range guard). Unity gain below threshold and no make-up gain, so a silent
// model residual means "no compression".
using CompressorDesign = sorvane::CompressorDesign;

class ReferenceCompressor
{
public:
    ReferenceCompressor (const SlotSetting& setting, double sampleRate);

    void reset();
    float processSample (float x);

    // Gain (dB) the last processed sample got, and the static gain its level alone asked for.
    double lastGainDb() const { return lastGain; }
    double lastTargetDb() const { return lastTarget; }

    // Static gain (dB, <= 0) for a steady input level in dBFS.
    double staticGainDb (double levelDb) const;

private:
    bool programDependent = false;
    double ratio = 4.0;
    double attackCoeff = 0.0, releaseCoeff = 0.0;
    double slowAttackCoeff = 0.0, slowReleaseCoeff = 0.0;
    double fastStage = 0.0, slowStage = 0.0; // gain in dB
    double lastGain = 0.0, lastTarget = 0.0;
};
} // namespace sorvane::training
