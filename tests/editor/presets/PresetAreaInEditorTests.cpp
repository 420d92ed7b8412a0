/*
 * Tests the preset area as the real editor holds it, with a temporary home, a scoped settings
 * folder and an EditorHost that opens and closes the editor. One test checks that the browser and
 * the four buttons sit at their design rectangles, scaled by the editor's width, for several
 * stored ratios. Another replaces the dialog runner so the save button can be pressed without a
 * window. The lifetime test puts the editor on the desktop, drives real dialogs and has the host
 * close the editor while a dialog is open. That test is skipped without a display.
 */
#include "presets/PresetTestHome.h"
#include "editor/DialogTestSupport.h"
#include "editor/EditorFixture.h"
#include "editor/ModernDialog.h"
#include "presets/PresetBox.h"
#include "editor/presets/PresetBrowserArea.h"

// The preset area as the editor holds it.
using namespace sorvane::test;
using namespace sorvane::editor;

namespace
{
// Members are built in declaration order and destroyed in reverse, so the host is created after
// the home and settings folder and torn down before them.
class PresetAreaInEditor : public ::testing::Test
{
protected:
    TemporaryHome home;
    ScopedSettingsFolder settings;
    EditorHost host;
};
} // namespace

TEST_F (PresetAreaInEditor, BrowserAndButtonsStandAtTheirDesignRectanglesAtEveryScale)
{
    for (const auto* ratio : { "0.25", "0.55", "1" })
    {
        SCOPED_TRACE (ratio);
        // The ratio is stored before the editor opens, so each iteration opens an editor at a new
        // size.
        settings.storeRatioText (ratio);
        auto& editor = host.open();
        auto* area = editor.getPresetArea();
        ASSERT_NE (area, nullptr);
        // The scale is measured from the width the editor actually got, not parsed from the ratio
        // text. For example, at scale 0.5 a design x of 100 must show at 50 ± 0.01.
        const auto scale = (float) editor.getWidth() / (float) kDesignWidth;

        const std::pair<juce::Component*, DesignRect> children[] {
            { area->getBrowser(), kPresetBrowserBounds },
            { &area->getPreviousButton(), kPreviousButtonBounds },
            { &area->getNextButton(), kNextButtonBounds },
            { &area->getSaveButton(), kSaveButtonBounds },
            { &area->getDeleteButton(), kDeleteButtonBounds },
        };

        for (const auto& [child, r] : children)
        {
            // This maps the child's own bounds into editor coordinates, so any offset or transform
            // of the area between them is counted.
            const auto shown = editor.getLocalArea (child, child->getLocalBounds().toFloat());
            EXPECT_NEAR (shown.getX(), r.x * scale, 0.01);
            EXPECT_NEAR (shown.getY(), r.y * scale, 0.01);
            EXPECT_NEAR (shown.getWidth(), r.width * scale, 0.01);
            EXPECT_NEAR (shown.getHeight(), r.height * scale, 0.01);
            EXPECT_TRUE (child->isVisible());
        }

        // The selector's overlay is parented to the editor itself, so an open menu dims the whole
        // editor and not just the area.
        EXPECT_EQ (area->getBrowser()->presetSelector.overlayParent.getComponent(), &editor);
        // Closing before the next ratio makes the next open() build a fresh editor that reads the
        // newly stored ratio.
        host.close();
    }
}

TEST_F (PresetAreaInEditor, SaveButtonAsksOverTheEditorAndSavesIntoUser)
{
    auto& editor = host.open();
    auto& manager = *host.processor->presetManager;

    std::vector<juce::Component*> parents;
    // While this runner is in scope it stands in for every dialog: it records the parent and
    // confirms with "Warm Lead" without showing anything.
    const ScopedDialogRunner dialogs ([&] (juce::Component* parent, const DialogConfig&)
                                      {
        parents.push_back (parent);
        return DialogResult { true, "Warm Lead" }; });

    editor.getPresetArea()->getSaveButton().onClick();

    // Exactly one dialog was asked, and it was parented to the editor.
    EXPECT_EQ (parents, std::vector<juce::Component*> { &editor });
    EXPECT_TRUE (manager.presetFolder.getChildFile ("User/Warm Lead.rcp").existsAsFile());
    EXPECT_EQ (editor.getPresetArea()->getBrowser()->presetSelector.getText(), "Warm Lead");
}

//==============================================================================
class PresetAreaInEditorLifetime : public PresetAreaInEditor
{};

TEST_F (PresetAreaInEditorLifetime, HostClosesTheEditorWhileASaveOrDeleteDialogIsOpen)
{
    SKIP_WITHOUT_DISPLAY();
    auto& manager = *host.processor->presetManager;
    // Counts every file and folder below the preset folder, recursively, so the test can show that
    // no save or delete happened.
    const auto before = manager.presetFolder.findChildFiles (juce::File::findFilesAndDirectories, true).size();

    for (const auto save : { true, false })
    {
        SCOPED_TRACE (save ? "Save" : "Delete");
        auto& editor = host.open();
        editor.setTopLeftPosition (60, 40);
        // The real dialog is modal over a desktop window, so the editor has to be on the desktop
        // and visible.
        editor.addToDesktop (0);
        editor.setVisible (true);
        auto* area = editor.getPresetArea();

        std::vector<uitest::DialogStep> steps;
        if (save)
            steps.push_back (uitest::typeText ("Ghost"));
        // The last step closes the editor from inside the open dialog and reports itself done.
        steps.push_back ([this] (CustomDialogWindow&, ModernStyledDialog&)
                         {
            host.close();
            return true; });

        uitest::DialogDriver driver (std::move (steps));
        // The cast gives both branches of the conditional the same type.
        uitest::clickOn (save ? (juce::Component&) area->getSaveButton() : area->getDeleteButton());

        EXPECT_TRUE (driver.playedAllSteps());
        EXPECT_FALSE (driver.gaveUp());
        EXPECT_EQ (host.editor, nullptr);
        EXPECT_EQ (uitest::findOpenDialog(), nullptr);
        EXPECT_EQ (manager.presetFolder.findChildFiles (juce::File::findFilesAndDirectories, true).size(), before);
        // Pumps messages for 100 ms so that work queued by the dismissed dialog runs before the
        // next iteration opens a new editor.
        uitest::dispatchFor (100);
    }
}
