#pragma once

#include "RTNeuralLSTM.h"

#include <array>

namespace sorvane
{
constexpr int kNumEmbeddedModels = 60;

/** The embedded model files "modelJson00" to "modelJson59", parsed once per
    process, on first use, and never changed after: any thread may read them.
    When a file does not load, the call throws what the loader threw, and the
    next call tries again. */
const std::array<RT_LSTM, kNumEmbeddedModels>& embeddedModels();

/** Fills both channels' instances with embedded model `number`, as loading its
    file into fresh instances would. */
void loadEmbeddedModel (int number, RT_LSTM& left, RT_LSTM& right);
} // namespace sorvane
