#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

/** Translucent black cover over the editor while the preset menu is open; it catches
    every click so nothing below reacts, and reports it. */
class DimmedOverlay2 : public juce::Component
{
public:
    DimmedOverlay2();
    ~DimmedOverlay2() override = default;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    std::function<void()> onClick;
    float alpha = 0.6f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DimmedOverlay2)
};
