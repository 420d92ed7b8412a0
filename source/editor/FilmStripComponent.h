#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <cstddef>

/**
    Shows one frame of a vertical film strip, chosen by a value from 0 to 1 that
    another thread publishes in an atomic. Once it has a strip it looks at the
    value every 33 ms and repaints only when that gives another frame than the
    one on screen; never shows a frame above 60.
*/
class FilmStripComponent : public juce::Component,
                           public juce::Timer
{
public:
    /** The atomic must outlive the component. */
    FilmStripComponent (std::atomic<float>& value, float opacity);
    ~FilmStripComponent() override;

    /** Stores the strip and starts (or restarts) the repaint timer. A strip of
        0 frames is refused: nothing changes and false is returned. */
    bool setFilmStrip (juce::Image strip, std::size_t numFrames);

    void paint (juce::Graphics&) override;

    /** Repaints when the value now gives another frame than the last one drawn. */
    void timerCallback() override;

    /** The frame a paint would draw now. */
    int currentFrame() const noexcept;

    bool hasFilmStrip() const noexcept { return ! image.isNull(); }
    bool isRepainting() const noexcept { return isTimerRunning(); }

private:
    std::atomic<float>& value;
    juce::Image image;
    std::size_t numFrames = 0;
    float opacity;
    int drawnFrame = -1; // none yet, or the strip changed since

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilmStripComponent)
};
