#include "PresetBrowserTestSupport.h"
#include "editor/DialogTestSupport.h"
#include "editor/presets/PresetActionDialogs.h"
#include "presets/PresetNameCheck.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#ifdef __linux__
 #include <linux/fs.h>
#endif

using namespace sorvane::test;

namespace
{
/** Makes a file impossible to delete while it lives: a read-only folder for
    ordinary users, the immutable flag for root (whom permissions do not stop). */
class ScopedUndeletable
{
public:
    // Deleting a file needs write access to its folder, so for ordinary users a read-only parent
    // is enough.
    explicit ScopedUndeletable (const juce::File& f) : file (f)
    {
        if (geteuid() != 0)
            folderLocked = file.getParentDirectory().setReadOnly (true);
        else
            immutable = setImmutable (true);
    }

    // Undoes only what the constructor managed to set, so the file can be deleted again during
    // cleanup.
    ~ScopedUndeletable()
    {
        if (folderLocked)
            file.getParentDirectory().setReadOnly (false);
        if (immutable)
            setImmutable (false);
    }

    // False when neither lock took hold; the test then skips instead of asserting on a deletion
    // that would succeed.
    bool works() const noexcept { return folderLocked || immutable; }

private:
    // Reads the current attribute flags and changes only the immutable bit; on other platforms it
    // reports failure.
    bool setImmutable (bool on) const
    {
#ifndef __linux__
        juce::ignoreUnused (on);
        return false;
#else
        const int fd = open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK);
        if (fd < 0)
            return false;

        int flags = 0;
        // ok stays false if either ioctl fails, and the flags are only written after a successful
        // read.
        bool ok = ioctl (fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (ok)
        {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            ok = ioctl (fd, FS_IOC_SETFLAGS, &flags) == 0;
        }

        // The descriptor is closed on every path after a successful open.
        close (fd);
        return ok;
#endif
    }

    juce::File file;
    bool folderLocked = false, immutable = false;
};

// Compares field by field, so a failure names the field that differs.
void expectSameConfig (const DialogConfig& actual, const DialogConfig& expected)
{
    EXPECT_EQ (actual.title, expected.title);
    EXPECT_EQ (actual.message, expected.message);
    EXPECT_EQ (actual.primaryButtonText, expected.primaryButtonText);
    EXPECT_EQ (actual.secondaryButtonText, expected.secondaryButtonText);
    EXPECT_EQ (actual.hasTextInput, expected.hasTextInput);
    EXPECT_EQ (actual.placeholderText, expected.placeholderText);
    EXPECT_EQ (actual.initialText, expected.initialText);
    EXPECT_EQ (actual.hintText, expected.hintText);
    EXPECT_EQ (actual.dialogType, expected.dialogType);
    EXPECT_EQ (actual.showIcon, expected.showIcon);
}
} // namespace

//==============================================================================
TEST (PresetActionDialogs, SaveAndDeleteAskWithTheirFixedTexts)
{
    // title, message, confirm, cancel, text field, placeholder, initial text, hint, icon type, icon shown
    expectSameConfig (sorvane::makeSavePresetDialogConfig(),
                      { "Save Preset", "", "SAVE", "CANCEL", true, "Enter preset name...", "",
                        "NAME: (Location : User Folder / Category)", 1, false });

    // The delete dialog has no text field but shows an icon; dialogType is compared as a plain
    // number.
    expectSameConfig (sorvane::makeDeletePresetDialogConfig(),
                      { "Delete Preset", "Are you sure you want to delete \"this preset\"?", "DELETE", "CANCEL",
                        false, "", "", "", 2, true });
}

//==============================================================================
TEST_F (PresetBrowserFixture, AreaAndItsChildrenStandAtTheirDesignRectangles)
{
    using namespace sorvane::editor;
    // makeArea places the area at scale 1; the loop below places it again at each scale.
    auto& a = makeArea();

    struct Child
    {
        juce::Component* component;
        DesignRect bounds;
        const char* name;
        const char* tooltip;
    };
    const Child children[] {
        { &a.getPreviousButton(), kPreviousButtonBounds, "Previous Preset", "Last Preset" },
        { &a.getNextButton(), kNextButtonBounds, "Next Preset", "Next Preset" },
        { &a.getSaveButton(), kSaveButtonBounds, "Save Preset", "Save Preset" },
        { &a.getDeleteButton(), kDeleteButtonBounds, "Delete Preset", "Delete Preset" },
    };

    for (const auto scale : { 1.0f, 0.5f, 0.55f })
    {
        SCOPED_TRACE (scale);
        a.placeInDesignSpace (scale);

        const auto inEditor = [&] (juce::Component& c, DesignRect r)
        {
            const auto shown = parent->getLocalArea (&c, c.getLocalBounds().toFloat());
            EXPECT_NEAR (shown.getX(), r.x * scale, 0.01);
            EXPECT_NEAR (shown.getY(), r.y * scale, 0.01);
            EXPECT_NEAR (shown.getWidth(), r.width * scale, 0.01);
            EXPECT_NEAR (shown.getHeight(), r.height * scale, 0.01);
        };

        inEditor (browser(), kPresetBrowserBounds);
        // The selector fills the whole browser rectangle.
        inEditor (browser().presetSelector, kPresetBrowserBounds);
        for (const auto& child : children)
            inEditor (*child.component, child.bounds);
    }

    for (const auto& child : children)
    {
        // A reference dynamic_cast throws if the child is not a Button.
        auto& button = dynamic_cast<juce::Button&> (*child.component);
        EXPECT_EQ (button.getName(), child.name);
        EXPECT_EQ (button.getTooltip(), child.tooltip);
        EXPECT_TRUE (button.isVisible());
    }

    // Added after the browser, in the order save, delete, previous, next.
    EXPECT_EQ (a.getIndexOfChildComponent (&browser()), 0);
    EXPECT_EQ (a.getIndexOfChildComponent (&a.getSaveButton()), 1);
    EXPECT_EQ (a.getIndexOfChildComponent (&a.getDeleteButton()), 2);
    EXPECT_EQ (a.getIndexOfChildComponent (&a.getPreviousButton()), 3);
    EXPECT_EQ (a.getIndexOfChildComponent (&a.getNextButton()), 4);

    EXPECT_EQ (browser().presetSelector.overlayParent.getComponent(), parent.get());
}

//==============================================================================
TEST_F (PresetBrowserFixture, SavingWarmLeadCreatesTheUserPresetSelectsItAndTheBrowserMarksIt)
{
    // One category folder exists but User does not, so the save must create User.
    addPreset ("Bass/Round.rcp");
    // Marked modified so the test can show that saving clears the flag.
    select ("Default", true);
    makeArea();
    ASSERT_FALSE (folder.getChildFile ("User").exists());

    ScriptedDialogs dialogs ({ confirm ("Warm Lead") });
    area().savePresetAction();

    ASSERT_EQ (dialogs.asked.size(), 1u);
    expectSameConfig (dialogs.asked[0], sorvane::makeSavePresetDialogConfig());
    EXPECT_EQ (dialogs.parents[0], parent.get());

    const auto file = folder.getChildFile ("User").getChildFile ("Warm Lead.rcp");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (selectedName(), "Warm Lead");
    EXPECT_FALSE (modified());

    // The saved file records its own name as the selected preset.
    const auto stored = treeOf (bytesOf (file));
    EXPECT_EQ (stored["Current_Selected_Preset"].toString(), "Warm Lead");

    ASSERT_NE (shownCategory ("User"), nullptr);
    const auto index = shownIndexOf ("User", "Warm Lead");
    ASSERT_GE (index, 0);
    // The browser's marked index maps back to exactly the new file in the flat list.
    EXPECT_EQ (flatList()[(size_t) index], file);
    EXPECT_EQ (browser().presetSelector.getCurrentIndex(), index);
    EXPECT_EQ (browser().presetSelector.getText(), "Warm Lead");
}

TEST_F (PresetBrowserFixture, SavedNamesKeepBlanksCaseAndDotsAndReplaceWithoutAsking)
{
    makeArea();
    const auto user = folder.getChildFile ("User");

    // All of these are written as typed, with no trimming, case change or dot handling; even "   "
    // becomes "   .rcp".
    for (const auto* typed : { " Warm Lead ", "lead.Warm", "...", "..x", "x..", "-dash", "#1 (copy)", "   " })
    {
        SCOPED_TRACE (typed);
        ScriptedDialogs dialogs ({ confirm (typed) });
        area().savePresetAction();

        EXPECT_EQ (dialogs.asked.size(), 1u) << "no second question";
        EXPECT_TRUE (user.getChildFile (juce::String (typed) + ".rcp").existsAsFile());
        EXPECT_EQ (selectedName(), typed);
    }

    // Saving an existing user preset again replaces it, asking nothing more.
    const auto file = user.getChildFile ("lead.Warm.rcp");
    // Changing the drive knob makes the replacement differ from the first save, so comparing bytes
    // proves it was overwritten.
    mark().setValueNotifyingHost (0.9f);
    ScriptedDialogs dialogs ({ confirm ("lead.Warm") });
    area().savePresetAction();
    EXPECT_EQ (dialogs.asked.size(), 1u);
    EXPECT_EQ (bytesOf (file), saveState (*processor));
    // Eight typed names give eight files; the replacement added none.
    EXPECT_EQ (entriesOf (user).size(), 8);
}

TEST_F (PresetBrowserFixture, CancelledOrEmptySaveWritesNothing)
{
    select ("Default");
    makeArea();
    const auto before = everythingInHome();

    // A confirmed empty name writes nothing, and text typed before a cancel is ignored.
    for (const auto& answer : { cancel(), confirm (""), DialogResult { false, "Typed Then Cancelled" } })
    {
        ScriptedDialogs dialogs ({ answer });
        area().savePresetAction();
        EXPECT_EQ (dialogs.asked.size(), 1u);
    }

    EXPECT_EQ (everythingInHome(), before);
    EXPECT_EQ (selectedName(), "Default");
}

TEST_F (PresetBrowserFixture, HostileNamesWriteNothingAnywhereAndTellTheUserWhy)
{
    select ("Default");
    makeArea();
    // A unique absolute path in the temp folder, so any escape from the preset folder would show
    // up as a file there.
    const auto outside = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("sorvane-outside-" + juce::Uuid().toDashedString());
    const auto before = everythingInHome();

    const juce::String names[] {
        "../Escaped",
        "../../../Escaped",
        "..",
        ".",
        "User/../../Escaped",
        "a/b",
        "/etc/Escaped",
        outside.getFullPathName(),
        "~",
        "~root",
        "~/Escaped",
        "sub\\name",
        "..\\Escaped",
        "tab\tname",
        "line\nbreak",
        "bell\x07",
        "del\x7f",
        juce::String::repeatedString ("n", 300),
    };

    for (const auto& name : names)
    {
        SCOPED_TRACE (name.toStdString());
        // The second answer dismisses the notice that explains the refusal.
        ScriptedDialogs dialogs ({ confirm (name), confirm() });
        area().savePresetAction();

        ASSERT_EQ (dialogs.asked.size(), 2u) << "the user is told";
        EXPECT_EQ (dialogs.asked[1].title, "Preset Not Saved");
        // The notice shows presetNameProblem's text for that name and extension.
        EXPECT_EQ (dialogs.asked[1].message, sorvane::presetNameProblem (name, ".rcp"));
        EXPECT_TRUE (dialogs.asked[1].message.isNotEmpty());
        // The notice has only one button.
        EXPECT_TRUE (dialogs.asked[1].secondaryButtonText.isEmpty());
        EXPECT_EQ (dialogs.parents[1], parent.get());

        EXPECT_EQ (everythingInHome(), before);
        EXPECT_EQ (selectedName(), "Default");
        EXPECT_FALSE (outside.withFileExtension (".rcp").exists());
        EXPECT_FALSE (outside.exists());
    }
}

//==============================================================================
class PresetDeleteTest : public PresetBrowserFixture
{
protected:
    // Walked unsorted, either could come first; the user's choice must decide.
    juce::File bass = addPreset ("Bass/Lead.rcp", 0.2f);
    juce::File user = addPreset ("User/Lead.rcp", 0.7f);

    // Position of f in the flat list, or the list size when it is absent.
    int indexOf (const juce::File& f)
    {
        const auto list = flatList();
        return (int) std::distance (list.begin(), std::find (list.begin(), list.end(), f));
    }
};

TEST_F (PresetDeleteTest, DeletesTheChosenOfTwoSameNamedPresetsOnly)
{
    for (const auto chooseBass : { true, false })
    {
        SCOPED_TRACE (chooseBass ? "Bass chosen" : "User chosen");
        const auto chosen = chooseBass ? bass : user;
        const auto other = chooseBass ? user : bass;
        // Saved again each round, because the previous round deleted one of them.
        addPreset (chosen.getRelativePathFrom (folder));
        addPreset (other.getRelativePathFrom (folder));

        makeArea();
        // Picking by index tells the area which file is chosen, not just its name.
        browser().selectPresetByIndex (indexOf (chosen));
        ASSERT_EQ (selectedName(), "Lead");
        // Still marked as edited, yet the chosen file remains the one to delete.
        select ("Lead", true); // edited since: still that file

        ScriptedDialogs dialogs ({ confirm(), confirm() });
        area().deletePresetAction();

        ASSERT_EQ (dialogs.asked.size(), 1u);
        expectSameConfig (dialogs.asked[0], sorvane::makeDeletePresetDialogConfig());
        EXPECT_FALSE (chosen.exists());
        EXPECT_TRUE (other.existsAsFile());
        // After the delete the selection is cleared, unmodified, and shown as empty.
        EXPECT_EQ (selectedName(), "");
        EXPECT_FALSE (modified());
        EXPECT_EQ (browser().presetSelector.getCurrentIndex(), -1);
        EXPECT_EQ (browser().presetSelector.getText(), "");

        // Nothing is selected now, so a second delete finds nothing.
        area().deletePresetAction();
        // One more dialog is asked, but the other same-named file survives.
        EXPECT_EQ (dialogs.asked.size(), 2u);
        EXPECT_TRUE (other.existsAsFile());
        EXPECT_EQ (selectedName(), "");
    }
}

TEST_F (PresetDeleteTest, WithoutAChosenFileDeletesTheEntryTheBrowserMarks)
{
    // A third Lead at the top level. Each round deletes one; the order pins which remaining file
    // the browser marks when only a name is known: top level, then User, then Bass.
    const auto factory = addPreset ("Lead.rcp", 0.4f);

    for (const auto& expected : { factory, user, bass })
    {
        SCOPED_TRACE (expected.getFullPathName());
        select ("Lead"); // as a host restore leaves it: no file chosen
        makeArea();
        // The selector's current index indexes the same flat list the test builds.
        ASSERT_EQ (flatList()[(size_t) browser().presetSelector.getCurrentIndex()], expected);

        ScriptedDialogs dialogs ({ confirm() });
        area().deletePresetAction();
        EXPECT_FALSE (expected.exists());
        EXPECT_EQ (selectedName(), "");
    }
}

TEST_F (PresetDeleteTest, CancelledOrUnknownNameDeletesNothing)
{
    makeArea();
    const auto before = everythingInHome();

    // The first case cancels on a known name; the second confirms on a name that has no file.
    // Neither changes the selection.
    select ("Lead");
    {
        ScriptedDialogs dialogs ({ cancel() });
        area().deletePresetAction();
    }
    select ("Nothing Of This Name");
    {
        ScriptedDialogs dialogs ({ confirm() });
        area().deletePresetAction();
    }
    EXPECT_EQ (selectedName(), "Nothing Of This Name");

    // An empty name is what a delete leaves behind; it never means a file named ".rcp".
    addPreset (".rcp");
    const auto withHidden = everythingInHome();
    select ("");
    {
        ScriptedDialogs dialogs ({ confirm() });
        area().deletePresetAction();
    }

    EXPECT_EQ (everythingInHome(), withHidden);
    // The only difference from before is the hidden file itself.
    EXPECT_EQ (before.size() + 1, withHidden.size());
}

TEST_F (PresetDeleteTest, AFileThatCannotBeDeletedStaysSelected)
{
    makeArea();
    browser().selectPresetByIndex (indexOf (user));
    ASSERT_EQ (selectedName(), "Lead");

    {
        // The lock lasts only for this block; its destructor lifts it before the second delete.
        const ScopedUndeletable locked (user);
        // GTEST_SKIP ends the test here.
        if (! locked.works())
            GTEST_SKIP() << "no way to make a file undeletable here";

        ScriptedDialogs dialogs ({ confirm() });
        area().deletePresetAction();

        EXPECT_TRUE (user.existsAsFile());
        EXPECT_EQ (selectedName(), "Lead") << "the name goes only with the file";
    }

    // Once it can go, it does.
    ScriptedDialogs dialogs ({ confirm() });
    area().deletePresetAction();
    EXPECT_FALSE (user.exists());
    EXPECT_TRUE (bass.existsAsFile());
    EXPECT_EQ (selectedName(), "");
}

//==============================================================================
class PresetStepTest : public PresetBrowserFixture
{
protected:
    // Flat order: Bass/A, User/B, Default, Z ("Default" is written by the processor).
    PresetStepTest()
    {
        // Default is written by the processor, so the flat list has four entries.
        addPreset ("Bass/A.rcp");
        addPreset ("User/B.rcp");
        addPreset ("Z.rcp");
    }
};

TEST_F (PresetStepTest, PreviousAndNextWrapInBothDirections)
{
    struct Case
    {
        const char* selected;
        bool next;
        const char* loaded;
    };
    const Case cases[] {
        { "", true, "A" },  // nothing selected: the first
        { "", false, "Z" }, // nothing selected: the last
        { "Unknown", true, "A" },
        { "Unknown", false, "Z" },
        { "A", false, "Z" }, // wrap backwards
        { "Z", true, "A" },  // wrap forwards
        { "A", true, "B" },
        { "B", true, "Default" },
        { "Default", false, "B" },
        { "Z", false, "Default" },
    };

    makeArea();
    ASSERT_EQ (flatList().size(), 4u);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.selected) + (c.next ? " next" : " previous"));
        // Marked modified so each step can be seen to clear the flag.
        select (c.selected, true);
        (c.next ? area().nextPresetAction : area().previousPresetAction)();

        EXPECT_EQ (selectedName(), c.loaded);
        EXPECT_FALSE (modified());
        EXPECT_EQ (browser().presetSelector.getText(), c.loaded) << "refreshed";
    }
}

TEST_F (PresetStepTest, OnePresetReloadsItselfAndNoPresetsDoNothing)
{
    // Deletes every preset except Default, leaving one.
    for (const auto& f : flatList())
        if (f.getFileName() != "Default.rcp")
            f.deleteFile();

    makeArea();
    for (auto* action : { &area().nextPresetAction, &area().previousPresetAction })
    {
        select ("Default", true);
        // Moving the knob off the saved value lets the reload show by changing it back.
        mark().setValueNotifyingHost (0.9f);
        (*action)();
        EXPECT_EQ (selectedName(), "Default");
        EXPECT_FALSE (modified());
        EXPECT_NE (mark().getValue(), 0.9f) << "reloaded";
    }

    // With no presets left, both steps must leave the state, the knob and the shown text
    // untouched.
    folder.getChildFile ("Default.rcp").deleteFile();
    select ("Kept", true);
    mark().setValueNotifyingHost (0.3f);
    const auto kept = mark().getValue();
    const auto shownBefore = browser().presetSelector.getText();

    area().nextPresetAction();
    area().previousPresetAction();
    EXPECT_EQ (selectedName(), "Kept");
    EXPECT_TRUE (modified());
    EXPECT_EQ (mark().getValue(), kept);
    EXPECT_EQ (browser().presetSelector.getText(), shownBefore) << "no refresh";
}

TEST_F (PresetStepTest, StepsFromTheChosenOfTwoSameNamedPresets)
{
    // 0.8 makes a load of this A distinguishable from Bass/A.
    addPreset ("Z/A.rcp", 0.8f); // flat: Bass/A, User/B, Z/A, Default, Z
    makeArea();

    browser().selectPresetByIndex (2);
    ASSERT_EQ (selectedName(), "A");
    ASSERT_NEAR (mark().getValue(), 0.8f, 1e-3f);

    // Stepping from index 2 gives Default; stepping from Bass/A would have given B.
    area().nextPresetAction();
    EXPECT_EQ (selectedName(), "Default");
}

//==============================================================================
TEST_F (PresetBrowserFixture, APickLoadsTheFileTheMenuShowedEvenAfterTheFolderChanged)
{
    const auto warm = addPreset ("User/Warm.rcp", 0.6f);
    select ("Default");
    makeArea();

    const auto shown = shownIndexOf ("User", "Warm");
    ASSERT_GE (shown, 0);
    ASSERT_EQ (flatList()[(size_t) shown], warm);

    // Another instance adds presets that move everything after them.
    addPreset ("Bass/Deep.rcp", 0.1f);
    // The two Bass presets sort before User, so Warm's old index now points at another file.
    addPreset ("Bass/Round.rcp", 0.15f);
    select ("Default");
    ASSERT_NE (flatList()[(size_t) shown], warm);

    int changes = 0;
    browser().onChange = [&]
    { ++changes; };
    // The pick uses the list the menu showed, so it still loads Warm.
    browser().selectPresetByIndex (shown);

    EXPECT_EQ (selectedName(), "Warm");
    EXPECT_NEAR (mark().getValue(), 0.6f, 1e-3f);
    // onChange fires once per pick.
    EXPECT_EQ (changes, 1);
    EXPECT_EQ (browser().presetSelector.getCurrentIndex(), shownIndexOf ("User", "Warm")) << "refreshed";
    // After the refresh Warm sits at a new index, and that is the one marked.
    EXPECT_NE (shownIndexOf ("User", "Warm"), shown);
}

TEST_F (PresetBrowserFixture, APickOfAPresetGoneOrOutsideTheListLoadsNothingButStillRefreshes)
{
    const auto warm = addPreset ("User/Warm.rcp", 0.6f);
    select ("Default", true);
    makeArea();

    const auto shown = shownIndexOf ("User", "Warm");
    warm.deleteFile();
    addPreset ("Other.rcp", 0.25f);
    select ("Default", true);
    mark().setValueNotifyingHost (0.33f);
    const auto kept = mark().getValue();

    int changes = 0;
    browser().onChange = [&]
    { ++changes; };

    // A stale index of a deleted file, a negative one and one past the end all load nothing.
    for (const auto index : { shown, -1, 1000 })
    {
        browser().selectPresetByIndex (index);
        EXPECT_EQ (selectedName(), "Default");
        EXPECT_TRUE (modified());
        EXPECT_EQ (mark().getValue(), kept);
    }

    // Each pick still fires onChange and refreshes, which drops the now-empty User category.
    EXPECT_EQ (changes, 3);
    EXPECT_EQ (shownCategory ("User"), nullptr) << "refreshed";
}

TEST_F (PresetBrowserFixture, ChangeCallbackOfTheAreaRefreshesTheBrowser)
{
    makeArea();
    addPreset ("Drums/Kick.rcp");
    ASSERT_EQ (shownCategory ("Drums"), nullptr);
    // The browser only lists the new preset after this call.
    area().onPresetListChanged();
    EXPECT_NE (shownCategory ("Drums"), nullptr);
}

//==============================================================================
TEST_F (PresetBrowserFixture, AHostRestoreShowsInTheBrowserWithinAboutHalfASecond)
{
    addPreset ("User/Warm Lead.rcp");
    // The state is captured while it names Warm Lead, as the assert after the restore confirms.
    const auto restored = saveState (*processor);
    select ("Default");
    makeArea();
    ASSERT_EQ (browser().presetSelector.getText(), "Default");

    processor->setStateInformation (restored.getData(), (int) restored.getSize());
    ASSERT_EQ (selectedName(), "Warm Lead");

    // The 500 ms poll notices; the bound is generous so a slow machine only waits longer.
    const auto shows = [this] (const juce::String& text)
    {
        // Pumps messages until the text matches or dispatchUntil's bound runs out.
        return uitest::dispatchUntil ([&]
                                      { return browser().presetSelector.getText() == text; });
    };
    EXPECT_TRUE (shows ("Warm Lead"));
    EXPECT_EQ (browser().presetSelector.getCurrentIndex(), shownIndexOf ("User", "Warm Lead"));

    state().setProperty (manager.presetModifiedId, true, nullptr);
    // A modified selection is shown with a trailing "*".
    EXPECT_TRUE (shows ("Warm Lead*"));
    EXPECT_EQ (browser().presetSelector.getCurrentIndex(), shownIndexOf ("User", "Warm Lead")) << "still marked";
}

//==============================================================================
TEST_F (PresetBrowserFixture, ButtonsRunTheActions)
{
    makeArea();
    std::vector<const char*> ran;
    // Each action is replaced with a recorder; the buttons call whichever action is set when they
    // are clicked.
    area().savePresetAction = [&]
    { ran.push_back ("save"); };
    area().deletePresetAction = [&]
    { ran.push_back ("delete"); };
    area().previousPresetAction = [&]
    { ran.push_back ("previous"); };
    area().nextPresetAction = [&]
    { ran.push_back ("next"); };

    for (auto* button : std::initializer_list<juce::Button*> { &area().getSaveButton(), &area().getDeleteButton(),
                                                               &area().getPreviousButton(), &area().getNextButton() })
        button->onClick();

    EXPECT_EQ (ran, (std::vector<const char*> { "save", "delete", "previous", "next" }));
}

//==============================================================================
class PresetBrowserLifetime : public PresetBrowserFixture
{};

TEST_F (PresetBrowserLifetime, AreaOrEditorDeletedWhileADialogIsOpenStopsTheAction)
{
    addPreset ("User/Keep.rcp");

    struct Case
    {
        const char* name;
        bool editorToo;
        bool save;
    };
    for (const auto& c : { Case { "area, save", false, true }, Case { "area, delete", false, false },
                           Case { "editor, save", true, true }, Case { "editor, delete", true, false } })
    {
        SCOPED_TRACE (c.name);
        select ("Keep");
        makeArea();
        const auto before = everythingInHome();

        ScriptedDialogs dialogs ({ confirm ("Ghost"), confirm() });
        dialogs.beforeAnswer = [&]
        {
            if (c.editorToo)
                parent.reset();
            else
                parent->area.reset();
        };

        // Run as the button does: the action may delete the object holding it.
        auto action = c.save ? area().savePresetAction : area().deletePresetAction;
        // The copy lives on the stack, so it can keep running after the member it came from is
        // destroyed.
        action();

        // The action stops after its first dialog, with no notice and no second question.
        EXPECT_EQ (dialogs.asked.size(), 1u);
        EXPECT_EQ (everythingInHome(), before);
        EXPECT_EQ (selectedName(), "Keep");

        // The editor cases leave parent null, so it is rebuilt for the next case.
        if (parent == nullptr)
            parent = std::make_unique<AreaParent>();
    }
}
