#pragma once

#include "RTNeuralLSTM.h"

namespace sorvane
{
constexpr int kNumEmbeddedModels = 60;

/** Loads the embedded model file "modelJsonNN" into both channels' instances.
    The document is parsed once: both channels carry the same weights. */
void loadEmbeddedModel (int number, RT_LSTM& left, RT_LSTM& right);
} // namespace sorvane
