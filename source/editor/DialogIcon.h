#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The round icon of a styled dialog; its kind is the dialog type. */
class DialogIconComponent : public juce::Component
{
public:
    explicit DialogIconComponent (int type);
    ~DialogIconComponent() override;

    void paint (juce::Graphics&) override;

    /** The colour the shapes of `type` are drawn in. */
    static juce::Colour iconColourFor (int type) noexcept;

    static constexpr juce::uint32 discColour = 0xFF1A1A1A;

private:
    const int dialogType;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DialogIconComponent)
};

/** Two diagonal strokes crossing at `centre`, each reaching `halfArm` along both axes. */
juce::Path makeDiagonalCross (juce::Point<float> centre, float halfArm);
