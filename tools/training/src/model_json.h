#pragma once

#include "lstm_model.h"
#include "settled_state.h"

#include <string>

namespace sorvane::training
{
// The plug-in's model file: "model_data" then "state_dict" with PyTorch's key
// names and layout, then "settled_state" ("hidden" and "cell": where the model
// starts after silence). The trainer keeps one bias; it is written as b_ih
// with a zero b_hh.
std::string modelJson (const LstmParameters& p, const SettledState& settled);

// Reads such a file back (b_ih + b_hh as the one bias); throws on any other shape.
LstmParameters parseModelJson (const std::string& text);

// Shortest decimal text that reads back as the same double (the float widened).
std::string shortestDecimal (float value);

void writeFileAtomically (const std::string& path, const std::string& text);
} // namespace sorvane::training
