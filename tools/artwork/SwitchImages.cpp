/*
 * Paints the switch, button and indicator images, most of them as two-state pictures with the off
 * state in the top half and the on state in the bottom half. paintTwoStates clips and re-origins
 * the Graphics for each half, then calls a lambda with that half's local bounds and the state.
 * Each lambda therefore draws from (0,0) whichever half it lands in. The two vertical toggles
 * share verticalToggle and differ only in their nut, lever and LED sizes. The clip light and info
 * button are single images painted directly.
 */
#include "Artwork.h"
#include "ArtworkStyle.h"

namespace sorvane::artwork
{
namespace
{
using namespace style;

/** Paints a two-state image: off in the top half, on in the bottom half. */
template <typename PaintState>
juce::Image paintTwoStates (const ImageSpec& spec, PaintState&& paintState)
{
    // The image is cleared to transparent, so there is no background around each control.
    juce::Image image (juce::Image::ARGB, spec.width, spec.height, true);
    juce::Graphics g (image);
    // Halving is integer: with a height of 41, each half is 20 rows and the bottom row is never
    // painted.
    const int half = spec.height / 2;

    for (const bool on : { false, true })
    {
        // The state is restored after each half, so the on half's clip is not intersected with the
        // off half's rows.
        const juce::Graphics::ScopedSaveState state (g);
        const int top = on ? half : 0;
        g.reduceClipRegion (0, top, spec.width, half);
        g.setOrigin (0, top);
        // The area is local: it starts at (0,0) and is one half in size, so painters can centre on
        // it the same way for both states.
        paintState (g, juce::Rectangle<float> (static_cast<float> (spec.width), static_cast<float> (half)), on);
    }
    return image;
}

/** A vertical bat toggle, lever up when on, with a status LED beside it. */
juce::Image verticalToggle (const ImageSpec& spec, float nutRadius, float leverLength, float ledRadius)
{
    return paintTwoStates (spec, [=] (juce::Graphics& g, juce::Rectangle<float> area, bool on)
                           {
        // The toggle's centre moves 4 pixels down when on and 4 up when off. The lever angles are
        // -8 degrees on and 188 off, nearly opposite each other.
        const auto c = area.getCentre().translated (0.0f, on ? 4.0f : -4.0f);
        paintBatToggle (g, c, nutRadius, leverLength, on ? degrees (-8.0f) : degrees (188.0f));
        // The LED sits in the top-right corner, its edge inset 11 pixels from the right and 10
        // from the top, and the on flag is passed on to paintLed.
        paintLed (g, { area.getRight() - ledRadius - 11.0f, area.getY() + ledRadius + 10.0f }, ledRadius, on); });
}
} // namespace

juce::Image paintClipLight()
{
    // The image is created uncleared, then filled across its whole bounds with one opaque colour,
    // so every pixel is set.
    juce::Image image (juce::Image::ARGB, clipLightImage.width, clipLightImage.height, false);
    image.clear (image.getBounds(), juce::Colour (0xffff2a1c));
    return image;
}

juce::Image paintInfoButton()
{
    juce::Image image (juce::Image::ARGB, infoButtonImage.width, infoButtonImage.height, true);
    juce::Graphics g (image);
    // The centre and radius are fixed in image pixels: the bezel spans x 10 to 82 and y 7 to 79.
    const juce::Point<float> c { 46.0f, 43.0f };
    const float r = 36.0f;

    // The layers are a shadow 2 pixels lower, then a diagonal gradient bezel, then a darker face 5
    // pixels inside with a black outline so the face reads as recessed.
    softShadow (g, c.translated (0.0f, 2.0f), r, 5.0f, 0.9f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffb9bcc2), c.x - r, c.y - r,
                                             juce::Colour (0xff3c3e43), c.x + r, c.y + r, false));
    g.fillEllipse (juce::Rectangle<float> (2 * r, 2 * r).withCentre (c));
    const float face = r - 5.0f;
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2c2e33), c.x, c.y - face,
                                             juce::Colour (0xff121315), c.x, c.y + face, false));
    g.fillEllipse (juce::Rectangle<float> (2 * face, 2 * face).withCentre (c));
    g.setColour (juce::Colours::black);
    g.drawEllipse (juce::Rectangle<float> (2 * face, 2 * face).withCentre (c), 1.5f);

    // the letter i: a dot and a stem, drawn so it needs no font
    g.setColour (colour::accent);
    // With the centre at (46,43), the dot is at y 29 and the stem covers y 38 to 64. The top serif
    // sits at 39.5, shifted 2 left, and the wider foot sits at 62.5.
    g.fillEllipse (juce::Rectangle<float> (9.0f, 9.0f).withCentre (c.translated (0.0f, -14.0f)));
    g.fillRoundedRectangle (juce::Rectangle<float> (8.0f, 26.0f).withCentre (c.translated (0.0f, 8.0f)), 2.0f);
    g.fillRoundedRectangle (juce::Rectangle<float> (14.0f, 3.5f).withCentre (c.translated (-2.0f, -3.5f)), 1.0f);
    g.fillRoundedRectangle (juce::Rectangle<float> (18.0f, 3.5f).withCentre (c.translated (0.0f, 19.5f)), 1.0f);
    return image;
}

juce::Image paintWideSwitch()
{
    // a horizontal bat toggle: lever left when off, right when on
    return paintTwoStates (wideSwitchImage, [] (juce::Graphics& g, juce::Rectangle<float> area, bool on)
                           {
        const auto c = area.getCentre();
        // Angles of ±84 degrees keep the lever nearly horizontal, pointing left when off and right
        // when on; the nut and lever sizes are fixed here.
        paintBatToggle (g, c, 14.0f, 30.0f, on ? degrees (84.0f) : degrees (-84.0f)); });
}

juce::Image paintBandSwitch()
{
    // a push button with an LED window; pressed in a little when on
    return paintTwoStates (bandSwitchImage, [] (juce::Graphics& g, juce::Rectangle<float> area, bool on)
                           {
        // The body is inset 4 on each side. A shadow 2.5 lower and a black rim 1 pixel wider sit
        // behind the cap.
        const auto body = area.reduced (4.0f, 4.0f);
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.fillRoundedRectangle (body.translated (0.0f, 2.5f).expanded (1.5f), 6.0f);
        g.setColour (juce::Colours::black);
        g.fillRoundedRectangle (body.expanded (1.0f), 6.0f);

        // When on, the cap shrinks by 2 instead of 1 and drops 1 pixel, which reads as pressed in.
        // Its top colour is also slightly darker.
        const auto cap = body.reduced (on ? 2.0f : 1.0f).translated (0.0f, on ? 1.0f : 0.0f);
        g.setGradientFill (juce::ColourGradient (juce::Colour (on ? 0xff4a4c52 : 0xff55575d), cap.getX(), cap.getY(),
                                                 juce::Colour (0xff1c1d20), cap.getX(), cap.getBottom(), false));
        g.fillRoundedRectangle (cap, 5.0f);
        g.setColour (juce::Colours::white.withAlpha (0.12f));
        g.drawRoundedRectangle (cap.reduced (1.0f), 4.0f, 1.0f);

        // The window is 16 pixels narrower than the cap, 7 high and centred on it, so it moves
        // with the pressed cap.
        const auto window = juce::Rectangle<float> (cap.getWidth() - 16.0f, 7.0f).withCentre ({ cap.getCentreX(), cap.getCentreY() });
        g.setColour (juce::Colours::black);
        g.fillRoundedRectangle (window.expanded (1.5f), 3.0f);
        if (on)
        {
            // When on, a wide faint glow goes down first, then the lit gradient from pale at the
            // top to accent at the bottom. When off, the window is flat LED-off colour.
            g.setColour (colour::accent.withAlpha (0.25f));
            g.fillRoundedRectangle (window.expanded (5.0f, 4.0f), 5.0f);
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xffffe6a8), window.getCentreX(), window.getY(),
                                                     colour::accent, window.getCentreX(), window.getBottom(), false));
        }
        else
        {
            g.setColour (colour::ledOff);
        }
        g.fillRoundedRectangle (window, 2.5f); });
}

// The compressor toggle uses nut 14, lever 34 and LED 6.
juce::Image paintCompressorSwitch() { return verticalToggle (compressorSwitchImage, 14.0f, 34.0f, 6.0f); }
// drawn at two thirds of its size, so everything is larger
juce::Image paintSmallSwitch() { return verticalToggle (smallSwitchImage, 18.0f, 36.0f, 8.5f); }

juce::Image paintPowerSwitch()
{
    return paintTwoStates (powerSwitchImage, [] (juce::Graphics& g, juce::Rectangle<float> area, bool on)
                           {
        const auto c = area.getCentre();
        // The bezel and button radii are fixed, so each half needs about 120 by 120 pixels around
        // its centre, plus shadow, to show the bezel unclipped.
        const float bezel = 60.0f, button = 45.0f;

        softShadow (g, c.translated (0.0f, 3.0f), bezel, 7.0f, 0.9f);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xffa9acb2), c.x - bezel, c.y - bezel,
                                                 juce::Colour (0xff26272b), c.x + bezel, c.y + bezel, false));
        g.fillEllipse (juce::Rectangle<float> (2 * bezel, 2 * bezel).withCentre (c));
        g.setColour (juce::Colour (0xff0a0a0b));
        // A near-black well, 6 pixels inside the bezel, sits beneath the ring and the button.
        g.fillEllipse (juce::Rectangle<float> (2 * (bezel - 6.0f), 2 * (bezel - 6.0f)).withCentre (c));

        // the light ring around the button
        juce::Path ring;
        // The ring is a full circle at radius 49.5, midway between the well's edge at 54 and the
        // button's at 45. When on, an 8-wide faint stroke goes under the 3.5-wide one to make a
        // glow.
        ring.addCentredArc (c.x, c.y, bezel - 10.5f, bezel - 10.5f, 0.0f, 0.0f, 2.0f * pi, true);
        if (on)
        {
            g.setColour (colour::accent.withAlpha (0.3f));
            g.strokePath (ring, juce::PathStrokeType (8.0f));
        }
        g.setColour (on ? colour::accent : juce::Colour (0xff2b2420));
        g.strokePath (ring, juce::PathStrokeType (3.5f));

        // Like the band switch, the button drops 1 pixel when on.
        const auto cap = juce::Rectangle<float> (2 * button, 2 * button).withCentre (c.translated (0.0f, on ? 1.0f : 0.0f));
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff4b4d53), cap.getX(), cap.getY(),
                                                 juce::Colour (0xff141517), cap.getRight(), cap.getBottom(), false));
        g.fillEllipse (cap);
        g.setColour (juce::Colours::black);
        g.drawEllipse (cap, 1.5f);

        // the power symbol
        const auto sc = cap.getCentre();
        juce::Path symbol;
        // The arc leaves a 70-degree gap around the top, from 325 through 0 to 35 degrees. The
        // stem runs through that gap from 24 to 4 pixels above the centre.
        symbol.addCentredArc (sc.x, sc.y, 17.0f, 17.0f, 0.0f, degrees (35.0f), degrees (325.0f), true);
        symbol.startNewSubPath (sc.x, sc.y - 24.0f);
        symbol.lineTo (sc.x, sc.y - 4.0f);
        // Rounded caps and joins are used; when on, the glow under the symbol uses the same path
        // at twice the width.
        const juce::PathStrokeType stroke (5.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
        if (on)
        {
            g.setColour (colour::accent.withAlpha (0.3f));
            g.strokePath (symbol, juce::PathStrokeType (10.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        }
        g.setColour (on ? juce::Colour (0xffffd890) : juce::Colour (0xff6b6d73));
        g.strokePath (symbol, stroke); });
}

juce::Image paintPrePostSwitch()
{
    // a slide switch: cap left (PRE) when off, right (POST) when on
    return paintTwoStates (prePostSwitchImage, [] (juce::Graphics& g, juce::Rectangle<float> area, bool on)
                           {
        // The slot is inset 2 horizontally and 3 vertically. The 44-wide cap sits 1 pixel inside
        // its left end when off and its right end when on.
        const auto slot = area.reduced (2.0f, 3.0f);
        g.setColour (juce::Colours::black);
        g.fillRoundedRectangle (slot, 6.0f);
        g.setColour (juce::Colours::white.withAlpha (0.1f));
        g.drawRoundedRectangle (slot.expanded (0.5f), 6.0f, 1.0f);

        const float capWidth = 44.0f;
        // The cap runs from y 2 to 2 above the bottom, so it overlaps the slot's top and bottom
        // edges by 1 pixel each.
        const auto cap = juce::Rectangle<float> (capWidth, area.getHeight() - 4.0f)
                             .withPosition (on ? slot.getRight() - capWidth - 1.0f : slot.getX() + 1.0f, 2.0f);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xffd6d8dd), cap.getX(), cap.getY(),
                                                 juce::Colour (0xff65686e), cap.getX(), cap.getBottom(), false));
        g.fillRoundedRectangle (cap, 4.0f);
        // Five grip lines, 6 pixels apart, are centred on the cap.
        for (int i = -2; i <= 2; ++i)
        {
            const float x = cap.getCentreX() + 6.0f * static_cast<float> (i);
            g.setColour (juce::Colours::black.withAlpha (0.4f));
            g.drawLine (x, cap.getY() + 4.0f, x, cap.getBottom() - 4.0f, 1.3f);
        }
        g.setColour (juce::Colours::black.withAlpha (0.8f));
        g.drawRoundedRectangle (cap, 4.0f, 1.0f); });
}
} // namespace sorvane::artwork
