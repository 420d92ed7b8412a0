/*
 * Tests how a preset folder becomes the browser's categories and the flat list used for preset
 * indices, with trees built under a TemporaryHome. The flat list holds the presets of the
 * sub-folders first and the folder's own presets last. Each level is in case-insensitive order of
 * the upper-cased names. Categories are Factory, holding the folder's own presets, and then one
 * per direct sub-folder with presets. The index a category holds for each preset points into that
 * flat list. The tests also check presetMatchText, findPresetIndex, presetCategoryOf and a missing
 * folder.
 */
#include "presets/PresetTestHome.h"
#include "presets/PresetScanSupport.h"

#include "presets/PresetFileIO.h"
#include "presets/PresetScan.h"

#include <gtest/gtest.h>

using namespace sorvane::test;

TEST (PresetScan, FolderTreesGiveTheseCategoriesAndFlatLists)
{
    // marked is the scan's currentIndex for the name as shown (with a star when modified); current
    // is what findPresetIndex gives for the stored name.
    struct Case
    {
        const char* name;
        std::initializer_list<const char*> tree;
        const char* selected; // the stored name
        bool modified;
        const char* categories;
        const char* flatList;
        int marked;  // the index the browser marks
        int current; // getCurrentPresetIndex
    };

    // Worked case: in "stored name ending in a star" the flat list is a.rcp, b*.rcp, b.rcp;
    // presetMatchText strips the star, so the browser marks b at 2, while findPresetIndex matches
    // "b*" at 1.
    const Case cases[] = {
        { "presets only in the folder", { "c.rcp", "a.rcp", "b.rcp" }, "b", false, "Factory(a=0,b=1,c=2)", "a.rcp b.rcp c.rcp", 1, 1 },

        { "Factory first, sub-folders counted first", { "User/u1.rcp", "Bass/b2.rcp", "Bass/b1.rcp", "f.rcp" }, "u1", false, "Factory(f=3) Bass(b1=0,b2=1) User(u1=2)", "Bass/b1.rcp Bass/b2.rcp User/u1.rcp f.rcp", 2, 2 },

        // Deeper presets take flat positions; the category indices still name the presets shown.
        { "deeper folders in the flat list only",
          { "Kits/Deep/d.rcp", "Kits/Deeper/More/m.rcp", "User/u.rcp", "User/Old/o.rcp", "f.rcp", "Empty/" },
          "u",
          false,
          "Factory(f=4) User(u=3)",
          "Kits/Deep/d.rcp Kits/Deeper/More/m.rcp User/Old/o.rcp User/u.rcp f.rcp",
          3,
          3 },

        { "dotted and hidden names", { "Drums.old/k.rcp", ".hidden/h.rcp", ".secret.rcp", "f.rcp" }, "h", false, "Factory(.secret=2,f=3) .hidden(h=0) Drums(k=1)", ".hidden/h.rcp Drums.old/k.rcp .secret.rcp f.rcp", 0, 0 },

        { "extension in any case, nothing else",
          { "Loud.RCP", "quiet.Rcp", "notes.txt", "x.rcp.bak", "rcp", "Folder.rcp/y.rcp", ".sorvane-save-0123.tmp" },
          "Loud",
          false,
          "Factory(Loud=1,quiet=2) Folder(y=0)",
          "Folder.rcp/y.rcp Loud.RCP quiet.Rcp",
          1,
          1 },

        { "case-insensitive order, upper-cased",
          { "gamma.rcp", "Beta.rcp", "alpha.rcp", "_x.rcp", "gamma/g.rcp", "alpha/a.rcp", "Beta/b.rcp" },
          "Beta",
          false,
          "Factory(alpha=3,Beta=4,gamma=5,_x=6) alpha(a=0) Beta(b=1) gamma(g=2)",
          "alpha/a.rcp Beta/b.rcp gamma/g.rcp alpha.rcp Beta.rcp gamma.rcp _x.rcp",
          4,
          4 },

        { "same name in several places", { "User/Default.rcp", "Bass/Default.rcp", "Default.rcp" }, "Default", false, "Factory(Default=2) Bass(Default=0) User(Default=1)", "Bass/Default.rcp User/Default.rcp Default.rcp", 2, 0 },

        { "same name in two sub-folders", { "User/X.rcp", "Bass/X.rcp" }, "X", false, "Bass(X=0) User(X=1)", "Bass/X.rcp User/X.rcp", 1, 0 },

        { "modified mark", { "a.rcp", "b.rcp" }, "a", true, "Factory(a=0,b=1)", "a.rcp b.rcp", 0, 0 },

        { "stored name ending in a star", { "a.rcp", "b.rcp", "b*.rcp" }, "b*", false, "Factory(a=0,b*=1,b=2)", "a.rcp b*.rcp b.rcp", 2, 1 },

        { "name no file carries", { "a.rcp" }, "Gone", false, "Factory(a=0)", "a.rcp", -1, -1 },

        // Links back into the folder are not followed: each real folder is walked once, at its own place.
        { "link cycles", { "User/u.rcp", "Bass/b.rcp", "f.rcp", "User/loop -> .", "Self -> .", "Bass/Alias -> User" }, "u", false, "Factory(f=2) Bass(b=0) User(u=1)", "Bass/b.rcp User/u.rcp f.rcp", 1, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TemporaryHome home;
        const auto root = home.folder().getChildFile ("Presets");
        buildTree (root, c.tree);

        const auto shown = juce::String (c.selected) + (c.modified ? "*" : "");
        // The category scan matches the shown name with trailing stars dropped, as the browser's
        // label would carry them.
        const auto scan = sorvane::scanPresetCategories (root, ".rcp", sorvane::presetMatchText (shown));

        std::vector<juce::File> flatList;
        sorvane::collectAllPresets (root, ".rcp", flatList);

        EXPECT_EQ (describe (scan.categories), c.categories);
        EXPECT_EQ (describe (flatList, root), c.flatList);
        EXPECT_EQ (scan.currentIndex, c.marked);
        EXPECT_EQ (sorvane::findPresetIndex (flatList, c.selected), c.current);

        // Every index a category holds names the very file it shows, and that
        // file's category is the one listing it.
        for (const auto& category : scan.categories)
            for (int i = 0; i < category.presets.size(); ++i)
            {
                // at() throws on an index outside the flat list, so a stray index fails the test
                // instead of reading past the end.
                const auto& file = flatList.at ((size_t) category.indices[(size_t) i]);
                EXPECT_EQ (file.getFileNameWithoutExtension(), category.presets[i]);
                EXPECT_EQ (sorvane::presetCategoryOf (file, root), category.name) << file.getFullPathName();
            }
    }
}

TEST (PresetScan, MissingFolderScansEmpty)
{
    TemporaryHome home;
    // Neither folder exists, and nothing is created before scanning.
    const auto missing = home.folder().getChildFile ("Nothing/Here");

    std::vector<juce::File> flatList;
    sorvane::collectAllPresets (missing, ".rcp", flatList);
    const auto scan = sorvane::scanPresetCategories (missing, ".rcp", "Default");

    EXPECT_TRUE (flatList.empty());
    EXPECT_TRUE (scan.categories.empty());
    EXPECT_EQ (scan.currentIndex, -1);
}

TEST (PresetScan, MatchTextDropsTrailingStarsOnly)
{
    EXPECT_EQ (sorvane::presetMatchText ("Lead*"), "Lead");
    // A star inside the name stays; both trailing stars go.
    EXPECT_EQ (sorvane::presetMatchText ("Le*ad**"), "Le*ad");
    EXPECT_EQ (sorvane::presetMatchText ("Lead"), "Lead");
    EXPECT_EQ (sorvane::presetMatchText (""), "");
}

TEST (PresetScan, PresetsDeeperOrOutsideBelongToNoCategory)
{
    struct Case
    {
        const char* path;
        const char* category;
    };
    const juce::File root ("/tmp/Presets");

    // Only the folder itself and its direct sub-folders name a category; a deeper file or one
    // outside the folder gets an empty name.
    for (const auto c : { Case { "Lead.rcp", "Factory" }, Case { "Bass/Sub.rcp", "Bass" },
                          Case { "Bass/Deep/Low.rcp", "" }, Case { "../Elsewhere.rcp", "" } })
        EXPECT_EQ (sorvane::presetCategoryOf (root.getChildFile (c.path), root), c.category) << c.path;
}
