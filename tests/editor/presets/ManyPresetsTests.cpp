#include "PresetBrowserTestSupport.h"
#include "PresetMenuTestSupport.h"

#include "editor/DialogTestSupport.h"
#include "editor/presets/PresetSubMenu.h"
#include "helpers/GuiWorkCounts.h"
#include "helpers/ManyPresetFolder.h"

#include <gtest/gtest.h>

#include <algorithm>

// A folder of 10,000 presets: the browser opens, the menu opens and Next steps
// doing work bounded by the folder, not by the machine's speed (the times are
// the benchmark's).
using namespace sorvane::test;
using namespace sorvane::test::manyPresets;

namespace
{
/** Far below one per preset: the area, the selector and its buttons. */
constexpr int kFewComponents = 16;
} // namespace

class ManyPresets : public PresetBrowserFixture
{
protected:
    void SetUp() override
    {
        manyPresets::write (manager, treeOf (saveState (*processor)));
        manyPresets::age (folder);
    }
};

TEST_F (ManyPresets, BrowserOpensWithOneWalkAndEachNextScansOnce)
{
    makeArea();
    const auto& tally = browser().getScanTally();

    EXPECT_EQ (tally.scans, 1);
    EXPECT_EQ (tally.foldersListed, kFolders + 1);
    EXPECT_EQ (tally.entriesVisited, kEntries) << "each entry looked at once";
    EXPECT_LE (descendantsOf (*parent), kFewComponents) << "nothing is built per preset";

    ASSERT_EQ (browser().getShownCategories().size(), (size_t) kFolders + 1);
    EXPECT_EQ (browser().getShownCategories().front().presets.size(), kFactoryPresets + 1) << "with Default";

    juce::String previous = selectedName();

    for (int i = 0; i < 20; ++i)
    {
        const auto before = tally;
        area().nextPresetAction();

        EXPECT_EQ (tally.scans - before.scans, 1) << "the step and the refresh after it share one scan";
        EXPECT_LE (tally.entriesVisited - before.entriesVisited, kEntries);
        EXPECT_NE (selectedName(), previous) << "Next loaded another preset";
        previous = selectedName();
    }
}

TEST_F (ManyPresets, MenuOpensWithTheCurrentCategoryPaintingOnlyTheRowsThatShow)
{
    SKIP_WITHOUT_DISPLAY();
    makeArea();
    parent->setBounds (100, 100, 687, 606);
    area().placeInDesignSpace (687.0f / 1250.0f);
    parent->addToDesktop (0);
    parent->setVisible (true);

    // The current preset is one of the 5,000 "Factory" presets.
    manager.loadPreset (folder.getChildFile (presetName (4321) + ".rcp"));
    browser().refresh();

    auto& selector = browser().presetSelector;
    selector.showMenu();
    ASSERT_TRUE (dispatchUntil ([&]
                                { return selector.getMenu()->getSubMenu()->isVisible(); }));

    auto& menu = *selector.getMenu();
    auto& subMenu = *menu.getSubMenu();
    const auto& items = subMenu.getItems();
    EXPECT_EQ (items.size(), (size_t) kFactoryPresets + 1);
    EXPECT_TRUE (std::any_of (items.begin(), items.end(), [] (const auto& item)
                              { return item.isCurrent && item.name == presetName (4321); }));

    // Rows are drawn, not built: no component per preset. A paint draws the
    // rows that show, so the whole list costs what a short one costs.
    EXPECT_LE (descendantsOf (menu) + descendantsOf (subMenu), kFewComponents);

    PresetSubMenu shortList;
    std::vector<PresetSubMenu::MenuItem> twenty;
    for (int i = 0; i < 20; ++i)
        twenty.push_back ({ presetName (i), i, i == 12 });
    shortList.setItems (twenty);
    ASSERT_EQ (shortList.getHeight(), subMenu.getHeight()) << "both show as many rows";
    EXPECT_LE (drawingOperationsToPaint (subMenu), drawingOperationsToPaint (shortList) * 3 / 2);

    selector.hideMenu();
    runPostedSteps();
}
