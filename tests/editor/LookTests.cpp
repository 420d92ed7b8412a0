/*
 * Tests of three look-and-feel pieces: the tooltip look's box size, placement and drawing, the
 * website button look's opacity and image fitting, and the toggle button's two-half image. Each
 * test builds the object directly, then checks the rectangles it returns or pixels drawn into an
 * image or a component snapshot.
 */
#include "editor/ModernTooltipLookAndFeel.h"
#include "editor/Retrotogglebutton.h"
#include "editor/WebsiteButtonLookAndFeel.h"

#include <gtest/gtest.h>

TEST (TooltipLook, BoxSizeForTextWidth)
{
    struct Case
    {
        int textWidth;
        int width, height;
    };
    // The table pins the width at text width plus 48, with a minimum of 200 (152 gives 200, 153
    // gives 201) and a maximum of 600. Once the text is too wide for 600, the width stays at 600
    // and the height grows in steps of 25, from 57 to 82 to 107.
    const Case cases[] = {
        { 0, 200, 57 },
        { 100, 200, 57 },
        { 152, 200, 57 },
        { 153, 201, 57 },
        { 552, 600, 57 },
        { 553, 600, 82 },
        { 1104, 600, 107 },
        { 1200, 600, 107 },
    };

    for (const auto& c : cases)
    {
        // The measuring lambda ignores the string and returns the case's width, so each case sets
        // the measured width directly.
        ModernTooltipLookAndFeel look ([&] (const juce::String&)
                                       { return c.textWidth; });
        const auto box = look.getTooltipBounds ("tip", { 100, 500 }, { 0, 0, 2000, 1000 });
        EXPECT_EQ (box.getWidth(), c.width) << "text width " << c.textWidth;
        EXPECT_EQ (box.getHeight(), c.height) << "text width " << c.textWidth;
    }
}

TEST (TooltipLook, PlacementBesideThePointer)
{
    ModernTooltipLookAndFeel look ([] (const juce::String&)
                                   { return 100; }); // 200 x 57
    const juce::Rectangle<int> area { 0, 0, 1000, 800 };

    struct Case
    {
        juce::Point<int> pointer;
        juce::Rectangle<int> expected;
    };
    // For a 200 x 57 box, the box's left edge sits 15 right of the pointer and its top 72 (57 +
    // 15) above it. Near the right edge the box moves to the left of the pointer (900 - 15 - 200 =
    // 685). Near the top it moves 15 below the pointer (50 gives 65). In the last case, 785 + 15 +
    // 200 = 1000 and 72 - 72 = 0, so touching the area's edges still counts as fitting.
    const Case cases[] = {
        { { 100, 400 }, { 115, 328, 200, 57 } }, // right of and above the pointer
        { { 900, 400 }, { 685, 328, 200, 57 } }, // near the right edge: to the left
        { { 100, 50 }, { 115, 65, 200, 57 } },   // near the top: below
        { { 150, 400 }, { 165, 328, 200, 57 } },
        { { 785, 72 }, { 800, 0, 200, 57 } }, // exactly touching the right and top edges
    };

    for (const auto& c : cases)
        EXPECT_EQ (look.getTooltipBounds ("tip", c.pointer, area), c.expected) << c.pointer.toString();

    // too wide for either side: pushed inside the left edge
    ModernTooltipLookAndFeel wide ([] (const juce::String&)
                                   { return 500; });
    // This box is 548 wide in a 600-wide area. On the right it would end at 315 + 548 = 863; on
    // the left it would start at 300 - 15 - 548 = -263. Neither fits, so the expected x is 5.
    EXPECT_EQ (wide.getTooltipBounds ("tip", { 300, 400 }, { 0, 0, 600, 800 }).getX(), 5);
}

TEST (TooltipLook, DrawsBlackBoxWithText)
{
    ModernTooltipLookAndFeel look;
    juce::Image out (juce::Image::ARGB, 200, 57, true);
    {
        juce::Graphics g (out);
        look.drawTooltip (g, "Input Trim", 200, 57);
    }
    EXPECT_EQ (out.getPixelAt (1, 1), juce::Colours::black);

    int bright = 0;
    // The band keeps 24 pixels from the sides and 16 from the top and bottom, so the bright count
    // comes from the text area only.
    for (int y = 16; y < 41; ++y)
        for (int x = 24; x < 176; ++x)
            bright += out.getPixelAt (x, y).getBrightness() > 0.5f ? 1 : 0;
    EXPECT_GT (bright, 20);
}

TEST (InfoButtonLook, OpacityForState)
{
    EXPECT_FLOAT_EQ (WebsiteButtonLookAndFeel::opacityFor (false, false), 0.7f);
    EXPECT_FLOAT_EQ (WebsiteButtonLookAndFeel::opacityFor (true, false), 1.0f);
    EXPECT_FLOAT_EQ (WebsiteButtonLookAndFeel::opacityFor (true, true), 0.6f);
    EXPECT_FLOAT_EQ (WebsiteButtonLookAndFeel::opacityFor (false, true), 0.6f);
}

TEST (InfoButtonLook, ImageReducedAndCentred)
{
    juce::Image image (juce::Image::ARGB, 92, 86, true);
    image.clear (image.getBounds(), juce::Colours::white);
    WebsiteButtonLookAndFeel look (image);

    juce::TextButton button ("info");
    button.setBounds (0, 0, 65, 65);
    juce::Image out (juce::Image::ARGB, 65, 65, true);
    {
        juce::Graphics g (out);
        look.drawButtonBackground (g, button, {}, false, false);
        look.drawButtonText (g, button, false, false);
    }

    // 86 x 65/92 = 60.8 rows, centred: about 2 rows free above and below
    EXPECT_EQ (out.getPixelAt (32, 0).getAlpha(), 0);
    EXPECT_EQ (out.getPixelAt (32, 64).getAlpha(), 0);
    // About 178 is 0.7 x 255, the idle opacity applied to white pixels. The pixel at x 0 shows
    // that the scaled image fills the full 65-pixel width.
    EXPECT_NEAR (out.getPixelAt (32, 32).getAlpha(), 178, 2);
    EXPECT_NEAR (out.getPixelAt (0, 32).getAlpha(), 178, 2);
}

TEST (ToggleImage, HalfForState)
{
    struct Case
    {
        int imageHeight;
        bool on;
        juce::Colour expected;
    };
    const auto off = juce::Colours::red, on = juce::Colours::blue, spare = juce::Colours::green;

    // Each image has the off colour in its top half and the on colour in its bottom half. Every
    // row of the 12-pixel snapshot must show the half for the current state, so that half alone is
    // stretched over the whole button.
    for (const auto& c : { Case { 6, false, off }, Case { 6, true, on }, Case { 7, false, off }, Case { 7, true, on } })
    {
        // an odd height uses the truncated half: the last row is never shown
        juce::Image image (juce::Image::ARGB, 4, c.imageHeight, true);
        const int half = c.imageHeight / 2;
        image.clear ({ 0, 0, 4, half }, off);
        image.clear ({ 0, half, 4, half }, on);
        if (c.imageHeight % 2 != 0)
            image.clear ({ 0, c.imageHeight - 1, 4, 1 }, spare);

        Retrotogglebutton toggle ("t");
        toggle.image = image;
        toggle.setBounds (0, 0, 12, 12);
        toggle.setToggleState (c.on, juce::dontSendNotification);

        const auto shot = toggle.createComponentSnapshot (toggle.getLocalBounds());
        for (int y = 0; y < 12; ++y)
            EXPECT_EQ (shot.getPixelAt (6, y), c.expected) << "height " << c.imageHeight << " row " << y;
    }
}

TEST (ToggleImage, WithoutImageDrawsNothing)
{
    Retrotogglebutton toggle ("t");
    toggle.setBounds (0, 0, 12, 12);
    toggle.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (toggle.createComponentSnapshot (toggle.getLocalBounds()).getPixelAt (6, 6).getAlpha(), 0);
}
