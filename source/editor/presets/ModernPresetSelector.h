#pragma once

#include "DesktopMouse.h"
#include "DimmedOverlay2.h"
#include "ModernPresetMenu.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <memory>
#include <vector>

/** The preset name field: a dark bar with the current preset's name and a drop-down
    arrow. A press opens the category menu below it over a dimmed editor; every way of
    closing the menu goes through hideMenu(). */
class ModernPresetSelector : public juce::Component,
                             public juce::SettableTooltipClient,
                             private juce::Timer
{
public:
    ModernPresetSelector();
    ~ModernPresetSelector() override;

    /** The host's categories, the current flat index (-1 for none) and the text to show.
        An open menu keeps the list it was opened with. */
    void setPresetList (const std::vector<ModernPresetMenu::CategoryItem>&, int currentIndex, const juce::String& text);

    void showMenu();
    void hideMenu();

    bool isMenuOpen() const;

    /** Where the close timer and the presets window read the mouse; tests install their own. */
    void setMouseReader (DesktopMouseReader);

    /** Receives the flat index of a preset picked in the menu, before the menu closes. */
    std::function<void (int)> onPresetSelected;

    /** The component the dimming overlay covers (the editor); not owned. */
    juce::Component::SafePointer<juce::Component> overlayParent;

    const juce::String& getText() const noexcept { return currentText; }
    int getCurrentIndex() const noexcept { return currentIndex; }
    ModernPresetMenu* getMenu() const noexcept { return menu.get(); }
    DimmedOverlay2* getOverlay() const noexcept { return overlay.get(); }
    bool isCloseTimerRunning() const { return isTimerRunning(); }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    void timerCallback() override;
    void takeFocusAfterOpening();

    juce::String currentText { "Init" };
    juce::Path arrowPath;
    bool isHovered = false;
    juce::Font font;
    std::unique_ptr<ModernPresetMenu> menu;
    std::unique_ptr<DimmedOverlay2> overlay;
    std::vector<ModernPresetMenu::CategoryItem> categories;
    int currentIndex = -1;
    bool mouseWasDown = false;
    DesktopMouseReader mouseReader { readDesktopMouse };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModernPresetSelector)
};
