/*
 * Shows the preset categories as a scrolling list, one row per category. Clicking a row that has
 * presets, or pressing right on one, fills the PresetSubMenu with that category's presets and
 * shows it on the desktop beside the row. expandedIndex records the row whose sub-menu is open (-1
 * for none), and selectedIndex and hoveredIndex drive the highlight. setCategories resets the
 * list. setOnPresetSelected wires a pick in the sub-menu to the callback, after which both windows
 * close. autoExpandCurrentCategory opens the category that holds the current preset.
 */
#include "ModernPresetMenu.h"
#include "PresetMenuLook.h"

#include <algorithm>

namespace
{
const presetmenu::WindowLook windowLook { 20, 1.0f, 8.0f, juce::Colour (0xFF1F1F1F), 42, 300, 0.09f, 1.0f };
} // namespace

ModernPresetMenu::ModernPresetMenu()
    : PresetScrollList ({ width, rowHeight, headerHeight, 0, 2 * margin, maxHeight }, true)
{
    // The sub-menu is created once and owned by the menu. Back returns focus here, and close asks
    // the owner to close everything.
    subMenu = std::make_unique<PresetSubMenu>();
    subMenu->onBack = [this]
    { goBackFromSubMenu(); };
    subMenu->onClose = [this]
    { presetmenu::callDetached (onCloseRequested); };
}

ModernPresetMenu::~ModernPresetMenu()
{
    // The sub-menu is taken off the desktop before the member that owns it is destroyed.
    if (subMenu->isVisible() || subMenu->isOnDesktop())
        presetmenu::takeOffDesktop (*subMenu);

    expandedIndex = -1;
}

void ModernPresetMenu::setMouseReader (DesktopMouseReader reader)
{
    subMenu->setMouseReader (std::move (reader));
}

void ModernPresetMenu::setCategories (const std::vector<CategoryItem>& list, int current)
{
    // The list is copied and any open row is forgotten, because the old row numbers may no longer
    // match.
    categories = list;
    currentPresetIndex = current;
    expandedIndex = -1;

    resetRows ((int) categories.size());
    repaint();
}

void ModernPresetMenu::setOnPresetSelected (std::function<void (int)> f)
{
    onPresetSelected = f;

    // The pick runs first. The menu is then reached only through a SafePointer, because the
    // callback may destroy it.
    subMenu->onItemSelected = [safe = SafePointer<ModernPresetMenu> (this), f] (int index)
    {
        presetmenu::callDetached (f, index);

        // The pick may have closed the editor, and this menu with it.
        if (safe != nullptr)
        {
            safe->closeSubMenu();
            presetmenu::callDetached (safe->onCloseRequested);
        }
    };
}

void ModernPresetMenu::autoExpandCurrentCategory()
{
    // Finds the first category whose indices contain the current preset. If none does, nothing
    // changes.
    const auto found = std::find_if (categories.begin(), categories.end(), [this] (const CategoryItem& c)
                                     { return std::find (c.indices.begin(), c.indices.end(), currentPresetIndex) != c.indices.end(); });

    if (found == categories.end())
        return;

    const auto row = (int) std::distance (categories.begin(), found);
    selectedIndex = row;
    // Clearing the hover lets the selection alone decide the highlight.
    hoveredIndex = -1;
    ensureRowVisible (row);

    // Runs after the menu is on the desktop, so the presets window can be placed beside it.
    juce::MessageManager::callAsync ([safe = SafePointer<ModernPresetMenu> (this), row]
                                     {
        // By the time the message loop runs this, the menu may be gone or hidden.
        if (safe == nullptr || ! safe->isVisible())
            return;

        safe->showSubMenu (row);
        if (safe->subMenu->isVisible())
            safe->subMenu->grabKeyboardFocus(); });

    repaint();
}

void ModernPresetMenu::closeSubMenu()
{
    if (subMenu->isVisible() || subMenu->isOnDesktop())
        presetmenu::takeOffDesktop (*subMenu);

    expandedIndex = -1;
    repaint();
}

void ModernPresetMenu::requestClose()
{
    closeSubMenu();
    presetmenu::callDetached (onCloseRequested);
}

void ModernPresetMenu::showSubMenu (int row)
{
    if (! isRow (row))
        return;

    // Moving to another row closes the old sub-menu. Reopening the same row just refills its
    // items.
    if (expandedIndex != row)
        closeSubMenu();

    expandedIndex = row;

    const auto& category = categories[(size_t) row];
    std::vector<PresetSubMenu::MenuItem> items;
    for (int j = 0; j < category.presets.size(); ++j)
    {
        // A preset name with no matching entry in indices gets index -1.
        const auto index = j < (int) category.indices.size() ? category.indices[(size_t) j] : -1;
        items.push_back ({ category.presets[j], index, index == currentPresetIndex });
    }

    subMenu->setItems (items);

    // Placing the sub-menu needs screen coordinates, which exist only while showing. Otherwise it
    // is deferred, and skipped if another row has been expanded since.
    if (isShowing())
    {
        positionSubMenu (row);
        return;
    }

    juce::MessageManager::callAsync ([safe = SafePointer<ModernPresetMenu> (this), row]
                                     {
        if (safe != nullptr && safe->isVisible() && safe->expandedIndex == row)
            safe->positionSubMenu (row); });
}

void ModernPresetMenu::positionSubMenu (int row)
{
    if (subMenu == nullptr || ! isRow (row))
        return;

    // The row's top in list coordinates is the header height plus row times row height, minus the
    // scroll offset. With scroll 10, row 2 sits at headerHeight + 2 * rowHeight - 10.
    const auto rowArea = localAreaToGlobal (juce::Rectangle<int> (0, headerHeight + row * rowHeight - getScrollOffset(),
                                                                  getWidth(), rowHeight));
    // The sub-menu sits 5 pixels right of the row, raised by margin.
    presetmenu::showOnDesktop (*subMenu,
                               { rowArea.getRight() + 5, rowArea.getY() - margin, subMenu->getWidth(), subMenu->getHeight() },
                               false);
    repaint();
}

void ModernPresetMenu::mouseMove (const juce::MouseEvent& e)
{
    // Set after returning from the sub-menu, so the pointer's first move does not take the
    // highlight off the keyboard selection.
    if (ignoreNextMouseMove)
    {
        ignoreNextMouseMove = false;
        return;
    }

    // Hover is updated only when the row under the pointer changes.
    if (const auto row = rowAt (e.y); row != hoveredIndex)
        hoverRow (row);
}

void ModernPresetMenu::mouseEnter (const juce::MouseEvent& e)
{
    if (const auto row = rowAt (e.y); row >= 0)
        hoverRow (row);
}

void ModernPresetMenu::mouseDown (const juce::MouseEvent& e)
{
    const auto row = rowAt (e.y);
    if (row < 0)
        requestClose(); // the header or the space below the last row
    else if (hasPresets (row))
        showSubMenu (row);
}

bool ModernPresetMenu::rowKeyPressed (int code)
{
    // Left is consumed with no action; there is no level above the category list.
    if (code == juce::KeyPress::leftKey)
        return true;

    if (code == juce::KeyPress::rightKey)
    {
        const auto row = getHighlightedIndex();
        // Right opens only a row with presets that is not already open, then moves keyboard focus
        // into the sub-menu.
        if (hasPresets (row) && row != expandedIndex)
        {
            showSubMenu (row);
            if (subMenu->isVisible())
                subMenu->grabKeyboardFocus();
        }
        return true;
    }

    if (code == juce::KeyPress::escapeKey)
    {
        requestClose();
        return true;
    }

    // Any other key is left for the caller to handle.
    return false;
}

void ModernPresetMenu::focusGained (FocusChangeType)
{
    // The first focus with nothing selected highlights row 0.
    if (selectedIndex < 0 && ! categories.empty())
    {
        hoveredIndex = -1;
        selectedIndex = 0;
    }
    repaint();
}

void ModernPresetMenu::goBackFromSubMenu()
{
    // Kept because closeSubMenu resets expandedIndex to -1. The row that was open becomes the
    // selection.
    const auto expanded = expandedIndex;
    closeSubMenu();
    if (isShowing())
        grabKeyboardFocus();

    if (expanded >= 0)
    {
        selectedIndex = expanded;
        hoveredIndex = -1;
        ignoreNextMouseMove = true;
        repaint();
    }
}

void ModernPresetMenu::paint (juce::Graphics& g)
{
    // The body is drawn first, then the header and rows on top of it.
    presetmenu::drawWindowBody (g, getLocalBounds().toFloat(), (float) getListWidth(), windowLook);

    paintHeader (g);
    paintRows (g);
}

void ModernPresetMenu::paintHeader (juce::Graphics& g) const
{
    const auto w = getWidth();
    // The header is clipped to the component height, for windows shorter than it.
    const auto hh = juce::jmin (headerHeight, getHeight());

    g.setColour (juce::Colour (0xFF151515));
    g.fillRect (0, 0, w, hh);
    g.setColour (juce::Colour (0x1AFFFFFF));
    g.fillRect (0, hh - 1, w, 1);

    g.setColour (juce::Colour (0xB2FFFFFF));
    // A 3 x 3 dot grid with a 4.5-pixel pitch. The dots span 12 pixels, so starting 6 above the
    // header's middle centres the grid.
    const auto gridTop = (float) (headerHeight / 2 - 6);
    for (const auto x : { 15.0f, 19.5f, 24.0f })
        for (const auto dy : { 0.0f, 4.5f, 9.0f })
            g.fillRoundedRectangle (x, gridTop + dy, 3.0f, 3.0f, 1.0f);

    auto titleFont = font;
    titleFont.setHeight (16.0f);
    titleFont.setStyleFlags (juce::Font::bold);
    g.setFont (titleFont);
    g.setColour (juce::Colours::white);
    g.drawText ("CATEGORIES", 35, 0, juce::jmax (0, w - 35), hh, juce::Justification::left, true);
}

void ModernPresetMenu::paintRow (juce::Graphics& g, int row, int y, int listW) const
{
    const auto& category = categories[(size_t) row];
    const auto expanded = row == expandedIndex;
    // A row is drawn active when its sub-menu is open or it is highlighted. Only the open row also
    // gets the 3-pixel accent bar, and its content shifts right by 3.
    const auto active = expanded || row == getHighlightedIndex();
    auto x = 0;
    auto rw = listW;

    if (active)
    {
        presetmenu::fillHighlightedRow (g, y, listW, rowHeight, juce::Colour (0xFF252525));

        if (expanded)
        {
            g.setColour (presetmenu::accent);
            g.fillRect (0, y, juce::jmin (3, listW), rowHeight);
            x = 3;
            rw = listW - 3;
        }
    }

    // The folder icon is 12 pixels tall (a 4-pixel tab over a 10-pixel body starting 2 lower), so
    // iy centres it in the row.
    const auto iy = (float) (y + rowHeight / 2 - 6);
    juce::Path folder;
    folder.addRoundedRectangle (18.0f, iy + 2.0f, 14.0f, 10.0f, 2.0f);
    folder.addRoundedRectangle (18.0f, iy, 5.6f, 4.0f, 2.0f);
    g.setColour (juce::Colour (active ? 0xE68EEDE3 : 0x808EEDE3));
    g.fillPath (folder);

    auto rowFont = font;
    rowFont.setHeight (15.0f);
    rowFont.setStyleFlags (juce::Font::plain);
    rowFont.setExtraKerningFactor (0.05f);
    g.setFont (rowFont);
    g.setColour (juce::Colour (active ? 0xFFFFFFFF : 0xBFFFFFFF));
    // The name keeps 42 pixels on the left for the icon and 42 on the right for the count and
    // chevron.
    g.drawText (category.name, x + 42, y, juce::jmax (0, rw - 84), rowHeight, juce::Justification::centredLeft, true);

    if (! category.presets.isEmpty())
    {
        rowFont.setHeight (13.0f);
        g.setFont (rowFont);
        g.setColour (juce::Colour (0x66FFFFFF));
        // The count sits in a 40-pixel box ending 20 pixels before the row's right edge. rw then
        // shrinks by 40, which shortens the divider below.
        g.drawText (juce::String (category.presets.size()), x + rw - 60, y, 40, rowHeight, juce::Justification::centred, true);
        rw -= 40;

        const auto c = (float) (y + rowHeight / 2);
        const auto lw = (float) listW;
        juce::Path chevron;
        // The chevron is placed from the full list width, so the accent shift does not move it.
        chevron.startNewSubPath (lw - 23.0f, c - 3.0f);
        chevron.lineTo (lw - 20.0f, c);
        chevron.lineTo (lw - 23.0f, c + 3.0f);
        g.setColour (juce::Colour (active ? 0xB2FFFFFF : 0x4CFFFFFF));
        g.strokePath (chevron, juce::PathStrokeType (1.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }

    // Every row but the last gets a faint divider, inset 15 pixels at each end.
    if (row < (int) categories.size() - 1)
    {
        g.setColour (juce::Colour (0x0DFFFFFF));
        g.fillRect (x + 15, y + rowHeight - 1, juce::jmax (0, rw - 30), 1);
    }
}
