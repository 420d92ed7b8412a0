#include "EmbeddedImages.h"

#include <SorvaneImageData.h>

namespace sorvane
{
namespace
{
/** Holds every decoded image while the framework runs. The image cache alone
    drops images a few seconds after the last editor closed, and the next
    editor would decode them all again (tens of megabytes of pixels, a quarter
    of a second). Freed with the framework's other singletons, when the last
    instance of the plug-in goes. */
class DecodedArtwork : private juce::DeletedAtShutdown
{
public:
    DecodedArtwork() = default;
    ~DecodedArtwork() override { clearSingletonInstance(); }

    void keep (const juce::Image& image)
    {
        const juce::ScopedLock sl (lock);
        kept.addIfNotAlreadyThere (image);
    }

    JUCE_DECLARE_SINGLETON (DecodedArtwork, false)

private:
    juce::CriticalSection lock;
    juce::Array<juce::Image> kept;

    JUCE_DECLARE_NON_COPYABLE (DecodedArtwork)
};

JUCE_IMPLEMENT_SINGLETON (DecodedArtwork)
} // namespace

juce::Image loadEmbeddedImage (const artwork::ImageSpec& spec)
{
    const auto resourceName = juce::String (spec.name) + "_png";
    int size = 0;
    const auto* data = SorvaneImageData::getNamedResource (resourceName.toRawUTF8(), size);

    if (data == nullptr || size <= 0)
        return {};

    auto image = juce::ImageCache::getFromMemory (data, size);
    if (image.isValid())
        DecodedArtwork::getInstance()->keep (image); // the cache keeps what is still referenced
    return image;
}
} // namespace sorvane
