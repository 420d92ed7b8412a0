#pragma once

#include "signal_generator.h"
#include "slot_table.h"

#include <Eigen/Dense>

#include <cstdint>

namespace sorvane::training
{
// A batch of material streams (one column each) with the reference's output.
struct Dataset
{
    Eigen::MatrixXf input;           // N x B
    Eigen::MatrixXf target;          // N x B
    Eigen::MatrixXf balance;         // N x B: 1 / max(local target power, floor): the quieter half of a 20 ms window
    Eigen::MatrixXf unity;           // N x B: 1 where the reference leaves the sample untouched (gain within 0.01 dB), else 0
    Eigen::MatrixXf held;            // N x B: 1 where the reference holds a reduction the input no longer asks for (releases), else 0
    Eigen::MatrixXf rising;          // N x B: 1 where the reference's reduction still lags what the input asks for (attacks), else 0
    double rate = 44100.0;           // of stream 0 (the high-rate family alternates 88.2 and 96 kHz)
    double sumSquares = 0.0;         // sum of target^2
    double sumBalancedSquares = 0.0; // sum of balance * target^2
};

// Stream b uses the family's rate number b (alternating for the high-rate family).
Dataset buildDataset (int slot, std::uint64_t seed, int streams, double seconds);

// How one epoch's streams are made. The last `steadyStreams` columns each
// carry one steady passage across `passageEpochs` consecutive epochs (the
// model's state carries on with them); the others are new material every epoch.
struct EpochPlan
{
    int streams = 16;
    int steadyStreams = 0;
    int passageEpochs = 5;
    double seconds = 6.0; // at the family's lowest rate
    int rowMultiple = 1;  // rows are cut to a whole number of segments
    MaterialMix mix = MaterialMix::standard;
};

Dataset buildEpoch (int slot, std::int64_t epoch, const EpochPlan& plan);

// Stream b of this epoch starts from a cleared state (as the reference does).
bool streamStartsFresh (const EpochPlan& plan, std::int64_t epoch, int stream);

constexpr double balanceWindowSeconds = 0.020;
// A reduction is held (releasing) when the input of the next 40 ms (longer than
// a period of the lowest bass) asks for at least 3 dB less than the gain applied.
constexpr double heldLookaheadSeconds = 0.040;
constexpr double heldMarginDb = 3.0, heldMinimumReductionDb = 1.0;
constexpr double balanceFloor = 3e-7; // about -65 dB power
// A reduction is rising (attacking) while the gain is still this much above
// the strongest demand of the input over the last lookback.
constexpr double risingLookbackSeconds = 0.040;
constexpr double risingMarginDb = 1.0;

std::uint64_t trainingSeed (RateFamily family, std::int64_t epoch, int stream);
} // namespace sorvane::training
