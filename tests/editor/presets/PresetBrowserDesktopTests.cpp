#include "PresetBrowserTestSupport.h"
#include "editor/DialogTestSupport.h"

// The preset buttons with the real dialogs, on a desktop (run under xvfb-run).
using namespace sorvane::test;

namespace presetBrowserDesktopTests
{
namespace
{
/** The stand-in editor as a window on the desktop, at the editor's opening size. */
void showOnDesktop (AreaParent& editor, PresetBrowserArea& area)
{
    // The area is scaled by the window width over the design width, 687 / 1250, about 0.55, so it
    // matches the window.
    editor.setBounds (200, 100, 687, 606);
    area.placeInDesignSpace (687.0f / 1250.0f);
    editor.addToDesktop (0);
    editor.setVisible (true);
}

// Wraps a plain action as a dialog step; returning true means it runs once and the driver goes on
// to the next step.
uitest::DialogStep run (std::function<void()> f)
{
    return [f] (CustomDialogWindow&, ModernStyledDialog&)
    {
        f();
        return true;
    };
}
} // namespace

class PresetBrowserDesktop : public PresetBrowserFixture
{};

TEST_F (PresetBrowserDesktop, SaveThroughTheRealDialogTypingAName)
{
    SKIP_WITHOUT_DISPLAY();
    makeArea();
    showOnDesktop (*parent, area());

    // Types the name into the text field, then presses the primary button (SAVE).
    uitest::DialogDriver driver ({ uitest::typeText ("Warm Lead"),
                                   uitest::clickButton (&ModernStyledDialog::getPrimaryButton) });
    uitest::clickOn (area().getSaveButton());

    // sawDialog shows that a real dialog appeared; gaveUp would mean a step never completed.
    EXPECT_TRUE (driver.sawDialog());
    EXPECT_TRUE (driver.playedAllSteps());
    EXPECT_FALSE (driver.gaveUp());
    EXPECT_EQ (uitest::findOpenDialog(), nullptr);

    EXPECT_TRUE (folder.getChildFile ("User/Warm Lead.rcp").existsAsFile());
    EXPECT_EQ (selectedName(), "Warm Lead");
    EXPECT_EQ (browser().presetSelector.getText(), "Warm Lead");
    EXPECT_EQ (parent->getNumChildComponents(), 1) << "the dimming overlay is gone";
}

TEST_F (PresetBrowserDesktop, AHostileNameIsRefusedInASecondRealDialog)
{
    SKIP_WITHOUT_DISPLAY();
    makeArea();
    showOnDesktop (*parent, area());
    const auto before = everythingInHome();
    juce::String told;

    uitest::DialogDriver driver ({ uitest::typeText ("../Escaped"),
                                   uitest::clickButton (&ModernStyledDialog::getPrimaryButton),
                                   [&told] (CustomDialogWindow&, ModernStyledDialog& panel)
                                   {
                                       // Wait for the second dialog: the first one is gone once its text field is.
                                       if (panel.getTextInput().isVisible())
                                           return false;

                                       // Keeps the refusal text of the second dialog, then the
                                       // next step closes it with Return.
                                       told = panel.getMessageLabel().getText();
                                       return true;
                                   },
                                   uitest::pressKey (juce::KeyPress (juce::KeyPress::returnKey)) });
    uitest::clickOn (area().getSaveButton());

    EXPECT_TRUE (driver.playedAllSteps());
    // The refusal names both kinds of separator, whichever one was typed.
    EXPECT_EQ (told, "A preset name cannot contain \"/\" or \"\\\".");
    // Nothing at all was created below the home folder, including outside the preset folder.
    EXPECT_EQ (everythingInHome(), before);
}

//==============================================================================
class PresetBrowserDesktopLifetime : public PresetBrowserFixture
{};

TEST_F (PresetBrowserDesktopLifetime, ClosingTheEditorOrTheAreaWhileADialogIsOpen)
{
    SKIP_WITHOUT_DISPLAY();
    // Keep is the preset each case selects, so the Delete cases have a real file to threaten.
    addPreset ("User/Keep.rcp");

    struct Case
    {
        const char* name;
        bool wholeEditor;
        bool save;
    };
    for (const auto& c : { Case { "editor closed during Save", true, true },
                           Case { "editor closed during Delete", true, false },
                           Case { "area deleted during Save", false, true },
                           Case { "area deleted during Delete", false, false } })
    {
        SCOPED_TRACE (c.name);
        if (parent == nullptr)
            parent = std::make_unique<AreaParent>();

        // Selected before the area is made, so the area starts with Keep shown.
        select ("Keep");
        makeArea();
        showOnDesktop (*parent, area());
        const auto before = everythingInHome();

        std::vector<uitest::DialogStep> steps;
        if (c.save)
            steps.push_back (uitest::typeText ("Ghost"));

        // The case is captured by reference; the step runs inside this iteration while c is still
        // alive.
        steps.push_back (run ([this, &c]
                              {
            if (c.wholeEditor)
                parent.reset();
            else
                parent->area.reset(); }));

        // With the editor still there, the user answers the orphaned dialog.
        if (! c.wholeEditor)
            steps.push_back (uitest::clickButton (&ModernStyledDialog::getPrimaryButton));

        uitest::DialogDriver driver (std::move (steps));
        // area() is dereferenced before the click, while it still exists.
        uitest::clickOn (c.save ? (juce::Component&) area().getSaveButton() : area().getDeleteButton());

        EXPECT_TRUE (driver.playedAllSteps());
        EXPECT_FALSE (driver.gaveUp());
        EXPECT_EQ (uitest::findOpenDialog(), nullptr);
        EXPECT_EQ (everythingInHome(), before) << "nothing saved or deleted";
        // Keep stays selected, because neither the save nor the delete went through.
        EXPECT_EQ (selectedName(), "Keep");
        uitest::dispatchFor (100); // the dialog's delayed focus task finds nothing to touch
    }
}
} // namespace presetBrowserDesktopTests
