/*
 * Paints small rounded vector buttons. The base class draws a shadow (except while pressed), a
 * body coloured by pointer and press state, and a faint outline. It then works out an inset icon
 * area and hands it to the subclass's drawIcon. The chevron, plus and minus subclasses draw their
 * icon in their own hover colour, or translucent white when the pointer is away.
 */
#include "VectorButtons.h"

namespace
{
constexpr float cornerRadius = 8.0f;
constexpr float barThickness = 2.5f;

/** A bar of the plus and minus signs, centred on `centre`, as long as 0.8 of `length`. */
void fillBar (juce::Graphics& g, juce::Point<float> centre, float length, bool vertical)
{
    // With an area width of 20, the bar is 16 by 2.5 pixels. A corner radius of half the thickness
    // rounds the ends fully.
    const auto longSide = 0.8f * length;
    const auto bar = vertical ? juce::Rectangle<float> (barThickness, longSide)
                              : juce::Rectangle<float> (longSide, barThickness);
    g.fillRoundedRectangle (bar.withCentre (centre), barThickness / 2.0f);
}
} // namespace

ModernVectorButton::ModernVectorButton (const juce::String& buttonName)
    : juce::Button (buttonName)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

ModernVectorButton::~ModernVectorButton() = default;

bool ModernVectorButton::isPointerOver() const
{
    // Passing false counts only the button itself, not its children.
    return isMouseOver (false);
}

juce::Colour ModernVectorButton::iconColour (juce::uint32 hoverColour) const
{
    return juce::Colour (isPointerOver() ? hoverColour : restIconColour);
}

void ModernVectorButton::paintButton (juce::Graphics& g, bool, bool shouldDrawButtonAsDown)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    auto body = juce::Colour (downBodyColour);

    // Only a raised button casts the 2-pixel shadow, so a press looks like it sinks.
    if (! shouldDrawButtonAsDown)
    {
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x33));
        g.fillRoundedRectangle (0.0f, 2.0f, w, h, cornerRadius);
        body = juce::Colour (isPointerOver() ? hoverBodyColour : restBodyColour);
    }

    g.setColour (body);
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, cornerRadius);

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x1A));
    // The half-pixel offset with a 0.5 width keeps the outline inside the body's edge.
    g.drawRoundedRectangle (0.5f, 0.5f, w - 1.0f, h - 1.0f, cornerRadius, 0.5f);

    // The inset comes from the width alone, also on buttons that are not square.
    const auto inset = 0.25f * w;
    // For a 40 x 30 button, the inset is 10 and the icon area is 10,10 sized 20 x 10. jmax stops a
    // negative size on very narrow buttons.
    auto area = juce::Rectangle<float> (inset, inset,
                                        juce::jmax (0.0f, w - 2.0f * inset),
                                        juce::jmax (0.0f, h - 2.0f * inset));

    // The icon drops one pixel while pressed, matching the shadow that is gone.
    if (shouldDrawButtonAsDown)
        area.translate (0.0f, 1.0f);

    drawIcon (g, area, shouldDrawButtonAsDown);
}

//==============================================================================
ModernNavButton::ModernNavButton (const juce::String& buttonName, bool isNext)
    : ModernVectorButton (buttonName), direction (isNext)
{
}

ModernNavButton::~ModernNavButton() = default;

void ModernNavButton::drawIcon (juce::Graphics& g, juce::Rectangle<float> area, bool)
{
    const auto cx = area.getCentreX();
    const auto cy = area.getCentreY();
    // a is the signed horizontal half-extent and b the vertical one. For a 20 x 20 area, a is plus
    // or minus 4.5 and b is 8, so next points right and previous points left.
    const auto a = (direction ? 1.0f : -1.0f) * 0.45f * area.getWidth() * 0.5f;
    const auto b = 0.8f * area.getHeight() * 0.5f;

    juce::Path chevron;
    chevron.startNewSubPath (cx - a, cy - b);
    chevron.lineTo (cx + a, cy);
    chevron.lineTo (cx - a, cy + b);

    g.setColour (iconColour (hoverIconColour));
    g.strokePath (chevron, juce::PathStrokeType (2.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

ModernSaveButton::~ModernSaveButton() = default;

void ModernSaveButton::drawIcon (juce::Graphics& g, juce::Rectangle<float> area, bool)
{
    g.setColour (iconColour (hoverIconColour));
    // Plus: two crossing bars, both sized from the area width.
    fillBar (g, area.getCentre(), area.getWidth(), true);
    fillBar (g, area.getCentre(), area.getWidth(), false);
}

ModernDeleteButton::~ModernDeleteButton() = default;

void ModernDeleteButton::drawIcon (juce::Graphics& g, juce::Rectangle<float> area, bool)
{
    g.setColour (iconColour (hoverIconColour));
    // Minus: the horizontal bar alone.
    fillBar (g, area.getCentre(), area.getWidth(), false);
}
