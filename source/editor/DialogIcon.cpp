/*
 * Paints a round dialog icon: a dark disc inset 10 pixels from each edge, then a light shape
 * chosen by the dialog type and drawn in that type's shade. The constructor fixes the type,
 * iconColourFor maps it to the shape colour, and paint scales every shape from the disc width.
 * makeDiagonalCross builds the two strokes of the type 2 shape, and an unknown type gets the disc
 * alone.
 */
#include "DialogIcon.h"

// Each stroke runs corner to corner of a square of side 2 x halfArm; starting two sub-paths keeps
// the strokes from being joined into one line.
juce::Path makeDiagonalCross (juce::Point<float> centre, float halfArm)
{
    juce::Path cross;
    cross.startNewSubPath (centre.translated (-halfArm, -halfArm));
    cross.lineTo (centre.translated (halfArm, halfArm));
    cross.startNewSubPath (centre.translated (halfArm, -halfArm));
    cross.lineTo (centre.translated (-halfArm, halfArm));
    return cross;
}

DialogIconComponent::DialogIconComponent (int type) : dialogType (type) {}

DialogIconComponent::~DialogIconComponent() = default;

juce::Colour DialogIconComponent::iconColourFor (int type) noexcept
{
    switch (type)
    {
        case 1: return juce::Colour (0xFFCCCCCC);
        case 2: return juce::Colour (0xFFF0F0F0);
        case 3: return juce::Colour (0xFFE0E0E0);
        case 4: return juce::Colour (0xFFF0F0F0);
        case 5: return juce::Colour (0xFFD0D0D0);
        default: return juce::Colour (0xFF888888);
    }
}

void DialogIconComponent::paint (juce::Graphics& g)
{
    // Clamped at zero so that a component under 20 pixels draws an empty disc rather than a
    // negative rectangle. With 120 x 120: aw = 100, the disc covers 10 to 110 and the centre is
    // (60, 60).
    const auto aw = (float) juce::jmax (0, getWidth() - 20);
    const auto ah = (float) juce::jmax (0, getHeight() - 20);
    const juce::Rectangle<float> area (10.0f, 10.0f, aw, ah);
    const auto cx = area.getCentreX();
    const auto cy = area.getCentreY();

    g.setColour (juce::Colour (discColour));
    g.fillEllipse (area);
    g.setColour (iconColourFor (dialogType));

    // The frame shared by the warning and info shapes.
    const auto m = 0.15f * aw;
    // With aw = 100, m = 15 and the frame is (25, 25, 70, 70); the margin is taken from the width
    // for both axes.
    const juce::Rectangle<float> frame (10.0f + m, 10.0f + m,
                                        juce::jmax (0.0f, aw - 2.0f * m), juce::jmax (0.0f, ah - 2.0f * m));

    switch (dialogType)
    {
        case 1:
        {
            const auto s = 0.4f * aw;
            juce::Path arrow;
            arrow.addRectangle (cx - 0.08f * s, cy - 0.5f * s, 0.16f * s, 0.6f * s);
            arrow.addTriangle (cx - 0.25f * s, cy, cx, cy + 0.25f * s, cx + 0.25f * s, cy);
            g.fillPath (arrow);

            juce::Path tray;
            tray.addRectangle (cx - 0.4f * s, cy + 0.15f * s, 0.8f * s, 0.35f * s);
            g.strokePath (tray, juce::PathStrokeType (2.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
            break;
        }
        case 2:
        {
            // With aw = 100, each arm reaches 15.75 pixels from the centre along both axes.
            const auto d = aw * 0.45f * 0.7f * 0.5f;
            g.strokePath (makeDiagonalCross ({ cx, cy }, d), juce::PathStrokeType (3.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded));
            break;
        }
        case 3:
        case 4:
        {
            const auto s = 0.7f * aw;
            g.drawRoundedRectangle (frame, 6.0f, 2.5f);
            g.fillRoundedRectangle (cx - 2.5f, cy - 0.25f * s, 5.0f, 0.35f * s, 2.5f);
            g.fillEllipse (cx - 3.0f, cy + 0.15f * s, 6.0f, 6.0f);
            break;
        }
        case 5:
            g.drawEllipse (frame, 2.5f);
            g.fillEllipse (cx - 3.0f, cy - 0.2f * aw, 6.0f, 6.0f);
            g.fillRoundedRectangle (cx - 2.5f, cy - 0.05f * aw, 5.0f, 0.25f * aw, 2.5f);
            break;
        default:
            break;
    }
}
