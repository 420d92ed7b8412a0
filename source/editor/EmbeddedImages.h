#pragma once

#include "ArtworkCatalogue.h"

#include <juce_graphics/juce_graphics.h>

namespace sorvane
{
/** Decodes an embedded editor image through the image cache, once while the
    framework runs: later calls return the same pixels. A null image when the
    resource is missing or does not decode. */
juce::Image loadEmbeddedImage (const artwork::ImageSpec& spec);
} // namespace sorvane
