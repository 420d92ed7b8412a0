#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

/** What the preset windows' timers need to know about the mouse: where it is
    on the desktop and whether a left, right or middle button is down. */
struct DesktopMouseState
{
    juce::Point<int> position;
    bool buttonDown = false;
};

/** The one place the preset windows read the mouse from; tests install their own. */
using DesktopMouseReader = std::function<DesktopMouseState()>;

/** The desktop mouse position (rounded to whole pixels) and whether a button is down,
    as the main mouse source or the window system reports it. */
DesktopMouseState readDesktopMouse();
