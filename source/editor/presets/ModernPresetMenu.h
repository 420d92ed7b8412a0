#pragma once

#include "DesktopMouse.h"
#include "PresetScrollList.h"
#include "PresetSubMenu.h"
#include "../../presets/PresetCategory.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <memory>
#include <vector>

/** The category list of the preset browser: a temporary desktop window below the
    selector. A row (or Right on it) opens its presets in the one PresetSubMenu beside it;
    picks are passed on as flat preset indices, and Escape or a click outside the rows
    asks the owner to close the menu. */
class ModernPresetMenu : public PresetScrollList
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

    /** Hides the presets window, takes it off the desktop and clears the expanded row. */
    void closeSubMenu();

    /** Also hands the reader to the presets window. */
    void setMouseReader (DesktopMouseReader);

    std::function<void()> onCloseRequested;

    PresetSubMenu* getSubMenu() const noexcept { return subMenu.get(); }
    const std::vector<CategoryItem>& getCategories() const noexcept { return categories; }
    int getExpandedIndex() const noexcept { return expandedIndex; }

    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void focusGained (FocusChangeType) override;

private:
    static constexpr int headerHeight = 36;
    static constexpr int rowHeight = 38;
    static constexpr int margin = 7;
    static constexpr int maxHeight = 350;

    int getNumRows() const override { return (int) categories.size(); }
    bool rowKeyPressed (int keyCode) override;
    void paintRow (juce::Graphics&, int row, int y, int listWidth) const override;

    void goBackFromSubMenu();
    void requestClose();
    bool hasPresets (int row) const { return isRow (row) && ! categories[(size_t) row].presets.isEmpty(); }
    void paintHeader (juce::Graphics&) const;

    std::unique_ptr<PresetSubMenu> subMenu;
    std::vector<CategoryItem> categories;
    int currentPresetIndex = -1;
    int expandedIndex = -1;
    std::function<void (int)> onPresetSelected;
    bool ignoreNextMouseMove = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModernPresetMenu)
};
