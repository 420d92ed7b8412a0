#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A small rounded button drawn with vector graphics; subclasses draw the icon. */
class ModernVectorButton : public juce::Button
{
public:
    explicit ModernVectorButton (const juce::String& buttonName);
    ~ModernVectorButton() override;

    static constexpr juce::uint32 restBodyColour = 0xFF2A2A2A;
    static constexpr juce::uint32 hoverBodyColour = 0xFF454545;
    static constexpr juce::uint32 downBodyColour = 0xFF232323;
    static constexpr juce::uint32 restIconColour = 0xE6FFFFFF;

protected:
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    /** Draws the icon into `area`, which already moves down while the button is down. */
    virtual void drawIcon (juce::Graphics& g, juce::Rectangle<float> area, bool isButtonDown) = 0;

    /** Whether the pointer is over the button (children not included). */
    virtual bool isPointerOver() const;

    /** The icon colour: `hoverColour` under the pointer, translucent white otherwise. */
    juce::Colour iconColour (juce::uint32 hoverColour) const;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModernVectorButton)
};

/** Previous (chevron left) or next (chevron right). */
class ModernNavButton : public ModernVectorButton
{
public:
    ModernNavButton (const juce::String& buttonName, bool isNext);
    ~ModernNavButton() override;

    static constexpr juce::uint32 hoverIconColour = 0xFF2196F3;

protected:
    void drawIcon (juce::Graphics&, juce::Rectangle<float> area, bool isButtonDown) override;

private:
    const bool direction; // false: previous, true: next
};

/** Save (a plus sign). */
class ModernSaveButton : public ModernVectorButton
{
public:
    using ModernVectorButton::ModernVectorButton;
    ~ModernSaveButton() override;

    static constexpr juce::uint32 hoverIconColour = 0xFF4CAF50;

protected:
    void drawIcon (juce::Graphics&, juce::Rectangle<float> area, bool isButtonDown) override;
};

/** Delete (a minus sign). */
class ModernDeleteButton : public ModernVectorButton
{
public:
    using ModernVectorButton::ModernVectorButton;
    ~ModernDeleteButton() override;

    static constexpr juce::uint32 hoverIconColour = 0xFFF44336;

protected:
    void drawIcon (juce::Graphics&, juce::Rectangle<float> area, bool isButtonDown) override;
};
