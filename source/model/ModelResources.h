#pragma once

#include "ModelSlotRule.h"
#include "RTNeuralLSTM.h"

#include <array>

namespace sorvane
{
/** The embedded model files "modelJson00" to "modelJson59", parsed once per
    process, on first use, and never changed after: any thread may read them.
    When a file does not load, the call throws what the loader threw, and the
    next call tries again. */
const std::array<RT_LSTM, kNumTrainedModels>& embeddedModels();

/** Fills both channels' instances with embedded model `number`, as loading its
    file into fresh instances would. */
void loadEmbeddedModel (int number, RT_LSTM& left, RT_LSTM& right);
} // namespace sorvane
