#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The Info button: its image, dimmed at rest, full under the pointer and
    darker while pressed; the button's text never shows. */
class WebsiteButtonLookAndFeel : public juce::LookAndFeel_V4
{
public:
    WebsiteButtonLookAndFeel();
    explicit WebsiteButtonLookAndFeel (juce::Image image);
    ~WebsiteButtonLookAndFeel() override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) override {}

    static float opacityFor (bool highlighted, bool down) noexcept;

    juce::Image infoButtonImage;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WebsiteButtonLookAndFeel)
};
