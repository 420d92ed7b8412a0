// Draws every editor image into a folder (normally resources/images) and,
// on request, a preview of the assembled panel at its default settings.
//
//   SorvaneArtwork <output folder> [--preview <file.png>]

#include "Artwork.h"
#include "ArtworkStyle.h"

#include "editor/EditorLayout.h"
#include "editor/FrameRules.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <map>
#include <tuple>

namespace sorvane::artwork
{
// The order here is the order the images are drawn, written and printed; each spec gives the file
// name and size its image must have.
std::vector<Painter> allPainters()
{
    return {
        { backgroundImage, paintBackground },
        { bigKnobStrip, paintBigKnobStrip },
        { eqGainKnobStrip, paintEqGainKnobStrip },
        { widthKnobStrip, paintWidthKnobStrip },
        { frequencyKnobStrip, paintFrequencyKnobStrip },
        { recoverySelectorStrip, paintRecoverySelectorStrip },
        { midFrequencySelectorStrip, paintMidFrequencySelectorStrip },
        { smallKnobStrip, paintSmallKnobStrip },
        { trimKnobStrip, paintTrimKnobStrip },
        { needleStrip, paintNeedleStrip },
        { meterStrip, paintMeterStrip },
        { clipLightImage, paintClipLight },
        { infoButtonImage, paintInfoButton },
        { wideSwitchImage, paintWideSwitch },
        { bandSwitchImage, paintBandSwitch },
        { compressorSwitchImage, paintCompressorSwitch },
        { smallSwitchImage, paintSmallSwitch },
        { powerSwitchImage, paintPowerSwitch },
        { prePostSwitchImage, paintPrePostSwitch },
    };
}
} // namespace sorvane::artwork

namespace
{
namespace art = sorvane::artwork;
namespace ed = sorvane::editor;

// The old file is deleted first because FileOutputStream writes at the end of an existing file;
// false means the file could not be opened or the PNG could not be written.
bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}

// The strip image a knob look is drawn from, the count passed to the frame index functions, and
// whether the value is placed with bipolarIndex.
struct LookStrip
{
    const art::ImageSpec& spec;
    int multiplier;
    bool bipolar;
};

LookStrip stripFor (ed::KnobLook look)
{
    switch (look)
    {
        // Every look except BI goes through plainIndex; BI uses the trim strip with a count of 128
        // and bipolarIndex.
        case ed::KnobLook::A: return { art::bigKnobStrip, 59, false };
        case ed::KnobLook::B: return { art::eqGainKnobStrip, 58, false };
        case ed::KnobLook::C: return { art::widthKnobStrip, 59, false };
        case ed::KnobLook::D: return { art::frequencyKnobStrip, 59, false };
        case ed::KnobLook::E: return { art::recoverySelectorStrip, 4, false };
        case ed::KnobLook::F: return { art::midFrequencySelectorStrip, 6, false };
        case ed::KnobLook::Kn: return { art::smallKnobStrip, 58, false };
        case ed::KnobLook::BI: return { art::trimKnobStrip, 128, true };
    }
    // A look outside the switch falls back to the big knob strip.
    return { art::bigKnobStrip, 59, false };
}

// Frames are stacked top to bottom, so frame n starts at row n * frameHeight; that band is scaled
// into area.
void drawFrame (juce::Graphics& g, const juce::Image& strip, const art::ImageSpec& spec, int frame, juce::Rectangle<int> area)
{
    const int h = spec.frameHeight();
    g.drawImage (strip, area.getX(), area.getY(), area.getWidth(), area.getHeight(), 0, frame * h, spec.width, h);
}

/** The panel as the editor shows it with every parameter at its default. */
juce::Image assemble (const std::map<juce::String, juce::Image>& images)
{
    // A copy, so that the background kept in the map stays as painted.
    juce::Image panel = images.at ("backgroundImage").createCopy();
    juce::Graphics g (panel);
    auto rect = [] (const ed::DesignRect& r)
    { return juce::Rectangle<int> (r.x, r.y, r.width, r.height); };

    for (const auto& knob : ed::kKnobs)
    {
        const auto& p = sorvane::kParameters[sorvane::index (knob.param)];
        const auto strip = stripFor (knob.look);
        // The parameter's default within its range picks the frame the knob shows at start.
        const int frame = strip.bipolar ? sorvane::frames::bipolarIndex (p.defaultValue, p.start, p.end, strip.multiplier)
                                        : sorvane::frames::plainIndex (p.defaultValue, p.start, p.end, strip.multiplier);
        drawFrame (g, images.at (strip.spec.name), strip.spec, frame, rect (knob.bounds));
    }

    drawFrame (g, images.at ("needleStrip"), art::needleStrip, 59, rect (ed::kNeedleBounds));
    // The two meters show fixed sample levels; only the right one gets the clip light, drawn first
    // so the meter frame lands over it.
    for (const auto& [bounds, level, clip] : { std::tuple { ed::kMeterLeftBounds, 0.3f, false }, std::tuple { ed::kMeterRightBounds, 0.5f, true } })
    {
        const auto area = rect (bounds);
        if (clip)
            g.drawImage (images.at ("clipLightImage"), juce::Rectangle<float> (2.0f + area.getX(), 14.0f + area.getY(), 29.0f, 300.0f),
                         juce::RectanglePlacement::centred);
        drawFrame (g, images.at ("meterStrip"), art::meterStrip, sorvane::frames::widgetFrame (level, 141), area);
    }

    // Switch images stack two states, off in the top half and on in the bottom; a default above
    // 0.5 counts as on.
    for (const auto& toggle : ed::kToggles)
    {
        const juce::String name = toggle.image->name;
        const auto& image = images.at (name);
        const bool on = sorvane::kParameters[sorvane::index (toggle.param)].defaultValue > 0.5f;
        const int half = image.getHeight() / 2;
        const auto area = rect (toggle.bounds);
        g.drawImage (image, area.getX(), area.getY(), area.getWidth(), area.getHeight(), 0, on ? half : 0, image.getWidth(), half);
    }

    // Centred, and only ever shrunk to fit, never enlarged.
    g.drawImage (images.at ("infoButtonImage"), rect (ed::kInfoButtonBounds).toFloat(),
                 juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize);

    g.setFont (juce::Font (22.0f, juce::Font::bold));
    g.setColour (juce::Colours::white);
    // The letters I, O and M are drawn in white, centred on their label bounds.
    for (const auto& [bounds, text] : { std::pair { ed::kInputLabelBounds, "I" }, std::pair { ed::kOutputLabelBounds, "O" },
                                        std::pair { ed::kMixLabelBounds, "M" } })
        g.drawText (text, rect (bounds), juce::Justification::centred);

    return panel;
}
} // namespace

int main (int argc, char* argv[])
{
    // A missing output folder ends with exit code 2, a failed write with 1.
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: SorvaneArtwork <output folder> [--preview <file.png>]\n");
        return 2;
    }

    // Must exist before any image or font is made; it is destroyed when main returns.
    const juce::ScopedJuceInitialiser_GUI juce; // font and image caches are shut down with it

    // A relative path is taken from the working directory; an existing folder counts as created.
    const juce::File folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    if (! folder.createDirectory())
    {
        std::fprintf (stderr, "cannot create %s\n", argv[1]);
        return 1;
    }

    // Kept by spec name for assemble, which looks names up with at(), so it throws on one that was
    // not drawn.
    std::map<juce::String, juce::Image> images;
    for (const auto& painter : art::allPainters())
    {
        const auto image = painter.paint();
        // Checked only in debug builds.
        jassert (image.getWidth() == painter.spec.width && image.getHeight() == painter.spec.height);
        const auto file = folder.getChildFile (juce::String (painter.spec.name) + ".png");
        if (! writePng (image, file))
        {
            std::fprintf (stderr, "cannot write %s\n", file.getFullPathName().toRawUTF8());
            return 1;
        }
        // Only images that were written are kept; the first failed write stops the tool.
        images[painter.spec.name] = image;
        std::printf ("%s\n", file.getFileName().toRawUTF8());
    }

    // The preview needs both the flag and a file name; any other second argument is ignored.
    if (argc >= 4 && juce::String (argv[2]) == "--preview")
    {
        const auto preview = assemble (images);
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (argv[3]);
        writePng (preview, file);
        // close-ups at twice the size, to judge the details
        const juce::Rectangle<int> details[] = { { 0, 0, 625, 551 }, { 625, 0, 625, 551 }, { 0, 551, 625, 551 }, { 625, 551, 625, 551 } };
        for (int i = 0; i < 4; ++i)
            writePng (preview.getClippedImage (details[i]).rescaled (1250, 1102, juce::Graphics::highResamplingQuality),
                      file.getSiblingFile (file.getFileNameWithoutExtension() + "-detail" + juce::String (i + 1) + ".png"));

        // 0.55 gives 688 by 606 pixels and 0.25 gives 313 by 276, saved with "-0.55" and "-0.25"
        // after the preview's name.
        for (const double scale : { 0.55, 0.25 })
            writePng (preview.rescaled (juce::roundToInt (1250 * scale), juce::roundToInt (1102 * scale), juce::Graphics::highResamplingQuality),
                      file.getSiblingFile (file.getFileNameWithoutExtension() + "-" + juce::String (scale) + ".png"));
    }

    // Images and fonts are released here, before the initialiser at the top of main shuts down the
    // caches on return.
    images.clear();
    art::style::releaseFonts();
    return 0;
}
