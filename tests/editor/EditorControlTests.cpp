/*
 * Checks, once per parameter, that the editor gives it exactly one control and keeps that control
 * and the parameter in step in both directions. The value-parameterised suites open a fresh editor
 * per parameter in SetUp and look up its knob or toggle. Host changes go through
 * setValueNotifyingHost, sometimes from another thread with the message loop pumped afterwards.
 * Control changes go through simulated mouse events, and a GestureCounter checks that each one
 * reaches the host as one begin/end pair. Plain fixture tests cover the band switch row, the
 * pop-up knob text, the hidden bandwidth knobs, the needle and the meters.
 */
#include "EditorFixture.h"
#include "editor/EmbeddedImages.h"

#include <thread>

using namespace sorvane;
using namespace sorvane::editor;
using namespace sorvane::test;

namespace
{
// Casts each index from 0 to kNumParameters - 1 to a Param, so it relies on the enum's values
// being contiguous from zero.
std::vector<Param> allParameters()
{
    std::vector<Param> all;
    for (size_t i = 0; i < kNumParameters; ++i)
        all.push_back ((Param) i);
    return all;
}

// Lists only the parameters that have a row in kKnobs, in table order, so the knob-only suite
// always finds a knob.
std::vector<Param> knobParameters()
{
    std::vector<Param> knobs;
    for (const auto& row : kKnobs)
        knobs.push_back (row.param);
    return knobs;
}

// Names each instance by the parameter's ID, so IDs must be unique and usable as gtest names.
std::string nameOf (const ::testing::TestParamInfo<Param>& info) { return spec (info.param).id; }

class EditorControlBinding : public EditorFixture,
                             public ::testing::WithParamInterface<Param>
{
protected:
    // Exactly one of knob and toggle is expected to be non-null after these lookups; the first
    // test checks that.
    void SetUp() override
    {
        editor = &host.open();
        knob = editor->getKnob (GetParam());
        toggle = editor->getToggle (GetParam());
    }

    void TearDown() override
    {
        // A released pop-up knob leaves its bubble removal pending: let it run.
        if (dynamic_cast<FadeinPopupSlider*> (knob) != nullptr)
        {
            // The editor is closed before the loop runs, then the wait lasts the removal delay
            // plus a 50 ms margin so the posted removal fires before the next case starts.
            host.close();
            pumpMessages (FadeinPopupSlider::removalDelayMs + 50);
        }
    }

    // Maps the normalised value into the parameter's own range, so it compares directly with a
    // slider's value.
    float valueOf (juce::RangedAudioParameter& p) const { return p.convertFrom0to1 (p.getValue()); }

    GuipluginAudioProcessorEditor* editor = nullptr;
    juce::Slider* knob = nullptr;
    juce::ToggleButton* toggle = nullptr;
};

// A separate suite type, so it can be instantiated over knob parameters only.
class EditorKnobBinding : public EditorControlBinding
{
};
} // namespace

TEST_P (EditorControlBinding, EveryParameterHasExactlyOneControl)
{
    // Comparing the two null tests with "not equal" acts as an exclusive or: it fails if both
    // controls or neither control exists.
    EXPECT_NE (knob == nullptr, toggle == nullptr);
    EXPECT_EQ (toggle != nullptr, spec (GetParam()).isBool);
}

TEST_P (EditorControlBinding, ControlShowsTheParameterAtOnceAndFollowsHostChanges)
{
    auto& p = param (GetParam());

    if (knob != nullptr)
    {
        EXPECT_FLOAT_EQ ((float) knob->getValue(), valueOf (p));
        EXPECT_FLOAT_EQ ((float) knob->getMinimum(), spec (GetParam()).start);
        EXPECT_FLOAT_EQ ((float) knob->getMaximum(), spec (GetParam()).end);

        // Covers both ends and one interior point; the 1e-4 tolerance absorbs float-to-double
        // rounding.
        for (auto normalised : { 0.0f, 0.3f, 1.0f })
        {
            p.setValueNotifyingHost (normalised);
            EXPECT_NEAR (knob->getValue(), valueOf (p), 1.0e-4) << normalised;
        }
    }
    else
    {
        EXPECT_EQ (toggle->getToggleState(), p.getValue() >= 0.5f);
        // The on, off, on sequence forces at least two real state changes, whatever the starting
        // value.
        for (auto normalised : { 1.0f, 0.0f, 1.0f })
        {
            p.setValueNotifyingHost (normalised);
            EXPECT_EQ (toggle->getToggleState(), normalised >= 0.5f);
        }
    }
}

TEST_P (EditorControlBinding, HostChangeFromAnotherThreadReachesTheControlOnTheMessageThread)
{
    auto& p = param (GetParam());
    // Picks the opposite side of 0.5 so a change is visible; a value of 0.2 gives a target of 1.
    const auto target = p.getValue() < 0.5f ? 1.0f : 0.0f;

    std::thread ([&p, target]
                 { p.setValueNotifyingHost (target); })
        .join();
    // The change comes from a non-message thread, so the update reaches the control
    // asynchronously; the 50 ms pump lets it arrive.
    pumpMessages (50);

    if (knob != nullptr)
        EXPECT_NEAR (knob->getValue(), valueOf (p), 1.0e-4);
    else
        EXPECT_EQ (toggle->getToggleState(), target >= 0.5f);
}

TEST_P (EditorControlBinding, ControlChangeReachesTheParameterInOneGesture)
{
    auto& p = param (GetParam());
    const auto index = p.getParameterIndex();
    // The GestureCounter arrays are indexed by processor index, so it must match the Param's enum
    // index.
    ASSERT_EQ (index, (int) sorvane::index (GetParam()));

    // A toggle starts on so the click turns it off; a knob starts at 0.25 so an upward or
    // rightward drag has room to raise it.
    p.setValueNotifyingHost (toggle != nullptr ? 1.0f : 0.25f);
    const auto before = p.getValue();
    // Made after the setup value, so only gestures from the control's own change are counted.
    GestureCounter gestures (*host.processor);

    if (knob != nullptr)
    {
        const auto horizontal = knob->getSliderStyle() == juce::Slider::RotaryHorizontalDrag;
        // Selectors drag 80 px right and the other knobs drag 80 px up (negative y), each along
        // its own drag direction.
        dragBy (*knob, horizontal ? 80.0f : 0.0f, horizontal ? 0.0f : -80.0f);
        EXPECT_GT (p.getValue(), before);
        EXPECT_NEAR (knob->getValue(), valueOf (p), 1.0e-4);
    }
    else
    {
        toggle->triggerClick();
        // Lets any asynchronously delivered change from the click land before the value is read.
        pumpMessages (20);
        EXPECT_EQ (p.getValue(), 0.0f);
        EXPECT_FALSE (toggle->getToggleState());
    }

    EXPECT_EQ (gestures.begins[(size_t) index], 1);
    EXPECT_EQ (gestures.ends[(size_t) index], 1);
    // Totals of one across all indices prove that no other parameter began or ended a gesture.
    EXPECT_EQ (gestures.totalBegins(), 1);
    EXPECT_EQ (gestures.totalEnds(), 1);
}

TEST_P (EditorKnobBinding, KnobsIgnoreDragsAcrossTheirDirection)
{
    auto& p = param (GetParam());
    p.setValueNotifyingHost (0.25f);
    const auto before = p.getValue();

    const auto horizontal = knob->getSliderStyle() == juce::Slider::RotaryHorizontalDrag;
    // Drags 80 px across the knob's axis, so the value must stay exactly where it was.
    dragBy (*knob, horizontal ? 0.0f : 80.0f, horizontal ? -80.0f : 0.0f);
    EXPECT_EQ (p.getValue(), before);
}

TEST_P (EditorKnobBinding, DoubleClickAndAltClickResetAKnobToItsDefault)
{
    auto& p = param (GetParam());
    const auto defaultValue = spec (GetParam()).defaultValue;
    const auto centre = knob->getLocalBounds().getCentre().toFloat();

    // Moves the value to the end farther from the default so a reset is observable; a normalised
    // default of 0.7 gives 0.
    p.setValueNotifyingHost (p.getDefaultValue() > 0.5f ? 0.0f : 1.0f);
    {
        GestureCounter gestures (*host.processor);
        knob->mouseDoubleClick (mouseAt (*knob, centre, centre, 2));
        EXPECT_NEAR (valueOf (p), defaultValue, 1.0e-3);
        // The reset must reach the host as a single gesture.
        EXPECT_EQ (gestures.totalBegins(), 1);
        EXPECT_EQ (gestures.totalEnds(), 1);
    }

    p.setValueNotifyingHost (p.getDefaultValue() > 0.5f ? 0.0f : 1.0f);
    // A left-button press with Alt held, sent as a down and an up.
    const auto alt = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier);
    knob->mouseDown (mouseAt (*knob, centre, centre, 1, alt));
    knob->mouseUp (mouseAt (*knob, centre, centre, 1, alt));
    EXPECT_NEAR (valueOf (p), defaultValue, 1.0e-3);
}

// The name generator shows parameter IDs in the test names.
INSTANTIATE_TEST_SUITE_P (AllParameters, EditorControlBinding, ::testing::ValuesIn (allParameters()), nameOf);
INSTANTIATE_TEST_SUITE_P (AllKnobs, EditorKnobBinding, ::testing::ValuesIn (knobParameters()), nameOf);

using EditorControls = EditorFixture;

TEST_F (EditorControls, BandSwitchRowIsBoundLeftToRight)
{
    auto& editor = host.open();
    // The x positions rise from left to right, and all six switches share y = 660.
    const std::pair<Param, int> row[] = { { Param::LPHPButton, 123 }, { Param::LFButton, 326 }, { Param::LMButton, 508 }, { Param::HMButton, 689 }, { Param::HFButton, 859 }, { Param::EXPButton, 1018 } };
    for (auto [p, x] : row)
    {
        auto* toggle = editor.getToggle (p);
        EXPECT_EQ (toggle->getX(), x) << spec (p).id;
        EXPECT_EQ (toggle->getY(), 660) << spec (p).id;

        param (p).setValueNotifyingHost (0.0f);
        EXPECT_FALSE (toggle->getToggleState()) << spec (p).id;
        param (p).setValueNotifyingHost (1.0f);
        EXPECT_TRUE (toggle->getToggleState()) << spec (p).id;
    }
}

TEST_F (EditorControls, PopupKnobTextIsTheParameterTextAndItsSuffix)
{
    auto& editor = host.open();
    for (const auto& row : kKnobs)
    {
        // Only pop-up knobs format text with the parameter text plus the row's suffix.
        if (row.kind != KnobKind::popup)
            continue;

        auto* knob = editor.getKnob (row.param);
        for (auto normalised : { 0.0f, 0.5f, 1.0f })
        {
            param (row.param).setValueNotifyingHost (normalised);
            EXPECT_EQ (knob->getTextFromValue (knob->getValue()),
                       param (row.param).getCurrentValueAsText() + row.nameOrSuffix)
                << spec (row.param).id;
        }
    }
}

TEST_F (EditorControls, HiddenBandwidthKnobsFollowTheirParameters)
{
    auto& editor = host.open();
    for (auto p : { Param::LMQKnob, Param::HMQKnob })
    {
        auto* knob = editor.getKnob (p);
        // The knob lies wholly outside the editor's visible area, yet it must still track its
        // parameter.
        EXPECT_FALSE (editor.getLocalBounds().intersects (knob->getBoundsInParent())) << spec (p).id;
        param (p).setValueNotifyingHost (0.8f);
        EXPECT_NEAR (knob->getValue(), param (p).convertFrom0to1 (0.8f), 1.0e-3) << spec (p).id;
    }
}

TEST_F (EditorControls, NeedleAndMetersShowTheProcessorsValues)
{
    auto& editor = host.open();
    // The needle has a film strip only when the embedded artwork decodes.
    EXPECT_EQ (editor.getNeedle().hasFilmStrip(), sorvane::loadEmbeddedImage (artwork::needleStrip).isValid());

    host.processor->needleValue = 0.5f;
    // The frame index comes from needleValue at the moment of the call: 0.5 gives frame 30 and 1.0
    // gives frame 59.
    EXPECT_EQ (editor.getNeedle().currentFrame(), 30);
    host.processor->needleValue = 1.0f;
    EXPECT_EQ (editor.getNeedle().currentFrame(), 59);

    auto& meterLeft = editor.getMeterLeft();
    auto& meterRight = editor.getMeterRight();
    host.processor->levelLeft.peak = 0.9f;
    host.processor->levelRight.peak = 0.1f;
    pumpMessages (100); // the meters' 16 ms timers decide
    // A 0.9 peak must light the left clip light, and 0.1 must leave the right one dark.
    EXPECT_TRUE (meterLeft.isClipLightShown());
    EXPECT_FALSE (meterRight.isClipLightShown());
}
