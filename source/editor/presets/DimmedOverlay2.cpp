/*
 * Fills with black at alpha, and on any press passes onClick to presetmenu::callDetached.
 */
#include "DimmedOverlay2.h"
#include "PresetMenuLook.h"

DimmedOverlay2::DimmedOverlay2()
{
    setInterceptsMouseClicks (true, false);
    setAlwaysOnTop (true);
}

void DimmedOverlay2::mouseDown (const juce::MouseEvent&)
{
    presetmenu::callDetached (onClick);
}

void DimmedOverlay2::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black.withAlpha (alpha));
}
