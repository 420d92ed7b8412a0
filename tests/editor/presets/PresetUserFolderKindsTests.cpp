#include "PresetBrowserTestSupport.h"
#include "editor/ModernStyledDialog.h"
#include "presets/PresetFileIO.h"
#include "presets/PresetScanSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

// Whatever "User" is, Save writes only where the browser lists presets, at
// the path it lists them under, and Delete removes only what it lists; where
// that cannot be, Save says why and writes nothing anywhere.
using namespace sorvane::test;

namespace presetUserFolderKindsTests
{
namespace
{
namespace fs = std::filesystem;

/** Everything below root but the toolkit's cache, links not followed:
    relative path -> what it is (kind, permissions, the bytes' size and hash
    or the link's text, and for folders their time when asked, which any
    file made and removed there changes). */
std::map<std::string, std::string> treeOf (const juce::File& root, bool folderTimes)
{
    std::map<std::string, std::string> tree;
    std::error_code error;
    const auto base = sorvane::toPath (root);

    for (fs::recursive_directory_iterator it (base, error), end; ! error && it != end; it.increment (error))
    {
        // The toolkit's settings cache, which it writes at times of its own.
        if (it.depth() == 0 && it->path().filename() == ".cache")
        {
            it.disable_recursion_pending();
            continue;
        }

        const auto status = it->symlink_status (error);
        auto what = std::to_string ((int) status.permissions()) + " ";

        if (fs::is_symlink (status))
            what += "link " + fs::read_symlink (it->path(), error).string();
        else if (fs::is_directory (status))
            what += folderTimes ? "folder " + std::to_string (fs::last_write_time (it->path(), error).time_since_epoch().count()) : "folder";
        else
        {
            const auto bytes = asBytes (bytesOf (juce::File (it->path().string())));
            what += "file of " + std::to_string (bytes.size()) + " bytes, hash " + std::to_string (std::hash<std::string>() (bytes));
        }

        tree[it->path().lexically_relative (base).string()] = what;
    }

    return tree;
}

/** Files in "/" that a save through a link to it would have made: the
    preset, or a save's temporary file. Only looked at, never removed. */
juce::StringArray savedIntoRoot (const juce::String& presetName)
{
    juce::StringArray found;
    for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/"), false, "*", juce::File::findFiles))
        if (const auto name = entry.getFile().getFileName(); name == presetName + ".rcp" || name.startsWith (".sorvane-save-"))
            found.add (name);
    return found;
}

/** Whether the dialog shows its whole message: the text its message label
    draws, fitted as juce::Label fits it, has every character (a message cut
    short ends in "..." instead). */
bool showsWholeMessage (const DialogConfig& config)
{
    ModernStyledDialog panel (config);
    auto& label = panel.getMessageLabel();
    const auto area = label.getBorderSize().subtractedFrom (label.getLocalBounds()).toFloat();
    const auto font = label.getFont();

    juce::GlyphArrangement glyphs;
    glyphs.addFittedText (font, config.message, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                          label.getJustificationType(), juce::jmax (1, (int) (area.getHeight() / font.getHeight())),
                          label.getMinimumHorizontalScale());

    juce::String drawn;
    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
        drawn << juce::String::charToString (glyphs.getGlyph (i).getCharacter());

    return drawn.removeCharacters (" ") == config.message.removeCharacters (" ");
}

juce::String quoted (const juce::File& f) { return "\"" + f.getFullPathName() + "\""; }

/** What a row made of "User". */
struct Made
{
    /** The real folder a preset saved through "User" lands in (may not exist). */
    juce::File landsIn;
    /** For a refusal: what the message says besides naming "User". Empty: the save goes through. */
    juce::String says;
};

/** Where a row makes its "User", and how. */
struct Places
{
    juce::File home, presetFolder, user;
    std::function<void (const juce::File&)> makeReadOnly;

    /** "User" as a link to target. */
    Made linkTo (const juce::File& target, const juce::String& says = {}) const
    {
        EXPECT_TRUE (target.createSymbolicLink (user, false));
        return { target, says };
    }
};

struct UserKind
{
    const char* name;
    std::function<Made (const Places&)> make;
    /** Plant a file where the save would land, to see that nothing touches it. */
    bool decoy = false;
};

void PrintTo (const UserKind& kind, std::ostream* out) { *out << kind.name; }

const UserKind userKinds[] {
    { "PlainFolder", [] (const Places& p)
      {
          p.user.createDirectory();
          return Made { p.user, {} };
      } },
    { "Missing", [] (const Places& p)
      { return Made { p.user, {} }; } },
    { "LinkToAFolderElsewhere", [] (const Places& p)
      {
          const auto synced = p.home.getChildFile ("Synced");
          synced.createDirectory();
          return p.linkTo (synced);
      } },
    { "LinkToThePresetFolderItself", [] (const Places& p)
      { return p.linkTo (p.presetFolder, "is a link to the preset folder itself. The preset list does not follow such a link"); } },
    { "LinkToAFolderInsideThePresetFolder", [] (const Places& p)
      {
          const auto bass = p.presetFolder.getChildFile ("Bass");
          return p.linkTo (bass, "is a link to " + quoted (bass) + ", inside the preset folder. The preset list does not follow such a link");
      } },
    { "LinkToAFolderHoldingThePresetFolder", [] (const Places& p)
      {
          const auto maker = p.presetFolder.getParentDirectory().getParentDirectory();
          return p.linkTo (maker, "is a link to " + quoted (maker) + ", which holds the preset folder.");
      },
      true },
    { "LinkToTheHomeFolder", [] (const Places& p)
      {
          const auto homeFolder = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
          EXPECT_EQ (homeFolder, p.home);
          return p.linkTo (homeFolder, "is a link to " + quoted (homeFolder) + ", which holds the preset folder.");
      },
      true },
    { "LinkToRoot", [] (const Places& p)
      { return p.linkTo (juce::File ("/"), "is a link to \"/\", which holds the preset folder."); } },
    { "LinkToAFile", [] (const Places& p)
      {
          const auto notes = p.home.getChildFile ("notes.txt");
          notes.replaceWithText ("not a folder");
          return p.linkTo (notes, "is a link to " + quoted (notes) + ", which is not a folder.");
      } },
    { "Loop", [] (const Places& p)
      {
          const auto round = p.home.getChildFile ("Round");
          EXPECT_TRUE (p.user.createSymbolicLink (round, false));
          return p.linkTo (round, "is a link that leads round in a loop");
      } },
    { "DanglingLink", [] (const Places& p)
      {
          const auto gone = p.home.getChildFile ("Gone");
          return p.linkTo (gone, "is a link to " + quoted (gone) + ", which does not exist.");
      } },
    { "ReadOnlyFolder", [] (const Places& p)
      {
          p.user.createDirectory();
          p.makeReadOnly (p.user);
          return Made { p.user, "is read-only." };
      } },
    { "LinkToAReadOnlyFolderElsewhere", [] (const Places& p)
      {
          const auto shared = p.home.getChildFile ("Shared");
          shared.createDirectory();
          p.makeReadOnly (shared);
          return p.linkTo (shared, "is read-only.");
      } },
    { "MissingInAReadOnlyPresetFolder", [] (const Places& p)
      {
          p.makeReadOnly (p.presetFolder);
          return Made { p.user, "could not be created: the preset folder is read-only." };
      } },
    { "AFileNamedUser", [] (const Places& p)
      {
          p.user.replaceWithText ("not a folder");
          return Made { p.user, "is not a folder." };
      } },
};
} // namespace

class PresetUserFolderKinds : public PresetBrowserFixture,
                              public ::testing::WithParamInterface<UserKind>
{
protected:
    const juce::File user = folder.getChildFile ("User");
    const juce::File kept = addPreset ("Bass/Kept.rcp", 0.2f);
    const juce::String presetName = "Kind Probe " + juce::Uuid().toDashedString();

    Places places()
    {
        return { home.folder(), folder, user, [this] (const juce::File& f)
                 {
                     lockedFolders.push_back (f);
                     fs::permissions (sorvane::toPath (f), writeBits, fs::perm_options::remove);
                 } };
    }

    ~PresetUserFolderKinds() override
    {
        // So that a user whom permissions do stop can remove the home.
        for (const auto& f : lockedFolders)
            fs::permissions (sorvane::toPath (f), fs::perms::owner_write, fs::perm_options::add);
    }

private:
    static constexpr auto writeBits = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    std::vector<juce::File> lockedFolders;
};

TEST_P (PresetUserFolderKinds, SaveThenDeleteActOnlyWhereTheBrowserLists)
{
    const auto& kind = GetParam();
    const auto made = kind.make (places());
    const auto landed = made.landsIn.getChildFile (presetName + ".rcp");
    const auto listedAt = user.getChildFile (presetName + ".rcp");

    if (kind.decoy)
        landed.replaceWithText ("someone else's file");

    makeArea();
    const auto categoriesBefore = describe (browser().getShownCategories());
    const auto before = treeOf (home.folder(), true);
    const auto beforeContents = treeOf (home.folder(), false);
    const auto nameBefore = selectedName();
    ASSERT_TRUE (savedIntoRoot (presetName).isEmpty());

    mark().setValueNotifyingHost (0.7f);
    ScriptedDialogs save ({ confirm (presetName), confirm() });
    area().savePresetAction();

    EXPECT_TRUE (savedIntoRoot (presetName).isEmpty()) << "nothing written in /";
    EXPECT_TRUE (kept.existsAsFile());

    if (made.says.isEmpty())
    {
        // Written where the link leads, listed under "User" at the path saved to, marked.
        ASSERT_EQ (save.asked.size(), 1u) << (save.asked.size() > 1 ? save.asked[1].message : juce::String());
        ASSERT_TRUE (landed.existsAsFile());
        EXPECT_EQ (bytesOf (landed), saveState (*processor));
        EXPECT_EQ (selectedName(), presetName);

        const auto index = shownIndexOf ("User", presetName);
        ASSERT_GE (index, 0);
        EXPECT_EQ (flatList()[(size_t) index], listedAt);
        EXPECT_EQ (browser().presetSelector.getCurrentIndex(), index);

        // Only that file (and a "User" made for it) is new; nothing else changed.
        const auto afterSave = treeOf (home.folder(), false);
        auto expected = beforeContents;
        for (const auto& added : { landed, user })
            if (const auto path = added.getRelativePathFrom (home.folder()).toStdString(); afterSave.count (path) != 0 && expected.count (path) == 0)
                expected[path] = afterSave.at (path);
        EXPECT_EQ (afterSave, expected);
        expected.erase (landed.getRelativePathFrom (home.folder()).toStdString());

        ScriptedDialogs remove ({ confirm() });
        area().deletePresetAction();

        EXPECT_EQ (remove.asked.size(), 1u);
        EXPECT_FALSE (landed.exists());
        EXPECT_EQ (treeOf (home.folder(), false), expected) << "Delete removed that one file";
        EXPECT_EQ (selectedName(), "");
        EXPECT_EQ (shownIndexOf ("User", presetName), -1);
        EXPECT_GE (shownIndexOf ("Bass", "Kept"), 0);
        return;
    }

    // Refused, saying why and naming the folder; nothing written or changed anywhere.
    ASSERT_EQ (save.asked.size(), 2u) << "the user is told";
    const auto& told = save.asked[1];
    EXPECT_EQ (told.title, "Preset Not Saved");
    EXPECT_TRUE (told.message.startsWith ("The User folder " + quoted (user) + " ")) << told.message;
    EXPECT_TRUE (told.message.contains (made.says)) << told.message;
    EXPECT_TRUE (told.secondaryButtonText.isEmpty());
    EXPECT_EQ (save.parents[1], parent.get());
    EXPECT_TRUE (showsWholeMessage (told)) << "long paths too";

    EXPECT_EQ (treeOf (home.folder(), true), before);
    EXPECT_EQ (selectedName(), nameBefore);
    EXPECT_EQ (describe (browser().getShownCategories()), categoriesBefore);

    // Delete, with the refused name selected and even remembered at the path
    // the save would have used, finds nothing the browser lists and removes nothing.
    select (presetName);
    browser().setChosenFile (listedAt);
    ScriptedDialogs remove ({ confirm() });
    area().deletePresetAction();

    EXPECT_EQ (remove.asked.size(), 1u);
    EXPECT_EQ (treeOf (home.folder(), true), before);
    EXPECT_TRUE (savedIntoRoot (presetName).isEmpty());
    EXPECT_EQ (selectedName(), presetName) << "nothing deleted, so the name stays";
    EXPECT_EQ (describe (browser().getShownCategories()), categoriesBefore);
}

// Past the folder's checks, a write can still fail: that is told the same way.
class PresetSaveWriteFailure : public PresetBrowserFixture
{};

TEST_F (PresetSaveWriteFailure, AFailedWriteIsToldAndChangesNothing)
{
    const auto user = folder.getChildFile ("User");
    user.getChildFile ("Taken.rcp").createDirectory(); // a folder where the preset would go
    makeArea();
    const auto before = treeOf (home.folder(), true);
    const auto nameBefore = selectedName();

    ScriptedDialogs save ({ confirm ("Taken"), confirm() });
    area().savePresetAction();

    ASSERT_EQ (save.asked.size(), 2u);
    EXPECT_EQ (save.asked[1].title, "Preset Not Saved");
    EXPECT_EQ (save.asked[1].message, "The preset could not be written into " + quoted (user) + ".");
    EXPECT_EQ (treeOf (home.folder(), true), before);
    EXPECT_EQ (selectedName(), nameBefore);
}

INSTANTIATE_TEST_SUITE_P (UserKinds, PresetUserFolderKinds, ::testing::ValuesIn (userKinds),
                          [] (const ::testing::TestParamInfo<UserKind>& row)
                          { return std::string (row.param.name); });

} // namespace presetUserFolderKindsTests
