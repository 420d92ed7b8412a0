#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** Tooltips as a black box with large white text, placed beside the pointer
    and wrapped onto more lines when the text is wider than 552 pixels. */
class ModernTooltipLookAndFeel : public juce::LookAndFeel_V4
{
public:
    /** Width in pixels of a tip's text in the tooltip font; replaceable for tests. */
    using TextMeasure = std::function<int (const juce::String&)>;

    ModernTooltipLookAndFeel();
    explicit ModernTooltipLookAndFeel (TextMeasure measure);
    ~ModernTooltipLookAndFeel() override;

    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;

    static juce::Font tooltipFont();

    /** Size of the box for a text of this width, lines of this height. */
    static juce::Point<int> boxSize (int textWidth, float lineHeight) noexcept;

    /** Where a box of this size goes for a pointer at screenPos. */
    static juce::Rectangle<int> placeBox (juce::Point<int> size, juce::Point<int> screenPos,
                                          juce::Rectangle<int> parentArea) noexcept;

private:
    TextMeasure measureText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModernTooltipLookAndFeel)
};
