#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Drawing and window helpers shared by the category menu and the presets window. */
namespace presetmenu
{
inline const juce::Colour accent { 0xFF4A9EFF };

/** Hides a window and takes it off the desktop; harmless when it is neither shown nor on it. */
void takeOffDesktop (juce::Component&);

/** Puts a temporary window on the desktop (when not there yet), shows it at `screenBounds`
    and keeps it above other windows. */
void showOnDesktop (juce::Component&, juce::Rectangle<int> screenBounds, bool takeFocus);

/** A soft shadow of `layers` rounded rectangles growing by `growth` pixels per layer. */
void drawShadow (juce::Graphics&, juce::Rectangle<float> bounds, int layers, float growth, float cornerSize);

/** Faint white dots at fixed places: the generator is seeded anew every paint. */
void drawGrain (juce::Graphics&, int seed, int count, float width, float height, float maxAlpha, float dotSize);

/** The background of a highlighted row: a gradient across the list that darkens
    towards `end`. */
void fillHighlightedRow (juce::Graphics&, int y, int listWidth, int rowHeight, juce::Colour end);

/** The body of a menu window: its shadow, its rounded fill and its grain. */
struct WindowLook
{
    int shadowLayers;
    float shadowGrowth;
    float cornerSize;
    juce::Colour fill;
    int grainSeed;
    int grainDots;
    float grainMaxAlpha;
    float grainDotSize;
};

/** Shadow and fill over the window's bounds, grain over the list's width. */
void drawWindowBody (juce::Graphics&, juce::Rectangle<float> bounds, float listWidth, const WindowLook&);
} // namespace presetmenu

namespace presetmenu
{
/** Calls a copy of `f`, so the call is safe even when it deletes the object holding `f`. */
template <typename Function, typename... Args>
void callDetached (const Function& f, Args... args)
{
    if (f)
    {
        auto copy = f;
        copy (args...);
    }
}
} // namespace presetmenu
