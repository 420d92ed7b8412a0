/*
 * Draws the film-strip frame picked by a shared atomic value and polls that value on a timer,
 * repainting only when the frame would change. setFilmStrip has to come first: until then paint
 * draws nothing and no timer runs.
 */
#include "FilmStripComponent.h"

#include "FrameRules.h"

namespace
{
constexpr int repaintIntervalMs = 33;
}

FilmStripComponent::FilmStripComponent (std::atomic<float>& valueToShow, float opacityToUse)
    : value (valueToShow), opacity (opacityToUse)
{
}

FilmStripComponent::~FilmStripComponent() = default;

bool FilmStripComponent::setFilmStrip (juce::Image strip, std::size_t frames)
{
    if (frames == 0)
        return false;

    image = std::move (strip);
    numFrames = frames;
    // Forgetting the drawn frame makes the next tick repaint with the new strip.
    drawnFrame = -1;
    startTimer (repaintIntervalMs);
    return true;
}

int FilmStripComponent::currentFrame() const noexcept
{
    return sorvane::frames::widgetFrame (value.load(), numFrames);
}

void FilmStripComponent::paint (juce::Graphics& g)
{
    if (image.isNull() || numFrames == 0)
        return;

    const int frame = currentFrame();
    drawnFrame = frame;
    // Frames are equal slices of the height: a 6100-pixel strip of 61 frames gives 100 pixels
    // each, and frame 3 starts at 300.
    const int frameHeight = image.getHeight() / static_cast<int> (numFrames);

    // the peak strip asks for 2.0, which can only mean fully opaque
    g.setOpacity (juce::jlimit (0.0f, 1.0f, opacity));
    g.drawImage (image, 0, 0, getWidth(), getHeight(),
                 0, frame * frameHeight, image.getWidth(), frameHeight, false);
}

void FilmStripComponent::timerCallback()
{
    // An idle editor must not redraw its strips 30 times a second.
    if (! image.isNull() && currentFrame() != drawnFrame)
        repaint();
}
