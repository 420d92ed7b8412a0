#include "EmbeddedImages.h"

#include <SorvaneImageData.h>

namespace sorvane
{
juce::Image loadEmbeddedImage (const artwork::ImageSpec& spec)
{
    const auto resourceName = juce::String (spec.name) + "_png";
    int size = 0;
    const auto* data = SorvaneImageData::getNamedResource (resourceName.toRawUTF8(), size);

    if (data == nullptr || size <= 0)
        return {};

    return juce::ImageCache::getFromMemory (data, size);
}
} // namespace sorvane
