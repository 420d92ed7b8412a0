/*
 * Checks the editor's window: layout at stored size ratios, stacking order, labels, tooltips, knob
 * kinds and looks, hit testing, and the size saved to the settings file. Every laid-out child
 * keeps its design rectangle as its bounds and is scaled by one shared transform derived from the
 * window width. The corner resizer stays untransformed on top, and its constrainer keeps the
 * design aspect ratio within the width limits. Stored ratios are read when the editor opens and
 * written back when it closes, or three seconds after a resize. Unusable values fall back through
 * usableSizeRatio.
 */
#include "EditorFixture.h"

#include <cmath>
#include <limits>

using namespace sorvane;
using namespace sorvane::editor;
using namespace sorvane::test;

namespace
{
juce::Rectangle<int> rectOf (const DesignRect& r) { return { r.x, r.y, r.width, r.height }; }

/** Every child the editor lays out, with its design rectangle, in stacking order. */
std::vector<std::pair<juce::Component*, DesignRect>> laidOutChildren (GuipluginAudioProcessorEditor& editor)
{
    // Order matters: the stacking test compares this list against getChildren(), so it follows the
    // order in which the editor adds children.
    std::vector<std::pair<juce::Component*, DesignRect>> expected;
    expected.emplace_back (&editor.getInfoButton(), kInfoButtonBounds);

    for (const auto& row : kKnobs)
        expected.emplace_back (editor.getKnob (row.param), row.bounds);

    expected.emplace_back (&editor.getNeedle(), kNeedleBounds);
    expected.emplace_back (&editor.getMeterLeft(), kMeterLeftBounds);
    expected.emplace_back (&editor.getMeterRight(), kMeterRightBounds);

    for (const auto& row : kToggles)
        expected.emplace_back (editor.getToggle (row.param), row.bounds);

    // The labels are expected in the order input, output, mix.
    const auto labels = editor.getLabels();
    expected.emplace_back (labels[0], kInputLabelBounds);
    expected.emplace_back (labels[1], kOutputLabelBounds);
    expected.emplace_back (labels[2], kMixLabelBounds);

    return expected;
}

class EditorScale : public EditorFixture,
                    public ::testing::WithParamInterface<double>
{
};
} // namespace

using EditorWindow = EditorFixture;

TEST_P (EditorScale, EveryChildStandsAtItsDesignRectangleScaledByOneTransform)
{
    const auto ratio = GetParam();
    settings.storeRatioText (juce::String (ratio));
    auto& editor = host.open();

    // The window size truncates: 0.55 gives 1250 * 0.55 = 687.5, so 687, and 1102 * 0.55 = 606.1,
    // so 606.
    const auto width = (int) (kDesignWidth * ratio);
    EXPECT_EQ (editor.getWidth(), width);
    EXPECT_EQ (editor.getHeight(), (int) (kDesignHeight * ratio));

    // Built from the truncated width rather than the ratio, so 0.25 gives 312 / 1250 = 0.2496.
    const auto scale = juce::AffineTransform::scale ((float) width / (float) kDesignWidth);
    for (const auto& [child, design] : laidOutChildren (editor))
    {
        ASSERT_NE (child, nullptr);
        SCOPED_TRACE (child->getName() + " " + rectOf (design).toString());
        // Bounds stay in design coordinates; only the transform carries the scale.
        EXPECT_EQ (child->getBounds(), rectOf (design));
        EXPECT_EQ (child->getTransform(), scale);
        EXPECT_TRUE (child->isVisible());
    }
}

INSTANTIATE_TEST_SUITE_P (Ratios, EditorScale, ::testing::Values (0.25, 0.55, 1.0));

TEST_F (EditorWindow, ChildrenAreStackedInBuildOrderWithTheResizerOnTop)
{
    auto& editor = host.open();
    std::vector<juce::Component*> expected;
    for (const auto& laidOut : laidOutChildren (editor))
        expected.push_back (laidOut.first);

    if (auto* presetArea = editor.getPresetArea())
        expected.insert (expected.begin() + 1, presetArea); // right above the Info button

    const auto& children = editor.getChildren();
    // Exactly one child beyond the laid-out ones is allowed, and it must be last.
    ASSERT_EQ ((size_t) children.size(), expected.size() + 1); // + the corner resizer
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ (children[(int) i], expected[i]) << "child " << i;

    const char* texts[] = { "I", "O", "M" };
    for (int i = 0; i < 3; ++i)
    {
        auto* label = editor.getLabels()[(size_t) i];
        EXPECT_EQ (label->getText(), texts[i]);
        EXPECT_EQ (label->findColour (juce::Label::textColourId), juce::Colours::white);
        EXPECT_EQ (label->getJustificationType(), juce::Justification::centred);
        EXPECT_EQ (label->getFont(), GuipluginAudioProcessorEditor::getLabelFont());
    }

    auto* resizer = dynamic_cast<juce::ResizableCornerComponent*> (children.getLast());
    ASSERT_NE (resizer, nullptr);
    EXPECT_TRUE (resizer->isAlwaysOnTop());
    EXPECT_TRUE (resizer->getTransform().isIdentity());
    // An 18 x 18 square at the bottom-right corner, in window pixels, since it has no transform.
    EXPECT_EQ (resizer->getBounds(), editor.getLocalBounds().removeFromBottom (18).removeFromRight (18));
}

TEST_F (EditorWindow, LabelFontIsTheBoldDefaultTypefaceAt22)
{
    const auto font = GuipluginAudioProcessorEditor::getLabelFont();
    EXPECT_FLOAT_EQ (font.getHeight(), 22.0f);
    EXPECT_TRUE (font.isBold());
    // The font also carries an extra kerning factor of 0.06.
    EXPECT_FLOAT_EQ (font.getExtraKerningFactor(), 0.06f);
}

TEST_F (EditorWindow, PressOnATrimKnobCentreLandsOnItsLabelAndItsRingOnTheKnob)
{
    auto& editor = host.open();
    editor.setVisible (true); // as the host shows it
    for (auto p : { Param::intrimKnob, Param::outtrimKnob, Param::drymixKnob })
    {
        auto* knob = editor.getKnob (p);
        const auto centre = editor.getLocalPoint (knob, knob->getLocalBounds().getCentre());
        // At the knob's centre the hit lands on the label drawn over it, not on the knob.
        auto* hit = editor.getComponentAt (centre);
        ASSERT_NE (dynamic_cast<juce::Label*> (hit), nullptr) << spec (p).id;

        // The point (3, 25) is on the knob's outer ring, outside the label, so that press reaches
        // the knob.
        const auto ring = editor.getLocalPoint (knob, juce::Point<int> (3, 25));
        EXPECT_EQ (editor.getComponentAt (ring), knob) << spec (p).id;
    }
}

TEST_F (EditorWindow, TooltipsAreThoseOfTheTablesAndTheInfoButton)
{
    auto& editor = host.open();
    EXPECT_EQ (editor.getInfoButton().getTooltip(), "Info");

    for (const auto& row : kKnobs)
        EXPECT_EQ (editor.getKnob (row.param)->getTooltip(), juce::String (row.tooltip)) << spec (row.param).id;
    for (const auto& row : kToggles)
        EXPECT_EQ (editor.getToggle (row.param)->getTooltip(), juce::String (row.tooltip)) << spec (row.param).id;

    // Two literals written out by hand guard the table itself: the LF gain tooltip, and an empty
    // tooltip for the hidden LMQ knob.
    EXPECT_EQ (editor.getKnob (Param::LFKnob)->getTooltip(), "Low Shelf Gain +/- ");
    EXPECT_TRUE (editor.getKnob (Param::LMQKnob)->getTooltip().isEmpty());
}

TEST_F (EditorWindow, KnobsHaveTheirKindNameSuffixAndDragMode)
{
    auto& editor = host.open();
    for (const auto& row : kKnobs)
    {
        auto* knob = editor.getKnob (row.param);
        SCOPED_TRACE (spec (row.param).id);
        const auto isPopup = dynamic_cast<FadeinPopupSlider*> (knob) != nullptr;
        EXPECT_EQ (isPopup, row.kind == KnobKind::popup);
        // Selector knobs drag horizontally and all other knobs drag vertically.
        EXPECT_EQ (knob->getSliderStyle(), row.kind == KnobKind::selector ? juce::Slider::RotaryHorizontalDrag
                                                                          : juce::Slider::RotaryVerticalDrag);
        EXPECT_EQ (knob->getTextBoxPosition(), juce::Slider::NoTextBox);
        // A pop-up knob keeps the row's text as its value suffix; any other knob uses it as its
        // component name.
        EXPECT_EQ (isPopup ? knob->getTextValueSuffix() : knob->getName(), juce::String (row.nameOrSuffix));
    }
    // This knob's name differs in case from its Param name.
    EXPECT_EQ (editor.getKnob (Param::outPKnob)->getName(), "outpKnob");
}

TEST_F (EditorWindow, OpensAt687By606WithoutSettingsThenAt687By605)
{
    EXPECT_FALSE (settings.file().exists());
    auto& first = host.open();
    EXPECT_EQ (first.getWidth(), 687);
    EXPECT_EQ (first.getHeight(), 606);
    host.close();

    // Closing saves 687 / 1250 computed in float, which reads back as 0.5496000051498413.
    EXPECT_EQ ((double) settings.storedRatio(), (double) (687.0f / 1250.0f));
    EXPECT_DOUBLE_EQ ((double) settings.storedRatio(), 0.5496000051498413);

    auto& second = host.open();
    EXPECT_EQ (second.getWidth(), 687);
    // Reopening gives 1102 * 0.5496 = 605.66, which truncates to 605, one pixel less than the
    // first open.
    EXPECT_EQ (second.getHeight(), 605);
}

TEST_F (EditorWindow, ResizerLimitsKeepTheAspectRatioAndRefuseWidthsOutsideThem)
{
    auto& editor = host.open();
    auto* constrainer = editor.getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    // The constrainer holds the design's width-to-height ratio.
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 1250.0 / 1102.0);

    struct Case
    {
        int requestedWidth;
        int width, height;
    };
    // Each case is a requested width, then the expected size: 625 gives 625 * 1102 / 1250 = 551;
    // 2000 clamps to 1250; 100 clamps up to the minimum of 312 x 275.
    for (auto c : { Case { 625, 625, 551 }, Case { 1250, 1250, 1102 }, Case { 312, 312, 275 },
                    Case { 2000, 1250, 1102 }, Case { 100, 312, 275 } })
    {
        // Resizing as if dragging the right edge lets the width drive the height.
        constrainer->setBoundsForComponent (&editor, { 0, 0, c.requestedWidth, editor.getHeight() },
                                            false, false, false, true);
        EXPECT_EQ (editor.getWidth(), c.width) << c.requestedWidth;
        EXPECT_EQ (editor.getHeight(), c.height) << c.requestedWidth;
    }

    constrainer->setBoundsForComponent (&editor, { 0, 0, 625, 551 }, false, false, false, true);
    EXPECT_EQ (editor.getInfoButton().getTransform(), juce::AffineTransform::scale (0.5f));
    // At scale 0.5 the design rectangle (36, 17, 65, 65) spans x 18 to 50.5 and y 8.5 to 41, so
    // its smallest integer container is (18, 8, 33, 33).
    EXPECT_EQ (editor.getInfoButton().getBoundsInParent(), juce::Rectangle<int> (18, 8, 33, 33));
}

TEST_F (EditorWindow, ClosingRightAfterAResizeStillSavesTheNewScale)
{
    auto& editor = host.open();
    editor.setSize (625, 551);
    host.close();

    // Closing saves the ratio at once, without waiting for the save delay.
    EXPECT_DOUBLE_EQ ((double) settings.storedRatio(), 0.5);

    auto& next = host.open();
    EXPECT_EQ (next.getWidth(), 625);
    EXPECT_EQ (next.getHeight(), 551);
}

TEST_F (EditorWindow, ANewScaleIsSavedThreeSecondsAfterTheResizeWhileTheWindowStaysOpen)
{
    auto& editor = host.open();
    // 3300 ms outlasts the 3000 ms save delay, so the opening size is already on disk before the
    // resize.
    pumpMessages (3300); // the opening size is saved first
    editor.setSize (625, 551);
    EXPECT_NE ((double) settings.storedRatio(), 0.5);
    pumpMessages (3300);
    // Only after another full delay does the resized ratio, 625 / 1250 = 0.5, reach the file.
    EXPECT_DOUBLE_EQ ((double) settings.storedRatio(), 0.5);
}

TEST_F (EditorWindow, StoredRatioRoundTripsThroughTheSettingsFile)
{
    for (auto ratio : { 0.3, 0.5, 0.8, 1.0 })
    {
        settings.storeRatioText (juce::String (ratio));
        auto& editor = host.open();
        const auto width = (int) (kDesignWidth * ratio);
        EXPECT_EQ (editor.getWidth(), width) << ratio;
        host.close();
        // What is written back is the truncated width over 1250, computed in float; 0.8 gives 1000
        // px and so 0.8.
        EXPECT_DOUBLE_EQ ((double) settings.storedRatio(), (double) ((float) width / 1250.0f)) << ratio;
    }
}

// A stored ratio that is not a number, not positive or beyond the limits
// would size the window invisible, undefined or larger than allowed.
TEST_F (EditorWindow, UnusableStoredRatiosOpenAtASaneSize)
{
    struct Case
    {
        const char* stored;
        int width, height;
    };
    // Non-numbers, non-positive values and infinity fall back to 687 x 606; 9 clamps to full size;
    // 0.1 rises to the minimum of 312 x 275.
    for (auto c : { Case { "nan", 687, 606 }, Case { "0", 687, 606 }, Case { "-1", 687, 606 },
                    Case { "9", 1250, 1102 }, Case { "inf", 687, 606 }, Case { "garbage", 687, 606 },
                    Case { "0.1", 312, 275 } })
    {
        settings.storeRatioText (c.stored);
        auto& editor = host.open();
        EXPECT_EQ (editor.getWidth(), c.width) << c.stored;
        EXPECT_EQ (editor.getHeight(), c.height) << c.stored;
        host.close();

        const auto stored = (double) settings.storedRatio();
        // Whatever was read, the value saved on close must be finite and lie in (0, 1].
        EXPECT_TRUE (std::isfinite (stored) && stored > 0.0 && stored <= 1.0) << c.stored;
    }
}

TEST (EditorSettingsRules, UsableRatioTable)
{
    constexpr auto nan = std::numeric_limits<double>::quiet_NaN();
    constexpr auto inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        double stored, usable;
    };
    // The expected results of usableSizeRatio: unusable values give 0.55, large values clamp to
    // 1.0, and small values rise to 312 / 1250.
    for (auto c : { Case { nan, 0.55 }, Case { inf, 0.55 }, Case { -inf, 0.55 }, Case { 0.0, 0.55 },
                    Case { -1.0, 0.55 }, Case { 9.0, 1.0 }, Case { 1.0, 1.0 }, Case { 0.55, 0.55 },
                    Case { 0.1, 312.0 / 1250.0 }, Case { 0.5496000051498413, 0.5496000051498413 } })
        EXPECT_EQ (usableSizeRatio (c.stored), c.usable) << c.stored;

    // Even a tiny ratio must size the window to the minimum width and height exactly, with no
    // rounding below them.
    EXPECT_EQ ((int) (kDesignWidth * usableSizeRatio (0.01)), kMinWidth);
    EXPECT_EQ ((int) (kDesignHeight * usableSizeRatio (0.01)), kMinHeight);
}

TEST_F (EditorWindow, SettingsOptionsAreTheSharedXmlFileSavedAfterThreeSeconds)
{
    const auto options = settingsOptions();
    EXPECT_EQ (options.applicationName, "Sorvane");
    EXPECT_EQ (options.filenameSuffix, "settings");
    EXPECT_EQ (options.osxLibrarySubFolder, "Application Support");
    EXPECT_TRUE (options.commonToAllUsers);
    EXPECT_FALSE (options.ignoreCaseOfKeyNames);
    EXPECT_FALSE (options.doNotSave);
    EXPECT_EQ (options.millisecondsBeforeSaving, 3000);
    EXPECT_EQ (options.storageFormat, juce::PropertiesFile::storeAsXML);
    EXPECT_EQ (options.processLock, nullptr);

    // The test folder stands in for the platform's settings folder.
    EXPECT_EQ (options.getDefaultFile(), settings.file());
    // With the variable cleared, the options name no folder; the fixture's destructor clears it
    // again.
    unsetenv (kSettingsFolderVariable);
    EXPECT_TRUE (settingsOptions().folderName.isEmpty());
}

TEST_F (EditorWindow, EveryControlHasTheLookOfItsRow)
{
    auto& editor = host.open();
    // Maps each KnobLook to its look-and-feel class; any value the switch does not list returns
    // false.
    auto lookMatches = [] (juce::LookAndFeel& look, KnobLook kind) -> bool
    {
        switch (kind)
        {
            case KnobLook::A: return dynamic_cast<CustomLookAndFeelA*> (&look) != nullptr;
            case KnobLook::B: return dynamic_cast<CustomLookAndFeelB*> (&look) != nullptr;
            case KnobLook::C: return dynamic_cast<CustomLookAndFeelC*> (&look) != nullptr;
            case KnobLook::D: return dynamic_cast<CustomLookAndFeelD*> (&look) != nullptr;
            case KnobLook::E: return dynamic_cast<CustomLookAndFeelE*> (&look) != nullptr;
            case KnobLook::F: return dynamic_cast<CustomLookAndFeelF*> (&look) != nullptr;
            case KnobLook::Kn: return dynamic_cast<CustomLookAndFeelKn*> (&look) != nullptr;
            case KnobLook::BI: return dynamic_cast<CustomLookAndFeelBI*> (&look) != nullptr;
        }
        return false;
    };

    for (const auto& row : kKnobs)
        EXPECT_TRUE (lookMatches (editor.getKnob (row.param)->getLookAndFeel(), row.look)) << spec (row.param).id;

    EXPECT_NE (dynamic_cast<WebsiteButtonLookAndFeel*> (&editor.getInfoButton().getLookAndFeel()), nullptr);

    // The same strip object serves every knob of a look: one instance per look.
    EXPECT_EQ (&editor.getKnob (Param::driveKnob)->getLookAndFeel(), &editor.getKnob (Param::outPKnob)->getLookAndFeel());
}

// Spot checks written out by hand, so a slip in the layout table cannot hide
// behind tests that read the same table.
TEST_F (EditorWindow, ControlsStandWhereTheArtworkHasThem)
{
    // A ratio of 1 makes the scale 1, so bounds in the parent equal design coordinates and match
    // the artwork's pixels.
    settings.storeRatioText ("1");
    auto& editor = host.open();

    struct Case
    {
        Param p;
        juce::Rectangle<int> bounds;
    };
    // Hand-written knob rectangles; HMQ lies beyond the design width, so it is one of the hidden
    // knobs.
    for (auto c : { Case { Param::driveKnob, { 237, 215, 194, 214 } }, Case { Param::driveTypeKnob, { 470, 497, 324, 109 } },
                    Case { Param::LMKnob, { 480, 895, 105, 103 } }, Case { Param::drymixKnob, { 1055, 28, 50, 50 } },
                    Case { Param::hpKnob, { 82, 718, 127, 122 } }, Case { Param::HMQKnob, { 1470, 683, 119, 114 } } })
        EXPECT_EQ (editor.getKnob (c.p)->getBoundsInParent(), c.bounds) << spec (c.p).id;

    for (auto c : { Case { Param::powerButton, { 58, 180, 139, 139 } }, Case { Param::PREPOSTButton, { 577, 667, 100, 23 } },
                    Case { Param::ATKButton, { 258, 502, 156, 93 } }, Case { Param::ultraButton, { 1081, 524, 67, 58 } } })
        EXPECT_EQ (editor.getToggle (c.p)->getBoundsInParent(), c.bounds) << spec (c.p).id;

    // The needle, Info button and right meter are checked by hand, like the controls above.
    EXPECT_EQ (editor.getNeedle().getBoundsInParent(), juce::Rectangle<int> (509, 202, 241, 126));
    EXPECT_EQ (editor.getInfoButton().getBoundsInParent(), juce::Rectangle<int> (36, 17, 65, 65));
    EXPECT_EQ (editor.getMeterRight().getBoundsInParent(), juce::Rectangle<int> (1115, 114, 29, 300));
}
