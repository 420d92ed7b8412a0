#include "ModelResources.h"

#include <SorvaneModelData.h>
#include <nlohmann/json.hpp>

#include <memory>

// The build embeds as many model files as there are trained models.
static_assert (SORVANE_MODEL_COUNT == sorvane::kNumTrainedModels, "cmake/SorvaneResources.cmake embeds one file per trained model");

namespace sorvane
{
namespace
{
using EmbeddedModels = std::array<RT_LSTM, kNumTrainedModels>;

std::unique_ptr<const EmbeddedModels> loadAll()
{
    auto models = std::make_unique<EmbeddedModels>();
    for (int number = 0; number < kNumTrainedModels; ++number)
    {
        const auto name = juce::String::formatted ("modelJson%02d_json", number);
        int size = 0;
        const auto* data = SorvaneModelData::getNamedResource (name.toRawUTF8(), size);
        if (data == nullptr)
            throw ModelFormatError ("missing embedded model " + name.toStdString());

        (*models)[(size_t) number].load_json (nlohmann::json::parse (data, data + size));
    }
    return models;
}
} // namespace

const EmbeddedModels& embeddedModels()
{
    // Filled once, by whichever thread comes first; the others wait for it.
    static const std::unique_ptr<const EmbeddedModels> models = loadAll();
    return *models;
}

void loadEmbeddedModel (int number, RT_LSTM& left, RT_LSTM& right)
{
    const auto& model = embeddedModels().at ((size_t) number);
    left = model;
    right = model;
}
} // namespace sorvane
