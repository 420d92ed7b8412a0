#pragma once

#include "DesktopMouse.h"
#include "PresetScrollList.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <vector>

/** The presets of one category in a temporary desktop window beside the category menu.
    A click, Return or Right picks a preset (reported as its flat index), Left goes back
    to the menu and Escape closes the whole menu; the menu installs those functions. */
class PresetSubMenu : public PresetScrollList,
                      private juce::Timer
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

    void setMouseReader (DesktopMouseReader reader) { mouseReader = std::move (reader); }

    std::function<void (int)> onItemSelected;
    std::function<void()> onBack;
    std::function<void()> onClose;

    const std::vector<MenuItem>& getItems() const noexcept { return items; }
    bool isTrackingHover() const { return isTimerRunning(); }

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void focusGained (FocusChangeType) override;

private:
    static constexpr int rowHeight = 32;
    static constexpr int margin = 7;
    static constexpr int maxHeight = 300;

    int getNumRows() const override { return (int) items.size(); }
    bool rowKeyPressed (int keyCode) override;
    void paintRow (juce::Graphics&, int row, int y, int listWidth) const override;
    void timerCallback() override;

    void settleAfterFilling();
    void setHovered (int row);
    void hoverRowUnderPointer (int row);
    void postPick (int row);
    int firstCurrentRow() const;

    std::vector<MenuItem> items;
    int hoverTicks = 0;
    DesktopMouseReader mouseReader { readDesktopMouse };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetSubMenu)
};
