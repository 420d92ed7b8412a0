/*
 * Implements the scroll list base. A change in the number of rows goes through resetRows, which
 * sizes the window and clears the state. updateScrollBar then compares contentHeight with the
 * visible list height to decide whether the bar shows. scrollOffset is the pixels of content
 * scrolled off the top; the wheel, the keys and the bar's listener all change it. rowAt,
 * ensureRowVisible and paintRows convert between rows and pixels through it. Subclasses supply the
 * row count, the painting of one row and every key other than Up and Down.
 */
#include "PresetScrollList.h"

namespace
{
// In pixels: the bar's widest, the gutter taken off the rows while it shows, and the scroll per
// unit of wheel delta.
constexpr int scrollBarWidth = 12;
constexpr int scrollBarGutter = 10;
constexpr float wheelStep = 50.0f;
} // namespace

PresetScrollList::PresetScrollList (Geometry layout, bool clickGrabsKeyboardFocus)
    : geometry (layout)
{
    setInterceptsMouseClicks (true, true);
    setAlwaysOnTop (true);
    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (clickGrabsKeyboardFocus);

    // Shown from the start: updateScrollBar hides it while the rows fit.
    addAndMakeVisible (scrollBar);
    scrollBar.addListener (this);
    scrollBar.setAutoHide (false);
    scrollBar.setColour (juce::ScrollBar::backgroundColourId, juce::Colour (0x801A1A1A));
    scrollBar.setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xB2FFFFFF));
    scrollBar.setColour (juce::ScrollBar::trackColourId, juce::Colour (0xCC2A2A2A));
    scrollBar.setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

PresetScrollList::~PresetScrollList()
{
    scrollBar.removeListener (this);
}

void PresetScrollList::resetRows (int numRows)
{
    // Example: 5 rows of 32 with padding 7 give 174 pixels of content. With listTop 0, spaceBelow
    // 0 and maxHeight 300, the window is 174 high. 12 rows (398) are capped at 300 and scroll.
    contentHeight = numRows * geometry.rowHeight + 2 * geometry.contentPadding;
    setBounds (getX(), getY(), geometry.width,
               juce::jmin (geometry.maxHeight, geometry.listTop + contentHeight + geometry.spaceBelow));

    // The offset is cleared before updateScrollBar so that the bar starts at the top of the new
    // content.
    scrollOffset = 0;
    updateScrollBar();
    hoveredIndex = selectedIndex = -1;
}

void PresetScrollList::updateScrollBar()
{
    const auto visible = getVisibleListHeight();

    if (contentHeight > visible)
    {
        scrollBar.setVisible (true);
        const auto width = juce::jmin (getWidth(), scrollBarWidth);
        // The bar is inset 5 pixels below the list's top and made 10 shorter than the list. Under
        // 11 pixels of list it gets zero height rather than a negative one.
        scrollBar.setBounds (getWidth() - width, geometry.listTop + 5, width, visible < 11 ? 0 : visible - 10);
        scrollBar.setRangeLimits (0.0, (double) contentHeight, juce::sendNotificationAsync);
        scrollBar.setCurrentRange ((double) scrollOffset, (double) visible, juce::sendNotificationAsync);
        return;
    }

    scrollBar.setVisible (false);
    // A notification still queued from an earlier scroll then reports 0, not a stale offset.
    scrollBar.setCurrentRange (0.0, (double) visible, juce::dontSendNotification);
    scrollOffset = 0;
}

void PresetScrollList::resized()
{
    updateScrollBar();
}

int PresetScrollList::getListWidth() const
{
    return scrollBar.isVisible() ? juce::jmax (0, getWidth() - scrollBarGutter) : getWidth();
}

int PresetScrollList::rowAt (int y) const
{
    if (y < geometry.listTop)
        return -1;

    // Example: rowHeight 32, padding 7, listTop 0 and offset 40: y 10 gives (10 + 40 - 7) / 32 =
    // 1. In the top padding the numerator lies between -7 and -1, and integer division truncates
    // it to 0.
    const auto row = (y - geometry.listTop + scrollOffset - geometry.contentPadding) / geometry.rowHeight;
    return isRow (row) ? row : -1;
}

void PresetScrollList::hoverRow (int row)
{
    hoveredIndex = row;
    selectedIndex = -1;
    repaint();
}

void PresetScrollList::ensureRowVisible (int row)
{
    const auto rowTop = geometry.contentPadding + row * geometry.rowHeight;
    const auto visible = getVisibleListHeight();
    auto offset = scrollOffset;

    // Example: visible 300, rowHeight 32, padding 7 and offset 0. Row 9's top is 295 and its
    // bottom 327 passes 300, so the offset becomes 27.
    if (rowTop < scrollOffset)
        offset = rowTop;
    else if (rowTop + geometry.rowHeight - scrollOffset > visible)
        offset = rowTop + geometry.rowHeight - visible;

    if (offset != scrollOffset)
    {
        scrollOffset = offset;
        updateScrollBar();
        repaint();
    }
}

void PresetScrollList::scrollBarMoved (juce::ScrollBar* bar, double newRangeStart)
{
    if (bar == &scrollBar)
    {
        // Rounded because the bar works in doubles while offsets are whole pixels.
        scrollOffset = juce::roundToInt (newRangeStart);
        repaint();
    }
}

void PresetScrollList::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    const auto visible = getVisibleListHeight();
    if (contentHeight <= visible)
        return;

    // A positive deltaY lowers the offset. The upper limit, contentHeight - visible, keeps the
    // last row at the list's bottom.
    const auto wanted = (float) scrollOffset + wheel.deltaY * -wheelStep;
    const auto offset = juce::roundToInt (juce::jlimit (0.0f, (float) (contentHeight - visible), wanted));

    if (offset != scrollOffset)
    {
        scrollOffset = offset;
        // Moves the thumb to match the offset set by the wheel.
        scrollBar.setCurrentRangeStart (offset);
        repaint();
    }
}

void PresetScrollList::mouseExit (const juce::MouseEvent&)
{
    hoveredIndex = -1;
    // A keyboard selection keeps its highlight, so the hover's loss needs no repaint then.
    if (selectedIndex < 0)
        repaint();
}

void PresetScrollList::focusLost (FocusChangeType)
{
    repaint();
}

bool PresetScrollList::keyPressed (const juce::KeyPress& key)
{
    // Returning false passes the key on to the parent.
    if (key.getModifiers().isAnyModifierKeyDown())
        return false;

    const auto code = key.getKeyCode();

    if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey)
    {
        if (moveSelection (code == juce::KeyPress::upKey))
        {
            ensureRowVisible (selectedIndex);
            repaint();
        }
        // Up and Down are consumed even when the selection cannot move past either end.
        return true;
    }

    return rowKeyPressed (code);
}

bool PresetScrollList::moveSelection (bool up)
{
    // Example: with row 3 hovered, Up selects row 2 and Down selects row 4. With nothing hovered,
    // Down leaves the selection at -1 and returns false.
    if (selectedIndex < 0)
        selectedIndex = up && hoveredIndex < 0 ? 0 : hoveredIndex;

    const auto target = up ? selectedIndex - 1 : selectedIndex + 1;
    if (selectedIndex < 0 || target < 0 || target >= getNumRows())
        return false;

    selectedIndex = target;
    hoveredIndex = -1;
    return true;
}

void PresetScrollList::paintRows (juce::Graphics& g) const
{
    const auto listWidth = getListWidth();
    const juce::Graphics::ScopedSaveState clip (g);
    // The clip keeps rows scrolled above listTop off the header and out of the scroll bar's
    // gutter.
    g.reduceClipRegion (0, geometry.listTop, listWidth, juce::jmax (0, getHeight() - geometry.listTop));

    for (int row = 0; row < getNumRows(); ++row)
    {
        const auto y = geometry.listTop + geometry.contentPadding + row * geometry.rowHeight - scrollOffset;
        // Only rows that touch the window's height are painted.
        if (y + geometry.rowHeight >= 0 && y <= getHeight())
            paintRow (g, row, y, listWidth);
    }
}
