/*
 * Tests FilmStripComponent, which shows a strip frame chosen from a std::atomic<float>, and
 * MeterComponent, which drives a peak strip and an rms strip from a processor Level and shows a
 * clip light. Frames are read both from currentFrame and from an offscreen snapshot through
 * frameAtCentre. The meter tests call timerCallback directly instead of waiting for timers.
 */
#include "NumberedStrip.h"
#include "editor/FilmStripComponent.h"
#include "editor/MeterComponent.h"

#include <gtest/gtest.h>

#include <limits>

using sorvane::test::frameAtCentre;
using sorvane::test::makeNumberedStrip;

namespace
{
// Renders the component offscreen over its whole bounds, so painting is tested without any window.
juce::Image snapshot (juce::Component& c)
{
    return c.createComponentSnapshot (c.getLocalBounds());
}
} // namespace

TEST (FilmStripWidget, FrameForValue)
{
    struct Case
    {
        int frames;
        float value;
        int expectedFrame;
    };
    // The frame is the value times the frame count, rounded down and then limited. For example,
    // 0.999 x 60 = 59.94 gives 59, and anything at or above 1, including infinity, stays at 59,
    // while negatives and NaN give 0. With 141 frames, 0.2 x 141 = 28.2 gives 28 and 0.4255 x 141
    // = 59.99 gives 59, but 0.426 x 141 = 60.07 already hits the cap of 60.
    const Case cases[] = {
        // the needle's 60 frames
        { 60, 0.0f, 0 },
        { 60, 0.5f, 30 },
        { 60, 0.999f, 59 },
        { 60, 1.0f, 59 },
        { 60, -0.2f, 0 },
        { 60, std::numeric_limits<float>::quiet_NaN(), 0 },
        { 60, 1e10f, 59 },
        { 60, std::numeric_limits<float>::infinity(), 59 },
        { 60, -std::numeric_limits<float>::infinity(), 0 },
        // the meter's 141 frames stop at frame 60
        { 141, 0.2f, 28 },
        { 141, 0.4255f, 59 },
        { 141, 0.426f, 60 },
        { 141, 0.9f, 60 },
        { 141, 1.0f, 60 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.frames) + " frames at " + juce::String (c.value));
        std::atomic<float> value { c.value };
        FilmStripComponent strip (value, 1.0f);
        ASSERT_TRUE (strip.setFilmStrip (makeNumberedStrip (c.frames), static_cast<std::size_t> (c.frames)));
        strip.setSize (20, 30);

        EXPECT_EQ (strip.currentFrame(), c.expectedFrame);
        EXPECT_EQ (frameAtCentre (snapshot (strip)), c.expectedFrame);
    }
}

// The frame follows later writes to the atomic with no other call: 0.25 x 60 = 15 and 0.75 x 60 =
// 45.
TEST (FilmStripWidget, FollowsTheAtomic)
{
    std::atomic<float> value { 0.0f };
    FilmStripComponent strip (value, 1.0f);
    strip.setFilmStrip (makeNumberedStrip (60), 60);
    strip.setSize (10, 10);

    value = 0.25f;
    EXPECT_EQ (frameAtCentre (snapshot (strip)), 15);
    value = 0.75f;
    EXPECT_EQ (frameAtCentre (snapshot (strip)), 45);
}

TEST (FilmStripWidget, WithoutStripPaintsNothingAndNeverRepaints)
{
    std::atomic<float> value { 0.5f };
    FilmStripComponent strip (value, 1.0f);
    strip.setSize (10, 10);

    EXPECT_FALSE (strip.isRepainting());
    EXPECT_EQ (frameAtCentre (snapshot (strip)), -1);
}

// A frame count of 0 is rejected and leaves no strip and no timer; a valid strip afterwards starts
// repainting every 33 ms.
TEST (FilmStripWidget, StripOfNoFramesIsRefused)
{
    std::atomic<float> value { 0.5f };
    FilmStripComponent strip (value, 1.0f);
    strip.setSize (10, 10);

    EXPECT_FALSE (strip.setFilmStrip (makeNumberedStrip (60), 0));
    EXPECT_FALSE (strip.hasFilmStrip());
    EXPECT_FALSE (strip.isRepainting());
    EXPECT_EQ (frameAtCentre (snapshot (strip)), -1);

    EXPECT_TRUE (strip.setFilmStrip (makeNumberedStrip (60), 60));
    EXPECT_TRUE (strip.isRepainting());
    EXPECT_EQ (strip.getTimerInterval(), 33);
}

// An opacity of 2.0 draws like 1.0 at alpha 255, and 0.5 gives about 128, within one step.
TEST (FilmStripWidget, OpacityAboveOneDrawsOpaque)
{
    struct Case
    {
        float opacity;
        int expectedAlpha;
    };
    for (const auto& c : { Case { 2.0f, 255 }, Case { 1.0f, 255 }, Case { 0.5f, 128 } })
    {
        std::atomic<float> value { 0.0f };
        FilmStripComponent strip (value, c.opacity);
        strip.setFilmStrip (makeNumberedStrip (60), 60);
        strip.setSize (10, 10);

        const auto pixel = snapshot (strip).getPixelAt (5, 5);
        EXPECT_NEAR (pixel.getAlpha(), c.expectedAlpha, 1) << "opacity " << c.opacity;
    }
}

// The light starts lit until the first timerCallback decides. After that it is lit when peak is at
// or above a threshold between 0.689582 and 0.69, or when rms is above 1.0 (1.0001 lights it), and
// NaN in both leaves it off.
TEST (MeterWidget, ClipLightRule)
{
    struct Case
    {
        float peak, rms;
        bool lit;
    };
    const Case cases[] = {
        { 0.0f, 0.0f, false },
        { 0.689582f, 0.0f, false }, // the float lies just below the threshold
        { 0.69f, 0.0f, true },
        { 0.0f, 1.0f, false },
        { 0.0f, 1.0001f, true },
        { 0.5f, 2.0f, true }, // peak below, rms above
        { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN(), false },
    };

    for (const auto& c : cases)
    {
        GuipluginAudioProcessor::Level level;
        MeterComponent meter (level);
        EXPECT_TRUE (meter.isClipLightShown()); // until the first tick decides

        level.peak = c.peak;
        level.rms = c.rms;
        meter.timerCallback();
        EXPECT_EQ (meter.isClipLightShown(), c.lit) << "peak " << c.peak << " rms " << c.rms;
    }
}

// The meter ticks every 16 ms while its strips repaint every 33 ms. Both strips fill the meter's
// whole 29x300 area, and peak 0.2 and rms 0.9 select frame 28 and the capped frame 60.
TEST (MeterWidget, StripsFollowPeakAndRms)
{
    GuipluginAudioProcessor::Level level;
    MeterComponent meter (level);
    meter.setSize (29, 300);

    EXPECT_EQ (meter.getTimerInterval(), 16);
    EXPECT_EQ (meter.getPeakStrip().getTimerInterval(), 33);
    EXPECT_EQ (meter.getRmsStrip().getTimerInterval(), 33);
    EXPECT_TRUE (meter.getPeakStrip().hasFilmStrip());

    level.peak = 0.2f;
    level.rms = 0.9f;
    EXPECT_EQ (meter.getPeakStrip().currentFrame(), 28);
    EXPECT_EQ (meter.getRmsStrip().currentFrame(), 60);
    EXPECT_EQ (meter.getPeakStrip().getBounds(), juce::Rectangle<int> (0, 0, 29, 300));
    EXPECT_EQ (meter.getRmsStrip().getBounds(), juce::Rectangle<int> (0, 0, 29, 300));
}
