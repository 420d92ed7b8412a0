#pragma once

#include "slot_table.h"

namespace sorvane::training
{
// The compressor the models learn: feed-forward, gain computed from the
// instantaneous peak in dB, smoothed in the gain domain. Unity gain below
// threshold and no make-up gain, so a silent model residual means "no compression".
struct CompressorDesign
{
    static constexpr double thresholdDb = -24.0;
    static constexpr double kneeDb = 6.0;
    static constexpr double compressRatio = 4.0;
    static constexpr double limitRatio = 20.0;
    static constexpr double fastAttackSeconds = 0.0005;
    static constexpr double slowAttackSeconds = 0.010;
    static constexpr double releaseSeconds[4] = { 0.060, 0.150, 0.350, 0.800 };
    // Program-dependent recovery: a fast stage that charges a slow one.
    static constexpr double autoFastReleaseSeconds = 0.050;
    static constexpr double autoSlowAttackSeconds = 0.25;
    static constexpr double autoSlowReleaseSeconds = 1.5;
};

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
