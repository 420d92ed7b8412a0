#pragma once

#include "model/RTNeuralLSTM.h"

#include <SorvaneModelData.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace sorvane::test
{
/** A fresh runtime instance holding embedded model file `slot` (0..59). */
inline std::unique_ptr<RT_LSTM> embeddedModel (int slot)
{
    const auto name = juce::String::formatted ("modelJson%02d_json", slot);
    int size = 0;
    const auto* data = SorvaneModelData::getNamedResource (name.toRawUTF8(), size);
    EXPECT_NE (data, nullptr) << name;
    auto model = std::make_unique<RT_LSTM>();
    if (data != nullptr)
        model->load_json (juce::MemoryBlock (data, (size_t) size));
    return model;
}

/** Runs a freshly loaded embedded model over a whole signal. */
inline std::vector<float> runEmbeddedModel (int slot, const std::vector<float>& in)
{
    auto model = embeddedModel (slot);
    std::vector<float> out (in.size());
    model->process (in.data(), out.data(), (int) in.size());
    return out;
}
} // namespace sorvane::test
