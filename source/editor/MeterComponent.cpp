/*
 * Draws one channel's meter as two film strips over a clip light. The strips take the level's peak
 * and rms values, and a timer polls the same level to show or hide the clip light.
 */
#include "MeterComponent.h"

#include "EmbeddedImages.h"
#include "FrameRules.h"

namespace
{
constexpr int clipCheckIntervalMs = 16;
constexpr float peakOpacity = 2.0f;
constexpr float rmsOpacity = 1.0f;
} // namespace

MeterComponent::MeterComponent (GuipluginAudioProcessor::Level& levelToShow)
    : level (levelToShow),
      peakStrip (levelToShow.peak, peakOpacity),
      rmsStrip (levelToShow.rms, rmsOpacity)
{
    // The clip light is added first, so the two strips are stacked on top of it.
    clipLight.setImage (sorvane::loadEmbeddedImage (sorvane::artwork::clipLightImage));
    addAndMakeVisible (clipLight);

    // Both strips share one decoded image and frame count, and differ only in the value they
    // follow and their opacity.
    const auto strip = sorvane::loadEmbeddedImage (sorvane::artwork::meterStrip);
    const auto frames = static_cast<std::size_t> (sorvane::artwork::meterStrip.frames);
    peakStrip.setFilmStrip (strip, frames);
    rmsStrip.setFilmStrip (strip, frames);

    addAndMakeVisible (peakStrip);
    addAndMakeVisible (rmsStrip);

    // The first clip check runs on the first tick, so until then the light keeps the
    // ImageComponent's default visibility.
    startTimer (clipCheckIntervalMs);
}

MeterComponent::~MeterComponent() = default;

void MeterComponent::resized()
{
    // Only the clip light is offset, by 2 px across and 14 px down, while both strips fill the
    // whole meter.
    clipLight.setBounds (2, 14, getWidth(), getHeight());
    peakStrip.setBounds (0, 0, getWidth(), getHeight());
    rmsStrip.setBounds (0, 0, getWidth(), getHeight());
}

void MeterComponent::timerCallback()
{
    // rms is read only when the peak alone does not light it
    using namespace sorvane::frames;
    clipLight.setVisible (peakLightsClip (level.peak.load()) || rmsLightsClip (level.rms.load()));
}
