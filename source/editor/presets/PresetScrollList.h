#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    A temporary window listing equal rows under an optional header, scrolled by
    its scroll bar, the wheel and the Up and Down keys: the base of the category
    menu and of the presets window.

    It keeps the hovered row (the mouse's) and the selected row (the keyboard's);
    the highlighted row is the selected one, else the hovered one.
*/
class PresetScrollList : public juce::Component,
                         private juce::ScrollBar::Listener
{
public:
    /** The window's layout in pixels: a header of listTop above the list area;
        in the list, contentPadding above the first row and below the last, and
        spaceBelow under the list. The window grows with its rows up to maxHeight. */
    struct Geometry
    {
        int width;
        int rowHeight;
        int listTop;
        int contentPadding;
        int spaceBelow;
        int maxHeight;
    };

    ~PresetScrollList() override;

    /** Row under a vertical window position, or -1 over the header and past the
        last row; the padding above the first row counts as that row. */
    int rowAt (int y) const;

    void updateScrollBar();

    int getHoveredIndex() const noexcept { return hoveredIndex; }
    int getSelectedIndex() const noexcept { return selectedIndex; }
    int getHighlightedIndex() const noexcept { return selectedIndex >= 0 ? selectedIndex : hoveredIndex; }
    int getScrollOffset() const noexcept { return scrollOffset; }
    int getContentHeight() const noexcept { return contentHeight; }
    int getVisibleListHeight() const noexcept { return getHeight() - geometry.listTop; }
    bool isScrollBarShown() const noexcept { return scrollBar.isVisible(); }
    juce::Rectangle<int> getScrollBarBounds() const { return scrollBar.getBounds(); }

    /** Width of the rows: the scroll bar's gutter is taken off while it shows. */
    int getListWidth() const;

    /** Up and Down move the selection; other keys without modifiers go to
        rowKeyPressed. Keys with Shift, Ctrl, Alt or Command belong to the host. */
    bool keyPressed (const juce::KeyPress&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void focusLost (FocusChangeType) override;
    void resized() override;

protected:
    PresetScrollList (Geometry, bool clickGrabsKeyboardFocus);

    virtual int getNumRows() const = 0;
    virtual bool rowKeyPressed (int keyCode) = 0;
    virtual void paintRow (juce::Graphics&, int row, int y, int listWidth) const = 0;

    bool isRow (int row) const { return row >= 0 && row < getNumRows(); }

    /** Sizes the window for numRows rows and clears scrolling, hover and selection. */
    void resetRows (int numRows);

    /** Makes row the hovered row and drops the keyboard's selection. */
    void hoverRow (int row);

    /** Scrolls as little as makes the whole row visible. */
    void ensureRowVisible (int row);

    /** The rows that show, clipped to the list area. */
    void paintRows (juce::Graphics&) const;

    const Geometry geometry;
    juce::Font font;
    int hoveredIndex = -1;
    int selectedIndex = -1;

private:
    void scrollBarMoved (juce::ScrollBar*, double newRangeStart) override;

    /** With nothing selected, Up starts at the hovered row (or the first) and Down
        at the hovered row; returns whether the selection moved. */
    bool moveSelection (bool up);

    juce::ScrollBar scrollBar { true };
    int scrollOffset = 0;
    int contentHeight = 0;

    JUCE_DECLARE_NON_COPYABLE (PresetScrollList)
};
