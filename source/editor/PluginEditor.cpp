/*
 * Builds the plug-in window from the layout tables: one control per row of kKnobs and kToggles,
 * each tied to its parameter through attachments in the orders of kButtonAttachmentOrder and
 * kSliderAttachmentOrder. Every child keeps fixed design-space bounds and is scaled by one
 * transform, with the factor taken from the window width. The constructor must build the controls
 * before attaching them, and set the settings storage before reading the saved size. The
 * destructor works in the other direction: it drops the attachments, saves the size and detaches
 * the looks before members are destroyed.
 */
#include "PluginEditor.h"

#include "AboutBox.h"
#include "EditorSettings.h"
#include "EmbeddedImages.h"

using namespace sorvane::editor;

namespace
{
// Linear search of a layout table for the row bound to a parameter; returns the first matching
// index, or -1 when no row has it.
template <std::size_t N, typename Row>
constexpr int rowOf (const std::array<Row, N>& table, sorvane::Param param) noexcept
{
    for (std::size_t i = 0; i < N; ++i)
        if (table[i].param == param)
            return (int) i;

    return -1;
}

// Bounds are set in unscaled design coordinates and the transform shrinks or grows them. A 100 x
// 40 rectangle at scale 0.8 shows as 80 x 32 pixels, placed at 0.8 times its design position.
void place (juce::Component& child, const DesignRect& r, float scale)
{
    child.setBounds (r.x, r.y, r.width, r.height);
    child.setTransform (juce::AffineTransform::scale (scale));
}

const char* parameterId (sorvane::Param param) noexcept
{
    return sorvane::spec (param).id;
}
} // namespace

GuipluginAudioProcessorEditor::GuipluginAudioProcessorEditor (GuipluginAudioProcessor& p)
    : AudioProcessorEditor (p),
      audioProcessor (p),
      backgroundImage (sorvane::loadEmbeddedImage (sorvane::artwork::backgroundImage)),
      needle (p.needleValue, 1.0f),
      meterLeft (p.levelLeft),
      meterRight (p.levelRight)
{
    // Toggles are made here, named by their parameter id, because buildToggles and attachControls
    // dereference every slot of toggles.
    for (std::size_t i = 0; i < kToggles.size(); ++i)
        toggles[i] = std::make_unique<Retrotogglebutton> (parameterId (kToggles[i].param));

    // Tips appear after the pointer rests for one second.
    tooltipWindow.setMillisecondsBeforeTipAppears (1000);
    tooltipWindow.setLookAndFeel (&tooltipLook);

    infoButton.setLookAndFeel (&infoLook);
    infoButton.setTooltip ("Info");
    infoButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // Captures this; the destructor clears it before anything else is torn down.
    infoButton.onClick = [this]
    { showAboutDialog (this); };
    addAndMakeVisible (infoButton);

    // Needs the processor's preset manager to exist when the editor is built.
    presetBrowser = std::make_unique<PresetBrowserArea> (*audioProcessor.presetManager, *this);
    addAndMakeVisible (*presetBrowser);

    // The order matters: attachControls dereferences the knobs and toggles made by the two build
    // steps before it.
    buildKnobs();
    buildDisplays();
    buildToggles();
    attachControls();
    buildLabels();

    // Must come before loadSizeRatio, which reads from these properties.
    editorProperties.setStorageParameters (settingsOptions());

    getConstrainer()->setFixedAspectRatio (kAspectRatio);
    getConstrainer()->setSizeLimits (kMinWidth, kMinHeight, kMaxWidth, kMaxHeight);
    setResizable (true, true);

    // With a ratio of 0.8 and a 1250 x 1102 design, the window opens at 1000 x 881, because the
    // cast drops the fraction. setSize then leads to resized(), which places every child.
    const auto ratio = loadSizeRatio (editorProperties);
    setSize ((int) (kDesignWidth * ratio), (int) (kDesignHeight * ratio));
}

GuipluginAudioProcessorEditor::~GuipluginAudioProcessorEditor()
{
    // Dropped first so a click cannot reach showAboutDialog while the editor is being torn down.
    infoButton.onClick = nullptr;

    // Attachments go before the controls they drive, so no attachment is left referring to a
    // destroyed control.
    releaseAttachments();
    presetBrowser.reset();

    // Saves the final width so the next editor opens at the same size.
    storeSizeRatio (editorProperties, getWidth());

    tooltipWindow.setLookAndFeel (nullptr);
    infoButton.setLookAndFeel (nullptr);

    // Slots that hold no knob are skipped.
    for (auto& knob : knobs)
        if (knob != nullptr)
            knob->setLookAndFeel (nullptr);
}

void GuipluginAudioProcessorEditor::buildKnobs()
{
    for (std::size_t i = 0; i < kKnobs.size(); ++i)
    {
        const auto& row = kKnobs[i];

        // Pop-up knobs take the row's text as a value suffix. Other knobs take it as the component
        // name and show no text box.
        if (row.kind == KnobKind::popup)
        {
            auto knob = std::make_unique<FadeinPopupSlider>();
            addAndMakeVisible (*knob);
            knob->setLookAndFeel (&lookFor (row.look));
            knob->setTextValueSuffix (row.nameOrSuffix);
            knobs[i] = std::move (knob);
        }
        else
        {
            auto knob = std::make_unique<juce::Slider> (row.nameOrSuffix);
            addAndMakeVisible (*knob);
            // Selector knobs are dragged sideways and all other rotary knobs vertically.
            knob->setSliderStyle (row.kind == KnobKind::selector ? juce::Slider::RotaryHorizontalDrag
                                                                 : juce::Slider::RotaryVerticalDrag);
            knob->setTextBoxStyle (juce::Slider::NoTextBox, false, 150, 100);
            knob->setLookAndFeel (&lookFor (row.look));
            knobs[i] = std::move (knob);
        }

        // Set after either branch, since both store into knobs[i].
        knobs[i]->setTooltip (row.tooltip);
    }
}

void GuipluginAudioProcessorEditor::buildDisplays()
{
    // The film strip is used only when the embedded image loads. The frame count comes from the
    // same artwork entry.
    if (auto strip = sorvane::loadEmbeddedImage (sorvane::artwork::needleStrip); strip.isValid())
        needle.setFilmStrip (strip, (std::size_t) sorvane::artwork::needleStrip.frames);

    addAndMakeVisible (needle);
    addAndMakeVisible (meterLeft);
    addAndMakeVisible (meterRight);
}

void GuipluginAudioProcessorEditor::buildToggles()
{
    for (std::size_t i = 0; i < kToggles.size(); ++i)
    {
        toggles[i]->setTooltip (kToggles[i].tooltip);

        // An image that fails to load leaves the toggle without an image, so it draws nothing.
        if (auto image = sorvane::loadEmbeddedImage (*kToggles[i].image); image.isValid())
            toggles[i]->image = image;

        addAndMakeVisible (*toggles[i]);
    }
}

void GuipluginAudioProcessorEditor::attachControls()
{
    auto& parameters = *audioProcessor.valueTreeState;

    // Slot i of buttonAttachments pairs with entry i of the order table. Each listed parameter is
    // looked up in kToggles to find its button.
    for (std::size_t i = 0; i < kButtonAttachmentOrder.size(); ++i)
    {
        const auto param = kButtonAttachmentOrder[i];
        buttonAttachments[i] = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
            parameters, parameterId (param), *toggles[(std::size_t) rowOf (kToggles, param)]);
    }

    for (std::size_t i = 0; i < kSliderAttachmentOrder.size(); ++i)
    {
        const auto param = kSliderAttachmentOrder[i];
        // A knob slot that holds nothing gets no attachment, and its sliderAttachments entry stays
        // empty.
        if (auto& knob = knobs[(std::size_t) rowOf (kKnobs, param)])
            sliderAttachments[i] = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
                parameters, parameterId (param), *knob);
    }
}

// Called from the destructor so the controls stop syncing with the parameters before they go away.
void GuipluginAudioProcessorEditor::releaseAttachments()
{
    for (auto& attachment : buttonAttachments)
        attachment.reset();

    for (auto& attachment : sliderAttachments)
        attachment.reset();
}

void GuipluginAudioProcessorEditor::buildLabels()
{
    // The three labels share font, centring and white text, and differ only in their one letter.
    const std::array<std::pair<juce::Label*, const char*>, 3> labels { { { &inputLabel, "I" },
                                                                         { &outputLabel, "O" },
                                                                         { &mixLabel, "M" } } };
    for (auto [label, text] : labels)
    {
        label->setText (text, juce::dontSendNotification);
        label->setFont (getLabelFont());
        label->setJustificationType (juce::Justification::centred);
        label->setColour (juce::Label::textColourId, juce::Colours::white);
        addAndMakeVisible (*label);
    }
}

juce::Font GuipluginAudioProcessorEditor::getLabelFont()
{
    // The default typeface at 22 pixels, bold, with 0.06 extra kerning.
    juce::Font font (juce::Font::getDefaultTypefaceForFont (juce::Font()));
    font.setHeight (22.0f);
    font.setStyleFlags (juce::Font::bold);
    font.setExtraKerningFactor (0.06f);
    return font;
}

juce::LookAndFeel& GuipluginAudioProcessorEditor::lookFor (KnobLook look) noexcept
{
    // Maps each KnobLook value to the matching member look.
    switch (look)
    {
        case KnobLook::A: return lookA;
        case KnobLook::B: return lookB;
        case KnobLook::C: return lookC;
        case KnobLook::D: return lookD;
        case KnobLook::E: return lookE;
        case KnobLook::F: return lookF;
        case KnobLook::Kn: return lookKn;
        case KnobLook::BI: return lookBI;
    }

    // A value outside the switch asserts in debug builds and falls back to lookA.
    jassertfalse;
    return lookA;
}

juce::Slider* GuipluginAudioProcessorEditor::getKnob (sorvane::Param param) const noexcept
{
    // Returns null for a parameter with no knob row. The pointer stays owned by the editor.
    const auto row = rowOf (kKnobs, param);
    return row < 0 ? nullptr : knobs[(std::size_t) row].get();
}

juce::ToggleButton* GuipluginAudioProcessorEditor::getToggle (sorvane::Param param) const noexcept
{
    // Same lookup as getKnob, but against the toggle table.
    const auto row = rowOf (kToggles, param);
    return row < 0 ? nullptr : toggles[(std::size_t) row].get();
}

void GuipluginAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0x00000000));

    if (backgroundImage.isValid())
    {
        g.setOpacity (1.0f);
        // The source rectangle is the full design size, so the artwork is read at design pixels
        // and stretched to the window.
        g.drawImage (backgroundImage, 0, 0, getWidth(), getHeight(), 0, 0, kDesignWidth, kDesignHeight, false);
    }
    else
    {
        // Without artwork the whole window is black.
        g.fillAll (juce::Colours::black);
    }
}

void GuipluginAudioProcessorEditor::resized()
{
    // The scale comes from the width alone, and the fixed aspect ratio keeps the height in step. A
    // 1000-pixel-wide window gives 1000 / 1250 = 0.8.
    const auto scale = (float) getWidth() / (float) kDesignWidth;
    // Storing on every resize keeps the saved size current even if the destructor's save is never
    // reached.
    storeSizeRatio (editorProperties, getWidth());

    place (infoButton, kInfoButtonBounds, scale);

    // The preset browser places its own parts from the same scale.
    if (presetBrowser != nullptr)
        presetBrowser->placeInDesignSpace (scale);

    for (std::size_t i = 0; i < kKnobs.size(); ++i)
        if (knobs[i] != nullptr)
            place (*knobs[i], kKnobs[i].bounds, scale);

    place (needle, kNeedleBounds, scale);
    place (meterLeft, kMeterLeftBounds, scale);
    place (meterRight, kMeterRightBounds, scale);

    // Each toggle takes the bounds of its row in kToggles.
    for (std::size_t i = 0; i < kToggles.size(); ++i)
        place (*toggles[i], kToggles[i].bounds, scale);

    place (inputLabel, kInputLabelBounds, scale);
    place (outputLabel, kOutputLabelBounds, scale);
    place (mixLabel, kMixLabelBounds, scale);
}
