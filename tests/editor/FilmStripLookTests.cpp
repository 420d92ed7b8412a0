/*
 * Checks the film-strip look-and-feels, which pick one frame of a strip image for a rotary slider.
 * Each look is built from a strip made by makeNumberedStrip, and frameAtCentre reads back which
 * frame was painted. This lets one table of ranges and values compare both the index from frameFor
 * and the frame that was actually drawn. Further tests cover empty, NaN and overflowing ranges, a
 * missing strip, the row arithmetic for a frame, and which looks turn on the hover wash.
 */
#include "NumberedStrip.h"
#include "editor/FilmStripLookAndFeels.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>

using sorvane::test::frameAtCentre;
using sorvane::test::makeNumberedStrip;

namespace
{
using LookFactory = std::function<std::unique_ptr<FilmStripLookAndFeel> (juce::Image)>;

// Wraps a look's constructor in a LookFactory so looks of different types fit in one table; each
// call moves the given strip into a new look.
template <typename Look>
LookFactory factory()
{
    return [] (juce::Image strip)
    { return std::make_unique<Look> (std::move (strip)); };
}

// One table row: the look's label for tracing, its factory, the strip's frame count, the slider's
// range, interval and value, and the frame expected. A NaN value marks an empty range.
struct KnobCase
{
    const char* look;
    LookFactory make;
    int frames;
    double minimum, maximum, interval, value;
    int expectedFrame;
};

// Draws into a cleared 24x24 image at x 7, y 9 and reads back the frame at the centre, where -1
// means nothing was drawn. The slider position argument is fixed at 0, so the painted frame must
// come from the slider itself.
int paintedFrame (FilmStripLookAndFeel& look, juce::Slider& slider)
{
    juce::Image out (juce::Image::ARGB, 24, 24, true);
    juce::Graphics g (out);
    look.drawRotarySlider (g, 7, 9, out.getWidth(), out.getHeight(), 0.0f, 0.0f, 1.0f, slider);
    return frameAtCentre (out);
}

// Sets start and end directly instead of calling setRange, which gives a range whose span is
// exactly zero.
void setEmptyRange (juce::Slider& slider, double at)
{
    juce::NormalisableRange<double> range;
    range.start = at;
    range.end = at;
    slider.setNormalisableRange (range);
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
} // namespace

TEST (FilmStripLook, FrameForEachLookAndValue)
{
    // The table shows different mappings. A, C and D reach frame 30 at the centre and 59 at the
    // top, while B and Kn reach only 29 and 58. E and F give one frame per integer step. BI walks
    // down from 64 at -12 to 0 just below zero, shows 0 at zero, and climbs from 65 at +0.1 to 128
    // at +12.
    const auto A = factory<CustomLookAndFeelA>(), B = factory<CustomLookAndFeelB>(), C = factory<CustomLookAndFeelC>(),
               D = factory<CustomLookAndFeelD>(), E = factory<CustomLookAndFeelE>(), F = factory<CustomLookAndFeelF>(),
               Kn = factory<CustomLookAndFeelKn>(), BI = factory<CustomLookAndFeelBI>();

    // minimum, one step above, centre, maximum, and an empty range (max = min, value NaN marks it)
    // clang-format off
    const KnobCase cases[] = {
        { "A", A, 60, 0.1496, 1.0, 0.0001, 0.1496, 0 },   { "A", A, 60, 0.1496, 1.0, 0.0001, 0.1497, 1 },
        { "A", A, 60, 0.0, 2.0, 0.0001, 1.0, 30 },        { "A", A, 60, 0.0, 2.0, 0.0001, 2.0, 59 },
        { "A", A, 60, 1.0, 1.0, 0.0, kNaN, 0 },
        { "B", B, 60, -16.0, 16.0, 0.001, -16.0, 0 },     { "B", B, 60, -16.0, 16.0, 0.001, -15.999, 1 },
        { "B", B, 60, -16.0, 16.0, 0.001, 0.0, 29 },      { "B", B, 60, -10.0, 10.0, 0.001, 10.0, 58 },
        { "B", B, 60, 0.0, 0.0, 0.0, kNaN, 0 },
        { "C", C, 60, 0.0, 1.0, 0.0001, 0.0, 0 },         { "C", C, 60, 0.0, 1.0, 0.0001, 0.0001, 1 },
        { "C", C, 60, 0.0, 1.0, 0.0001, 0.5, 30 },        { "C", C, 60, 0.0, 1.0, 0.0001, 1.0, 59 },
        { "C", C, 60, 0.5, 0.5, 0.0, kNaN, 0 },
        { "D", D, 60, 20.0, 110.0, 0.1, 20.0, 0 },        { "D", D, 60, 20.0, 110.0, 0.1, 20.1, 1 },
        { "D", D, 60, 0.0, 2.0, 1.0, 1.0, 30 },           { "D", D, 60, 8000.0, 20000.0, 0.1, 20000.0, 59 },
        { "D", D, 60, 20.0, 20.0, 0.0, kNaN, 0 },
        { "E", E, 5, 0.0, 4.0, 1.0, 0.0, 0 },             { "E", E, 5, 0.0, 4.0, 1.0, 1.0, 1 },
        { "E", E, 5, 0.0, 4.0, 1.0, 2.0, 2 },             { "E", E, 5, 0.0, 4.0, 1.0, 3.0, 3 },
        { "E", E, 5, 0.0, 4.0, 1.0, 4.0, 4 },             { "E", E, 5, 2.0, 2.0, 0.0, kNaN, 0 },
        { "F", F, 7, 0.0, 6.0, 1.0, 0.0, 0 },             { "F", F, 7, 0.0, 6.0, 1.0, 1.0, 1 },
        { "F", F, 7, 0.0, 6.0, 1.0, 2.0, 2 },             { "F", F, 7, 0.0, 6.0, 1.0, 3.0, 3 },
        { "F", F, 7, 0.0, 6.0, 1.0, 4.0, 4 },             { "F", F, 7, 0.0, 6.0, 1.0, 5.0, 5 },
        { "F", F, 7, 0.0, 6.0, 1.0, 6.0, 6 },             { "F", F, 7, 3.0, 3.0, 0.0, kNaN, 0 },
        { "Kn", Kn, 60, 0.0, 100.0, 0.001, 0.0, 0 },      { "Kn", Kn, 60, 0.0, 100.0, 0.001, 0.001, 1 },
        { "Kn", Kn, 60, 0.0, 100.0, 0.001, 50.0, 29 },    { "Kn", Kn, 60, 0.0, 100.0, 0.001, 100.0, 58 },
        { "Kn", Kn, 60, 100.0, 100.0, 0.0, kNaN, 0 },
        { "BI", BI, 130, -12.0, 12.0, 0.1, -12.0, 64 },   { "BI", BI, 130, -12.0, 12.0, 0.1, -11.9, 63 },
        { "BI", BI, 130, -12.0, 12.0, 0.1, -0.1, 0 },     { "BI", BI, 130, -12.0, 12.0, 0.1, 0.0, 0 },
        { "BI", BI, 130, -12.0, 12.0, 0.1, 0.1, 65 },     { "BI", BI, 130, -12.0, 12.0, 0.1, 12.0, 128 },
        { "BI", BI, 130, 0.0, 0.0, 0.0, kNaN, 0 },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.look) + " on " + juce::String (c.minimum) + ".." + juce::String (c.maximum)
                      + " at " + juce::String (c.value));
        auto look = c.make (makeNumberedStrip (c.frames));
        juce::Slider slider;

        // Rows marked with NaN get a zero-span range at the minimum, and every one of them expects
        // frame 0.
        if (std::isnan (c.value))
            setEmptyRange (slider, c.minimum);
        else
        {
            slider.setRange (c.minimum, c.maximum, c.interval);
            slider.setValue (c.value, juce::dontSendNotification);
        }

        // Both checks must agree, which ties what drawRotarySlider paints to the index frameFor
        // returns.
        EXPECT_EQ (look->frameFor (slider), c.expectedFrame);
        EXPECT_EQ (paintedFrame (*look, slider), c.expectedFrame);
    }
}

TEST (FilmStripLook, NonFinitePositionShowsFrameZero)
{
    CustomLookAndFeelA plain (makeNumberedStrip (60));
    CustomLookAndFeelBI bipolar (makeNumberedStrip (130));

    // The NaN value is passed with dontSendNotification, so the slider keeps it and the look must
    // cope with a non-finite position.
    juce::Slider notANumber;
    notANumber.setRange (-12.0, 12.0);
    notANumber.setValue (kNaN, juce::dontSendNotification);

    // the span overflows to infinity, so the position is infinity / infinity
    juce::NormalisableRange<double> huge;
    huge.start = -std::numeric_limits<double>::max();
    huge.end = std::numeric_limits<double>::max();
    juce::Slider overflowing;
    overflowing.setNormalisableRange (huge);
    overflowing.setValue (huge.end, juce::dontSendNotification);

    // Both the plain and the bipolar look must fall back to frame 0 for either non-finite case.
    for (auto* slider : { &notANumber, &overflowing })
    {
        EXPECT_EQ (paintedFrame (plain, *slider), 0);
        EXPECT_EQ (paintedFrame (bipolar, *slider), 0);
    }
}

TEST (FilmStripLook, MissingStripDrawsNothing)
{
    // A default-constructed Image gives the look no strip; drawing must leave the output blank,
    // which frameAtCentre reports as -1.
    CustomLookAndFeelD look { juce::Image() };
    juce::Slider slider;
    slider.setRange (0.0, 1.0);
    EXPECT_EQ (paintedFrame (look, slider), -1);
}

TEST (FilmStripLook, FrameRowsFollowTheStripHeight)
{
    // frame f starts at (f x height) / N: with 5 rows per frame, frame 3 starts at row 15
    CustomLookAndFeelE look (makeNumberedStrip (5, 6, 5));
    juce::Slider slider;
    slider.setRange (0.0, 4.0, 1.0);
    slider.setValue (3.0, juce::dontSendNotification);

    // The output is exactly one frame's 6x5 size at the origin, so every row of column 3 must
    // carry frame 3's red value, with no rows from frames 2 or 4.
    juce::Image out (juce::Image::ARGB, 6, 5, true);
    {
        juce::Graphics g (out);
        look.drawRotarySlider (g, 0, 0, 6, 5, 0.0f, 0.0f, 1.0f, slider);
    }
    for (int y = 0; y < out.getHeight(); ++y)
        EXPECT_EQ (out.getPixelAt (3, y).getRed(), 3) << "row " << y;
}

TEST (FilmStripLook, OnlyTheSmallRingsWashUnderThePointer)
{
    const auto strip = makeNumberedStrip (130);
    // clang-format off
    struct Case { std::unique_ptr<FilmStripLookAndFeel> look; bool washes; };
    // All eight looks share one 130-frame strip, and only Kn and BI are expected to enable the
    // hover wash.
    Case cases[] = {
        { std::make_unique<CustomLookAndFeelA> (strip), false },  { std::make_unique<CustomLookAndFeelB> (strip), false },
        { std::make_unique<CustomLookAndFeelC> (strip), false },  { std::make_unique<CustomLookAndFeelD> (strip), false },
        { std::make_unique<CustomLookAndFeelE> (strip), false },  { std::make_unique<CustomLookAndFeelF> (strip), false },
        { std::make_unique<CustomLookAndFeelKn> (strip), true },  { std::make_unique<CustomLookAndFeelBI> (strip), true },
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ (c.look->getRule().hoverWash, c.washes);

    // with no pointer over the knob, even the washing looks draw the bare frame
    juce::Slider slider;
    slider.setRange (-12.0, 12.0, 0.1);
    slider.setValue (12.0, juce::dontSendNotification);
    // cases[7] is BI: at +12 it paints frame 128, the same frame the table gives.
    EXPECT_EQ (paintedFrame (*cases[7].look, slider), 128);
}
