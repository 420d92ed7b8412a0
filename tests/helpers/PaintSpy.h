#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace sorvane::test
{
/** Lies on top of a window's content and notes the area of every paint that
    reaches it: a repaint anywhere below paints it too, clipped to what was
    repainted. Takes no mouse input. */
struct PaintSpy : juce::Component
{
    PaintSpy()
    {
        setInterceptsMouseClicks (false, false);
        setOpaque (false);
    }

    void paint (juce::Graphics& g) override { painted.push_back (g.getClipBounds()); }

    /** The paints that touched this area (in the spy's coordinates). */
    int paintsWithin (juce::Rectangle<int> area) const
    {
        int n = 0;
        for (const auto& p : painted)
            n += p.intersects (area) ? 1 : 0;
        return n;
    }

    std::vector<juce::Rectangle<int>> painted;
};
} // namespace sorvane::test
