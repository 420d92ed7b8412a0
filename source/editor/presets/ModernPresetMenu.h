#pragma once

#include "DesktopMouse.h"
#include "../../presets/PresetCategory.h"
#include "PresetSubMenu.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <memory>
#include <vector>

/** The category list of the preset browser: a temporary desktop window below the
    selector. A row (or Right on it) opens its presets in the one PresetSubMenu beside it;
    picks are passed on as flat preset indices, and Escape or a click outside the rows
    asks the owner to close the menu. */
class ModernPresetMenu : public juce::Component,
                         private juce::ScrollBar::Listener
{
public:
    using CategoryItem = PresetCategoryItem;

    static constexpr int width = 270;

    ModernPresetMenu();
    ~ModernPresetMenu() override;

    /** Refills the rows, sizes the window and clears hover, selection, expansion and scrolling. */
    void setCategories (const std::vector<CategoryItem>&, int currentPresetIndex);

    /** Where a picked preset's flat index goes; the presets window then closes and the
        owner is asked to close the menu. */
    void setOnPresetSelected (std::function<void (int)>);

    /** Selects the current preset's category and posts the opening of its presets. */
    void autoExpandCurrentCategory();

    void showSubMenu (int row);
    void positionSubMenu (int row);
    void updateScrollBar();

    /** Hides the presets window, takes it off the desktop and clears the expanded row. */
    void closeSubMenu();

    /** Row under a vertical window position, or -1 over the header and the space below. */
    int rowAt (int y) const;

    /** Also hands the reader to the presets window. */
    void setMouseReader (DesktopMouseReader);

    std::function<void()> onCloseRequested;

    PresetSubMenu* getSubMenu() const noexcept { return subMenu.get(); }
    const std::vector<CategoryItem>& getCategories() const noexcept { return categories; }
    int getHoveredIndex() const noexcept { return hoveredIndex; }
    int getSelectedIndex() const noexcept { return selectedIndex; }
    int getExpandedIndex() const noexcept { return expandedIndex; }
    int getHighlightedIndex() const noexcept { return selectedIndex >= 0 ? selectedIndex : hoveredIndex; }
    int getScrollOffset() const noexcept { return scrollOffset; }
    int getContentHeight() const noexcept { return contentHeight; }
    int getVisibleListHeight() const noexcept { return getHeight() - headerHeight; }
    bool isScrollBarShown() const noexcept { return scrollBar.isVisible(); }
    juce::Rectangle<int> getScrollBarBounds() const { return scrollBar.getBounds(); }
    int getListWidth() const;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void focusGained (FocusChangeType) override;
    void focusLost (FocusChangeType) override;
    void resized() override;

private:
    void scrollBarMoved (juce::ScrollBar*, double newRangeStart) override;

    void ensureRowVisible (int row);
    void goBackFromSubMenu();
    void requestClose();
    bool isRow (int row) const noexcept { return row >= 0 && row < (int) categories.size(); }
    bool hasPresets (int row) const { return isRow (row) && ! categories[(size_t) row].presets.isEmpty(); }
    void paintHeader (juce::Graphics&) const;
    void paintRow (juce::Graphics&, int row, int y, int listWidth) const;

    std::unique_ptr<PresetSubMenu> subMenu;
    std::vector<CategoryItem> categories;
    int currentPresetIndex = -1;
    int hoveredIndex = -1;
    int selectedIndex = -1;
    int expandedIndex = -1;
    juce::Font font;
    std::function<void (int)> onPresetSelected;
    const int headerHeight = 36;
    const int rowHeight = 38;
    const int margin = 7;
    const int maxHeight = 350;
    bool ignoreNextMouseMove = false;
    juce::ScrollBar scrollBar { true };
    int scrollOffset = 0;
    int contentHeight = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModernPresetMenu)
};
