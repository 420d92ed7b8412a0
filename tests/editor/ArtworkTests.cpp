/*
 * Decodes every image in the artwork catalogue and checks its size and frame layout. It then tests
 * the pixels of particular images: the meter strip's lit rows, the clip light's colour, the
 * background's opacity, and that neighbouring knob frames differ. Strips stack their frames
 * vertically, and frameHeight() is the height of one frame. Finally it draws a contact sheet of
 * chosen frames from each strip, plus the whole background, into a PNG in the test output folder
 * for inspection by eye.
 */
#include "editor/ArtworkCatalogue.h"
#include "editor/EmbeddedImages.h"
#include "helpers/TestOutput.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace art = sorvane::artwork;

TEST (EmbeddedArtwork, EveryImageDecodesWithItsSizeAndFrames)
{
    for (const auto& spec : art::allImages)
    {
        SCOPED_TRACE (spec.name);
        const auto image = sorvane::loadEmbeddedImage (spec);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), spec.width);
        EXPECT_EQ (image.getHeight(), spec.height);
        // Frames stack vertically, so the height must divide evenly into whole frames.
        EXPECT_EQ (image.getHeight() % spec.frames, 0);
    }
}

TEST (EmbeddedArtwork, MeterFrameKIsExactlyKRowsHigh)
{
    const auto strip = sorvane::loadEmbeddedImage (art::meterStrip);
    ASSERT_TRUE (strip.isValid());
    const int rows = art::meterStrip.frameHeight();
    ASSERT_EQ (rows, 140);

    for (int frame = 0; frame < art::meterStrip.frames; ++frame)
    {
        for (int row = 0; row < rows; ++row)
        {
            // Frame k lights exactly its bottom k rows. With rows = 140, frame 0 is fully
            // transparent and frame 3 lights rows 137 to 139. Every pixel must be either fully
            // opaque or fully clear.
            const bool expectLit = row >= rows - frame; // standing on the bottom edge
            for (int x = 0; x < strip.getWidth(); ++x)
            {
                // Frame f occupies strip rows f * rows through f * rows + rows - 1.
                const auto alpha = strip.getPixelAt (x, frame * rows + row).getAlpha();
                ASSERT_EQ (alpha, expectLit ? 255 : 0) << "frame " << frame << " row " << row << " column " << x;
            }
        }
    }
}

TEST (EmbeddedArtwork, ClipLightIsOpaqueRed)
{
    const auto light = sorvane::loadEmbeddedImage (art::clipLightImage);
    ASSERT_TRUE (light.isValid());
    for (int y = 0; y < light.getHeight(); ++y)
        for (int x = 0; x < light.getWidth(); ++x)
        {
            const auto c = light.getPixelAt (x, y);
            EXPECT_EQ (c.getAlpha(), 255);
            EXPECT_GT (c.getRed(), 200);
            EXPECT_LT (c.getGreen(), 80);
        }
}

TEST (EmbeddedArtwork, BackgroundIsOpaque)
{
    // the editor draws it without a fill underneath
    const auto background = sorvane::loadEmbeddedImage (art::backgroundImage);
    ASSERT_TRUE (background.isValid());
    // Only every 7th pixel in each direction is checked, which keeps the test short. The pixels in
    // between go unchecked.
    for (int y = 0; y < background.getHeight(); y += 7)
        for (int x = 0; x < background.getWidth(); x += 7)
            ASSERT_EQ (background.getPixelAt (x, y).getAlpha(), 255) << x << ", " << y;
}

TEST (EmbeddedArtwork, KnobFramesDiffer)
{
    // a strip whose neighbouring frames were equal would leave a knob standing still
    for (const auto* spec : { &art::bigKnobStrip, &art::widthKnobStrip, &art::frequencyKnobStrip, &art::needleStrip,
                              &art::recoverySelectorStrip, &art::midFrequencySelectorStrip })
    {
        SCOPED_TRACE (spec->name);
        const auto strip = sorvane::loadEmbeddedImage (*spec);
        const int h = spec->frameHeight();
        // Compares each frame with the one before it. Both loops stop at the first pixel that
        // differs, and the comparison includes alpha.
        for (int f = 1; f < spec->frames; ++f)
        {
            bool differs = false;
            for (int y = 0; y < h && ! differs; ++y)
                for (int x = 0; x < spec->width && ! differs; ++x)
                    differs = strip.getPixelAt (x, (f - 1) * h + y) != strip.getPixelAt (x, f * h + y);
            EXPECT_TRUE (differs) << "frames " << f - 1 << " and " << f;
        }
    }
}

namespace
{
using sorvane::test::testOutputFolder;

/** The frames worth looking at in a strip of this many frames. */
std::vector<int> framesToShow (int frames)
{
    // Short strips show every frame. Strips of 130 or 141 frames get their own picks, and any
    // other length uses the fallback list, whose highest frame is 59.
    if (frames <= 10)
    {
        std::vector<int> all;
        for (int f = 0; f < frames; ++f)
            all.push_back (f);
        return all;
    }
    if (frames == 130)
        return { 0, 16, 32, 64, 65, 81, 97, 128, 129 };
    if (frames == 141)
        return { 0, 10, 20, 30, 40, 50, 60, 100, 140 };
    return { 0, 1, 15, 29, 30, 45, 58, 59 };
}
} // namespace

TEST (EmbeddedArtwork, WritesContactSheet)
{
    constexpr int margin = 16, labelHeight = 22, sheetWidth = 1250 + 2 * margin;

    struct Row
    {
        const art::ImageSpec* spec;
        juce::Image image;
        std::vector<int> frames;
        int scaleX;
    };
    std::vector<Row> rows;
    int height = margin;
    for (const auto& spec : art::allImages)
    {
        // The background is added whole at the end. Its height is counted separately below.
        if (juce::String (spec.name) == art::backgroundImage.name)
            continue; // drawn whole below
        auto image = sorvane::loadEmbeddedImage (spec);
        ASSERT_TRUE (image.isValid()) << spec.name;
        // Narrow images are drawn 8 times wider and, at 432, twice as tall. The factor 2 here must
        // match scaleY there, or rows would overlap or run off the sheet. For example, a
        // 4-pixel-wide strip with a 140-row frame adds 22 + 280 + 16 = 318 rows.
        const int scaleX = spec.width < 16 ? 8 : 1; // the meter and the clip light are only 4 pixels wide
        rows.push_back ({ &spec, image, framesToShow (spec.frames), scaleX });
        height += labelHeight + spec.frameHeight() * (spec.width < 16 ? 2 : 1) + margin;
    }
    height += labelHeight + art::backgroundImage.height + margin;

    // The final true clears the image before the fill.
    juce::Image sheet (juce::Image::RGB, sheetWidth, height, true);
    {
        juce::Graphics g (sheet);
        g.fillAll (juce::Colour (0xff6d6f74));
        g.setFont (juce::Font (16.0f, juce::Font::bold));

        int y = margin;
        for (const auto& row : rows)
        {
            const auto& spec = *row.spec;
            g.setColour (juce::Colours::white);
            g.drawText (juce::String (spec.name) + "  " + juce::String (spec.width) + " x " + juce::String (spec.height)
                            + ", " + juce::String (spec.frames) + " frames",
                        margin, y, sheetWidth - 2 * margin, labelHeight, juce::Justification::centredLeft);
            y += labelHeight;

            const int h = spec.frameHeight();
            const int scaleY = spec.width < 16 ? 2 : 1;
            int x = margin;
            for (const int f : row.frames)
            {
                const int w = spec.width * row.scaleX;
                // Once a frame would cross the right margin, it and every frame after it in the
                // row are dropped.
                if (x + w > sheetWidth - margin)
                    break;
                // Copies the source rectangle (0, f * h, width, h), which is one frame, stretched
                // to w by h * scaleY.
                g.drawImage (row.image, x, y, w, h * scaleY, 0, f * h, spec.width, h);
                g.setColour (juce::Colours::yellow);
                g.setFont (juce::Font (12.0f));
                g.drawText (juce::String (f), x, y, 30, 14, juce::Justification::topLeft);
                x += w + 8;
            }
            // Restores the label font, since the frame numbers switched to 12 point.
            g.setFont (juce::Font (16.0f, juce::Font::bold));
            y += h * scaleY + margin;
        }

        g.setColour (juce::Colours::white);
        g.drawText ("backgroundImage", margin, y, 400, labelHeight, juce::Justification::centredLeft);
        y += labelHeight;
        g.drawImageAt (sorvane::loadEmbeddedImage (art::backgroundImage), margin, y);
    }

    const auto file = testOutputFolder().getChildFile ("artwork-contact-sheet.png");
    // juce::FileOutputStream appends to an existing file. Deleting it first keeps the PNG from
    // landing after a previous run's bytes.
    file.deleteFile();
    {
        // The inner scope closes the stream before the file is read back.
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (sheet, out));
    }
    EXPECT_TRUE (juce::ImageFileFormat::loadFrom (file).isValid());
}
