/*
 * Sizes, places and draws tooltips. Text width is measured by an injectable function, turned into
 * a padded box size by a line-count rule, and the box is then put beside the pointer within the
 * parent area. The measure function is stored in the constructor, and boxSize and placeBox are
 * pure arithmetic on their arguments.
 */
#include "ModernTooltipLookAndFeel.h"

namespace
{
constexpr float fontHeight = 25.0f;
constexpr int maxTextWidth = 552;
constexpr int minTextWidth = 152;
constexpr int horizontalPadding = 24;
constexpr int verticalPadding = 16;
constexpr int pointerGap = 15;
constexpr int maxLines = 5;
} // namespace

// The default measure is the single-line width of the text in the 25 px tooltip font.
ModernTooltipLookAndFeel::ModernTooltipLookAndFeel()
    : ModernTooltipLookAndFeel ([] (const juce::String& text)
                                { return tooltipFont().getStringWidth (text); })
{
}

// A custom measure lets code supply text widths without real font metrics.
ModernTooltipLookAndFeel::ModernTooltipLookAndFeel (TextMeasure measure)
    : measureText (std::move (measure))
{
}

ModernTooltipLookAndFeel::~ModernTooltipLookAndFeel() = default;

juce::Font ModernTooltipLookAndFeel::tooltipFont()
{
    return juce::Font (fontHeight, juce::Font::plain);
}

// 100 px of text gives a 200×57 box (the 152 px minimum plus 48 px of padding, and 25 + 32 px
// high). 1104 px gives 3 lines and a 600×107 box.
juce::Point<int> ModernTooltipLookAndFeel::boxSize (int textWidth, float lineHeight) noexcept
{
    int boxWidth = 0;
    int textHeight = 0;

    if (textWidth > maxTextWidth)
    {
        // an exact multiple of the width still gets the extra line
        const int lines = textWidth / maxTextWidth + 1;
        boxWidth = maxTextWidth;
        // Height is truncated to int after multiplying by the float line height.
        textHeight = static_cast<int> (static_cast<float> (lines) * lineHeight);
    }
    else
    {
        boxWidth = juce::jmax (textWidth, minTextWidth);
        textHeight = static_cast<int> (lineHeight);
    }

    return { boxWidth + 2 * horizontalPadding, textHeight + 2 * verticalPadding };
}

juce::Rectangle<int> ModernTooltipLookAndFeel::placeBox (juce::Point<int> size, juce::Point<int> screenPos,
                                                         juce::Rectangle<int> parentArea) noexcept
{
    const int width = size.x;
    const int height = size.y;

    // The box goes right of the pointer when it fits inside the area, and otherwise left of it.
    // Pointer x 900 in an area ending at 1000, with a 200 px box, gives x = 900 - 200 - 15 = 685.
    int x = screenPos.x + pointerGap + width <= parentArea.getRight()
                ? screenPos.x + pointerGap
                : screenPos.x - width - pointerGap;
    // If even the left side would start before the area, the box is pinned 5 px inside the left
    // edge, even if it then runs past the right edge.
    if (x < parentArea.getX())
        x = parentArea.getX() + 5;

    const int above = screenPos.y - height - pointerGap;
    // Above the pointer is preferred. Pointer y 40 with a 57 px box gives above = -32, so the box
    // goes below at y = 55. The bottom edge is not checked.
    const int y = above >= parentArea.getY() ? above : screenPos.y + pointerGap;

    return { x, y, width, height };
}

juce::Rectangle<int> ModernTooltipLookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                                 juce::Rectangle<int> parentArea)
{
    // Measuring and sizing use the same font that drawTooltip draws with, so the box matches the
    // text.
    const auto size = boxSize (measureText (tipText), tooltipFont().getHeight());
    return placeBox (size, screenPos, parentArea);
}

void ModernTooltipLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    g.setColour (juce::Colours::black);
    g.fillRect (0, 0, width, height);

    // The text is white at alpha 0xF2 on the black fill.
    g.setColour (juce::Colours::white.withAlpha (static_cast<juce::uint8> (0xF2)));
    g.setFont (tooltipFont());
    // The padded text area is clamped to zero for very small boxes. Text longer than five lines is
    // squeezed into five by drawFittedText.
    g.drawFittedText (text,
                      horizontalPadding, verticalPadding,
                      juce::jmax (0, width - 2 * horizontalPadding), juce::jmax (0, height - 2 * verticalPadding),
                      juce::Justification::centredLeft, maxLines);
}
