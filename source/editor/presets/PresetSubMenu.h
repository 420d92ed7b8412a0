#pragma once

#include "DesktopMouse.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <vector>

/** The presets of one category in a temporary desktop window beside the category menu.
    A click, Return or Right picks a preset (reported as its flat index), Left goes back
    to the menu and Escape closes the whole menu; the menu installs those functions. */
class PresetSubMenu : public juce::Component,
                      private juce::Timer,
                      private juce::ScrollBar::Listener
{
public:
    struct MenuItem
    {
        juce::String name;
        int index = -1;
        bool isCurrent = false;
    };

    static constexpr int width = 225;

    PresetSubMenu();
    ~PresetSubMenu() override;

    /** Fills the window, resets scrolling, hover and selection and starts following a
        resting mouse for a short while. The menu then puts the window on the desktop. */
    void setItems (const std::vector<MenuItem>&);

    void updateScrollBar();

    /** Row under a vertical window position; the space above the first row counts as row 0. */
    int rowAt (int y) const;

    void setMouseReader (DesktopMouseReader reader) { mouseReader = std::move (reader); }

    std::function<void (int)> onItemSelected;
    std::function<void()> onBack;
    std::function<void()> onClose;

    const std::vector<MenuItem>& getItems() const noexcept { return items; }
    int getHoveredIndex() const noexcept { return hoveredIndex; }
    int getSelectedIndex() const noexcept { return selectedIndex; }
    int getHighlightedIndex() const noexcept { return selectedIndex >= 0 ? selectedIndex : hoveredIndex; }
    int getScrollOffset() const noexcept { return scrollOffset; }
    int getContentHeight() const noexcept { return contentHeight; }
    bool isScrollBarShown() const noexcept { return scrollBar.isVisible(); }
    juce::Rectangle<int> getScrollBarBounds() const { return scrollBar.getBounds(); }
    int getListWidth() const;
    bool isTrackingHover() const { return isTimerRunning(); }

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void focusGained (FocusChangeType) override;
    void focusLost (FocusChangeType) override;
    void resized() override;

private:
    void timerCallback() override;
    void scrollBarMoved (juce::ScrollBar*, double newRangeStart) override;

    void ensureRowVisible (int row);
    void settleAfterFilling();
    void hoverRowFromMouse();
    void setHovered (int row);
    void hoverRow (int row);
    void postPick (int row);
    int firstCurrentRow() const;
    bool isRow (int row) const noexcept { return row >= 0 && row < (int) items.size(); }
    void paintRow (juce::Graphics&, int row, int y, int listWidth) const;

    std::vector<MenuItem> items;
    int hoveredIndex = -1;
    int selectedIndex = -1;
    int hoverTicks = 0;
    juce::Font font;
    const int rowHeight = 32;
    const int margin = 7;
    const int maxHeight = 300;
    juce::ScrollBar scrollBar { true };
    int scrollOffset = 0;
    int contentHeight = 0;
    DesktopMouseReader mouseReader { readDesktopMouse };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetSubMenu)
};
