#pragma once

#include "lstm_model.h"

#include <array>

namespace sorvane::training
{
// How long a model runs on silence for the state it settles into: the same
// three seconds that the onset probe leaves before its tone.
constexpr double settleSeconds = 3.0;

// The recurrent state a model settles into on silence: its state after
// `steps` zero inputs from a zero state. Computed in double precision with the
// C library's exp and tanh (and no fused multiply-adds), so that the floats a
// model file keeps do not depend on the CPU or on the trainer's build flags.
struct SettledState
{
    std::array<float, hiddenSize> hidden {}, cell {};
};

SettledState settledState (const LstmParameters& p, int steps);

// settleSeconds at the slot's own training rate.
int settleSteps (int slot);
} // namespace sorvane::training
