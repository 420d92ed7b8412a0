#include "PresetBrowserTestSupport.h"

#include <gtest/gtest.h>

// People link preset folders to folders elsewhere, "User" to a synced folder
// above all: save, list, load, step and delete then reach the same files
// through the link.
using namespace sorvane::test;

class PresetLinks : public PresetBrowserFixture
{
protected:
    /** A folder out of the preset folder, linked in under name. */
    juce::File linkedFolder (const juce::String& name)
    {
        const auto target = home.folder().getChildFile ("Synced " + name);
        target.createDirectory();
        EXPECT_TRUE (target.createSymbolicLink (folder.getChildFile (name), false));
        return target;
    }
};

TEST_F (PresetLinks, APresetSavedThroughAUserLinkIsListedLoadedSteppedAndDeletedOutThere)
{
    const auto synced = linkedFolder ("User");
    const auto kept = addPreset ("User/Kept.rcp", 0.1f);
    ASSERT_TRUE (synced.getChildFile ("Kept.rcp").existsAsFile());
    makeArea();

    mark().setValueNotifyingHost (0.8f);
    ScriptedDialogs save ({ confirm ("Warm Lead") });
    area().savePresetAction();

    const auto saved = folder.getChildFile ("User/Warm Lead.rcp");
    ASSERT_TRUE (synced.getChildFile ("Warm Lead.rcp").existsAsFile()) << "written out there";
    ASSERT_TRUE (folder.getChildFile ("User").isSymbolicLink()) << "through the link, which stays";

    // Listed under "User" at the path it was saved to, and marked.
    const auto index = shownIndexOf ("User", "Warm Lead");
    ASSERT_GE (index, 0);
    EXPECT_EQ (flatList()[(size_t) index], saved);
    EXPECT_EQ (browser().presetSelector.getCurrentIndex(), index);

    // Loaded from there, by a pick and by a step.
    browser().selectPresetByIndex (shownIndexOf ("User", "Kept"));
    EXPECT_EQ (selectedName(), "Kept");
    EXPECT_NEAR (mark().getValue(), 0.1f, 1e-3f);
    area().nextPresetAction();
    EXPECT_EQ (selectedName(), "Warm Lead");
    EXPECT_NEAR (mark().getValue(), 0.8f, 1e-3f);

    // Delete removes that one file out there, and nothing else.
    const auto syncedBefore = entriesOf (synced);
    const auto folderBefore = entriesOf (folder);
    ScriptedDialogs remove ({ confirm() });
    area().deletePresetAction();

    auto syncedAfter = syncedBefore;
    syncedAfter.removeString ("Warm Lead.rcp");
    EXPECT_EQ (entriesOf (synced), syncedAfter);
    EXPECT_EQ (entriesOf (folder), folderBefore);
    EXPECT_TRUE (folder.getChildFile ("User").isSymbolicLink());
    EXPECT_TRUE (kept.existsAsFile());
    EXPECT_EQ (selectedName(), "");
    EXPECT_EQ (shownIndexOf ("User", "Warm Lead"), -1);
    EXPECT_GE (shownIndexOf ("User", "Kept"), 0);
}

TEST_F (PresetLinks, ALinkedPresetFileIsDeletedAsTheLinkItIsNotItsTarget)
{
    // The browser shows the link; the file it leads to may be anyone's.
    const auto target = home.folder().getChildFile ("Shared/Lead.rcp");
    target.getParentDirectory().createDirectory();
    mark().setValueNotifyingHost (0.3f);
    manager.savePresetInternal (nullptr, target);
    const auto link = folder.getChildFile ("Bass/Lead.rcp");
    link.getParentDirectory().createDirectory();
    ASSERT_TRUE (target.createSymbolicLink (link, false));

    makeArea();
    const auto index = shownIndexOf ("Bass", "Lead");
    ASSERT_GE (index, 0);
    EXPECT_EQ (flatList()[(size_t) index], link);

    mark().setValueNotifyingHost (0.9f);
    browser().selectPresetByIndex (index);
    EXPECT_NEAR (mark().getValue(), 0.3f, 1e-3f);

    ScriptedDialogs remove ({ confirm() });
    area().deletePresetAction();
    EXPECT_FALSE (link.existsAsFile());
    EXPECT_FALSE (link.isSymbolicLink());
    EXPECT_TRUE (target.existsAsFile());
    EXPECT_EQ (shownIndexOf ("Bass", "Lead"), -1);
}

TEST_F (PresetLinks, TypedNamesStillCannotLeaveTheLinkedUserFolder)
{
    const auto synced = linkedFolder ("User");
    makeArea();
    const auto before = entriesOf (home.folder());

    for (const auto* name : { "../Escaped", "..", "/tmp/Escaped", "~/Escaped", "~" })
    {
        SCOPED_TRACE (name);
        ScriptedDialogs dialogs ({ confirm (name), confirm() });
        area().savePresetAction();

        ASSERT_EQ (dialogs.asked.size(), 2u);
        EXPECT_EQ (dialogs.asked[1].title, "Preset Not Saved");
        EXPECT_TRUE (entriesOf (synced).isEmpty());
        EXPECT_EQ (entriesOf (home.folder()), before);
        EXPECT_FALSE (juce::File ("/tmp/Escaped.rcp").exists());
    }
}
