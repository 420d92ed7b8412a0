#pragma once

#include "../engine/PluginProcessor.h"
#include "presets/PresetBrowserArea.h"
#include "EditorLayout.h"
#include "FadeingPopupSlider.h"
#include "FilmStripComponent.h"
#include "FilmStripLookAndFeels.h"
#include "MeterComponent.h"
#include "ModernTooltipLookAndFeel.h"
#include "Retrotogglebutton.h"
#include "WebsiteButtonLookAndFeel.h"

#include <array>
#include <memory>

/**
    The plug-in window. Every child has a fixed rectangle in one 1250 x 1102
    design space and the whole content is scaled to the window's width by one
    transform per child. The scale is kept in a small settings file, so the
    next window opens at the same size.

    Members are declared in an order that matters: each look-and-feel before
    the controls that use it (so it outlives them), and the settings last (so
    they are saved first).
*/
class GuipluginAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit GuipluginAudioProcessorEditor (GuipluginAudioProcessor&);
    ~GuipluginAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** The font of the "I", "O" and "M" labels. */
    static juce::Font getLabelFont();

    /** The knob or toggle bound to a parameter; null when the parameter has
        no control of that kind. */
    juce::Slider* getKnob (sorvane::Param) const noexcept;
    juce::ToggleButton* getToggle (sorvane::Param) const noexcept;

    juce::Button& getInfoButton() noexcept { return infoButton; }
    FilmStripComponent& getNeedle() noexcept { return needle; }
    MeterComponent& getMeterLeft() noexcept { return meterLeft; }
    MeterComponent& getMeterRight() noexcept { return meterRight; }
    /** "I", "O" and "M", over the input trim, output trim and mix knobs. */
    std::array<juce::Label*, 3> getLabels() noexcept { return { &inputLabel, &outputLabel, &mixLabel }; }
    /** The preset browser and its four buttons. */
    PresetBrowserArea* getPresetArea() const noexcept { return presetBrowser.get(); }

private:
    juce::LookAndFeel& lookFor (sorvane::editor::KnobLook) noexcept;

    void buildKnobs();
    void buildDisplays();
    void buildToggles();
    void attachControls();
    void buildLabels();
    void releaseAttachments();

    GuipluginAudioProcessor& audioProcessor;
    juce::Image backgroundImage;

    /** The preset browser and its four buttons. */
    std::unique_ptr<PresetBrowserArea> presetBrowser;

    CustomLookAndFeelBI lookBI;
    CustomLookAndFeelKn lookKn;
    CustomLookAndFeelA lookA;
    CustomLookAndFeelB lookB;
    CustomLookAndFeelC lookC;
    CustomLookAndFeelD lookD;
    CustomLookAndFeelE lookE;
    CustomLookAndFeelF lookF;
    ModernTooltipLookAndFeel tooltipLook;

    juce::TooltipWindow tooltipWindow { nullptr };

    juce::Label inputLabel, outputLabel, mixLabel;

    juce::TextButton infoButton;
    WebsiteButtonLookAndFeel infoLook;

    // One per row of sorvane::editor::kToggles, in its order.
    std::array<std::unique_ptr<Retrotogglebutton>, sorvane::editor::kToggles.size()> toggles;

    // One per row of sorvane::editor::kKnobs, in its order; pop-up knobs are FadeinPopupSliders.
    std::array<std::unique_ptr<juce::Slider>, sorvane::editor::kKnobs.size()> knobs;

    // In the orders of kButtonAttachmentOrder and kSliderAttachmentOrder.
    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>, sorvane::editor::kButtonAttachmentOrder.size()> buttonAttachments;
    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>, sorvane::editor::kSliderAttachmentOrder.size()> sliderAttachments;

    FilmStripComponent needle;
    MeterComponent meterLeft, meterRight;

    juce::ApplicationProperties editorProperties;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GuipluginAudioProcessorEditor)
};
