/*
 * Tests of showModernStyledDialog as a user meets it. The dialog opens over a DesktopParent, and a
 * DialogDriver feeds it keys, typed text and button clicks. The tests check the returned
 * DialogResult, which button ended the dialog, and what windows are left. A parameterised table
 * covers Return, Escape, modifier keys, the close square and typing into the field. Further tests
 * check the dimming overlay and centring, the field's initial focus and selection, a replacement
 * runner installed with ScopedDialogRunner, and a null parent.
 */
#include "DialogTestSupport.h"

// The real dialog on a (virtual) desktop, answered through its window the way
// a user would: keys through the window's peer, clicks on the buttons.

namespace
{
using namespace uitest;

// Made when used: static KeyPress objects would outlive the framework.
juce::KeyPress returnKey() { return juce::KeyPress (juce::KeyPress::returnKey); }
juce::KeyPress escapeKey() { return juce::KeyPress (juce::KeyPress::escapeKey); }
juce::KeyPress shiftReturn() { return juce::KeyPress (juce::KeyPress::returnKey, juce::ModifierKeys::shiftModifier, 0); }
juce::KeyPress ctrlEscape() { return juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::ctrlModifier, 0); }

// Keeps the default button texts, which give two buttons; oneButton empties the secondary text to
// drop the second.
DialogConfig twoButtons()
{
    DialogConfig c;
    c.title = "Two buttons";
    c.message = "Go on?";
    c.dialogType = 2;
    return c;
}

DialogConfig oneButton()
{
    auto c = twoButtons();
    c.secondaryButtonText = {};
    return c;
}

// No icon, and a field holding Old Name, so answers show whether typed text replaced it.
DialogConfig withTextField()
{
    DialogConfig c;
    c.title = "Name";
    c.primaryButtonText = "SAVE";
    c.secondaryButtonText = "CANCEL";
    c.hasTextInput = true;
    c.initialText = "Old Name";
    c.hintText = "NAME:";
    c.showIcon = false;
    c.dialogType = 1;
    return c;
}

/** Records which of the panel's buttons ended the dialog. */
DialogStep watchButtons (juce::String& clicked)
{
    // Captures the string by reference, so it must outlive the driver; the test declares endedBy
    // before the driver.
    return [&clicked] (CustomDialogWindow&, ModernStyledDialog& panel)
    {
        panel.getPrimaryButton().onClick = [&clicked]
        { clicked = "primary"; };
        panel.getSecondaryButton().onClick = [&clicked]
        { clicked = "secondary"; };
        panel.getCloseButton().onClick = [&clicked]
        { clicked = "close"; };
        return true;
    };
}

struct AnswerCase
{
    const char* name;
    // These are factories rather than values, so each run builds a fresh config and fresh steps
    // from the static table.
    DialogConfig (*config)();
    std::vector<DialogStep> (*input)();
    bool confirmed;
    const char* text;
    const char* endedBy;
};

void PrintTo (const AnswerCase& c, std::ostream* os) { uitest::printCaseName (c, os); }

// A key with Shift or Ctrl does nothing, so the following step decides the answer. The field's
// text starts selected, so typing replaces it (new, y). Every cancel returns empty text, even
// after typing.
const AnswerCase answerCases[] = {
    { "ReturnConfirms", twoButtons, []
      { return std::vector<DialogStep> { pressKey (returnKey()) }; },
      true, "", "primary" },
    { "EscapeClicksSecondButton", twoButtons, []
      { return std::vector<DialogStep> { pressKey (escapeKey()) }; },
      false, "", "secondary" },
    { "EscapeWithoutSecondButtonClicksCross", oneButton, []
      { return std::vector<DialogStep> { pressKey (escapeKey()) }; },
      false, "", "close" },
    { "CrossClickCancels", twoButtons, []
      { return std::vector<DialogStep> { clickButton (&ModernStyledDialog::getCloseButton) }; },
      false, "", "close" },
    { "PrimaryClickWithoutFieldGivesNoText", twoButtons, []
      { return std::vector<DialogStep> { clickButton (&ModernStyledDialog::getPrimaryButton) }; },
      true, "", "primary" },
    { "SecondaryClickCancels", twoButtons, []
      { return std::vector<DialogStep> { clickButton (&ModernStyledDialog::getSecondaryButton) }; },
      false, "", "secondary" },
    { "ShiftReturnIsIgnored", twoButtons, []
      { return std::vector<DialogStep> { pressKey (shiftReturn()), pressKey (escapeKey()) }; },
      false, "", "secondary" },
    { "CtrlEscapeIsIgnored", twoButtons, []
      { return std::vector<DialogStep> { pressKey (ctrlEscape()), pressKey (returnKey()) }; },
      true, "", "primary" },
    { "ReturnInFieldConfirmsWithItsText", withTextField, []
      { return std::vector<DialogStep> { pressKey (returnKey()) }; },
      true, "Old Name", "primary" },
    { "TypingReplacesSelectedText", withTextField, []
      { return std::vector<DialogStep> { typeText ("new"), pressKey (returnKey()) }; },
      true, "new", "primary" },
    { "EscapeInFieldCancelsWithoutText", withTextField, []
      { return std::vector<DialogStep> { typeText ("x"), pressKey (escapeKey()) }; },
      false, "", "secondary" },
    { "ShiftReturnInFieldIsIgnored", withTextField, []
      { return std::vector<DialogStep> { pressKey (shiftReturn()), typeText ("y"), pressKey (returnKey()) }; },
      true, "y", "primary" },
    { "CrossWithFieldCancelsWithoutText", withTextField, []
      { return std::vector<DialogStep> { typeText ("z"), clickButton (&ModernStyledDialog::getCloseButton) }; },
      false, "", "close" },
};

class ModernDialogAnswers : public ::testing::TestWithParam<AnswerCase>
{};

TEST_P (ModernDialogAnswers, UserInputGivesResult)
{
    SKIP_WITHOUT_DISPLAY();
    const auto& tc = GetParam();

    DesktopParent parent;
    juce::String endedBy;
    auto steps = tc.input();
    // The watcher goes first, so its handlers are set before any input step runs.
    steps.insert (steps.begin(), watchButtons (endedBy));
    DialogDriver driver (std::move (steps));

    const auto result = showModernStyledDialog (&parent, tc.config());

    // A driver that gave up never finished its steps, so the remaining checks would mean nothing.
    ASSERT_FALSE (driver.gaveUp());
    EXPECT_TRUE (driver.playedAllSteps());
    EXPECT_EQ (result.confirmed, tc.confirmed);
    EXPECT_EQ (result.text, juce::String (tc.text));
    EXPECT_EQ (endedBy, juce::String (tc.endedBy));
    EXPECT_EQ (findOpenDialog(), nullptr);
}

INSTANTIATE_TEST_SUITE_P (Table, ModernDialogAnswers, ::testing::ValuesIn (answerCases),
                          uitest::NameOfCase());

TEST (ModernDialog, DimsTheParentWhileOpenAndCleansUp)
{
    SKIP_WITHOUT_DISPLAY();
    DesktopParent parent;
    juce::Rectangle<int> overlayBounds, windowBounds;
    bool overlayOnTop = false;

    DialogDriver driver ({ [&] (CustomDialogWindow& window, ModernStyledDialog& panel)
                           {
                               // The overlay is looked for as the parent's last child while the
                               // dialog runs.
                               auto* overlay = dynamic_cast<DimmedOverlay*> (parent.getChildComponent (parent.getNumChildComponents() - 1));
                               if (overlay == nullptr)
                                   return true;
                               overlayBounds = overlay->getBounds();
                               overlayOnTop = overlay->isAlwaysOnTop() && overlay->isVisible();
                               windowBounds = window.getScreenBounds();
                               panel.getCloseButton().triggerClick();
                               return true;
                           } });

    showModernStyledDialog (&parent, twoButtons());

    EXPECT_EQ (overlayBounds, parent.getLocalBounds());
    EXPECT_TRUE (overlayOnTop);
    // The window is 380 x 260, the same height as the layout table's icon-and-message case, and
    // centred on the parent's screen bounds.
    EXPECT_EQ (windowBounds.getCentre(), parent.getScreenBounds().getCentre());
    EXPECT_EQ (windowBounds.getWidth(), 380);
    EXPECT_EQ (windowBounds.getHeight(), 260);
    // Closing removes the overlay, leaving the parent with no children.
    EXPECT_EQ (parent.getNumChildComponents(), 0);
    EXPECT_EQ (findOpenDialog(), nullptr);
}

TEST (ModernDialog, OpensWithTheTextFieldFocusedAndSelected)
{
    SKIP_WITHOUT_DISPLAY();
    DesktopParent parent;
    bool focused = false;
    juce::Range<int> selection;

    // Another test process on the same X server may hold the focus for a while:
    // a few tries, each waiting for the dialog to take the focus by itself.
    for (int attempt = 0; attempt < 3 && ! focused; ++attempt)
    {
        // The step reports itself unfinished while the field lacks focus; once the field is
        // focused, it records the selection and closes the dialog.
        DialogDriver driver ({ [&] (CustomDialogWindow&, ModernStyledDialog& panel)
                               {
                                   auto& field = panel.getTextInput();
                                   focused = field.hasKeyboardFocus (false);
                                   if (! focused)
                                       return false;
                                   selection = field.getHighlightedRegion();
                                   panel.getCloseButton().triggerClick();
                                   return true;
                               } },
                             5000);

        showModernStyledDialog (&parent, withTextField());
    }

    ASSERT_TRUE (focused);
    // The whole initial text, characters 0 to 8, is selected when the dialog opens.
    EXPECT_EQ (selection, juce::Range<int> (0, juce::String ("Old Name").length()));
}

TEST (ModernDialog, InstalledRunnerAnswersInsteadOfTheDialog)
{
    juce::Component parent;
    int calls = 0;
    juce::String seenTitle;

    {
        // While the runner is in scope it answers in place of any dialog, receiving the parent and
        // the config.
        const ScopedDialogRunner runner ([&] (juce::Component* p, const DialogConfig& config)
                                         {
                                             ++calls;
                                             seenTitle = config.title;
                                             EXPECT_EQ (p, &parent);
                                             return DialogResult { true, "typed" }; });

        DialogConfig config;
        config.title = "Asked";
        const auto result = showModernStyledDialog (&parent, config);
        EXPECT_TRUE (result.confirmed);
        EXPECT_EQ (result.text, "typed");

        // A null parent returns not confirmed without calling the runner, which is why calls ends
        // at 1.
        const auto none = showModernStyledDialog (nullptr, config);
        EXPECT_FALSE (none.confirmed);
    }

    EXPECT_EQ (calls, 1);
    EXPECT_EQ (seenTitle, "Asked");
    // Nothing was added to the parent, since no dialog was shown.
    EXPECT_EQ (parent.getNumChildComponents(), 0);
}

TEST (ModernDialog, NullParentShowsNothing)
{
    // Needs no display: with a null parent nothing is shown, and the result is a cancel with empty
    // text.
    const auto result = showModernStyledDialog (nullptr, DialogConfig {});
    EXPECT_FALSE (result.confirmed);
    EXPECT_TRUE (result.text.isEmpty());
    EXPECT_EQ (findOpenDialog(), nullptr);
}
} // namespace
