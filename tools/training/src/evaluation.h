#pragma once

#include "lstm_model.h"
#include "slot_metrics.h"

namespace sorvane::training
{
// The trainer's own measurement of a model, for choosing the best round: the
// probes and definitions of slot_metrics through this tool's forward pass and
// the reference at the slot's own rate (the highest of its family; the other
// rates and the 2x stage are the evaluator's part).
Metrics evaluate (int slot, const LstmParameters& params);

// Runs the reference compressor of a slot at `fs` on each input.
Runner referenceRunner (int slot, double fs);
} // namespace sorvane::training
