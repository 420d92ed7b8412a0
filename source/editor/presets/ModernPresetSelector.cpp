/*
 * Draws the preset name bar and owns the category menu and dimming overlay that a press opens.
 * showMenu puts an overlay over overlayParent, creates the menu on first use, rebinds its pick
 * callback, fills it with the stored categories, shows it on the desktop below the bar, posts a
 * focus grab and starts a 50 ms timer that watches for presses outside. The overlay click, the
 * menu's close request, a pick, an outside press and the destructor all close through hideMenu.
 * The timer stops itself once the menu is no longer visible.
 */
#include "ModernPresetSelector.h"
#include "PresetMenuLook.h"

ModernPresetSelector::ModernPresetSelector()
{
    font.setHeight (25.0f);

    // An 8 by 6 downward triangle; paint scales it to fit its box, so only its proportions matter.
    arrowPath.startNewSubPath (0.0f, 0.0f);
    arrowPath.lineTo (8.0f, 0.0f);
    arrowPath.lineTo (4.0f, 6.0f);
    arrowPath.closeSubPath();
}

ModernPresetSelector::~ModernPresetSelector()
{
    // hideMenu also takes the menu off the desktop before the owned menu and overlay are released.
    stopTimer();
    hideMenu();
}

void ModernPresetSelector::setPresetList (const std::vector<ModernPresetMenu::CategoryItem>& list,
                                          int index, const juce::String& text)
{
    // The stored list reaches the menu only at the next showMenu.
    categories = list;
    currentIndex = index;
    currentText = text;
    repaint();
}

void ModernPresetSelector::setMouseReader (DesktopMouseReader reader)
{
    // Kept so that a menu created later gets the same reader.
    mouseReader = std::move (reader);
    if (menu != nullptr)
        menu->setMouseReader (mouseReader);
}

bool ModernPresetSelector::isMenuOpen() const
{
    return menu != nullptr && menu->isVisible();
}

void ModernPresetSelector::showMenu()
{
    if (overlayParent != nullptr)
    {
        // Assigning replaces and destroys any overlay left from an earlier opening; without
        // overlayParent the menu opens undimmed.
        overlay = std::make_unique<DimmedOverlay2>();
        overlay->setBounds (0, 0, overlayParent->getWidth(), overlayParent->getHeight());
        overlay->onClick = [this]
        { hideMenu(); };
        overlay->setVisible (true);
        overlayParent->addChildComponent (*overlay);
    }

    // The menu is created once and reused; hideMenu only takes it off the desktop.
    if (menu == nullptr)
    {
        menu = std::make_unique<ModernPresetMenu>();
        menu->onCloseRequested = [this]
        { hideMenu(); };
        menu->setMouseReader (mouseReader);
    }

    // Rebound on every opening; the captured SafePointer lets the lambda outlive the selector
    // without touching it.
    menu->setOnPresetSelected ([safe = SafePointer<ModernPresetSelector> (this)] (int index)
                               {
        if (safe != nullptr)
            presetmenu::callDetached (safe->onPresetSelected, index);

        // The host's handling of the pick may have closed the editor.
        if (safe != nullptr)
            safe->hideMenu(); });

    // Filling comes first because setCategories clears expansion, which autoExpandCurrentCategory
    // then sets.
    menu->setCategories (categories, currentIndex);
    menu->autoExpandCurrentCategory();

    const auto area = getScreenBounds();
    // The menu's top-left sits 5 px below the bar's bottom-left; for a bar at screen y 100 and 40
    // high, the menu starts at y 145.
    presetmenu::showOnDesktop (*menu, { area.getX(), area.getBottom() + 5, menu->getWidth(), menu->getHeight() }, true);

    // Posted after the presets window's opening, so the menu ends up with the focus.
    juce::MessageManager::callAsync ([safeMenu = SafePointer<ModernPresetMenu> (menu.get())]
                                     {
        // The menu may have been closed or destroyed before this posted call runs.
        if (safeMenu != nullptr && safeMenu->isVisible())
        {
            safeMenu->grabKeyboardFocus();
            juce::Desktop::getInstance().getMainMouseSource().forceMouseCursorUpdate();

            // When the cursor update left no row hovered, the menu's focusGained is run again
            // directly.
            if (safeMenu != nullptr && safeMenu->getHoveredIndex() < 0)
                safeMenu->focusGained (juce::Component::focusChangedDirectly);
        } });

    startTimer (50);
}

void ModernPresetSelector::hideMenu()
{
    // With no menu, only the timer and overlay are cleared, so the call also works before any
    // opening and when repeated.
    stopTimer();
    overlay.reset();

    if (menu == nullptr)
        return;

    // The presets window is closed first so it never stays up beside a removed menu.
    menu->closeSubMenu();
    if (menu->isVisible() || menu->isOnDesktop())
        presetmenu::takeOffDesktop (*menu);
}

void ModernPresetSelector::timerCallback()
{
    if (menu == nullptr || ! menu->isVisible())
    {
        stopTimer();
        return;
    }

    const auto mouse = mouseReader();
    const auto inMenu = menu->getScreenBounds().contains (mouse.position);
    const auto inSelector = getScreenBounds().contains (mouse.position);
    auto* subMenu = menu->getSubMenu();
    const auto inSubMenu = subMenu != nullptr && subMenu->isVisible()
                           && subMenu->getScreenBounds().contains (mouse.position);

    // A release resets the flag, so the next press counts as fresh.
    if (! mouse.buttonDown)
    {
        mouseWasDown = false;
        return;
    }

    // Only a fresh press outside closes; a button held since an earlier tick does not.
    const auto wasDown = mouseWasDown;
    mouseWasDown = true;
    // For example, a press held across three ticks closes the menu only on the first tick.
    if (! wasDown && ! inMenu && ! inSelector && ! inSubMenu)
        hideMenu();
}

void ModernPresetSelector::mouseEnter (const juce::MouseEvent&)
{
    isHovered = true;
    repaint();
}

void ModernPresetSelector::mouseExit (const juce::MouseEvent&)
{
    isHovered = false;
    repaint();
}

void ModernPresetSelector::mouseDown (const juce::MouseEvent&)
{
    showMenu();
}

void ModernPresetSelector::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();

    g.setColour (juce::Colour (0xFF1F1F1F));
    g.fillRect (0, 0, w, h);

    g.setColour (juce::Colour (isHovered ? 0x80FFFFFF : 0x33FFFFFF));
    g.drawRect (getLocalBounds(), 1); // a one-pixel line centred on the half-pixel outline: crisp

    g.setFont (font);
    g.setColour (juce::Colour (0xE6FFFFFF));
    g.drawText (currentText, 20, 0, w - 20, h, juce::Justification::centredLeft, true);

    const auto arrowX = (float) (w - 40);
    // For a bar 50 high, the arrow's 25 by 15 box starts at y 18.5, 40 px in from the right edge.
    const auto arrowY = (float) ((double) h / 2.5 - 1.5);
    g.setColour (juce::Colour (0x99FFFFFF));
    g.fillPath (arrowPath, arrowPath.getTransformToScaleToFit (arrowX, arrowY, 25.0f, 15.0f, true, juce::Justification::centred));
}
