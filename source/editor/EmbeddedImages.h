#pragma once

#include "ArtworkCatalogue.h"

#include <juce_graphics/juce_graphics.h>

namespace sorvane
{
/** Decodes an embedded editor image through the image cache; a null image when
    the resource is missing or does not decode. */
juce::Image loadEmbeddedImage (const artwork::ImageSpec& spec);
}
