#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Drawing and window helpers shared by the category menu and the presets window. */
namespace presetmenu
{
inline constexpr int scrollBarWidth = 12;
inline constexpr int scrollBarGutter = 10;
inline constexpr float wheelStep = 50.0f;
inline const juce::Colour accent { 0xFF4A9EFF };

/** Colours, cursor and listener of a list's scroll bar; it stays shown when not needed. */
void setUpScrollBar (juce::ScrollBar&, juce::ScrollBar::Listener&);

/** Places the scroll bar at the right edge of a list area starting at `top`, or hides it
    when the content fits; returns whether it is shown. */
bool fitScrollBar (juce::ScrollBar&, int windowWidth, int top, int visibleHeight,
                   int contentHeight, int scrollOffset);

/** Width of the rows: the scroll bar's gutter is taken off while it shows. */
int listWidth (int windowWidth, bool scrollBarShown);

/** The offset after a wheel movement, limited to the scrollable range. */
int wheelScrolledOffset (int offset, float deltaY, int contentHeight, int visibleHeight);

/** Scrolls a list by a wheel movement when its content does not fit and moves the
    scroll bar along; returns whether the offset changed. */
bool scrollByWheel (int& offset, juce::ScrollBar&, float deltaY, int contentHeight, int visibleHeight);

/** The Up or Down key of a list: with nothing selected Up starts at the hovered row (or
    the first) and Down at the hovered row; returns whether the selection moved. */
bool moveSelection (int& selected, int& hovered, int numRows, bool up);

/** Hides a window and takes it off the desktop; harmless when it is neither shown nor on it. */
void takeOffDesktop (juce::Component&);

/** Puts a temporary window on the desktop (when not there yet), shows it at `screenBounds`
    and keeps it above other windows. */
void showOnDesktop (juce::Component&, juce::Rectangle<int> screenBounds, bool takeFocus);

/** A soft shadow of `layers` rounded rectangles growing by `growth` pixels per layer. */
void drawShadow (juce::Graphics&, juce::Rectangle<float> bounds, int layers, float growth, float cornerSize);

/** Faint white dots at fixed places: the generator is seeded anew every paint. */
void drawGrain (juce::Graphics&, int seed, int count, float width, float height, float maxAlpha, float dotSize);

/** True for Shift, Ctrl, Alt or Command: such keys belong to the host. */
bool hasModifier (const juce::KeyPress&);
} // namespace presetmenu

namespace presetmenu
{
/** Calls a copy of `f`, so the call is safe even when it deletes the object holding `f`. */
template <typename Function, typename... Args>
void callDetached (const Function& f, Args... args)
{
    if (f)
    {
        auto copy = f;
        copy (args...);
    }
}
} // namespace presetmenu
