/*
 * Renders the whole editor to images at stored size ratios of 0.55 and 1.0 and checks the pixels
 * against the embedded artwork. Each snapshot is written as a PNG to the test output folder. The
 * power switch's shown half is compared with both halves of its two-state image, each composited
 * over the background. A probe point between the bottom knobs must show only the background. The
 * "I" label must add bright text. Turning the power off from the host must flip the switch's half
 * and leave the probe pixel unchanged.
 */
#include "EditorFixture.h"
#include "editor/EmbeddedImages.h"

using namespace sorvane;
using namespace sorvane::editor;
using namespace sorvane::test;

namespace
{
// Averages red, green and blue over the area and ignores alpha; an empty area makes n zero, so
// callers pass a 5 x 5 box.
juce::Colour averageColour (const juce::Image& image, juce::Rectangle<int> area)
{
    double r = 0, g = 0, b = 0;
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = pixels.getPixelColour (x, y);
            r += c.getFloatRed();
            g += c.getFloatGreen();
            b += c.getFloatBlue();
        }
    const auto n = (double) area.getWidth() * area.getHeight();
    return juce::Colour::fromFloatRGBA ((float) (r / n), (float) (g / n), (float) (b / n), 1.0f);
}

float distance (juce::Colour a, juce::Colour b)
{
    // Sums the absolute channel differences, so the result lies between 0 and 3.
    return std::abs (a.getFloatRed() - b.getFloatRed()) + std::abs (a.getFloatGreen() - b.getFloatGreen())
           + std::abs (a.getFloatBlue() - b.getFloatBlue());
}

/** The area a design rectangle covers in a window of this scale, shrunk a little
    so edge pixels blended with the background do not count. */
juce::Rectangle<int> shownArea (const DesignRect& r, float scale)
{
    // Scales the design rectangle, then shrinks it 2 px on each side before rounding outwards to
    // whole pixels.
    return juce::Rectangle<float> ((float) r.x, (float) r.y, (float) r.width, (float) r.height)
        .transformedBy (juce::AffineTransform::scale (scale))
        .reduced (2.0f)
        .getSmallestIntegerContainer();
}

/** Mean colour difference between two images over an area. */
float meanDifference (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    auto sum = 0.0f;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            sum += distance (a.getPixelAt (x, y), b.getPixelAt (x, y));
    // Dividing by width and height gives the mean per-pixel distance, also between 0 and 3.
    return sum / (float) area.getWidth() / (float) area.getHeight();
}

/** How far a toggle's area of the snapshot is from one half of its two-state
    image (on: the bottom half) drawn over the background as the window draws it. */
float differenceFromHalf (const juce::Image& snapshot, const juce::Image& background, const ToggleSpec& toggle,
                          float scale, bool on)
{
    const auto image = loadEmbeddedImage (*toggle.image);
    // The image stacks two states vertically: rows 0 to half - 1 are off, and rows half onwards
    // are on.
    const auto half = image.getHeight() / 2;
    const auto target = juce::Rectangle<float> ((float) toggle.bounds.x, (float) toggle.bounds.y,
                                                (float) toggle.bounds.width, (float) toggle.bounds.height)
                        * scale;

    auto drawn = [&] (bool onHalf)
    {
        // Rebuilds the window's look for one state: the background stretched to the snapshot's
        // size, then the chosen half drawn at the toggle's design bounds under the scale
        // transform.
        juce::Image result (juce::Image::ARGB, snapshot.getWidth(), snapshot.getHeight(), true);
        juce::Graphics g (result);
        g.drawImage (background, 0, 0, result.getWidth(), result.getHeight(), 0, 0, background.getWidth(), background.getHeight());
        g.addTransform (juce::AffineTransform::scale (scale));
        g.drawImage (image, toggle.bounds.x, toggle.bounds.y, toggle.bounds.width, toggle.bounds.height,
                     0, onHalf ? half : 0, image.getWidth(), half);
        return result;
    };

    // Compares over the scaled toggle bounds shrunk by 2 px, so blended edge pixels do not count.
    return meanDifference (snapshot, drawn (on), target.reduced (2.0f).getSmallestIntegerContainer());
}

void writePng (const juce::Image& image, const juce::String& name)
{
    auto file = testOutputFolder().getChildFile (name);
    // juce::FileOutputStream appends to an existing file, so the old PNG is deleted first.
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk()) << file.getFullPathName();
    ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
}

class EditorSnapshot : public EditorFixture,
                       public ::testing::WithParamInterface<double>
{
};
} // namespace

TEST_P (EditorSnapshot, WholeEditorPaintsItsArtworkAtItsScale)
{
    const auto ratio = GetParam();
    // The ratio is stored as text before opening, so the editor takes its size from the settings
    // file.
    settings.storeRatioText (juce::String (ratio));
    auto& editor = host.open();
    // The scale comes from the actual width: 0.55 truncates to 687 px, giving 687 / 1250 = 0.5496.
    const auto scale = (float) editor.getWidth() / (float) kDesignWidth;

    const auto background = loadEmbeddedImage (artwork::backgroundImage);
    ASSERT_TRUE (background.isValid());
    ASSERT_TRUE (loadEmbeddedImage (artwork::powerSwitchImage).isValid());

    // Power on (its default): the bottom half of the switch shows.
    auto snapshot = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
    ASSERT_EQ (snapshot.getWidth(), editor.getWidth());
    writePng (snapshot, "editor-" + juce::String (ratio, 2) + ".png");

    // Index 11 of kToggles is taken to be the power switch, and the next line asserts it.
    const auto& powerRow = kToggles[11];
    ASSERT_EQ (powerRow.param, Param::powerButton);
    const auto onHalf = differenceFromHalf (snapshot, background, powerRow, scale, true);
    EXPECT_LT (onHalf, differenceFromHalf (snapshot, background, powerRow, scale, false));
    // Only a 1:1 drawing is expected to match the on half almost exactly; a scaled one only needs
    // to be nearer the on half than the off half.
    if (juce::approximatelyEqual (scale, 1.0f))
    {
        EXPECT_LT (onHalf, 0.01f); // drawn 1:1
    }

    // Between the equaliser knobs at the bottom nothing but the background shows.
    const auto probe = juce::Point<int> (620, 1060);
    // The design-space probe is moved into window pixels by the same scale.
    const auto shownProbe = (probe.toFloat() * scale).toInt();
    if (juce::approximatelyEqual (scale, 1.0f))
    {
        EXPECT_EQ (snapshot.getPixelAt (probe.x, probe.y), background.getPixelAt (probe.x, probe.y));
    }
    else
    {
        // Resampling blurs a scaled window, so the pixel is compared with a 5 x 5 background
        // average, within a distance of 0.15.
        EXPECT_LT (distance (snapshot.getPixelAt (shownProbe.x, shownProbe.y),
                             averageColour (background, { probe.x - 2, probe.y - 2, 5, 5 })),
                   0.15f);
    }

    // The "I" label draws white text over the input trim knob.
    auto* inputLabel = editor.getLabels()[0];
    // A second snapshot with the label hidden isolates what the label itself adds; the label is
    // shown again straight after.
    inputLabel->setVisible (false);
    const auto withoutLabel = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
    inputLabel->setVisible (true);

    const auto labelArea = shownArea (kInputLabelBounds, scale);
    auto brightest = 0.0f;
    for (int y = labelArea.getY(); y < labelArea.getBottom(); ++y)
        for (int x = labelArea.getX(); x < labelArea.getRight(); ++x)
            brightest = juce::jmax (brightest, snapshot.getPixelAt (x, y).getBrightness());
    // White text should push at least one pixel above 0.9 brightness and change the area's mean by
    // more than 0.02.
    EXPECT_GT (brightest, 0.9f);
    EXPECT_GT (meanDifference (snapshot, withoutLabel, labelArea), 0.02f);

    // Power off from the host: the top half shows.
    param (Param::powerButton).setValueNotifyingHost (0.0f);
    const auto off = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
    // Written beside the power-on image, so both states can be inspected.
    writePng (off, "editor-" + juce::String (ratio, 2) + "-power-off.png");
    EXPECT_LT (differenceFromHalf (off, background, powerRow, scale, false),
               differenceFromHalf (off, background, powerRow, scale, true));

    // Only the power switch changed.
    EXPECT_EQ (off.getPixelAt (shownProbe.x, shownProbe.y), snapshot.getPixelAt (shownProbe.x, shownProbe.y));
}

// 0.55 gives a scaled window; 1.0 draws at design size.
INSTANTIATE_TEST_SUITE_P (Ratios, EditorSnapshot, ::testing::Values (0.55, 1.0));
