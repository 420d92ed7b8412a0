#pragma once

#include <juce_graphics/juce_graphics.h>

namespace sorvane::test
{
/** A film strip whose frame f is filled with red = f, so a painted pixel names its frame. */
inline juce::Image makeNumberedStrip (int frames, int width = 4, int frameHeight = 4)
{
    juce::Image strip (juce::Image::ARGB, width, frames * frameHeight, true);
    juce::Graphics g (strip);
    for (int f = 0; f < frames; ++f)
    {
        g.setColour (juce::Colour (static_cast<juce::uint8> (f), juce::uint8 { 0x80 }, juce::uint8 { 0x20 }));
        g.fillRect (0, f * frameHeight, width, frameHeight);
    }
    return strip;
}

/** The frame number shown at the centre of a painted image, or -1 where nothing was drawn. */
inline int frameAtCentre (const juce::Image& painted)
{
    const auto c = painted.getPixelAt (painted.getWidth() / 2, painted.getHeight() / 2);
    return c.getAlpha() == 0 ? -1 : c.getRed();
}
} // namespace sorvane::test
