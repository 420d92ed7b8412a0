#pragma once

#include "editor/ArtworkCatalogue.h"

#include <juce_graphics/juce_graphics.h>

#include <cmath>

/*  The look shared by every image: colours, fonts, the geometry of each knob
    inside its frame (the background draws the scales around the same
    centres) and small painters. Angles are in radians, 0 at twelve o'clock,
    growing clockwise, as juce::Path arcs take them.
*/
namespace sorvane::artwork::style
{
namespace colour
{
inline const juce::Colour panelTop { 0xff2a2c30 };
inline const juce::Colour panelBottom { 0xff1c1d20 };
inline const juce::Colour plate { 0xff25272b };
inline const juce::Colour plateEdgeLight { 0x22ffffff };
inline const juce::Colour plateEdgeDark { 0xaa000000 };
inline const juce::Colour legend { 0xffece6d6 }; // control names
inline const juce::Colour scale { 0xffb9b3a4 };  // scale marks and numbers
inline const juce::Colour accent { 0xfff2a43a }; // section titles, lit LEDs
inline const juce::Colour ledOff { 0xff3b2417 };
inline const juce::Colour meterFace { 0xffeee3c5 };
inline const juce::Colour meterInk { 0xff1d1a16 };
inline const juce::Colour meterRed { 0xffc8321e };
inline const juce::Colour pointer { 0xfff4f1ea };
inline const juce::Colour well { 0xff0d0e10 };
} // namespace colour

/** Label fonts from a fixed font file, so the bytes do not depend on font matching. */
juce::Font legendFont (float height);
juce::Font titleFont (float height);

/** Drops the loaded typefaces; call before JUCE shuts down. */
void releaseFonts();

constexpr float pi = juce::MathConstants<float>::pi;
constexpr float degrees (float d) { return d * pi / 180.0f; }

inline juce::Point<float> polar (juce::Point<float> centre, float radius, float angle)
{
    return { centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle) };
}

/** Where a knob sits in its frame and how far it turns. */
struct KnobGeometry
{
    float cx, cy; // centre, frame pixels
    float radius; // outer radius of the knob body
    float startAngle, endAngle;
    int lastPosition; // frame that shows endAngle (later frames repeat it)

    float angleFor (int frame) const
    {
        const float t = static_cast<float> (juce::jmin (frame, lastPosition)) / static_cast<float> (lastPosition);
        return startAngle + t * (endAngle - startAngle);
    }
};

inline constexpr float sweep = degrees (135.0f);

inline constexpr KnobGeometry bigKnob { 97.0f, 107.0f, 60.0f, -sweep, sweep, 59 };
inline constexpr KnobGeometry eqGainKnob { 52.5f, 51.5f, 31.0f, -sweep, sweep, 58 }; // frame 29 upright
inline constexpr KnobGeometry widthKnob { 59.5f, 64.5f, 33.0f, -sweep, sweep, 59 };
inline constexpr KnobGeometry frequencyKnob { 63.5f, 61.0f, 33.0f, -sweep, sweep, 59 };
inline constexpr KnobGeometry midFrequencySelector { 66.5f, 73.0f, 28.0f, degrees (-90.0f), degrees (90.0f), 6 };
inline constexpr KnobGeometry smallKnob { 32.0f, 32.0f, 27.0f, -sweep, sweep, 58 };
inline constexpr KnobGeometry trimKnob { 32.0f, 32.0f, 27.0f, -sweep, sweep, 64 };

/** The compression needle: pivot below the frame; frame 59 (no compression) rests at the right. */
struct NeedleGeometry
{
    float pivotX = 120.5f, pivotY = 162.0f;
    float length = 136.0f;
    float startAngle = degrees (-48.0f), endAngle = degrees (48.0f);
    float shroudTop = 110.0f;

    float angleFor (int frame) const { return startAngle + (endAngle - startAngle) * static_cast<float> (frame) / 59.0f; }
};
inline constexpr NeedleGeometry needle {};

/** The five-position recovery slide: cap centres along one row. */
struct SlideGeometry
{
    float firstX = 42.0f, spacing = 60.0f, centreY = 70.0f;
    float capWidth = 34.0f, capHeight = 44.0f;
    float x (int position) const { return firstX + spacing * static_cast<float> (position); }
};
inline constexpr SlideGeometry recoverySlide {};

/** Maps frame pixels of an image into a design rectangle of the editor. */
struct FrameMapping
{
    juce::Rectangle<float> area;
    float frameWidth, frameHeight;

    juce::Point<float> map (float x, float y) const
    {
        return { area.getX() + x * area.getWidth() / frameWidth, area.getY() + y * area.getHeight() / frameHeight };
    }
    float scale() const { return area.getWidth() / frameWidth; }
};

// ---- painters -------------------------------------------------------------------------

/** A soft shadow under a circle: concentric rings of falling alpha. */
void softShadow (juce::Graphics&, juce::Point<float> centre, float radius, float spread, float alpha);

/** A machined knob: knurled skirt, domed cap, white pointer line. */
void paintKnob (juce::Graphics&, juce::Point<float> centre, float radius, float angle, juce::Colour capTint);

/** A ring that shows a value as a lit arc over a dark track, around a dark centre. */
void paintRing (juce::Graphics&, juce::Point<float> centre, float radius, float fromAngle, float toAngle,
                float trackStart, float trackEnd);

/** Tick marks from startAngle to endAngle. */
void paintTicks (juce::Graphics&, juce::Point<float> centre, float innerRadius, float outerRadius,
                 float startAngle, float endAngle, int count, int majorEvery, float scale);

/** Text centred on a point. */
void centredText (juce::Graphics&, const juce::String&, juce::Point<float> centre, const juce::Font&, juce::Colour);

/** A mounting screw head. */
void paintScrew (juce::Graphics&, juce::Point<float> centre, float radius, float slotAngle);

/** An LED lens, lit or dark. */
void paintLed (juce::Graphics&, juce::Point<float> centre, float radius, bool lit);

/** A chrome bat-handle toggle seen from above, its lever pointing at angle. */
void paintBatToggle (juce::Graphics&, juce::Point<float> centre, float nutRadius, float leverLength, float angle);
} // namespace sorvane::artwork::style
