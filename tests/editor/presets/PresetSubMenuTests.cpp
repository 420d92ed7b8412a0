/*
 * Tests the preset submenu's layout, row hit-testing, key table, clicks, wheel scrolling, hover
 * tracking and focus. Each test builds a SubMenuFixture, which fills the menu with numbered items
 * and records every pick, back and close callback. Key handling only posts its picks, so key tests
 * run the posted steps before checking them. Clicks pick at once. Hover tracking after a filling
 * runs through the message loop, which dispatchUntil drives.
 */
#include "PresetMenuTestSupport.h"
#include "editor/presets/PresetSubMenu.h"

using namespace sorvane::test;

namespace presetSubMenuTests
{
namespace
{
// Items are named "Preset 1" and up, and are numbered 100 + row; the recorded picks are these
// numbers. For example, makeItems (3, 1) gives 100, 101 and 102, with the second item marked
// current. The default of -1 marks no item as current.
std::vector<PresetSubMenu::MenuItem> makeItems (int count, int currentRow = -1)
{
    std::vector<PresetSubMenu::MenuItem> items;
    for (int i = 0; i < count; ++i)
        items.push_back ({ "Preset " + juce::String (i + 1), 100 + i, i == currentRow });
    return items;
}

/** A presets window off the desktop whose mouse the test controls. Rows of 32
    pixels start below a 7-pixel margin. */
struct SubMenuFixture : ListFixture<PresetSubMenu>
{
    // Counts of onBack and onClose calls, which the key table compares after the posted steps run.
    int backs = 0, closes = 0;

    explicit SubMenuFixture (int count, int currentRow = -1)
        : ListFixture (7, 32, 50)
    {
        menu.onItemSelected = [this] (int index)
        { picks.push_back (index); };
        menu.onBack = [this]
        { ++backs; };
        menu.onClose = [this]
        { ++closes; };
        menu.setItems (makeItems (count, currentRow));
    }

    // Focus turns the hovered row into the selection, so this yields a selected row with no hover.
    void select (int row)
    {
        hover (row);
        menu.focusGained (juce::Component::focusChangedDirectly);
    }
};
} // namespace

TEST (PresetSubMenu, HeightAndScrollBarFollowTheNumberOfPresets)
{
    for (int count = 1; count <= 20; ++count)
    {
        SCOPED_TRACE ("presets: " + std::to_string (count));
        SubMenuFixture f (count);
        // The content is two 7-pixel margins plus 32 pixels per row. Nine rows give 14 + 288 =
        // 302, which is over the 300 cap, so the scroll bar first appears at nine rows. Eight rows
        // give 270, which fits.
        const auto content = 14 + 32 * count;

        EXPECT_EQ (f.menu.getWidth(), 225);
        EXPECT_EQ (f.menu.getContentHeight(), content);
        EXPECT_EQ (f.menu.getHeight(), std::min (300, content));
        EXPECT_EQ (f.menu.isScrollBarShown(), count >= 9);

        if (count >= 9)
        {
            // The 12-pixel bar sits at the right edge (213 + 12 = 225), inset 5 pixels top and
            // bottom (300 - 10 = 290).
            EXPECT_EQ (f.menu.getScrollBarBounds(), juce::Rectangle<int> (213, 5, 12, 290));
            EXPECT_EQ (f.menu.getListWidth(), 215);
        }
        else
        {
            EXPECT_EQ (f.menu.getListWidth(), 225);
        }
    }
}

TEST (PresetSubMenu, EmptyListIsOnlyTheMargins)
{
    SubMenuFixture f (0);
    EXPECT_EQ (f.menu.getHeight(), 14);
    EXPECT_FALSE (f.menu.isScrollBarShown());
    // With no rows, even the top margin, which otherwise counts as row 0, maps to no row.
    EXPECT_EQ (f.menu.rowAt (3), -1);
}

TEST (PresetSubMenu, RowUnderPointCountsTheTopMarginAsTheFirstRow)
{
    struct Case
    {
        int y;
        int row;
    };
    SubMenuFixture f (5); // window 174 high, rows from y 7 to 167

    // Row 0 spans y 0 to 38 because it also takes the top margin. Row 4 ends at 7 + 5 * 32 = 167,
    // and the bottom margin from there on gives -1.
    for (const auto c : { Case { 0, 0 }, Case { 6, 0 }, Case { 7, 0 }, Case { 38, 0 }, Case { 39, 1 },
                          Case { 166, 4 }, Case { 167, -1 }, Case { 173, -1 } })
        EXPECT_EQ (f.menu.rowAt (c.y), c.row) << "y " << c.y;

    SubMenuFixture scrolled (20);
    scrolled.menu.mouseWheelMove (mouseAt (scrolled.menu, 50, 50), wheel (-1.0f)); // offset 50
    ASSERT_EQ (scrolled.menu.getScrollOffset(), 50);
    // At offset 50, y 0 is content y 50, and (50 - 7) / 32 gives row 1. Likewise y 299 is content
    // y 349, and (349 - 7) / 32 gives row 10.
    EXPECT_EQ (scrolled.menu.rowAt (0), 1);
    EXPECT_EQ (scrolled.menu.rowAt (299), 10);
}

TEST (PresetSubMenu, KeysFollowTheTable)
{
    // The shared columns, Shift as the modifier, then the picks, backs and closes.
    struct Case
    {
        KeyCase shared;
        std::vector<int> picks;
        int backs, closes;
    };

    using K = juce::KeyPress;
    // The start state of a case: no row, a hovered row, or a selected row. The two trailing
    // numbers of each KeyCase are the rows that expectCaseRows checks afterwards.
    constexpr auto none = ListStart::none, hovered = ListStart::hovered, selected = ListStart::selected;
    // Five presets, the third (row 2) is the current one.
    const std::vector<Case> cases {
        { { "Up with nothing selects the first row", none, -1, K::upKey, false, true, 0, -1 }, {}, 0, 0 },
        { { "Down with nothing does nothing", none, -1, K::downKey, false, true, -1, -1 }, {}, 0, 0 },
        { { "Up from the hovered row", hovered, 3, K::upKey, false, true, 2, -1 }, {}, 0, 0 },
        { { "Down from the hovered row", hovered, 3, K::downKey, false, true, 4, -1 }, {}, 0, 0 },
        { { "Up stops at the first row", selected, 0, K::upKey, false, true, 0, -1 }, {}, 0, 0 },
        { { "Down stops at the last row", selected, 4, K::downKey, false, true, 4, -1 }, {}, 0, 0 },
        { { "Down moves the selection", selected, 1, K::downKey, false, true, 2, -1 }, {}, 0, 0 },
        { { "Return with nothing picks nothing", none, -1, K::returnKey, false, true, -1, -1 }, {}, 0, 0 },
        { { "Return picks the hovered row", hovered, 1, K::returnKey, false, true, -1, 1 }, { 101 }, 0, 0 },
        { { "Return picks the current row again", selected, 2, K::returnKey, false, true, 2, -1 }, { 102 }, 0, 0 },
        { { "Right picks the selected row", selected, 4, K::rightKey, false, true, 4, -1 }, { 104 }, 0, 0 },
        { { "Right on the current row does nothing", selected, 2, K::rightKey, false, true, 2, -1 }, {}, 0, 0 },
        { { "Left goes back", selected, 1, K::leftKey, false, true, 1, -1 }, {}, 1, 0 },
        { { "Escape closes", none, -1, K::escapeKey, false, true, -1, -1 }, {}, 0, 1 },
        { { "Shift+Down is not ours", selected, 1, K::downKey, true, false, 1, -1 }, {}, 0, 0 },
        { { "Shift+Return is not ours", selected, 1, K::returnKey, true, false, 1, -1 }, {}, 0, 0 },
        { { "Other keys are not ours", selected, 1, 'a', false, false, 1, -1 }, {}, 0, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.shared.name);
        // Row 2 is current, which is why Right does nothing there while Return picks 102 again.
        SubMenuFixture f (5, 2);

        pressCaseKey (f, c.shared, juce::ModifierKeys::shiftModifier);
        EXPECT_TRUE (f.picks.empty()) << "picks are posted, never made inside the key press";

        // This delivers the posted pick, back or close before any counts are compared.
        ASSERT_TRUE (runPostedSteps());
        expectCaseRows (f.menu, c.shared);
        EXPECT_EQ (f.picks, c.picks);
        EXPECT_EQ (f.backs, c.backs);
        EXPECT_EQ (f.closes, c.closes);
    }
}

TEST (PresetSubMenu, ClickPicksTheRowUnderThePointerAtOnce)
{
    SubMenuFixture f (4);
    // Clicks call back at once, with no posted step. The first click is at y 3 and picks 100. The
    // second is at y 104, row 3, and picks 103. The third is at y 137, which lies past the last
    // row's end at 135 and picks nothing.
    f.menu.mouseDown (mouseAt (f.menu, 50, 3)); // the top margin is the first row
    f.menu.mouseDown (mouseAt (f.menu, 50, 7 + 3 * 32 + 1));
    f.menu.mouseDown (mouseAt (f.menu, 50, 7 + 4 * 32 + 2)); // bottom margin: nothing
    EXPECT_EQ (f.picks, (std::vector<int> { 100, 103 }));
}

TEST (PresetSubMenu, TwelfthCurrentEntryIsScrolledIntoViewAndSelected)
{
    SubMenuFixture f (0);
    f.menu.setVisible (true); // the deferred part of a filling only runs for a shown window
    f.menu.setItems (makeItems (12, 11));
    ASSERT_TRUE (runPostedSteps());

    EXPECT_EQ (f.menu.getSelectedIndex(), 11);
    // Twelve rows make 398 pixels of content in a 300-pixel window. Row 11 spans 359 to 391, so an
    // offset of 391 - 300 = 91 puts its bottom at the window's edge.
    EXPECT_EQ (f.menu.getScrollOffset(), 91);
    EXPECT_EQ (7 + 11 * 32 - f.menu.getScrollOffset() + 32, f.menu.getHeight()) << "the row ends at the bottom edge";
}

TEST (PresetSubMenu, WheelScrollsByFiftyPixelsAndStopsAtTheEnds)
{
    SubMenuFixture f (20); // 654 pixels of content in 300: offsets 0 to 354
    // Each step is a wheel delta and the offset expected after it. One unit moves 50 pixels and
    // 0.3 moves 15. Deltas past either end clamp the offset to 354 or 0. Negative deltas scroll
    // down.
    expectWheelSteps (f.menu, { { -1.0f, 50 }, { -0.3f, 65 }, { -6.0f, 354 }, { -1.0f, 354 }, { 1.0f, 304 }, { 10.0f, 0 }, { 1.0f, 0 } }, { 50, 50 });

    f.menu.mouseWheelMove (mouseAt (f.menu, 50, 50), wheel (-2.0f));
    ASSERT_TRUE (runPostedSteps()); // the scroll bar's own notification agrees
    // The earlier steps ended at offset 0, so a delta of -2 gives 100.
    EXPECT_EQ (f.menu.getScrollOffset(), 100);

    SubMenuFixture fits (8);
    // Eight rows (270 pixels) fit, so there is nothing to scroll.
    expectWheelSteps (fits.menu, { { -1.0f, 0 } }, { 50, 50 });
}

TEST (PresetSubMenu, RestingMouseIsFollowedUntilTheFirstRealMove)
{
    SubMenuFixture f (0);
    f.menu.setTopLeftPosition (400, 300);
    f.menu.setVisible (true);
    // The window sits at (400, 300), so this point lies 10 pixels into row 2 without any mouse
    // event being sent.
    f.mouse.moveTo ({ 450, 300 + 7 + 2 * 32 + 10 });
    f.menu.setItems (makeItems (6));

    ASSERT_TRUE (runPostedSteps());
    EXPECT_EQ (f.menu.getHoveredIndex(), 2) << "taken from the mouse once after filling";

    f.mouse.moveTo ({ 450, 300 + 7 + 4 * 32 + 10 });
    ASSERT_TRUE (dispatchUntil ([&]
                                { return f.menu.getHoveredIndex() == 4; }));

    // A point outside the window clears the hover.
    f.mouse.moveTo ({ 100, 100 });
    ASSERT_TRUE (dispatchUntil ([&]
                                { return f.menu.getHoveredIndex() == -1; }));

    ASSERT_TRUE (dispatchUntil ([&]
                                { return ! f.menu.isTrackingHover(); }))
        << "the tracking ends by itself";

    // Refilling the menu starts hover tracking again.
    f.menu.setItems (makeItems (6));
    EXPECT_TRUE (f.menu.isTrackingHover());
    // The move lands at y 12, inside row 0.
    f.menu.mouseMove (mouseAt (f.menu, 50, 7 + 5));
    EXPECT_FALSE (f.menu.isTrackingHover()) << "a real move ends it at once";
    EXPECT_EQ (f.menu.getHoveredIndex(), 0);
}

TEST (PresetSubMenu, FocusSelectsTheHoveredThenTheCurrentThenTheFirstRow)
{
    // The hovered row wins over the current row 2, and focus clears the hover.
    SubMenuFixture hovered (5, 2);
    hovered.hover (4);
    hovered.menu.focusGained (juce::Component::focusChangedDirectly);
    EXPECT_EQ (hovered.menu.getSelectedIndex(), 4);
    EXPECT_EQ (hovered.menu.getHoveredIndex(), -1);

    SubMenuFixture current (5, 2);
    current.menu.focusGained (juce::Component::focusChangedDirectly);
    EXPECT_EQ (current.menu.getSelectedIndex(), 2);

    SubMenuFixture first (5);
    first.menu.focusGained (juce::Component::focusChangedDirectly);
    EXPECT_EQ (first.menu.getSelectedIndex(), 0);

    // With no rows, focus selects nothing.
    SubMenuFixture empty (0);
    empty.menu.focusGained (juce::Component::focusChangedDirectly);
    EXPECT_EQ (empty.menu.getSelectedIndex(), -1);
}
} // namespace presetSubMenuTests
