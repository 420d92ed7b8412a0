#pragma once

#include "slot_table.h"

#include <Eigen/Dense>

#include <cstdint>

namespace sorvane::training
{
// A batch of material streams (one column each) with the reference's output.
struct Dataset
{
    Eigen::MatrixXf input;    // N x B
    Eigen::MatrixXf target;   // N x B
    Eigen::MatrixXf balance;  // N x B: 1 / max(local target power, floor): the quieter half of a 20 ms window
    double sumSquares = 0.0;  // sum of target^2
    double sumBalancedSquares = 0.0; // sum of balance * target^2
};

// Stream b uses the family's rate number b (alternating for the high-rate family).
Dataset buildDataset (int slot, std::uint64_t seed, int streams, double seconds);

// Held-out material: seeds the training never uses.
Dataset buildHeldOut (int slot);

constexpr double balanceWindowSeconds = 0.020;
constexpr double balanceFloor = 3e-7; // about -65 dB power

std::uint64_t trainingSeed (RateFamily family, std::int64_t epoch, int stream);
} // namespace sorvane::training
