/*
 * Implements the shared menu helpers. Two functions move a temporary window on and off the
 * desktop. The painting routines are combined by drawWindowBody, which draws the shadow, then the
 * fill, then the grain, each layer landing over the one before.
 */
#include "PresetMenuLook.h"

namespace presetmenu
{
void takeOffDesktop (juce::Component& window)
{
    window.setVisible (false);
    if (window.isOnDesktop())
        window.removeFromDesktop();
}

void showOnDesktop (juce::Component& window, juce::Rectangle<int> screenBounds, bool takeFocus)
{
    // Adding the window only when it is absent lets a shown window be moved again by a second call
    // without a new peer.
    if (! window.isOnDesktop())
        window.addToDesktop (juce::ComponentPeer::windowIsTemporary, nullptr);

    window.setVisible (true);
    window.setBounds (screenBounds);
    window.setAlwaysOnTop (true);
    window.toFront (takeFocus);
}

void drawShadow (juce::Graphics& g, juce::Rectangle<float> bounds, int layers, float growth, float cornerSize)
{
    // Painted from the outermost layer inwards. i = layers gives fade 0, which is fully
    // transparent, and i = 0 gives alpha 0.35 at the bounds themselves. With 15 layers and growth
    // 0.5, the outermost ring reaches 7.5 pixels out. layers must be above zero, since the fade
    // divides by it.
    for (int i = layers; i >= 0; --i)
    {
        const auto fade = 1.0f - (float) i / (float) layers;
        g.setColour (juce::Colours::black.withAlpha (0.35f * fade * fade));
        g.fillRoundedRectangle (bounds.expanded ((float) i * growth), cornerSize);
    }
}

void drawGrain (juce::Graphics& g, int seed, int count, float width, float height, float maxAlpha, float dotSize)
{
    juce::Random random (seed);
    for (int i = 0; i < count; ++i)
    {
        // Dots start anywhere up to width by height, so a dot can spill up to dotSize past the
        // right or bottom edge.
        const auto x = random.nextFloat() * width;
        const auto y = random.nextFloat() * height;
        const auto a = random.nextFloat() * maxAlpha;
        g.setColour (juce::Colours::white.withAlpha (a));
        g.fillEllipse (x, y, dotSize, dotSize);
    }
}

void fillHighlightedRow (juce::Graphics& g, int y, int listWidth, int rowHeight, juce::Colour end)
{
    // The gradient runs horizontally, from a fixed dark grey at x 0 to end at the list's right
    // edge.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xFF2D2D2D), 0.0f, (float) y,
                                             end, (float) listWidth, (float) y, false));
    g.fillRect (0, y, listWidth, rowHeight);
}

void drawWindowBody (juce::Graphics& g, juce::Rectangle<float> bounds, float listWidth, const WindowLook& look)
{
    drawShadow (g, bounds, look.shadowLayers, look.shadowGrowth, look.cornerSize);
    g.setColour (look.fill);
    g.fillRoundedRectangle (bounds, look.cornerSize);
    drawGrain (g, look.grainSeed, look.grainDots, listWidth, bounds.getHeight(), look.grainMaxAlpha, look.grainDotSize);
}
} // namespace presetmenu
