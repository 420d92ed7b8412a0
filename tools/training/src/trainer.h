#pragma once

#include "checkpoint.h"
#include "dataset.h"
#include "loss.h"
#include "recipe.h"

#include <functional>
#include <string>

namespace sorvane::training
{
struct TrainingConfig
{
    int recipe = currentRecipe;
    LossConfig loss;
    // 12 streams of new material (with quiet onsets) and 4 steady passages of
    // about 40 s every epoch of 8 s.
    EpochPlan epoch { 16, 4, 5, 8.0, 1, MaterialMix::withQuietOnsets };
    int segmentAt44k = 2048; // truncated-BPTT length, scaled with the rate
    // Segments at least as long as the slot's release, so that the gradient
    // of a release's end reaches the state that held it.
    bool segmentCoversRelease = true;
    float scratchLearningRate = 3e-3f;
    float fineTuneLearningRate = 3e-4f;    // also for weights carried into a new recipe
    double learningRateHalfLife = 20000.0; // optimiser steps
    double minLearningRateFactor = 0.05;
    float clipNorm = 1.0f;
    float forgetBias = 2.0f;
    bool chronoInit = true;
    double chronoMaxSeconds = 1.0;
    std::uint64_t initSeed = 20261213;
    double checkpointEverySeconds = 90.0;
    std::int64_t maxStepsPerRound = 0; // 0 = limited by time only (a fixed count makes runs comparable)
};

// Truncated-backpropagation length of a slot, in samples at its family's first rate.
int segmentLength (int slot, const TrainingConfig& config);

// A fresh checkpoint for a slot: from scratch or from the parent's weights.
Checkpoint startCheckpoint (int slot, const Checkpoint* parent, const TrainingConfig& config);

using Logger = std::function<void (const std::string&)>;

// Trains for about `seconds` of wall time from the checkpoint's position, saving
// it along the way and at the end (after an evaluation).
void trainRound (Checkpoint& c, double seconds, const TrainingConfig& config, const std::string& folder, const Logger& log);
} // namespace sorvane::training
