/*
 * Tests that close the modal dialog, or destroy its parent, at awkward moments and then check that
 * nothing is left open. While showModernStyledDialog runs its loop, a DialogDriver plays a list of
 * steps against the open window and panel. The tests then check the returned DialogResult, that no
 * dialog window remains, and that the parent has lost its overlay child. Each test skips itself
 * when no display is available.
 */
#include "DialogTestSupport.h"

// Closing things early: these must stay clean under AddressSanitizer.

namespace
{
using namespace uitest;

// A type 3 dialog with a message and a field preset to Name, so a confirmed answer carries text.
DialogConfig nameDialog()
{
    DialogConfig c;
    c.hasTextInput = true;
    c.initialText = "Name";
    c.message = "Which name?";
    c.dialogType = 3;
    return c;
}

TEST (ModernDialogLifetime, ParentDeletedDuringTheLoopAnswersNotConfirmed)
{
    SKIP_WITHOUT_DISPLAY();
    auto parent = std::make_unique<DesktopParent>();
    juce::Component::SafePointer<juce::Component> overlay;

    DialogDriver driver ({ [&] (CustomDialogWindow&, ModernStyledDialog& panel)
                           {
                               // While the dialog is open, the dimming overlay is the parent's
                               // newest child; the safe pointer shows whether it is gone
                               // afterwards.
                               overlay = parent->getChildComponent (parent->getNumChildComponents() - 1);
                               panel.getTextInput().setText ("typed");
                               parent.reset(); // the host closes the editor
                               return true;
                           } });

    const auto result = showModernStyledDialog (parent.get(), nameDialog());

    EXPECT_TRUE (driver.playedAllSteps());
    EXPECT_FALSE (driver.gaveUp()); // the loop ended by itself
    // Destroying the parent ends the loop as a cancel, and the typed text is not returned.
    EXPECT_FALSE (result.confirmed);
    EXPECT_TRUE (result.text.isEmpty());
    EXPECT_EQ (overlay, nullptr);
    EXPECT_EQ (findOpenDialog(), nullptr);
    dispatchFor (200); // the panel's delayed focus task runs after the panel is gone
}

TEST (ModernDialogLifetime, ParentDeletedRightAfterConfirmingAnswersNotConfirmed)
{
    SKIP_WITHOUT_DISPLAY();
    auto parent = std::make_unique<DesktopParent>();

    DialogDriver driver ({ [&] (CustomDialogWindow&, ModernStyledDialog& panel)
                           {
                               panel.getPrimaryButton().triggerClick();
                               juce::MessageManager::callAsync ([&]
                                                                { parent.reset(); });
                               return true;
                           } });

    const auto result = showModernStyledDialog (parent.get(), nameDialog());

    // Either the answer arrived first (the parent then dies after the loop) or the
    // parent died first (not confirmed); nothing may touch freed memory either way.
    if (parent != nullptr)
        EXPECT_TRUE (result.confirmed);
    else
        EXPECT_FALSE (result.confirmed);

    // Waits for the posted reset to run, whichever order things happened in, before checking for a
    // leftover dialog.
    dispatchUntil ([&]
                   { return parent == nullptr; });
    EXPECT_EQ (findOpenDialog(), nullptr);
}

struct QuickClose
{
    const char* name;
    // A plain function pointer, filled from captureless lambdas, so the table can be a static
    // array.
    void (*close) (CustomDialogWindow&, ModernStyledDialog&);
};

void PrintTo (const QuickClose& c, std::ostream* os) { uitest::printCaseName (c, os); }

const QuickClose quickCloses[] = {
    { "CrossClicked", [] (CustomDialogWindow&, ModernStyledDialog& panel)
      { clickOn (panel.getCloseButton()); } },
    { "ConfirmClicked", [] (CustomDialogWindow&, ModernStyledDialog& panel)
      { clickOn (panel.getPrimaryButton()); } },
    { "EscapeOnPanel", [] (CustomDialogWindow&, ModernStyledDialog& panel)
      { panel.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); } },
};

class ModernDialogQuickCloseLifetime : public ::testing::TestWithParam<QuickClose>
{};

TEST_P (ModernDialogQuickCloseLifetime, ClosingBeforeTheFocusTaskRunsIsHarmless)
{
    SKIP_WITHOUT_DISPLAY();
    DesktopParent parent;
    juce::Component::SafePointer<juce::Component> field;
    const auto close = GetParam().close;

    // Posted before the dialog opens, so it runs in the modal loop's first turn,
    // long before the 50 ms focus task.
    juce::MessageManager::callAsync ([&]
                                     {
        if (auto* window = findOpenDialog())
        {
            field = &panelOf (*window).getTextInput();
            close (*window, panelOf (*window));
        } });

    showModernStyledDialog (&parent, nameDialog());

    // The safe pointer taken from the panel's field reads null, so the field was deleted when the
    // dialog closed.
    EXPECT_EQ (field, nullptr);
    EXPECT_EQ (findOpenDialog(), nullptr);
    // Runs well past the 50 ms focus task, so that task fires after the dialog is gone; afterwards
    // the parent must hold no children.
    dispatchFor (300);
    EXPECT_EQ (parent.getNumChildComponents(), 0);
}

INSTANTIATE_TEST_SUITE_P (Ways, ModernDialogQuickCloseLifetime, ::testing::ValuesIn (quickCloses),
                          uitest::NameOfCase());

TEST (ModernDialogLifetime, DialogsOpenedOneAfterAnotherLeaveNothingBehind)
{
    SKIP_WITHOUT_DISPLAY();
    DesktopParent parent;

    // Five dialogs in a row, each confirmed with Return, must each return the preset text and
    // leave no child or window behind.
    for (int i = 0; i < 5; ++i)
    {
        DialogDriver driver ({ pressKey (juce::KeyPress (juce::KeyPress::returnKey)) });
        const auto result = showModernStyledDialog (&parent, nameDialog());
        EXPECT_TRUE (result.confirmed) << "round " << i;
        EXPECT_EQ (result.text, "Name") << "round " << i;
    }

    dispatchFor (100);
    EXPECT_EQ (parent.getNumChildComponents(), 0);
    EXPECT_EQ (findOpenDialog(), nullptr);
}
} // namespace
