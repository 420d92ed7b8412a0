#include "ModelResources.h"

#include <SorvaneModelData.h>
#include <nlohmann/json.hpp>

namespace sorvane
{
void loadEmbeddedModel (int number, RT_LSTM& left, RT_LSTM& right)
{
    const auto name = juce::String::formatted ("modelJson%02d_json", number);
    int size = 0;
    const auto* data = SorvaneModelData::getNamedResource (name.toRawUTF8(), size);
    if (data == nullptr)
        throw ModelFormatError ("missing embedded model " + name.toStdString());

    const auto document = nlohmann::json::parse (data, data + size);
    left.load_json (document);
    right.load_json (document);
}
} // namespace sorvane
