/*
 * Samples the desktop mouse position and whether its left, right or middle button is down.
 */
#include "DesktopMouse.h"

DesktopMouseState readDesktopMouse()
{
    const auto mods = juce::Desktop::getInstance().getMainMouseSource().getCurrentModifiers();
    return { juce::Desktop::getMousePosition(),
             mods.isLeftButtonDown() || mods.isRightButtonDown() || mods.isMiddleButtonDown() };
}
