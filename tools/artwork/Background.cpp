/*
 * Paints the editor's whole background as one image: a grained panel, a top bar with recessed
 * wells, the compressor and equaliser plates with every legend, scale and meter face, a footer,
 * and four screws. Positions come from the editor layout tables. designRect finds a parameter's
 * bounds among the knobs and toggles, and mappingFor pairs those bounds with an image spec, so
 * points given in that control's frame pixels land in design pixels. Scale marks go through
 * shownAngle, which picks the same whole frame the control image shows, so a printed mark lines up
 * with the pointer. paintBackground runs the sections in a fixed order, and each one paints over
 * what came before.
 */
#include "Artwork.h"
#include "ArtworkStyle.h"

#include "editor/EditorLayout.h"

#include <algorithm>
#include <vector>

namespace sorvane::artwork
{
namespace
{
using namespace style;
using sorvane::Param;

// Text sizes in design pixels for control names, scale numbers and section headings.
constexpr float nameSize = 20.0f;
constexpr float numberSize = 14.5f;
constexpr float headingSize = 21.0f;

juce::Rectangle<float> toRect (const sorvane::editor::DesignRect& r)
{
    return { static_cast<float> (r.x), static_cast<float> (r.y), static_cast<float> (r.width), static_cast<float> (r.height) };
}

// Searches the knobs first, then the toggles, and the first match wins. A parameter in neither
// trips jassertfalse in debug builds and returns an empty rectangle at the origin, so its labels
// would be drawn near (0, 0).
juce::Rectangle<float> designRect (Param p)
{
    for (const auto& k : sorvane::editor::kKnobs)
        if (k.param == p)
            return toRect (k.bounds);
    for (const auto& t : sorvane::editor::kToggles)
        if (t.param == p)
            return toRect (t.bounds);
    jassertfalse;
    return {};
}

// The image's width and frameHeight() are the source size. For example, a design rectangle 120
// wide over a frame 240 wide gives scale 0.5.
FrameMapping mappingFor (Param p, const ImageSpec& spec)
{
    return { designRect (p), static_cast<float> (spec.width), static_cast<float> (spec.frameHeight()) };
}

void name (juce::Graphics& g, const juce::String& text, juce::Point<float> at, float size = nameSize)
{
    // Control names use the legend colour with slight extra letter spacing.
    centredText (g, text, at, legendFont (size).withExtraKerningFactor (0.06f), colour::legend);
}

void heading (juce::Graphics& g, const juce::String& text, juce::Point<float> at)
{
    // Headings use the accent colour and twice the name's extra spacing.
    centredText (g, text, at, legendFont (headingSize).withExtraKerningFactor (0.12f), colour::accent);
}

void number (juce::Graphics& g, const juce::String& text, juce::Point<float> at, float size = numberSize)
{
    // Scale numbers use plain spacing in the dimmer scale colour.
    centredText (g, text, at, legendFont (size), colour::scale);
}

struct Mark
{
    float position; // 0..1 along the knob's travel
    juce::String text;
};

/** The angle at which a knob shows a value at this place of its range: that of the
    frame the look picks (rounded up), so a mark sits exactly under the pointer. */
float shownAngle (const KnobGeometry& k, float position)
{
    // ceil picks the next whole frame. With lastPosition 59, position 0.5 gives 29.5, which
    // becomes frame 30. Subtracting 1e-4 keeps a product that is whole up to float error from
    // moving up a frame: 0.5 × 58 stays frame 29. jlimit keeps positions outside 0..1 on the first
    // or last frame.
    const int frame = static_cast<int> (std::ceil (position * static_cast<float> (k.lastPosition) - 1.0e-4f));
    return k.angleFor (juce::jlimit (0, k.lastPosition, frame));
}

/** Fine ticks along a knob's travel, and a major tick with a number at each mark. */
void knobScale (juce::Graphics& g, Param p, const ImageSpec& spec, const KnobGeometry& k,
                int ticks, const std::vector<Mark>& marks)
{
    // The knob's centre and radius are mapped from frame pixels to design pixels, so ticks and
    // numbers follow the control's size in the editor.
    const auto m = mappingFor (p, spec);
    const auto c = m.map (k.cx, k.cy);
    const float r = k.radius * m.scale();

    // Mark angles are worked out first so each fine tick can be tested against them.
    std::vector<float> majorAngles;
    for (const auto& mark : marks)
        majorAngles.push_back (shownAngle (k, mark.position));

    // fine ticks, left out where a major tick stands close by
    for (int i = 0; i < ticks; ++i)
    {
        // Fine ticks are spread evenly across the travel, both ends included; 21 ticks over the
        // 270° sweep are 13.5° apart.
        const float a = k.startAngle + (k.endAngle - k.startAngle) * static_cast<float> (i) / static_cast<float> (ticks - 1);
        // A fine tick within 4° of any mark is dropped. For example, the big knob's mark at 0.1
        // moves to frame 6, at about −107.5°, and drops the fine tick at −108°, which would
        // otherwise stand beside it.
        const bool nearMajor = std::any_of (majorAngles.begin(), majorAngles.end(),
                                            [a] (float major)
                                            { return std::abs (major - a) < degrees (4.0f); });
        if (! nearMajor)
            paintTicks (g, c, r + 4.0f, r + 11.0f, a, a, 1, 0, 1.0f);
    }

    for (const auto& mark : marks)
    {
        const float a = shownAngle (k, mark.position);
        g.setColour (colour::legend);
        // Major ticks are drawn directly, from r + 3 to r + 11. Each number sits three quarters of
        // a number height beyond the tick, so it clears it.
        g.drawLine (juce::Line<float> (polar (c, r + 3.0f, a), polar (c, r + 11.0f, a)), 2.2f);
        number (g, mark.text, polar (c, r + 13.0f + numberSize * 0.75f, a));
    }
}

/** Dots at the positions of a stepped knob, with their names. */
void steppedScale (juce::Graphics& g, Param p, const ImageSpec& spec, const KnobGeometry& k,
                   const std::vector<float>& positions, const juce::StringArray& texts, float labelGap,
                   float textSize = numberSize)
{
    const auto m = mappingFor (p, spec);
    const auto c = m.map (k.cx, k.cy);
    const float r = k.radius * m.scale();

    for (size_t i = 0; i < positions.size(); ++i)
    {
        // Each step gets a short tick and its text labelGap beyond the radius. texts is read at
        // the same index as positions, so the two lists must match in length and order.
        const float a = shownAngle (k, positions[i]);
        g.setColour (colour::legend);
        g.drawLine (juce::Line<float> (polar (c, r + 4.0f, a), polar (c, r + 10.0f, a)), 2.2f);
        number (g, texts[static_cast<int> (i)], polar (c, r + labelGap, a), textSize);
    }
}

juce::Point<float> centreBelow (Param p, float gap)
{
    // The point lies on the control's vertical centre line, gap below its bottom edge; text is
    // centred there, so gap reaches the text's middle.
    const auto r = designRect (p);
    return { r.getCentreX(), r.getBottom() + gap };
}

juce::Point<float> centreAbove (Param p, float gap)
{
    // The same as centreBelow, measured up from the control's top edge.
    const auto r = designRect (p);
    return { r.getCentreX(), r.getY() - gap };
}

// ---- panel -------------------------------------------------------------------------------

void brushedPanel (juce::Graphics& g, juce::Rectangle<float> area)
{
    // A vertical gradient from the panel's top colour to its bottom colour covers the whole area
    // before the grain goes on.
    g.setGradientFill (juce::ColourGradient (colour::panelTop, 0.0f, area.getY(), colour::panelBottom, 0.0f, area.getBottom(), false));
    g.fillRect (area);

    // fine horizontal grain from a fixed seed, so every run draws the same panel
    juce::Random grain (0x5eed);
    // One row per design pixel. Each row draws an alpha in 0.012..0.042 and then picks light or
    // dark, always in that order, so the grain depends only on the seed and the area.
    for (float y = area.getY(); y < area.getBottom(); y += 1.0f)
    {
        const float alpha = 0.012f + 0.03f * grain.nextFloat();
        g.setColour ((grain.nextBool() ? juce::Colours::white : juce::Colours::black).withAlpha (alpha));
        g.fillRect (area.getX(), y, area.getWidth(), 1.0f);
    }
}

void plate (juce::Graphics& g, juce::Rectangle<float> area)
{
    // A soft shadow, moved down 3 and grown by 2, goes under the plate. It has a slightly larger
    // corner than the plate so it peeks out below.
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.fillRoundedRectangle (area.translated (0.0f, 3.0f).expanded (2.0f), 10.0f);
    g.setGradientFill (juce::ColourGradient (colour::plate.brighter (0.08f), 0.0f, area.getY(),
                                             colour::plate.darker (0.15f), 0.0f, area.getBottom(), false));
    g.fillRoundedRectangle (area, 8.0f);
    g.setColour (colour::plateEdgeDark);
    g.drawRoundedRectangle (area, 8.0f, 1.5f);
    g.setColour (colour::plateEdgeLight);
    // The light highlight sits 1.5 pixels below the top and is inset 8 at each end, the corner
    // radius, so it stays on the straight part of the edge.
    g.drawLine (area.getX() + 8.0f, area.getY() + 1.5f, area.getRight() - 8.0f, area.getY() + 1.5f, 1.0f);
}

void well (juce::Graphics& g, juce::Rectangle<float> area, float corner)
{
    // A recess: a dark fill, a shadow fading out over its top 8 pixels, and a faint light rim one
    // pixel outside.
    g.setColour (colour::well);
    g.fillRoundedRectangle (area, corner);
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.7f), 0.0f, area.getY(),
                                             juce::Colours::transparentBlack, 0.0f, area.getY() + 8.0f, false));
    g.fillRoundedRectangle (area, corner);
    g.setColour (juce::Colours::white.withAlpha (0.09f));
    g.drawRoundedRectangle (area.expanded (1.0f), corner + 1.0f, 1.0f);
}

void topBar (juce::Graphics& g)
{
    // After the bar fill come a black 2-pixel line at y 99 and a faint light line at 101, which
    // give the bar a bevelled lower edge.
    const juce::Rectangle<float> bar (0.0f, 0.0f, 1250.0f, 100.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff17181b), 0.0f, 0.0f, juce::Colour (0xff101113), 0.0f, 100.0f, false));
    g.fillRect (bar);
    g.setColour (juce::Colours::black);
    g.fillRect (0.0f, 99.0f, 1250.0f, 2.0f);
    g.setColour (juce::Colours::white.withAlpha (0.08f));
    g.fillRect (0.0f, 101.0f, 1250.0f, 1.0f);

    using namespace sorvane::editor;
    // The preset browser's well is its layout bounds grown by 4 on each side; the second well has
    // fixed design coordinates.
    well (g, toRect (kPresetBrowserBounds).expanded (4.0f), 8.0f);
    well (g, juce::Rectangle<float> (654.0f, 26.0f, 226.0f, 57.0f), 8.0f);

    // The trim and mix names sit 11 pixels below their knobs in a smaller 15-pixel size.
    name (g, "IN", centreBelow (Param::intrimKnob, 11.0f), 15.0f);
    name (g, "OUT", centreBelow (Param::outtrimKnob, 11.0f), 15.0f);
    name (g, "MIX", centreBelow (Param::drymixKnob, 11.0f), 15.0f);
}

void screws (juce::Graphics& g)
{
    // Slot angles are in radians and differ per screw; slots[i] goes with places[i].
    const float slots[] = { 0.3f, 1.1f, 2.2f, 0.7f };
    const juce::Point<float> places[] = { { 16.0f, 1086.0f }, { 1234.0f, 1086.0f }, { 16.0f, 118.0f }, { 1234.0f, 118.0f } };
    for (int i = 0; i < 4; ++i)
        paintScrew (g, places[i], 7.0f, slots[i]);
}

// ---- compressor section ------------------------------------------------------------------

void compressorSection (juce::Graphics& g)
{
    // The compressor plate spans y 112 to 620; the equaliser plate starts at 628, leaving a gap
    // between them.
    plate (g, { 30.0f, 112.0f, 1190.0f, 508.0f });

    // left column: power, auto gain, compressor in/out
    name (g, "POWER", centreAbove (Param::powerButton, 14.0f));
    name (g, "AUTO GAIN", centreAbove (Param::AGButton, 12.0f), 15.5f);
    name (g, "COMPRESSOR", centreAbove (Param::DriveButton, 11.0f), 15.5f);
    {
        // IN and OUT are placed in the compressor switch image's frame pixels, one above the
        // other.
        const auto m = mappingFor (Param::DriveButton, compressorSwitchImage);
        number (g, "IN", m.map (20.0f, 18.0f), 13.0f);
        number (g, "OUT", m.map (20.0f, 70.0f), 13.0f);
    }

    // input and output
    name (g, "INPUT", centreAbove (Param::driveKnob, 2.0f), 26.0f);
    name (g, "OUTPUT", centreAbove (Param::outPKnob, 2.0f), 26.0f);
    {
        std::vector<Mark> marks;
        // Eleven marks at tenths. With the big knob's 59 frames each one is rounded to a frame;
        // for example 0.3 gives 17.7, so frame 18.
        for (int i = 0; i <= 10; ++i)
            marks.push_back ({ static_cast<float> (i) / 10.0f, juce::String (i) });
        knobScale (g, Param::driveKnob, bigKnobStrip, bigKnob, 21, marks);
    }
    // output gain is linear from 0 to 2: marks at the gains of whole decibels
    knobScale (g, Param::outPKnob, bigKnobStrip, bigKnob, 21,
               { { 0.0f, juce::String (juce::CharPointer_UTF8 ("-\xe2\x88\x9e")) }, { 0.1256f, "-12" }, { 0.2506f, "-6" }, { 0.354f, "-3" }, { 0.5f, "0" }, { 0.7062f, "+3" }, { 0.9976f, "+6" } });

    // the compression meter face
    {
        // The face is the needle's area. Around it go a 12-pixel metal bezel with its own shadow
        // and a black 2-pixel border, and then the face gradient inside.
        const auto face = toRect (sorvane::editor::kNeedleBounds);
        const auto bezel = face.expanded (12.0f);
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.fillRoundedRectangle (bezel.translated (0.0f, 4.0f).expanded (2.0f), 10.0f);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff8e9197), bezel.getX(), bezel.getY(),
                                                 juce::Colour (0xff2a2b2f), bezel.getRight(), bezel.getBottom(), false));
        g.fillRoundedRectangle (bezel, 9.0f);
        g.setColour (juce::Colours::black);
        g.fillRoundedRectangle (face.expanded (2.0f), 4.0f);

        g.setGradientFill (juce::ColourGradient (juce::Colour (0xfff6ecd0), face.getCentreX(), face.getY() + 30.0f,
                                                 juce::Colour (0xffcdbf98), face.getCentreX(), face.getBottom() + 60.0f, true));
        g.fillRect (face);

        // The pivot is placed from the face's top-left using the needle geometry, so the scale
        // shares the needle's pivot and angle range.
        const juce::Point<float> pivot { face.getX() + needle.pivotX, face.getY() + needle.pivotY };
        const float arc = 122.0f;
        juce::Path scaleArc;
        scaleArc.addCentredArc (pivot.x, pivot.y, arc, arc, 0.0f, needle.startAngle, needle.endAngle, true);
        g.setColour (colour::meterInk);
        g.strokePath (scaleArc, juce::PathStrokeType (1.6f));

        // The red zone covers the first fifth of the 96° sweep, from −48° to −28.8°, drawn just
        // outside the scale arc.
        const float redEnd = needle.startAngle + 0.2f * (needle.endAngle - needle.startAngle);
        juce::Path red;
        red.addCentredArc (pivot.x, pivot.y, arc + 4.0f, arc + 4.0f, 0.0f, needle.startAngle, redEnd, true);
        g.setColour (colour::meterRed);
        g.strokePath (red, juce::PathStrokeType (7.0f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));

        // 21 ticks, 4.8° apart. Every fourth tick is major, which gives six majors labelled 10 −
        // i/2: 10, 8, 6, 4, 2, 0 from left to right. Ticks before index 4 are red, matching the
        // red arc, so only the label 10 is red.
        for (int i = 0; i <= 20; ++i)
        {
            const float a = needle.startAngle + (needle.endAngle - needle.startAngle) * static_cast<float> (i) / 20.0f;
            const bool major = i % 4 == 0;
            g.setColour (i < 4 ? colour::meterRed : colour::meterInk);
            g.drawLine (juce::Line<float> (polar (pivot, arc, a), polar (pivot, arc + (major ? 13.0f : 8.0f), a)), major ? 2.0f : 1.2f);
            if (major)
                centredText (g, juce::String (10 - i / 2), polar (pivot, arc + 24.0f, a), legendFont (15.0f),
                             i < 4 ? colour::meterRed : colour::meterInk);
        }
        // The two lines of text sit at fixed offsets below the face's top, under the scale arc.
        centredText (g, "COMPRESSION", { face.getCentreX(), face.getY() + 74.0f }, legendFont (14.0f).withExtraKerningFactor (0.15f), colour::meterInk);
        centredText (g, "SORVANE", { face.getCentreX(), face.getY() + 92.0f }, titleFont (9.0f).withExtraKerningFactor (0.3f), colour::meterInk.withAlpha (0.6f));
    }

    // the maker's name plate in the centre
    centredText (g, "SORVANE", { 629.5f, 392.0f }, titleFont (42.0f).withExtraKerningFactor (0.28f), colour::legend);
    centredText (g, "NEURAL COMPRESSOR", { 629.5f, 428.0f }, legendFont (15.0f).withExtraKerningFactor (0.35f), colour::accent);

    // attack, recovery, ratio
    name (g, "ATTACK", centreAbove (Param::ATKButton, 14.0f));
    {
        // The two settings are placed at the left and right ends of the wide switch's frame, at
        // the same height.
        const auto m = mappingFor (Param::ATKButton, wideSwitchImage);
        number (g, "SLOW", m.map (19.0f, 46.5f), 15.5f);
        number (g, "FAST", m.map (137.0f, 46.5f), 15.5f);
    }
    name (g, "RATIO", centreAbove (Param::TYPEButton, 14.0f));
    {
        const auto m = mappingFor (Param::TYPEButton, wideSwitchImage);
        // on (lever right) selects the limiting models
        number (g, "COMP", m.map (19.0f, 46.5f), 15.5f);
        number (g, "LIMIT", m.map (137.0f, 46.5f), 15.5f);
    }
    name (g, "RECOVERY", centreAbove (Param::driveTypeKnob, 14.0f));
    {
        // Numbers 1 to 5 sit over the slide's cap centres at frame x 42, 102, 162, 222 and 282. A
        // 3-pixel dot sits below each number.
        const auto m = mappingFor (Param::driveTypeKnob, recoverySelectorStrip);
        for (int i = 0; i < 5; ++i)
        {
            number (g, juce::String (i + 1), m.map (recoverySlide.x (i), 24.0f), 16.0f);
            g.setColour (colour::scale);
            g.fillEllipse (juce::Rectangle<float> (3.0f, 3.0f).withCentre (m.map (recoverySlide.x (i), 38.0f)));
        }
    }

    // high quality mode
    name (g, "HIGH", centreAbove (Param::ultraButton, 30.0f), 15.5f);
    // The two-line name is built from separate words 30 and 12 pixels above the switch.
    name (g, "QUALITY", centreAbove (Param::ultraButton, 12.0f), 15.5f);

    // the meters: only the bottom 60 of 140 steps ever light, under the clip lamp
    {
        using namespace sorvane::editor;
        const auto left = toRect (kMeterLeftBounds), right = toRect (kMeterRightBounds);
        const float meterHeight = left.getHeight();
        // One meter step in design pixels: the meter height divided by 140.
        const float rowToDesign = meterHeight / 140.0f;
        const float clipTop = left.getY() + 14.0f + (meterHeight - 29.0f * 2.0f / 4.0f) * 0.5f; // the lamp's image, scaled to fit
        // The wells start 3 pixels above the lamp, so only the lamp and the part of the meter
        // below it are recessed.
        const float shownTop = clipTop - 3.0f;

        for (const auto& m : { left, right })
        {
            // Each well is 2 pixels wider on each side and runs 2 below the meter. The lamp patch
            // is 14.5 tall, the height clipTop centres on.
            well (g, juce::Rectangle<float> (m.getX() - 2.0f, shownTop, m.getWidth() + 4.0f, m.getBottom() - shownTop + 2.0f), 3.0f);
            g.setColour (juce::Colour (0xff3a0f0b));
            g.fillRect (juce::Rectangle<float> (m.getX() + 2.0f, clipTop, m.getWidth() - 2.0f, 14.5f));
        }

        // The word is centred beside the right meter on the lamp's middle: clipTop plus half of
        // 14.5.
        centredText (g, "CLIP", { right.getRight() + 24.0f, clipTop + 7.25f }, legendFont (14.0f), juce::Colour (0xffe0553a));
        const std::pair<float, const char*> dbMarks[] = { { -8.0f, "-8" }, { -10.0f, "-10" }, { -12.0f, "-12" }, { -15.0f, "-15" }, { -20.0f, "-20" }, { -30.0f, "-30" } };
        for (const auto& [db, text] : dbMarks)
        {
            // A decibel value is turned into linear amplitude times 141 and floored to a step. −8
            // dB gives 0.398 × 141 = 56.1, so step 56; −30 dB gives 4.46, so step 4. The mark is
            // then drawn that many steps up from the meter's bottom.
            const auto frame = std::floor (std::pow (10.0f, db / 20.0f) * 141.0f);
            const float y = left.getBottom() - frame * rowToDesign;
            g.setColour (colour::scale);
            g.drawLine (left.getX() - 9.0f, y, left.getX() - 3.0f, y, 1.4f);
            g.drawLine (right.getRight() + 3.0f, y, right.getRight() + 9.0f, y, 1.4f);
            g.setFont (legendFont (14.0f));
            // Labels are right-aligned in a 38-pixel box that ends 12 pixels left of the left
            // meter, clear of its tick.
            g.drawText (text, juce::Rectangle<float> (left.getX() - 50.0f, y - 9.0f, 38.0f, 18.0f), juce::Justification::centredRight, false);
        }
        name (g, "L", { left.getCentreX(), left.getBottom() + 14.0f }, 15.0f);
        name (g, "R", { right.getCentreX(), right.getBottom() + 14.0f }, 15.0f);
        // LEVEL is centred between the two meters, 16 pixels above the wells.
        name (g, "LEVEL", { (left.getX() + right.getRight()) * 0.5f, shownTop - 16.0f }, 15.5f);
    }
}

// ---- equaliser section -------------------------------------------------------------------

void equaliserSection (juce::Graphics& g)
{
    // The equaliser plate spans y 628 to 1040, below the compressor plate.
    plate (g, { 30.0f, 628.0f, 1190.0f, 412.0f });

    // Each band's heading sits 13 pixels above its switch.
    const auto switchHeading = [&] (Param p, const char* text)
    { heading (g, text, centreAbove (p, 13.0f)); };
    switchHeading (Param::LPHPButton, "FILTERS");
    switchHeading (Param::LFButton, "LOW");
    switchHeading (Param::LMButton, "LOW MID");
    switchHeading (Param::HMButton, "HIGH MID");
    switchHeading (Param::HFButton, "HIGH");
    switchHeading (Param::EXPButton, "WIDTH");

    // column dividers
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    // Each divider is a dark one-pixel line with a faint light line to its right, which reads as a
    // groove. The colour is set back to dark at the end of each pass because the next one starts
    // with the dark fill.
    for (const float x : { 246.0f, 446.0f, 806.0f, 994.0f })
    {
        g.fillRect (x, 648.0f, 1.0f, 376.0f);
        g.setColour (juce::Colours::white.withAlpha (0.06f));
        g.fillRect (x + 1.0f, 648.0f, 1.0f, 376.0f);
        g.setColour (juce::Colours::black.withAlpha (0.45f));
    }

    // pre/post
    {
        // EQ goes above the switch, and PRE and POST go below its left and right ends.
        const auto r = designRect (Param::PREPOSTButton);
        number (g, "EQ", { r.getCentreX(), r.getY() - 10.0f }, 13.0f);
        number (g, "PRE", { r.getX() + 14.0f, r.getBottom() + 11.0f }, 13.0f);
        number (g, "POST", { r.getRight() - 16.0f, r.getBottom() + 11.0f }, 13.0f);
    }

    // filters
    knobScale (g, Param::hpKnob, frequencyKnobStrip, frequencyKnob, 19, { { 0.0f, "20" }, { 1.0f / 3.0f, "50" }, { 2.0f / 3.0f, "80" }, { 1.0f, "110" } });
    knobScale (g, Param::lpKnob, frequencyKnobStrip, frequencyKnob, 19, { { 0.0f, "8k" }, { 1.0f / 3.0f, "12k" }, { 2.0f / 3.0f, "16k" }, { 1.0f, "20k" } });
    name (g, "HPF", centreBelow (Param::hpKnob, 12.0f));
    name (g, "LPF", centreBelow (Param::lpKnob, 10.0f));

    // shelves: three frequencies each
    const std::vector<float> threeSteps { 0.0f, 0.5f, 1.0f };
    // Three steps land on frames 0, 30 and 59 (0.5 × 59 = 29.5 rounds up), with text 22 pixels
    // outside the radius.
    steppedScale (g, Param::LFFreqKnob, frequencyKnobStrip, frequencyKnob, threeSteps, { "50", "80", "160" }, 22.0f);
    steppedScale (g, Param::HFFreqKnob, frequencyKnobStrip, frequencyKnob, threeSteps, { "8k", "12k", "16k" }, 22.0f);
    name (g, "FREQ", centreBelow (Param::LFFreqKnob, 11.0f));
    name (g, "FREQ", centreBelow (Param::HFFreqKnob, 11.0f));

    // Quarter marks on the 58-frame gain knob land on frames 0, 15, 29, 44 and 58, so 0 dB sits on
    // frame 29.
    const std::vector<Mark> shelfGain { { 0.0f, "-16" }, { 0.25f, "-8" }, { 0.5f, "0" }, { 0.75f, "+8" }, { 1.0f, "+16" } };
    knobScale (g, Param::LFKnob, eqGainKnobStrip, eqGainKnob, 17, shelfGain);
    knobScale (g, Param::HFKnob, eqGainKnobStrip, eqGainKnob, 17, shelfGain);
    name (g, "GAIN", centreBelow (Param::LFKnob, 9.0f));
    name (g, "GAIN", centreBelow (Param::HFKnob, 9.0f));

    // mid bands: seven frequencies from nine to three o'clock
    std::vector<float> sevenSteps;
    // Sixths on the 6-frame selector each land exactly on a frame, from −90° to 90° in 30° steps.
    // Their labels go 35 pixels out in a smaller size so seven fit.
    for (int i = 0; i < 7; ++i)
        sevenSteps.push_back (static_cast<float> (i) / 6.0f);
    steppedScale (g, Param::LMFreqKnob, midFrequencySelectorStrip, midFrequencySelector, sevenSteps,
                  { "60", "110", "220", "330", "470", "560", "820" }, 35.0f, 13.5f);
    steppedScale (g, Param::HMFreqKnob, midFrequencySelectorStrip, midFrequencySelector, sevenSteps,
                  { "1.2k", "2.7k", "3.3k", "4.7k", "5.6k", "6.8k", "8.2k" }, 35.0f, 13.5f);
    name (g, "FREQ", centreBelow (Param::LMFreqKnob, 14.0f));
    name (g, "FREQ", centreBelow (Param::HMFreqKnob, 14.0f));

    // The same quarter positions as the shelves, with the mid bands' smaller ±10 range.
    const std::vector<Mark> midGain { { 0.0f, "-10" }, { 0.25f, "-5" }, { 0.5f, "0" }, { 0.75f, "+5" }, { 1.0f, "+10" } };
    knobScale (g, Param::LMKnob, eqGainKnobStrip, eqGainKnob, 17, midGain);
    knobScale (g, Param::HMKnob, eqGainKnobStrip, eqGainKnob, 17, midGain);
    name (g, "GAIN", centreBelow (Param::LMKnob, 14.0f));
    name (g, "GAIN", centreBelow (Param::HMKnob, 14.0f));

    // stereo width
    const std::vector<Mark> width { { 0.0f, "0" }, { 0.5f, "5" }, { 1.0f, "10" } };
    // Eleven fine ticks are 27° apart. The middle mark lands on frame 30 (0.5 × 59 = 29.5 rounds
    // up).
    knobScale (g, Param::expHKnob, widthKnobStrip, widthKnob, 11, width);
    knobScale (g, Param::expLKnob, widthKnobStrip, widthKnob, 11, width);
    name (g, "HIGH", centreBelow (Param::expHKnob, 10.0f));
    name (g, "LOW", centreBelow (Param::expLKnob, 11.0f));
}

void footer (juce::Graphics& g)
{
    // Both footer lines sit at y 1072, between the equaliser plate's bottom at 1040 and the lower
    // screws at 1086.
    centredText (g, "ARDENVOLT", { 130.0f, 1072.0f }, titleFont (17.0f).withExtraKerningFactor (0.4f), colour::scale);
    centredText (g, juce::String (juce::CharPointer_UTF8 ("SORVANE  \xc2\xb7  NEURAL COMPRESSOR CHANNEL STRIP")), { 1000.0f, 1072.0f },
                 legendFont (14.0f).withExtraKerningFactor (0.2f), colour::scale);
}
} // namespace

juce::Image paintBackground()
{
    // The image is created without clearing. brushedPanel fills every pixel with an opaque
    // gradient first, and the later sections paint over it in call order.
    juce::Image image (juce::Image::ARGB, backgroundImage.width, backgroundImage.height, false);
    juce::Graphics g (image);

    brushedPanel (g, image.getBounds().toFloat());
    topBar (g);
    compressorSection (g);
    equaliserSection (g);
    footer (g);
    screws (g);
    return image;
}
} // namespace sorvane::artwork
