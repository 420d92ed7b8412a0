#include "DesktopMouse.h"

namespace
{
bool anyMainButton (juce::ModifierKeys mods)
{
    return mods.isLeftButtonDown() || mods.isRightButtonDown() || mods.isMiddleButtonDown();
}
} // namespace

DesktopMouseState readDesktopMouse()
{
    // The main mouse source only knows of presses on this program's own windows; the
    // real-time query also sees a press on another application's window (on Linux).
    const auto known = juce::Desktop::getInstance().getMainMouseSource().getCurrentModifiers();
    return { juce::Desktop::getMousePosition(),
             anyMainButton (known) || anyMainButton (juce::ComponentPeer::getCurrentModifiersRealtime()) };
}
