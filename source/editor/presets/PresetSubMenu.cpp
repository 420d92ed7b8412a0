/*
 * Implements the preset submenu on top of PresetScrollList, with no header and a fixed look.
 * setItems refills the rows, then starts a 20 ms timer and posts an asynchronous settle step. Both
 * read the desktop mouse to hover the row under a pointer that has not moved. The settle step also
 * scrolls to and selects the first current item. Picks, Left and Escape leave through the
 * callbacks by way of callDetached, since the menu receiving them may delete this window.
 */
#include "PresetSubMenu.h"
#include "PresetMenuLook.h"

namespace
{
// Shadow of 15 layers growing by 0.5 pixels, corner 6 and a grey fill. The grain uses seed 24 and
// 200 dots, each of at most 0.025 alpha and 0.8 pixels wide.
const presetmenu::WindowLook windowLook { 15, 0.5f, 6.0f, juce::Colour (0xFF4D4D4D), 24, 200, 0.025f, 0.8f };
} // namespace

PresetSubMenu::PresetSubMenu()
    // The focus comes only from the menu, never from a click.
    : PresetScrollList ({ width, rowHeight, 0, margin, 0, maxHeight }, false)
{
    font.setExtraKerningFactor (0.08f);
}

PresetSubMenu::~PresetSubMenu()
{
    stopTimer();
}

void PresetSubMenu::setItems (const std::vector<MenuItem>& newItems)
{
    items = newItems;
    resetRows ((int) items.size());
    repaint();

    hoverTicks = 0;
    startTimer (20);

    // Runs once the menu has put the window on the desktop.
    juce::MessageManager::callAsync ([safe = SafePointer<PresetSubMenu> (this)]
                                     {
        if (safe != nullptr && safe->isVisible())
            safe->settleAfterFilling(); });
}

void PresetSubMenu::settleAfterFilling()
{
    const auto mouse = mouseReader();
    if (getScreenBounds().contains (mouse.position))
    {
        const auto yy = getLocalPoint (nullptr, mouse.position).y + getScrollOffset();
        // Example: margin 7, rowHeight 32 and 3 rows give content 110. yy 50 lies in row (50 - 7)
        // / 32 = 1, while yy 5 or 105 lies in a margin and counts as no row.
        const auto overRow = yy - margin >= 0 && yy < getContentHeight() - margin && isRow ((yy - margin) / rowHeight);

        if (overRow)
            setHovered ((yy - margin) / rowHeight);
        else if (hoveredIndex != -1)
            setHovered (-1);
    }

    // Selecting the current item after the hover step makes it the highlighted row, since the
    // selection outranks the hover.
    const auto current = firstCurrentRow();
    if (current >= 0)
    {
        ensureRowVisible (current);
        selectedIndex = current;
    }
}

void PresetSubMenu::setHovered (int row)
{
    if (row != hoveredIndex)
    {
        hoveredIndex = row;
        repaint();
    }
}

int PresetSubMenu::firstCurrentRow() const
{
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].isCurrent)
            return (int) i;

    return -1;
}

void PresetSubMenu::timerCallback()
{
    // While the window holds the keyboard focus, the selection drives the highlight and the
    // resting mouse is ignored.
    if (! hasKeyboardFocus (true))
    {
        const auto mouse = mouseReader();
        if (getScreenBounds().contains (mouse.position))
        {
            // hoverRowUnderPointer ignores -1, so a pointer over the margins keeps the last
            // hovered row.
            hoverRowUnderPointer (rowAt (getLocalPoint (nullptr, mouse.position).y));
        }
        else
        {
            setHovered (-1);
        }
    }

    // hoverTicks is tested before it grows, so the timer runs for 16 callbacks, about 320 ms at 20
    // ms each, unless a mouse move stops it sooner.
    if (hoverTicks++ >= 15)
        stopTimer();
}

void PresetSubMenu::mouseMove (const juce::MouseEvent& e)
{
    stopTimer(); // a real move ends the tracking of a resting mouse
    hoverRowUnderPointer (rowAt (e.y));
}

void PresetSubMenu::hoverRowUnderPointer (int row)
{
    // Unlike setHovered, this goes through hoverRow, which also drops the keyboard's selection.
    if (row >= 0 && row != hoveredIndex)
        hoverRow (row);
}

void PresetSubMenu::mouseDown (const juce::MouseEvent& e)
{
    const auto row = rowAt (e.y);
    // The preset's flat index goes out, not its row in this window.
    if (row >= 0)
        presetmenu::callDetached (onItemSelected, items[(size_t) row].index);
}

void PresetSubMenu::postPick (int row)
{
    // The flat index is read from items when posting, so the posted call does not touch items. The
    // call is dropped if the window has been deleted.
    juce::MessageManager::callAsync ([safe = SafePointer<PresetSubMenu> (this), index = items[(size_t) row].index]
                                     {
        if (safe != nullptr)
            presetmenu::callDetached (safe->onItemSelected, index); });
}

bool PresetSubMenu::rowKeyPressed (int code)
{
    if (code == juce::KeyPress::returnKey || code == juce::KeyPress::rightKey)
    {
        const auto row = getHighlightedIndex();
        // Right on the current item does nothing, while Return still picks it.
        if (isRow (row) && ! (code == juce::KeyPress::rightKey && items[(size_t) row].isCurrent))
            postPick (row);
        return true;
    }

    if (code == juce::KeyPress::leftKey)
    {
        presetmenu::callDetached (onBack);
        return true;
    }

    if (code == juce::KeyPress::escapeKey)
    {
        presetmenu::callDetached (onClose);
        return true;
    }

    return false;
}

void PresetSubMenu::focusGained (FocusChangeType)
{
    // Gaining focus turns the hovered row into the selection, so the same row stays highlighted.
    if (hoveredIndex >= 0)
    {
        selectedIndex = hoveredIndex;
        hoveredIndex = -1;
    }
    else if (selectedIndex < 0)
    {
        const auto current = firstCurrentRow();
        // With no hover and no selection: the current item, else row 0, else -1 for an empty list.
        selectedIndex = current >= 0 ? current : (items.empty() ? -1 : 0);
    }
    repaint();
}

void PresetSubMenu::paint (juce::Graphics& g)
{
    const auto h = (float) getHeight();
    const auto listW = getListWidth();
    presetmenu::drawWindowBody (g, getLocalBounds().toFloat(), (float) listW, windowLook);

    // A vertical darkening over the list's width only, leaving the scroll bar's gutter with the
    // body fill.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0x331A1A1A), (float) listW / 2.0f, 0.0f,
                                             juce::Colour (0x660F0F0F), (float) listW / 2.0f, h, false));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) listW, h, 6.0f);
    g.setColour (juce::Colour (0x0DFFFFFF));
    g.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (0.0f, (float) listW - 1.0f), juce::jmax (0.0f, h - 1.0f), 6.0f, 1.0f);

    paintRows (g);

    // A one-pixel line along the top across the full width, drawn after the rows so that they
    // cannot cover it.
    if (getWidth() > 0)
    {
        g.setColour (juce::Colour (0x0DFFFFFF));
        g.fillRect (0, 1, getWidth(), 1);
    }
}

void PresetSubMenu::paintRow (juce::Graphics& g, int row, int y, int listW) const
{
    const auto& item = items[(size_t) row];
    const auto highlighted = row == getHighlightedIndex();
    auto x = 0;
    auto rw = listW;

    if (highlighted)
    {
        // A highlighted row gets a 2-pixel accent strip, and its text moves 2 pixels to the right.
        presetmenu::fillHighlightedRow (g, y, listW, rowHeight, juce::Colour (0xFF262626));
        g.setColour (presetmenu::accent.withAlpha ((juce::uint8) 0x99));
        g.fillRect (0, y, juce::jmin (2, listW), rowHeight);
        x = 2;
        rw = listW - 2;
    }
    else if (item.isCurrent)
    {
        g.setColour (juce::Colour (0xFF1F1F1F));
        g.fillRect (0, y, listW, rowHeight);
    }

    // A current row's 3-pixel full accent bar is drawn over the highlight's strip.
    if (item.isCurrent)
    {
        g.setColour (presetmenu::accent);
        g.fillRect (0, y, 3, rowHeight);
    }

    // The icon is a 12-pixel square centred on the row: with rowHeight 32 and y 0, its top is at
    // 10.
    const auto iy = (float) (y + rowHeight / 2 - 6);
    g.setColour (juce::Colour (highlighted || item.isCurrent ? 0xB2B4FFEE : 0x66B4FFEE));
    juce::Path icon;
    icon.addRoundedRectangle (12.0f, iy, 12.0f, 12.0f, 2.0f);
    g.strokePath (icon, juce::PathStrokeType (1.2f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    g.fillEllipse (16.5f, iy + 4.5f, 3.0f, 3.0f);

    auto nameFont = font;
    nameFont.setHeight (14.0f);
    nameFont.setStyleFlags (juce::Font::plain);
    g.setFont (nameFont);
    g.setColour (juce::Colour (item.isCurrent ? 0xFFFFFFFF : highlighted ? 0xE6FFFFFF
                                                                         : 0xA6FFFFFF));
    // The text starts 35 pixels in, after the icon, and leaves 35 pixels on the right for the
    // badge.
    g.drawText (item.name, x + 35, y, juce::jmax (0, rw - 70), rowHeight, juce::Justification::centredLeft, true);

    if (item.isCurrent)
    {
        const auto badge = juce::jmin (35, rw);
        // Example: x 0 and rw 215 give badge 35 and bx 215 - 8 - 35 + 17 = 189, so the 16-pixel
        // circle ends 10 pixels from the row's right edge.
        const auto bx = (float) (x + rw - 8 - badge + badge / 2);
        const auto by = (float) (y - 8 + rowHeight / 2);
        g.setColour (presetmenu::accent);
        g.fillEllipse (bx, by, 16.0f, 16.0f);

        juce::Path tick;
        tick.startNewSubPath (bx + 4.0f, by + 8.0f);
        tick.lineTo (bx + 7.0f, by + 10.0f);
        tick.lineTo (bx + 12.0f, by + 5.0f);
        g.setColour (juce::Colour (0xFF121212));
        g.strokePath (tick, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    // A faint separator under every row but the last, inset 15 pixels on each side. It is skipped
    // below a list width of 31, so its width stays positive.
    if (row < (int) items.size() - 1 && listW >= 31)
    {
        g.setColour (juce::Colour (0x08FFFFFF));
        g.fillRect (15, (int) ((float) (y + rowHeight) - 0.5f), listW - 30, 1);
    }
}
