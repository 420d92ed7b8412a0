#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace sorvane::test
{
/** The drawing operations (fills, paths, lines, images and glyphs) that one
    paint of a component hands the renderer: how much it draws, which unlike
    its time does not depend on the machine. */
inline int drawingOperationsToPaint (juce::Component& component)
{
    struct CountingRenderer : juce::LowLevelGraphicsSoftwareRenderer
    {
        using Base = juce::LowLevelGraphicsSoftwareRenderer;
        using Base::Base;

        // clang-format off
        void fillRect (const juce::Rectangle<int>& r, bool replace) override { ++operations; Base::fillRect (r, replace); }
        void fillRect (const juce::Rectangle<float>& r) override             { ++operations; Base::fillRect (r); }
        void fillRectList (const juce::RectangleList<float>& l) override     { ++operations; Base::fillRectList (l); }
        void fillPath (const juce::Path& p, const juce::AffineTransform& t) override { ++operations; Base::fillPath (p, t); }
        void drawImage (const juce::Image& i, const juce::AffineTransform& t) override { ++operations; Base::drawImage (i, t); }
        void drawGlyph (int glyph, const juce::AffineTransform& t) override  { ++operations; Base::drawGlyph (glyph, t); }
        void drawLine (const juce::Line<float>& line) override               { ++operations; Base::drawLine (line); }
        // clang-format on

        int operations = 0;
    };

    const juce::Image image (juce::Image::ARGB, juce::jmax (1, component.getWidth()), juce::jmax (1, component.getHeight()),
                             true, juce::SoftwareImageType());
    CountingRenderer renderer (image);
    juce::Graphics g (renderer);
    component.paintEntireComponent (g, false);
    return renderer.operations;
}

/** Every component below this one, at any depth. */
inline int descendantsOf (const juce::Component& component)
{
    int n = 0;
    for (auto* child : component.getChildren())
        n += 1 + descendantsOf (*child);
    return n;
}
} // namespace sorvane::test
