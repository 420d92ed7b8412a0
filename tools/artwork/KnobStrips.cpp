/*
 * Builds the knob, selector, slider, needle and meter film strips as images, with each frame
 * stacked below the one before it. Most strips go through paintStrip, which clips the Graphics to
 * one frame's rows and moves the origin there. Each frame lambda therefore draws in frame-local
 * coordinates. It turns its frame index into an angle or a position through the style geometry
 * objects, then hands off to shared painters such as paintKnob and paintRing. The meter strip
 * instead writes pixels straight into bitmap data. Every public function builds a fresh image from
 * fixed specs, so they can be called in any order.
 */
#include "Artwork.h"
#include "ArtworkStyle.h"

namespace sorvane::artwork
{
namespace
{
using namespace style;

/** Paints every frame of a strip, each clipped to its own rows with its origin at the frame's top. */
template <typename PaintFrame>
juce::Image paintStrip (const ImageSpec& spec, PaintFrame&& paintFrame)
{
    // The final true clears the image, so anything a frame leaves unpainted stays fully
    // transparent.
    juce::Image image (juce::Image::ARGB, spec.width, spec.height, true);
    juce::Graphics g (image);
    // Frames sit at multiples of this height: with a frame height of 100, frame 3 covers rows 300
    // to 399.
    const int frameHeight = spec.frameHeight();

    for (int frame = 0; frame < spec.frames; ++frame)
    {
        // Restoring the state at the end of each iteration stops clips and origins from piling up.
        // Without it, the second frame's clip would intersect the first frame's rows and leave
        // nothing to draw into.
        const juce::Graphics::ScopedSaveState state (g);
        // The clip is set before the origin moves, because it is given in image rows here. After
        // setOrigin, (0,0) is the frame's top-left, and anything drawn outside its rows is cut
        // off.
        g.reduceClipRegion (0, frame * frameHeight, spec.width, frameHeight);
        g.setOrigin (0, frame * frameHeight);
        paintFrame (g, frame);
    }
    return image;
}

juce::Point<float> centreOf (const KnobGeometry& k) { return { k.cx, k.cy }; }

// The knob geometry is captured by reference, which is fine because paintStrip calls the lambda
// before it returns. Each frame's angle comes from angleFor.
juce::Image knobStrip (const ImageSpec& spec, const KnobGeometry& k, juce::Colour capTint)
{
    return paintStrip (spec, [&] (juce::Graphics& g, int frame)
                       { paintKnob (g, centreOf (k), k.radius, k.angleFor (frame), capTint); });
}

/** A stepped selector: a machined knob with an arrow-shaped index on its skirt. */
void paintSelectorKnob (juce::Graphics& g, juce::Point<float> c, float radius, float angle)
{
    // The body is 86% of the radius, so the arrow tip at 116% reaches past the skirt. With a
    // radius of 50, the body is 43 and the tip sits at 58.
    const float body = radius * 0.86f;
    paintKnob (g, c, body, angle, juce::Colour (0xff2d2f34));

    juce::Path arrow;
    // The triangle has its tip on the pointer angle and its base corners 13 degrees to either side
    // at 90% of the body radius, so it overlaps the knob's edge.
    arrow.startNewSubPath (polar (c, radius * 1.16f, angle));
    arrow.lineTo (polar (c, body * 0.9f, angle + degrees (13.0f)));
    arrow.lineTo (polar (c, body * 0.9f, angle - degrees (13.0f)));
    arrow.closeSubPath();
    // The dark 2-pixel stroke goes on first, so the fill covers its inner half and leaves a black
    // outline only around the outside.
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    g.strokePath (arrow, juce::PathStrokeType (2.0f));
    g.setColour (colour::pointer);
    g.fillPath (arrow);
}
} // namespace

// Each public painter pairs a strip spec with its knob geometry and a cap tint; the big and
// frequency knobs share the same tint.
juce::Image paintBigKnobStrip() { return knobStrip (bigKnobStrip, bigKnob, juce::Colour (0xff34363b)); }
juce::Image paintEqGainKnobStrip() { return knobStrip (eqGainKnobStrip, eqGainKnob, juce::Colour (0xff4a2e28)); }
juce::Image paintWidthKnobStrip() { return knobStrip (widthKnobStrip, widthKnob, juce::Colour (0xff283a4a)); }
juce::Image paintFrequencyKnobStrip() { return knobStrip (frequencyKnobStrip, frequencyKnob, juce::Colour (0xff34363b)); }

juce::Image paintMidFrequencySelectorStrip()
{
    const auto& k = midFrequencySelector;
    return paintStrip (midFrequencySelectorStrip, [&] (juce::Graphics& g, int frame)
                       { paintSelectorKnob (g, centreOf (k), k.radius, k.angleFor (frame)); });
}

juce::Image paintRecoverySelectorStrip()
{
    const auto& s = recoverySlide;
    return paintStrip (recoverySelectorStrip, [&] (juce::Graphics& g, int frame)
                       {
        // the slot
        const auto slot = juce::Rectangle<float> (s.x (0) - 14.0f, s.centreY - 7.0f, s.x (4) - s.x (0) + 28.0f, 14.0f);
        g.setColour (juce::Colours::black);
        // A black rim 2 pixels wider goes first, then a dark top-to-bottom gradient, then a faint
        // highlight just below the slot, which gives a recessed groove.
        g.fillRoundedRectangle (slot.expanded (2.0f), 9.0f);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff050506), 0.0f, slot.getY(),
                                                 juce::Colour (0xff1d1e21), 0.0f, slot.getBottom(), false));
        g.fillRoundedRectangle (slot, 7.0f);
        g.setColour (juce::Colours::white.withAlpha (0.12f));
        g.drawLine (slot.getX() + 6.0f, slot.getBottom() + 2.0f, slot.getRight() - 6.0f, slot.getBottom() + 2.0f, 1.0f);

        // the cap at its position
        const auto cap = juce::Rectangle<float> (s.capWidth, s.capHeight).withCentre ({ s.x (frame), s.centreY });
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        // The shadow is offset by (2,4) and grown by 2, and it is drawn before the cap so the cap
        // covers most of it.
        g.fillRoundedRectangle (cap.translated (2.0f, 4.0f).expanded (2.0f), 6.0f);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xffd9dbe0), cap.getX(), cap.getY(),
                                                 juce::Colour (0xff6c6f76), cap.getRight(), cap.getBottom(), false));
        g.fillRoundedRectangle (cap, 5.0f);
        for (int i = 0; i < 5; ++i)
        {
            const float y = cap.getY() + 9.0f + 6.5f * static_cast<float> (i);
            g.setColour (juce::Colours::black.withAlpha (0.35f));
            g.drawLine (cap.getX() + 6.0f, y, cap.getRight() - 6.0f, y, 1.4f);
            g.setColour (juce::Colours::white.withAlpha (0.35f));
            g.drawLine (cap.getX() + 6.0f, y + 1.4f, cap.getRight() - 6.0f, y + 1.4f, 1.0f);
        }
        g.setColour (colour::accent);
        // The 4 by 5 accent mark is centred 4.5 pixels below the cap's top, above the first ridge.
        g.fillRect (juce::Rectangle<float> (4.0f, 5.0f).withCentre ({ cap.getCentreX(), cap.getY() + 4.5f }));
        g.setColour (juce::Colours::black.withAlpha (0.8f));
        g.drawRoundedRectangle (cap, 5.0f, 1.0f); });
}

juce::Image paintSmallKnobStrip()
{
    const auto& k = smallKnob;
    // The frame's angle from angleFor goes between two copies of startAngle, and endAngle follows.
    // The trim strip passes the same startAngle and endAngle in those last two places.
    return paintStrip (smallKnobStrip, [&] (juce::Graphics& g, int frame)
                       { paintRing (g, centreOf (k), k.radius, k.startAngle, k.angleFor (frame), k.startAngle, k.endAngle); });
}

juce::Image paintTrimKnobStrip()
{
    const auto& k = trimKnob;
    return paintStrip (trimKnobStrip, [&] (juce::Graphics& g, int frame)
                       {
        // frames 0..64 grow to the left of the top, 65..129 to the right
        const bool right = frame > k.lastPosition;
        const int step = right ? frame - (k.lastPosition + 1) : frame;
        const float extent = k.endAngle * static_cast<float> (step) / static_cast<float> (k.lastPosition);
        // Both halves start their arc at angle 0, and only the sign of the extent picks the side.
        paintRing (g, centreOf (k), k.radius, 0.0f, right ? extent : -extent, k.startAngle, k.endAngle);

        g.setColour (colour::legend);
        // This fixed tick runs from the rim in to 72% of the radius at angle 0, so the same centre
        // mark appears in every frame.
        g.drawLine (juce::Line<float> (polar (centreOf (k), k.radius, 0.0f), polar (centreOf (k), k.radius * 0.72f, 0.0f)), 1.5f); });
}

juce::Image paintNeedleStrip()
{
    const auto& n = needle;
    return paintStrip (needleStrip, [&] (juce::Graphics& g, int frame)
                       {
        const juce::Point<float> pivot { n.pivotX, n.pivotY };
        const float angle = n.angleFor (frame);
        // The needle starts 30 pixels out from the pivot rather than at it. The red tip covers its
        // last 22 pixels.
        const juce::Line<float> line (polar (pivot, 30.0f, angle), polar (pivot, n.length, angle));

        g.setColour (juce::Colours::black.withAlpha (0.18f));
        // The shadow is the same line shifted by (4,5). It is drawn first and faint, so the needle
        // lies on top of it.
        g.drawLine (juce::Line<float> (line.getStart().translated (4.0f, 5.0f), line.getEnd().translated (4.0f, 5.0f)), 2.0f);

        g.setColour (colour::meterInk);
        g.drawLine (line, 2.0f);
        g.setColour (colour::meterRed);
        g.drawLine (juce::Line<float> (polar (pivot, n.length - 22.0f, angle), line.getEnd()), 2.0f);

        // the dark shroud hides the needle's foot
        juce::Path shroud;
        // The shroud is painted after the needle so it covers the foot. It spans x 0 to 241 down
        // to y 126. Its top curve starts 8 below shroudTop at each edge and peaks at shroudTop - 1
        // at its midpoint (a quarter of 8, plus half of -10, plus a quarter of 8).
        shroud.startNewSubPath (0.0f, 126.0f);
        shroud.lineTo (0.0f, n.shroudTop + 8.0f);
        shroud.quadraticTo (n.pivotX, n.shroudTop - 10.0f, 241.0f, n.shroudTop + 8.0f);
        shroud.lineTo (241.0f, 126.0f);
        shroud.closeSubPath();
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3b3d42), 0.0f, n.shroudTop - 4.0f,
                                                 juce::Colour (0xff131416), 0.0f, 126.0f, false));
        g.fillPath (shroud);
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.strokePath (shroud, juce::PathStrokeType (1.0f)); });
}

juce::Image paintMeterStrip()
{
    // frame k: a bar exactly k rows high on the bottom edge, transparent above
    const int rows = meterStrip.frameHeight();
    juce::Image image (juce::Image::ARGB, meterStrip.width, meterStrip.height, true);
    // Pixels are only written, never read. Rows that are not written keep the transparent clear
    // from the constructor.
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

    auto colourAt = [] (int level)
    {
        // level 1..140 counts rows from the bottom; only up to 60 is ever shown
        if (level > 56)
            return juce::Colour (0xffff7a2a);
        if (level > 44)
            return juce::Colour (0xffffc83a);
        return juce::Colour (0xff46d37a);
    };

    for (int frame = 0; frame < meterStrip.frames; ++frame)
    {
        // The bar height equals the frame index, so frame 0 paints nothing and stays empty.
        for (int level = 1; level <= frame; ++level)
        {
            // Rows count up from each frame's bottom row: with 100-row frames, frame 10 puts level
            // 1 at row 1099 and level 10 at row 1090.
            const int y = frame * rows + rows - level;
            // Every fourth row is darkened heavily to make the segment gaps. The lighter edge
            // shading on the first and last columns applies only to the other rows.
            const bool gap = level % 4 == 0;
            for (int x = 0; x < meterStrip.width; ++x)
            {
                const bool edge = x == 0 || x == meterStrip.width - 1;
                auto c = colourAt (level);
                if (gap)
                    c = c.darker (1.6f);
                else if (edge)
                    c = c.darker (0.35f);
                pixels.setPixelColour (x, y, c);
            }
        }
    }
    return image;
}
} // namespace sorvane::artwork
