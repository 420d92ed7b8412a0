/*
 * Draws the toggle from one image split into halves, the lower half when on, and nothing until an
 * image is set.
 */
#include "Retrotogglebutton.h"

Retrotogglebutton::Retrotogglebutton (const juce::String& buttonName)
    : juce::ToggleButton (buttonName)
{
}

Retrotogglebutton::~Retrotogglebutton() = default;

void Retrotogglebutton::paintButton (juce::Graphics& g, bool, bool)
{
    if (image.isNull())
        return;

    // Integer halving: with a height of 41, each half is 20 rows and the last row is never drawn.
    const int half = image.getHeight() / 2;
    g.drawImage (image, 0, 0, getWidth(), getHeight(),
                 0, getToggleState() ? half : 0, image.getWidth(), half, false);
}
