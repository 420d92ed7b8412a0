/*
 * Builds a preset folder full of links that loop back, point to the filesystem root, the home
 * folder, the parent and an outside folder, plus a long chain of linked folders, and checks the
 * browser's scan lists each folder exactly once and leaves no note. It then adds a deeper tree and
 * expects the scan to report a level limit in its note, which the selector also shows as its
 * tooltip.
 */
#include "PresetBrowserTestSupport.h"
#include "presets/PresetScanSupport.h"

#include <gtest/gtest.h>

using namespace sorvane::test;

class PresetScanBoundsInBrowser : public PresetBrowserFixture
{
};

TEST_F (PresetScanBoundsInBrowser, TheBrowserWalksEachFolderOnceOnHostileFoldersAndShowsWhatALimitLeftOut)
{
    const auto out = home.folder().getChildFile ("Out");
    buildTree (out, juce::StringArray { "o.rcp", "Loop -> .", "Back -> " + folder.getFullPathName() });
    buildTree (folder, juce::StringArray { "Root -> /", "Home -> ~", "User/Up -> ..", "Out -> " + out.getFullPathName() });
    buildTree (folder, linkChain (22));

    makeArea();
    EXPECT_EQ (browser().getShownCategories().size(), 24u) << "Factory, c00 ... c21 and Out";
    EXPECT_TRUE (browser().getScanNote().isEmpty());
    EXPECT_TRUE (browser().presetSelector.getTooltip().isEmpty());

    // The preset folder, User, the 22 chained folders and Out, each listed once.
    const auto& tally = browser().getScanTally();
    EXPECT_EQ (tally.scans, 1);
    EXPECT_EQ (tally.foldersListed, 25);
    EXPECT_EQ (tally.entriesVisited, 27 + 1 + 22 * 3 - 2 + 3) << "every entry of those folders once";

    buildTree (folder, deepTree (18));
    browser().refresh();
    // After refresh the note names the 16-level limit, and the tooltip must equal it exactly.
    EXPECT_TRUE (browser().getScanNote().contains ("16 levels"));
    EXPECT_EQ (browser().presetSelector.getTooltip(), browser().getScanNote());
}
