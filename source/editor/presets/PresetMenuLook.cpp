#include "PresetMenuLook.h"

namespace presetmenu
{
void setUpScrollBar (juce::ScrollBar& bar, juce::ScrollBar::Listener& listener)
{
    bar.setVisible (true);
    bar.addListener (&listener);
    bar.setAutoHide (false);
    bar.setColour (juce::ScrollBar::backgroundColourId, juce::Colour (0x801A1A1A));
    bar.setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xB2FFFFFF));
    bar.setColour (juce::ScrollBar::trackColourId, juce::Colour (0xCC2A2A2A));
    bar.setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

bool fitScrollBar (juce::ScrollBar& bar, int windowWidth, int top, int visibleHeight,
                   int contentHeight, int scrollOffset)
{
    if (contentHeight > visibleHeight)
    {
        bar.setVisible (true);
        const auto width = juce::jmin (windowWidth, scrollBarWidth);
        bar.setBounds (windowWidth - width, top + 5, width, visibleHeight < 11 ? 0 : visibleHeight - 10);
        bar.setRangeLimits (0.0, (double) contentHeight, juce::sendNotificationAsync);
        bar.setCurrentRange ((double) scrollOffset, (double) visibleHeight, juce::sendNotificationAsync);
        return true;
    }

    bar.setVisible (false);
    // A notification still queued from an earlier scroll then reports 0, not a stale offset.
    bar.setCurrentRange (0.0, (double) visibleHeight, juce::dontSendNotification);
    return false;
}

int listWidth (int windowWidth, bool scrollBarShown)
{
    return scrollBarShown ? juce::jmax (0, windowWidth - scrollBarGutter) : windowWidth;
}

int wheelScrolledOffset (int offset, float deltaY, int contentHeight, int visibleHeight)
{
    const auto wanted = (float) offset + deltaY * -wheelStep;
    return juce::roundToInt (juce::jlimit (0.0f, (float) juce::jmax (0, contentHeight - visibleHeight), wanted));
}

bool scrollByWheel (int& offset, juce::ScrollBar& bar, float deltaY, int contentHeight, int visibleHeight)
{
    if (contentHeight <= visibleHeight)
        return false;

    const auto wanted = wheelScrolledOffset (offset, deltaY, contentHeight, visibleHeight);
    if (wanted == offset)
        return false;

    offset = wanted;
    bar.setCurrentRangeStart (offset);
    return true;
}

bool moveSelection (int& selected, int& hovered, int numRows, bool up)
{
    if (selected < 0)
        selected = up && hovered < 0 ? 0 : hovered;

    const auto target = up ? selected - 1 : selected + 1;
    if (selected < 0 || target < 0 || target >= numRows)
        return false;

    selected = target;
    hovered = -1;
    return true;
}

void takeOffDesktop (juce::Component& window)
{
    window.setVisible (false);
    if (window.isOnDesktop())
        window.removeFromDesktop();
}

void showOnDesktop (juce::Component& window, juce::Rectangle<int> screenBounds, bool takeFocus)
{
    if (! window.isOnDesktop())
        window.addToDesktop (juce::ComponentPeer::windowIsTemporary, nullptr);

    window.setVisible (true);
    window.setBounds (screenBounds);
    window.setAlwaysOnTop (true);
    window.toFront (takeFocus);
}

void drawShadow (juce::Graphics& g, juce::Rectangle<float> bounds, int layers, float growth, float cornerSize)
{
    for (int i = layers; i >= 0; --i)
    {
        const auto fade = 1.0f - (float) i / (float) layers;
        g.setColour (juce::Colours::black.withAlpha (0.35f * fade * fade));
        g.fillRoundedRectangle (bounds.expanded ((float) i * growth), cornerSize);
    }
}

void drawGrain (juce::Graphics& g, int seed, int count, float width, float height, float maxAlpha, float dotSize)
{
    juce::Random random (seed);
    for (int i = 0; i < count; ++i)
    {
        const auto x = random.nextFloat() * width;
        const auto y = random.nextFloat() * height;
        const auto a = random.nextFloat() * maxAlpha;
        g.setColour (juce::Colours::white.withAlpha (a));
        g.fillEllipse (x, y, dotSize, dotSize);
    }
}

bool hasModifier (const juce::KeyPress& key)
{
    return key.getModifiers().isAnyModifierKeyDown();
}
} // namespace presetmenu
