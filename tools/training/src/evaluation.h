#pragma once

#include "lstm_model.h"

namespace sorvane::training
{
struct Metrics
{
    double esr = 0.0;            // held-out error-to-signal ratio
    double lbEsr = 0.0;          // the same with level-balanced weights
    double staticMeanDb = 0.0;   // |model - reference| steady gain, mean over -48..+3 dBFS
    double staticWorstDb = 0.0;
    double attackMs = 0.0, refAttackMs = 0.0;
    double releaseMs = 0.0, refReleaseMs = 0.0;
};

struct Targets
{
    static constexpr double maxEsr = 0.03;
    static constexpr double maxStaticMeanDb = 1.0;
    static constexpr double maxTimeFactor = 1.5;
};

bool timeWithinFactor (double model, double reference);
bool passes (const Metrics& m);

// How far a model is from the targets: 0 when it meets them all, otherwise the
// sum of the log-factors (ESR, timing) and dB (static curve) by which it misses.
double shortfall (const Metrics& m);

Metrics evaluate (int slot, const LstmParameters& params);

// Single-stream gain trace helpers, also used by the probe tests of the plug-in.
double steadyGainDb (const float* in, const float* out, int from, int to);
} // namespace sorvane::training
