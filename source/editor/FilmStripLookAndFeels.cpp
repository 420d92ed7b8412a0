/*
 * Draws rotary sliders as one frame of an embedded film strip. The base look turns the slider's
 * value and range into a frame index by its rule, copies that frame's slice of the strip over the
 * slider and, when the rule asks, lays a white wash on top while the pointer is over it. Each
 * subclass only fixes the rule for its strip and, by default, loads that strip from the embedded
 * images.
 */
#include "FilmStripLookAndFeels.h"

#include "EmbeddedImages.h"
#include "FrameRules.h"

namespace
{
using Rule = FilmStripLookAndFeel::Rule;
using Index = FilmStripLookAndFeel::IndexRule;
namespace art = sorvane::artwork;

constexpr juce::uint8 hoverWashAlpha = 0x33;
} // namespace

FilmStripLookAndFeel::FilmStripLookAndFeel (juce::Image stripToUse, Rule ruleToUse)
    : strip (std::move (stripToUse)), rule (ruleToUse)
{
    // Frame indices run from 0 up to the multiplier, so the strip needs more frames than the
    // multiplier.
    jassert (rule.numFrames > 0 && rule.multiplier >= 0 && rule.multiplier < rule.numFrames);
}

FilmStripLookAndFeel::~FilmStripLookAndFeel() = default;

int FilmStripLookAndFeel::frameFor (const juce::Slider& slider) const noexcept
{
    const double value = slider.getValue();
    const double minimum = slider.getMinimum();
    const double maximum = slider.getMaximum();

    // Only the bipolar rule is tested for; any other rule uses the plain index.
    return rule.index == IndexRule::bipolar
               ? sorvane::frames::bipolarIndex (value, minimum, maximum, rule.multiplier)
               : sorvane::frames::plainIndex (value, minimum, maximum, rule.multiplier);
}

void FilmStripLookAndFeel::drawRotarySlider (juce::Graphics& g, int, int, int width, int height,
                                             float, float, float, juce::Slider& slider)
{
    if (strip.isNull() || rule.numFrames <= 0)
        return;

    const int frame = frameFor (slider);
    const int frameHeight = strip.getHeight() / rule.numFrames;
    // Multiplying before dividing spreads the rounding over the strip: with a 1000-pixel strip of
    // 3 frames, frame 2 starts at 666 and is 333 pixels high.
    const int sourceY = (frame * strip.getHeight()) / rule.numFrames;

    // Restores the graphics state on return, after the wash has changed the colour.
    const juce::Graphics::ScopedSaveState state (g);
    g.drawImage (strip, 0, 0, width, height, 0, sourceY, strip.getWidth(), frameHeight, false);

    // isMouseOver (false) does not count the pointer being over the slider's children.
    if (rule.hoverWash && slider.isMouseOver (false))
    {
        g.setColour (juce::Colours::white.withAlpha (hoverWashAlpha));
        g.fillRect (0, 0, width, height);
    }
}

CustomLookAndFeelA::CustomLookAndFeelA (juce::Image s)
    : FilmStripLookAndFeel (std::move (s), Rule { art::bigKnobStrip.frames, 59, Index::plain, false }) {}
juce::Image CustomLookAndFeelA::load() { return sorvane::loadEmbeddedImage (art::bigKnobStrip); }

CustomLookAndFeelB::CustomLookAndFeelB (juce::Image s)
    : FilmStripLookAndFeel (std::move (s), Rule { art::eqGainKnobStrip.frames, 58, Index::plain, false }) {}
juce::Image CustomLookAndFeelB::load() { return sorvane::loadEmbeddedImage (art::eqGainKnobStrip); }

CustomLookAndFeelC::CustomLookAndFeelC (juce::Image s)
    : FilmStripLookAndFeel (std::move (s), Rule { art::widthKnobStrip.frames, 59, Index::plain, false }) {}
juce::Image CustomLookAndFeelC::load() { return sorvane::loadEmbeddedImage (art::widthKnobStrip); }

CustomLookAndFeelD::CustomLookAndFeelD (juce::Image s)
    : FilmStripLookAndFeel (std::move (s), Rule { art::frequencyKnobStrip.frames, 59, Index::plain, false }) {}
juce::Image CustomLookAndFeelD::load() { return sorvane::loadEmbeddedImage (art::frequencyKnobStrip); }

CustomLookAndFeelE::CustomLookAndFeelE (juce::Image s)
    : FilmStripLookAndFeel (std::move (s), Rule { art::recoverySelectorStrip.frames, 4, Index::plain, false }) {}
juce::Image CustomLookAndFeelE::load() { return sorvane::loadEmbeddedImage (art::recoverySelectorStrip); }

CustomLookAndFeelF::CustomLookAndFeelF (juce::Image s)
    : FilmStripLookAndFeel (std::move (s), Rule { art::midFrequencySelectorStrip.frames, 6, Index::plain, false }) {}
juce::Image CustomLookAndFeelF::load() { return sorvane::loadEmbeddedImage (art::midFrequencySelectorStrip); }

CustomLookAndFeelKn::CustomLookAndFeelKn (juce::Image s)
    : FilmStripLookAndFeel (std::move (s), Rule { art::smallKnobStrip.frames, 58, Index::plain, true }) {}
juce::Image CustomLookAndFeelKn::load() { return sorvane::loadEmbeddedImage (art::smallKnobStrip); }

CustomLookAndFeelBI::CustomLookAndFeelBI (juce::Image s)
    : FilmStripLookAndFeel (std::move (s), Rule { art::trimKnobStrip.frames, 128, Index::bipolar, true }) {}
juce::Image CustomLookAndFeelBI::load() { return sorvane::loadEmbeddedImage (art::trimKnobStrip); }
