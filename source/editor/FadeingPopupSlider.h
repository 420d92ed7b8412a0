#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A rotary knob that shows its value in a bubble beside it while pressed:
    the bubble fades in on press and fades out on release. */
class FadeinPopupSlider : public juce::Slider
{
public:
    /** The value bubble; it sits on the slider's top-level component while shown. */
    class NumberPopup : public juce::BubbleComponent,
                        public juce::Slider::Listener
    {
    public:
        explicit NumberPopup (juce::Slider& ownerSlider);
        ~NumberPopup() override;

        void getContentSize (int& width, int& height) override;
        void paintContent (juce::Graphics&, int width, int height) override;
        void sliderValueChanged (juce::Slider*) override;

        juce::ComponentAnimator& getAnimator() noexcept { return animator; }

        static constexpr int contentWidth = 69;
        static constexpr int contentHeight = 25;

    private:
        juce::ComponentAnimator animator;
        juce::Slider& owner;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NumberPopup)
    };

    FadeinPopupSlider();
    ~FadeinPopupSlider() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    NumberPopup& getPopup() noexcept { return popup; }

    static constexpr int fadeMs = 200;
    static constexpr int removalDelayMs = 200;

private:
    NumberPopup popup { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FadeinPopupSlider)
};
