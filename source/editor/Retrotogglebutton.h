#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A toggle drawn from a two-state image: off in the top half, on in the bottom half. */
class Retrotogglebutton : public juce::ToggleButton
{
public:
    explicit Retrotogglebutton (const juce::String& buttonName);
    ~Retrotogglebutton() override;

    /** Null until the editor assigns it; the toggle draws nothing without it. */
    juce::Image image;

protected:
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Retrotogglebutton)
};
