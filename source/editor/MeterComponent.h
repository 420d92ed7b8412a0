#pragma once

#include "FilmStripComponent.h"
#include "engine/PluginProcessor.h"

/**
    One channel's level meter: the peak and rms bars drawn from the same strip
    over a clip light, which a 16 ms timer shows while the peak is above
    about -3.2 dBFS or the rms above full scale.
*/
class MeterComponent : public juce::Component,
                       public juce::Timer
{
public:
    /** The level must outlive the meter. */
    explicit MeterComponent (GuipluginAudioProcessor::Level& level);
    ~MeterComponent() override;

    void resized() override;

    /** Shows or hides the clip light for the current levels (the 16 ms tick). */
    void timerCallback() override;

    /** Runs one clip-light check at once, as the timer does. */
    void updateClipLight() { timerCallback(); }

    bool isClipLightShown() const noexcept { return clipLight.isVisible(); }
    const FilmStripComponent& getPeakStrip() const noexcept { return peakStrip; }
    const FilmStripComponent& getRmsStrip() const noexcept { return rmsStrip; }

private:
    GuipluginAudioProcessor::Level& level;
    juce::ImageComponent clipLight { "" };
    FilmStripComponent peakStrip;
    FilmStripComponent rmsStrip;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MeterComponent)
};
