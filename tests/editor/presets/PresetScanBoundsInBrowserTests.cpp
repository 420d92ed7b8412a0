#include "PresetBrowserTestSupport.h"
#include "presets/PresetScanSupport.h"

#include <gtest/gtest.h>

using namespace sorvane::test;

class PresetScanBoundsInBrowser : public PresetBrowserFixture
{
};

TEST_F (PresetScanBoundsInBrowser, TheBrowserWalksEachFolderOnceOnHostileFoldersAndShowsWhatALimitLeftOut)
{
    buildTree (folder, { "Root -> /", "Usr -> /usr", "Home -> ~", "User/Up -> .." });
    buildTree (folder, linkChain (22));

    makeArea();
    EXPECT_EQ (browser().getShownCategories().size(), 23u) << "Factory and c00 ... c21";
    EXPECT_TRUE (browser().getScanNote().isEmpty());
    EXPECT_TRUE (browser().presetSelector.getTooltip().isEmpty());

    // The preset folder, User and the 22 chained folders, each listed once.
    const auto& tally = browser().getScanTally();
    EXPECT_EQ (tally.scans, 1);
    EXPECT_EQ (tally.foldersListed, 24);
    EXPECT_EQ (tally.entriesVisited, 27 + 1 + 22 * 3 - 2) << "every entry of those folders once";

    buildTree (folder, deepTree (18));
    browser().refresh();
    EXPECT_TRUE (browser().getScanNote().contains ("16 levels"));
    EXPECT_EQ (browser().presetSelector.getTooltip(), browser().getScanNote());
}
