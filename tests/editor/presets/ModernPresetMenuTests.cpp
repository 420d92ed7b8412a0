/*
 * Drives the preset browser's category menu off screen through direct key, mouse and wheel calls,
 * checking its size, which row a point hits, scrolling, selection, the opening of a category's
 * presets in the sub-menu, and its close requests. MenuFixture counts close requests and records
 * picked flat preset indices. A key table with columns from the shared list support checks the
 * keyboard. Some tests run posted steps so that a queued scroll-bar notification must agree with
 * the offset the menu set itself.
 */
#include "PresetMenuTestSupport.h"
#include "editor/presets/ModernPresetMenu.h"

using namespace sorvane::test;

namespace
{
/** A category menu off the desktop; nothing here needs a display. Rows of 38
    pixels start below the 36-pixel header. */
struct MenuFixture : ListFixture<ModernPresetMenu>
{
    // Counts onCloseRequested calls; Escape in the menu or its sub-menu, a pick, and a click
    // outside the rows each add one.
    int closeRequests = 0;

    MenuFixture (const std::vector<PresetCategoryItem>& list, int current = -1)
        : ListFixture (36, 38, 100)
    {
        menu.onCloseRequested = [this]
        { ++closeRequests; };
        menu.setOnPresetSelected ([this] (int index)
                                  { picks.push_back (index); });
        // current is a flat preset index counted through all categories in order, or -1 when no
        // category holds the current preset.
        menu.setCategories (list, current);
    }

    // Reaches a row by keys alone: Up with nothing selected lands on row 0, then one Down per row.
    void select (int row)
    {
        press (juce::KeyPress::upKey); // selects the first row without moving
        for (int i = 0; i < row; ++i)
            press (juce::KeyPress::downKey);
    }
};
} // namespace

TEST (PresetMenu, HeightAndScrollBarFollowTheNumberOfCategories)
{
    for (int count = 0; count <= 12; ++count)
    {
        SCOPED_TRACE ("categories: " + std::to_string (count));
        MenuFixture f (makeCategories (count));

        EXPECT_EQ (f.menu.getWidth(), 270);
        // Height is 50 plus 38 per row, capped at 350: 8 categories would need 354 and stop at
        // 350, yet their 304 pixels of rows still fit the 314 below the header, so the scroll bar
        // only shows from 9 (342 pixels).
        EXPECT_EQ (f.menu.getHeight(), std::min (350, 50 + 38 * count));
        EXPECT_EQ (f.menu.getContentHeight(), 38 * count);
        EXPECT_EQ (f.menu.isScrollBarShown(), count >= 9);

        if (count >= 9)
        {
            // 314 is the capped 350 less the 36-pixel header; with the bar shown the list gives up
            // 10 pixels of width, from 270 to 260.
            EXPECT_EQ (f.menu.getVisibleListHeight(), 314);
            EXPECT_EQ (f.menu.getScrollBarBounds(), juce::Rectangle<int> (258, 41, 12, 304));
            EXPECT_EQ (f.menu.getListWidth(), 260);
        }
        else
        {
            EXPECT_EQ (f.menu.getListWidth(), 270);
        }
    }
}

TEST (PresetMenu, RowUnderPointExcludesHeaderAndSpaceBelow)
{
    struct Case
    {
        int y;
        int row;
    };
    MenuFixture f (makeCategories (5)); // 240 high, rows from y 36 to 226

    // Row 0 covers y 36 to 73 and row 1 starts at 74; y 226 and beyond are the 14 pixels left
    // below the fifth row.
    for (const auto c : { Case { 0, -1 }, Case { 35, -1 }, Case { 36, 0 }, Case { 73, 0 }, Case { 74, 1 },
                          Case { 225, 4 }, Case { 226, -1 }, Case { 239, -1 } })
        EXPECT_EQ (f.menu.rowAt (c.y), c.row) << "y " << c.y;

    MenuFixture scrolled (makeCategories (12));
    scrolled.menu.mouseWheelMove (mouseAt (scrolled.menu, 50, 50), wheel (-2.0f)); // offset 100
    // With offset 100, y 36 is 100 pixels into the rows, and 100 / 38 is 2 whole rows, so row 2.
    EXPECT_EQ (scrolled.menu.rowAt (36), 2);
    EXPECT_EQ (scrolled.menu.rowAt (35), -1) << "the header never scrolls";
}

TEST (PresetMenu, KeysFollowTheTable)
{
    // The shared columns, Ctrl as the modifier, then the open category and the close requests.
    struct Case
    {
        KeyCase shared;
        int expandedAfter;
        int closeRequests;
    };

    using K = juce::KeyPress;
    constexpr auto none = ListStart::none, hovered = ListStart::hovered, selected = ListStart::selected;
    // Five categories; the fourth (row 3) is empty.
    const std::vector<Case> cases {
        { { "Up with nothing selects the first row", none, -1, K::upKey, false, true, 0, -1 }, -1, 0 },
        { { "Down with nothing does nothing", none, -1, K::downKey, false, true, -1, -1 }, -1, 0 },
        { { "Up from the hovered row", hovered, 2, K::upKey, false, true, 1, -1 }, -1, 0 },
        { { "Down from the hovered row", hovered, 2, K::downKey, false, true, 3, -1 }, -1, 0 },
        { { "Up stops at the first row", selected, 0, K::upKey, false, true, 0, -1 }, -1, 0 },
        { { "Down stops at the last row", selected, 4, K::downKey, false, true, 4, -1 }, -1, 0 },
        { { "Right opens the selected category", selected, 1, K::rightKey, false, true, 1, -1 }, 1, 0 },
        { { "Right opens the hovered category", hovered, 4, K::rightKey, false, true, -1, 4 }, 4, 0 },
        { { "Right on an empty category does nothing", selected, 3, K::rightKey, false, true, 3, -1 }, -1, 0 },
        { { "Right with nothing does nothing", none, -1, K::rightKey, false, true, -1, -1 }, -1, 0 },
        { { "Left does nothing", selected, 2, K::leftKey, false, true, 2, -1 }, -1, 0 },
        { { "Return is not ours", selected, 2, K::returnKey, false, false, 2, -1 }, -1, 0 },
        { { "Escape asks to close", selected, 2, K::escapeKey, false, true, 2, -1 }, -1, 1 },
        { { "Ctrl+Down is not ours", selected, 1, K::downKey, true, false, 1, -1 }, -1, 0 },
        { { "Ctrl+Escape is not ours", selected, 1, K::escapeKey, true, false, 1, -1 }, -1, 0 },
        { { "Other keys are not ours", none, -1, 'x', false, false, -1, -1 }, -1, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.shared.name);
        // Categories hold 2, 3, 4, 0 and 6 presets.
        MenuFixture f (makeCategories (5, [] (int n)
                                       { return n == 3 ? 0 : 2 + n; }));

        pressCaseKey (f, c.shared, juce::ModifierKeys::ctrlModifier);
        expectCaseRows (f.menu, c.shared);
        // Only Right on a non-empty selected or hovered row opens a category; Escape leaves it
        // closed and raises exactly one close request.
        EXPECT_EQ (f.menu.getExpandedIndex(), c.expandedAfter);
        EXPECT_EQ (f.closeRequests, c.closeRequests);
    }
}

TEST (PresetMenu, RightReplacesAnotherCategoryButNotTheOpenOne)
{
    // Categories hold 1, 2, 3 and 4 presets.
    MenuFixture f (makeCategories (4, [] (int n)
                                   { return n + 1; }));
    f.select (1);
    f.press (juce::KeyPress::rightKey);
    ASSERT_EQ (f.menu.getExpandedIndex(), 1);
    EXPECT_EQ (f.menu.getSubMenu()->getItems().size(), 2u);

    // Right on the category already open keeps it open and does not reopen it.
    f.press (juce::KeyPress::rightKey);
    EXPECT_EQ (f.menu.getExpandedIndex(), 1);

    f.press (juce::KeyPress::downKey);
    EXPECT_EQ (f.menu.getExpandedIndex(), 1) << "moving the selection leaves the open category alone";
    f.press (juce::KeyPress::rightKey);
    EXPECT_EQ (f.menu.getExpandedIndex(), 2);
    ASSERT_EQ (f.menu.getSubMenu()->getItems().size(), 3u);
    EXPECT_EQ (f.menu.getSubMenu()->getItems()[0].name, "Preset 3.1");
    // Flat indices run through the categories in order: 1 preset in the first and 2 in the second
    // put the third's first preset at index 3.
    EXPECT_EQ (f.menu.getSubMenu()->getItems()[0].index, 3);
}

TEST (PresetMenu, SubMenuItemsMarkTheCurrentPreset)
{
    MenuFixture f (makeCategories (3, 4), 6); // flat 6 is the third preset of the second category
    f.menu.showSubMenu (1);
    const auto& items = f.menu.getSubMenu()->getItems();
    ASSERT_EQ (items.size(), 4u);
    for (size_t j = 0; j < items.size(); ++j)
    {
        // Categories of 4 put the second one's presets at flat 4 to 7, so flat 6 is item 2.
        EXPECT_EQ (items[j].index, 4 + (int) j);
        EXPECT_EQ (items[j].isCurrent, j == 2);
    }
}

TEST (PresetMenu, ClickOnARowOpensItAndClickOutsideTheRowsAsksToClose)
{
    MenuFixture f (makeCategories (3, [] (int n)
                                   { return n == 2 ? 0 : 2; }));

    // A press alone opens the row's category; no release is sent.
    f.menu.mouseDown (mouseAt (f.menu, 100, f.rowCentre (1)));
    EXPECT_EQ (f.menu.getExpandedIndex(), 1);
    EXPECT_EQ (f.closeRequests, 0);

    f.menu.mouseDown (mouseAt (f.menu, 100, f.rowCentre (2)));
    EXPECT_EQ (f.menu.getExpandedIndex(), 1) << "an empty category opens nothing";

    f.menu.mouseDown (mouseAt (f.menu, 100, 10)); // header
    // A click outside the rows both closes the open category and asks to close the whole menu.
    EXPECT_EQ (f.menu.getExpandedIndex(), -1);
    EXPECT_EQ (f.closeRequests, 1);

    // With three rows the menu is 164 high and rows end at 150, so y 161 lies in the space below
    // them.
    f.menu.mouseDown (mouseAt (f.menu, 100, f.menu.getHeight() - 3)); // below the last row
    EXPECT_EQ (f.closeRequests, 2);
}

TEST (PresetMenu, TwelfthCurrentCategoryIsScrolledIntoViewAndSelected)
{
    MenuFixture f (makeCategories (12, 2), 22); // flat 22 lies in the twelfth category
    f.menu.autoExpandCurrentCategory();

    EXPECT_EQ (f.menu.getSelectedIndex(), 11);
    // The largest offset is 456 pixels of rows less the 314 visible, 142, which brings the twelfth
    // row's bottom to the lower edge.
    EXPECT_EQ (f.menu.getScrollOffset(), 142);
    EXPECT_EQ (36 + 12 * 38 - f.menu.getScrollOffset(), f.menu.getHeight()) << "the row ends at the bottom edge";

    ASSERT_TRUE (runPostedSteps());
    EXPECT_EQ (f.menu.getScrollOffset(), 142) << "the scroll bar's notification agrees";
    EXPECT_EQ (f.menu.getExpandedIndex(), -1) << "a menu that is not shown opens no presets window";
}

TEST (PresetMenu, UnknownCurrentPresetExpandsNothing)
{
    MenuFixture f (makeCategories (4), -1);
    f.menu.autoExpandCurrentCategory();
    EXPECT_EQ (f.menu.getSelectedIndex(), -1);

    f.menu.focusGained (juce::Component::focusChangedDirectly);
    EXPECT_EQ (f.menu.getSelectedIndex(), 0) << "the keyboard starts at the first category";
}

TEST (PresetMenu, WheelScrollsByFiftyPixelsAndStopsAtTheEnds)
{
    MenuFixture f (makeCategories (12)); // 456 pixels of rows in 314: offsets 0 to 142
    // Each pair is a wheel delta and the offset after it: a notch is 50 pixels, half a notch 25, a
    // negative delta scrolls down, and the offset clamps to 0 and 142, so 142 + 50 stays 142 and
    // 67 - 150 goes to 0.
    expectWheelSteps (f.menu, { { -1.0f, 50 }, { -1.0f, 100 }, { -1.0f, 142 }, { -1.0f, 142 }, { 1.0f, 92 }, { 0.5f, 67 }, { 3.0f, 0 }, { 1.0f, 0 } }, { 50, 100 });

    MenuFixture fits (makeCategories (8));
    // Eight categories fit the visible list, so the wheel leaves the offset at 0.
    expectWheelSteps (fits.menu, { { -1.0f, 0 } }, { 50, 100 });
}

TEST (PresetMenu, RefillingClearsScrollingAndRows)
{
    MenuFixture f (makeCategories (12));
    // Scrolls down 100 and hovers row 4 so that both have something to be cleared.
    f.menu.mouseWheelMove (mouseAt (f.menu, 50, 100), wheel (-2.0f));
    f.hover (4);
    f.menu.setCategories (makeCategories (3), -1);
    ASSERT_TRUE (runPostedSteps()); // a scroll notification still queued must not bring the old offset back

    EXPECT_EQ (f.menu.getScrollOffset(), 0);
    EXPECT_EQ (f.menu.getHoveredIndex(), -1);
    // Three rows need 50 + 114 = 164 pixels, under the 350 cap.
    EXPECT_EQ (f.menu.getHeight(), 50 + 3 * 38);
}

TEST (PresetMenu, BackFromTheSubMenuSelectsTheOpenCategoryAndIgnoresOneMove)
{
    MenuFixture f (makeCategories (4));
    f.menu.showSubMenu (2);
    // Left in the sub-menu returns to the categories, closing the presets and selecting the
    // category they came from.
    f.menu.getSubMenu()->keyPressed (juce::KeyPress (juce::KeyPress::leftKey));

    EXPECT_EQ (f.menu.getExpandedIndex(), -1);
    EXPECT_EQ (f.menu.getSelectedIndex(), 2);

    f.hover (0);
    // A second hover is taken: it hovers row 0 and clears the keyboard selection.
    EXPECT_EQ (f.menu.getSelectedIndex(), 2) << "the first move after going back is ignored";
    f.hover (0);
    EXPECT_EQ (f.menu.getHoveredIndex(), 0);
    EXPECT_EQ (f.menu.getSelectedIndex(), -1);
}

TEST (PresetMenu, PickReportsTheFlatIndexClosesThePresetsAndAsksToClose)
{
    MenuFixture f (makeCategories (3, 2));
    f.menu.showSubMenu (1);
    // y 7 + 32 + 5 lands five pixels into the sub-menu's second row; with two presets per category
    // the second category holds flat 2 and 3, so the pick is 3.
    f.menu.getSubMenu()->mouseDown (mouseAt (*f.menu.getSubMenu(), 50, 7 + 32 + 5));

    EXPECT_EQ (f.picks, std::vector<int> { 3 });
    // A pick closes the presets and raises one close request for the whole menu.
    EXPECT_EQ (f.menu.getExpandedIndex(), -1);
    EXPECT_EQ (f.closeRequests, 1);

    f.menu.getSubMenu()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_EQ (f.closeRequests, 2) << "Escape in the presets closes the whole menu";
}
