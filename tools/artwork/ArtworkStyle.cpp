/*
 * Paints the shared parts of the artwork: two bold typefaces read once from fixed font files and
 * handed out as fonts of a requested height, plus painters for knobs, value rings, tick marks,
 * centred text, screws, LEDs and a toggle switch. Each painter draws straight onto the caller's
 * juce::Graphics, taking a centre and sizes in that context's pixels and angles in radians
 * clockwise from twelve o'clock, turned into points through polar. The typefaces live in
 * function-local statics created on first use and shared after that; releaseFonts clears them, so
 * it belongs after the last text is drawn. Most painters start with softShadow, so every later
 * fill lands over the shadow.
 */
#include "ArtworkStyle.h"

namespace sorvane::artwork::style
{
namespace
{
// Reads the whole font file into memory and builds the typeface from those bytes. A file that
// cannot be read prints its path and ends the process with status 1, so the tool never goes on
// with a matched system font.
juce::Typeface::Ptr loadTypeface (const char* path)
{
    juce::MemoryBlock data;
    if (! juce::File (path).loadFileAsData (data))
    {
        std::fprintf (stderr, "missing font %s\n", path);
        std::exit (1);
    }
    return juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
}

// The function-local static means the file is read only on the first call. Returning a reference
// lets releaseFonts clear the stored pointer itself rather than a copy.
juce::Typeface::Ptr& condensedBold()
{
    static auto face = loadTypeface ("/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf");
    return face;
}

// The same pattern as condensedBold, for the wider face that titleFont uses.
juce::Typeface::Ptr& wideBold()
{
    static auto face = loadTypeface ("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
    return face;
}
} // namespace

// Assigning null through the references drops the pointers the statics hold, so the typefaces can
// go before JUCE shuts down instead of at static destruction. The statics are never initialised
// again, so any later font request gets the cleared pointer.
void releaseFonts()
{
    condensedBold() = nullptr;
    wideBold() = nullptr;
}

// The face is loaded on the first call to either this or releaseFonts; height goes straight to
// withHeight.
juce::Font legendFont (float height)
{
    return juce::Font (condensedBold()).withHeight (height);
}

juce::Font titleFont (float height)
{
    return juce::Font (wideBold()).withHeight (height);
}

// Fills eight discs from the widest, radius + spread, down to radius + spread / 8, each at alpha /
// 8. Every disc covers the middle, so opacity builds up toward the centre and thins toward the
// rim. Example: radius 60 and spread 9.6 give disc radii 69.6, 68.4 … 61.2.
void softShadow (juce::Graphics& g, juce::Point<float> centre, float radius, float spread, float alpha)
{
    constexpr int steps = 8;
    for (int i = steps; i > 0; --i)
    {
        const float r = radius + spread * static_cast<float> (i) / steps;
        g.setColour (juce::Colours::black.withAlpha (alpha / steps));
        g.fillEllipse (centre.x - r, centre.y - r, 2 * r, 2 * r);
    }
}

// Paints back to front: shadow, dark skirt, knurl ridges, tinted cap with its highlight, then the
// pointer. The angle turns only the ridges and the pointer. Gradients and ridge shading depend on
// screen position, so frames drawn with a growing angle show the knob turning under fixed light.
void paintKnob (juce::Graphics& g, juce::Point<float> c, float radius, float angle, juce::Colour capTint)
{
    // The shadow is moved down by 8% of the radius and reaches 16% beyond it, so it shows mostly
    // under the lower edge.
    softShadow (g, c.translated (0.0f, radius * 0.08f), radius, radius * 0.16f, 0.9f);

    // skirt: dark anodised metal, lit from the top left
    const auto skirt = juce::Rectangle<float> (2 * radius, 2 * radius).withCentre (c);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff4a4c52), c.x - radius, c.y - radius,
                                             juce::Colour (0xff111214), c.x + radius, c.y + radius, false));
    g.fillEllipse (skirt);

    // knurling turns with the knob
    const int ridges = juce::jlimit (24, 72, static_cast<int> (radius * 1.2f));
    // The ridge count is radius × 1.2 clamped to 24..72. Radius 60 gives 72, radius 33 gives 39
    // and radius 27 gives 32, so small knobs keep visible ridges and large ones are not crowded.
    for (int i = 0; i < ridges; ++i)
    {
        const float a = angle + 2.0f * pi * static_cast<float> (i) / static_cast<float> (ridges);
        // light is 1 where a is −45° (upper left) and 0 at 135° (lower right). Ridges facing the
        // top left are therefore drawn at alpha 0.25 and those facing the lower right at 0.55.
        const float light = 0.5f + 0.5f * std::cos (a + degrees (45.0f));
        g.setColour (juce::Colours::black.withAlpha (0.55f - 0.3f * light));
        // Each ridge runs from 86% to 99.5% of the radius and is never thinner than one pixel.
        g.drawLine (juce::Line<float> (polar (c, radius * 0.86f, a), polar (c, radius * 0.995f, a)), juce::jmax (1.0f, radius * 0.035f));
    }
    g.setColour (juce::Colours::black.withAlpha (0.8f));
    g.drawEllipse (skirt.reduced (0.5f), 1.0f);

    // cap: brushed face with a soft dome highlight
    const float capRadius = radius * 0.78f;
    const auto cap = juce::Rectangle<float> (2 * capRadius, 2 * capRadius).withCentre (c);
    // A vertical gradient from a brightened tint at the cap's top to a darkened tint at its bottom
    // gives the face its colour.
    g.setGradientFill (juce::ColourGradient (capTint.brighter (0.35f), c.x, c.y - capRadius,
                                             capTint.darker (0.6f), c.x, c.y + capRadius, false));
    g.fillEllipse (cap);
    // This radial gradient is centred up and to the left of the cap centre and fades to
    // transparent 0.9 cap radii away. Filled over the cap, it adds a faint dome highlight.
    juce::ColourGradient dome (juce::Colours::white.withAlpha (0.16f), c.x - capRadius * 0.3f, c.y - capRadius * 0.45f,
                               juce::Colours::transparentWhite, c.x - capRadius * 0.3f + capRadius * 0.9f, c.y - capRadius * 0.45f, true);
    g.setGradientFill (dome);
    g.fillEllipse (cap);
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    // A dark rim at least one pixel wide, then a faint light ring just inside it, separates the
    // cap from the skirt.
    g.drawEllipse (cap, juce::jmax (1.0f, radius * 0.025f));
    g.setColour (juce::Colours::white.withAlpha (0.10f));
    g.drawEllipse (cap.reduced (radius * 0.03f), 1.0f);

    // pointer: an engraved white line from near the centre over the skirt's edge
    const float width = juce::jmax (2.2f, radius * 0.075f);
    // The pointer runs from 30% to 97% of the radius, so it starts on the cap (78%) and crosses
    // onto the skirt.
    const juce::Line<float> line (polar (c, radius * 0.30f, angle), polar (c, radius * 0.97f, angle));
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.drawLine (line.withShortenedStart (-0.5f), width + 2.0f);
    g.setColour (colour::pointer);
    g.drawLine (line, width);
}

// The arcs lie on a circle of radius mid, half a band thickness inside the edge: radius 40 gives
// thickness 9.6 and mid 35.2. The steps are the shadow, a black disc of the full radius, the dim
// track from trackStart to trackEnd, the lit arc, and finally a dark centre disc.
void paintRing (juce::Graphics& g, juce::Point<float> c, float radius, float fromAngle, float toAngle,
                float trackStart, float trackEnd)
{
    const float thickness = radius * 0.24f;
    const float mid = radius - thickness * 0.5f;

    softShadow (g, c.translated (0.0f, 1.5f), radius, 3.0f, 0.8f);
    g.setColour (juce::Colour (0xff0b0b0c));
    g.fillEllipse (juce::Rectangle<float> (2 * radius, 2 * radius).withCentre (c));

    juce::Path track;
    track.addCentredArc (c.x, c.y, mid, mid, 0.0f, trackStart, trackEnd, true);
    g.setColour (juce::Colour (0xff34363b));
    g.strokePath (track, juce::PathStrokeType (thickness * 0.8f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));

    // A lit arc shorter than 1e-4 radians is skipped, so a value at the start of its range shows
    // the track alone. The lit arc is stroked twice: a wider translucent pass as a glow, then a
    // solid band as wide as the track.
    if (std::abs (toAngle - fromAngle) > 1.0e-4f)
    {
        juce::Path lit;
        lit.addCentredArc (c.x, c.y, mid, mid, 0.0f, fromAngle, toAngle, true);
        g.setColour (colour::accent.withAlpha (0.35f));
        g.strokePath (lit, juce::PathStrokeType (thickness * 1.25f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
        g.setColour (colour::accent);
        g.strokePath (lit, juce::PathStrokeType (thickness * 0.8f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
    }

    // the centre stays dark so the letter above it reads
    const float inner = radius - thickness * 1.1f;
    // inner is radius minus 1.1 thicknesses. With radius 40 that is 29.44, inside the track's
    // inner edge at 31.36, so the disc does not cover the track band.
    const auto disc = juce::Rectangle<float> (2 * inner, 2 * inner).withCentre (c);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3a3c41), c.x, c.y - inner,
                                             juce::Colour (0xff16171a), c.x, c.y + inner, false));
    g.fillEllipse (disc);
    g.setColour (juce::Colours::black);
    g.drawEllipse (disc, 1.0f);
}

// Ticks are spread evenly from startAngle to endAngle, both ends included; a count of 1 gives a
// single tick at startAngle. Every majorEvery-th tick from index 0 is major: it starts at
// innerRadius, uses the legend colour and has width 2.2. The others start 45% of the way out and
// have width 1.4. Both widths are multiplied by scale, and majorEvery ≤ 0 makes every tick minor.
// Example: count 5 with majorEvery 2 puts ticks at 0, ¼, ½, ¾ and 1 of the sweep, with majors at
// 0, ½ and 1.
void paintTicks (juce::Graphics& g, juce::Point<float> c, float innerRadius, float outerRadius,
                 float startAngle, float endAngle, int count, int majorEvery, float scale)
{
    for (int i = 0; i < count; ++i)
    {
        const float t = count > 1 ? static_cast<float> (i) / static_cast<float> (count - 1) : 0.0f;
        const float a = startAngle + t * (endAngle - startAngle);
        const bool major = majorEvery > 0 && i % majorEvery == 0;
        const float inner = major ? innerRadius : innerRadius + (outerRadius - innerRadius) * 0.45f;
        g.setColour (major ? colour::legend : colour::scale);
        g.drawLine (juce::Line<float> (polar (c, inner, a), polar (c, outerRadius, a)), (major ? 2.2f : 1.4f) * scale);
    }
}

// The box is the measured width plus 8 pixels and 1.4 font heights tall, centred on the point;
// text is centred in it with no ellipsis, so the text's middle sits on the point.
void centredText (juce::Graphics& g, const juce::String& text, juce::Point<float> centre, const juce::Font& font, juce::Colour colour)
{
    g.setFont (font);
    g.setColour (colour);
    const float width = static_cast<float> (font.getStringWidthFloat (text)) + 8.0f;
    g.drawText (text, juce::Rectangle<float> (width, font.getHeight() * 1.4f).withCentre (centre), juce::Justification::centred, false);
}

// The head gets a diagonal gradient lit from the top left. The slot is one line through the
// centre, reaching 80% of the radius each way and 28% of the radius wide. Because it spans
// slotAngle and slotAngle + pi, two angles pi apart give the same slot.
void paintScrew (juce::Graphics& g, juce::Point<float> c, float radius, float slotAngle)
{
    softShadow (g, c.translated (0.0f, 1.0f), radius, 2.0f, 0.7f);
    const auto head = juce::Rectangle<float> (2 * radius, 2 * radius).withCentre (c);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff9a9ca2), c.x - radius, c.y - radius,
                                             juce::Colour (0xff3a3b3f), c.x + radius, c.y + radius, false));
    g.fillEllipse (head);
    g.setColour (juce::Colours::black.withAlpha (0.8f));
    g.drawEllipse (head, 1.0f);
    g.drawLine (juce::Line<float> (polar (c, radius * 0.8f, slotAngle), polar (c, radius * 0.8f, slotAngle + pi)), radius * 0.28f);
}

// A black bezel 1.5 pixels larger than the lens is filled first. Both states fill the lens with a
// radial gradient, then add a small highlight disc: the lens shrunk by 0.55 radius on each side,
// moved up and left, and brighter when lit.
void paintLed (juce::Graphics& g, juce::Point<float> c, float radius, bool lit)
{
    const auto lens = juce::Rectangle<float> (2 * radius, 2 * radius).withCentre (c);
    g.setColour (juce::Colours::black);
    g.fillEllipse (lens.expanded (1.5f));

    if (lit)
    {
        for (int i = 6; i > 0; --i)
        {
            // Six translucent accent discs, with radii from about 1.23 to 2.4 lens radii, pile up
            // into a glow that is strongest near the lens.
            const float r = radius + radius * 1.4f * static_cast<float> (i) / 6.0f;
            g.setColour (colour::accent.withAlpha (0.05f));
            g.fillEllipse (juce::Rectangle<float> (2 * r, 2 * r).withCentre (c));
        }
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xfffff2c8), c.x, c.y - radius * 0.3f,
                                                 colour::accent.darker (0.2f), c.x, c.y + radius, true));
    }
    else
    {
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff5a3a26), c.x, c.y - radius * 0.4f,
                                                 colour::ledOff, c.x, c.y + radius, true));
    }
    g.fillEllipse (lens);
    g.setColour (juce::Colours::white.withAlpha (lit ? 0.5f : 0.18f));
    g.fillEllipse (lens.reduced (radius * 0.55f).translated (-radius * 0.2f, -radius * 0.25f));
}

// Paints the washer (1.25 nut radii), the hex nut, the lever's shadow, and then the lever, each
// over the one before.
void paintBatToggle (juce::Graphics& g, juce::Point<float> c, float nutRadius, float leverLength, float angle)
{
    // hex nut and washer
    softShadow (g, c.translated (0.0f, 2.0f), nutRadius * 1.25f, 4.0f, 0.8f);
    const auto washer = juce::Rectangle<float> (2.5f * nutRadius, 2.5f * nutRadius).withCentre (c);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff8d9096), washer.getX(), washer.getY(),
                                             juce::Colour (0xff2e2f33), washer.getRight(), washer.getBottom(), false));
    g.fillEllipse (washer);
    g.setColour (juce::Colours::black.withAlpha (0.8f));
    g.drawEllipse (washer, 1.0f);

    juce::Path hex;
    // Vertices lie at 30°, 90° … 330°, so the points face three and nine o'clock and the nut's top
    // and bottom edges are flat.
    for (int i = 0; i < 6; ++i)
    {
        const auto p = polar (c, nutRadius, degrees (30.0f + 60.0f * static_cast<float> (i)));
        i == 0 ? hex.startNewSubPath (p) : hex.lineTo (p);
    }
    hex.closeSubPath();
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffc9ccd2), c.x - nutRadius, c.y - nutRadius,
                                             juce::Colour (0xff4a4c51), c.x + nutRadius, c.y + nutRadius, false));
    g.fillPath (hex);
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    g.strokePath (hex, juce::PathStrokeType (1.0f));

    // lever: a tapered chrome shaft ending in a ball, with its shadow
    const float baseWidth = nutRadius * 0.55f, tipWidth = nutRadius * 0.85f;
    // across is perpendicular to the direction polar walks along angle, so the widths lie across
    // the shaft. The shaft is 0.55 nut radii wide at the base and 0.7 tip widths at the tip,
    // ending in a ball one tip width across. offset moves the whole shape, so the same path serves
    // for the shadow.
    auto lever = [&] (juce::Point<float> offset)
    {
        juce::Path p;
        const auto tip = polar (c, leverLength, angle) + offset;
        const auto base = c + offset;
        const auto across = juce::Point<float> (std::cos (angle), std::sin (angle));
        p.startNewSubPath (base + across * (baseWidth * 0.5f));
        p.lineTo (tip + across * (tipWidth * 0.35f));
        p.lineTo (tip - across * (tipWidth * 0.35f));
        p.lineTo (base - across * (baseWidth * 0.5f));
        p.closeSubPath();
        p.addEllipse (juce::Rectangle<float> (tipWidth, tipWidth).withCentre (tip));
        return p;
    };

    g.setColour (juce::Colours::black.withAlpha (0.45f));
    // The shadow copy is moved 3 pixels right and 5 down and drawn first, so the lever covers most
    // of it.
    g.fillPath (lever ({ 3.0f, 5.0f }));

    const auto shaft = lever ({});
    const auto tip = polar (c, leverLength, angle);
    // The chrome gradient runs from bright just past the tip to dark beyond the nut's lower right,
    // whatever direction the lever points.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xfff4f5f7), tip.x - tipWidth, tip.y - tipWidth,
                                             juce::Colour (0xff5d6066), c.x + nutRadius, c.y + nutRadius, false));
    g.fillPath (shaft);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.strokePath (shaft, juce::PathStrokeType (1.0f));
    g.setColour (juce::Colours::white.withAlpha (0.8f));
    // A small white highlight up and to the left of the ball's centre makes the tip read as round.
    g.fillEllipse (juce::Rectangle<float> (tipWidth * 0.35f, tipWidth * 0.35f).withCentre (tip.translated (-tipWidth * 0.15f, -tipWidth * 0.18f)));
}
} // namespace sorvane::artwork::style
