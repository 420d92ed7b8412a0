/*
 * Declares one function per editor image that draws it, and allPainters, which pairs each
 * catalogue ImageSpec with its function so a tool can draw, size-check and save them in turn.
 */
#pragma once

#include "editor/ArtworkCatalogue.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <vector>

namespace sorvane::artwork
{
// spec is held by reference, so the catalogue entry must outlive the Painter; paint returns an
// image expected at spec's width and height.
struct Painter
{
    const ImageSpec& spec;
    std::function<juce::Image()> paint;
};

/** Every image of the catalogue with the function that draws it. */
std::vector<Painter> allPainters();

juce::Image paintBackground();

juce::Image paintBigKnobStrip();
juce::Image paintEqGainKnobStrip();
juce::Image paintWidthKnobStrip();
juce::Image paintFrequencyKnobStrip();
juce::Image paintRecoverySelectorStrip();
juce::Image paintMidFrequencySelectorStrip();
juce::Image paintSmallKnobStrip();
juce::Image paintTrimKnobStrip();
juce::Image paintNeedleStrip();
juce::Image paintMeterStrip();

juce::Image paintClipLight();
juce::Image paintInfoButton();
juce::Image paintWideSwitch();
juce::Image paintBandSwitch();
juce::Image paintCompressorSwitch();
juce::Image paintSmallSwitch();
juce::Image paintPowerSwitch();
juce::Image paintPrePostSwitch();
} // namespace sorvane::artwork
