#include "PresetBrowserTestSupport.h"
#include "presets/PresetScanSupport.h"

#include "helpers/TimingLimits.h"

#include <gtest/gtest.h>

using namespace sorvane::test;

class PresetScanBoundsInBrowser : public PresetBrowserFixture
{
};

TEST_F (PresetScanBoundsInBrowser, TheBrowserOpensAtOnceOnHostileFoldersAndShowsWhatALimitLeftOut)
{
    buildTree (folder, { "Root -> /", "Usr -> /usr", "Home -> ~", "User/Up -> .." });
    buildTree (folder, linkChain (22));

    const auto ms = millisecondsFor ([this]
                                     { makeArea(); });
    EXPECT_LT (ms, 1000.0);
    EXPECT_EQ (browser().getShownCategories().size(), 23u) << "Factory and c00 ... c21";
    EXPECT_TRUE (browser().getScanNote().isEmpty());
    EXPECT_TRUE (browser().presetSelector.getTooltip().isEmpty());

    buildTree (folder, deepTree (18));
    browser().refresh();
    EXPECT_TRUE (browser().getScanNote().contains ("16 levels"));
    EXPECT_EQ (browser().presetSelector.getTooltip(), browser().getScanNote());
}
