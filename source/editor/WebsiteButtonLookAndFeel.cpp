/*
 * Paints the info button as its image at an opacity chosen by its state and draws no text. The
 * default constructor loads the embedded artwork.
 */
#include "WebsiteButtonLookAndFeel.h"

#include "EmbeddedImages.h"

WebsiteButtonLookAndFeel::WebsiteButtonLookAndFeel()
    : WebsiteButtonLookAndFeel (sorvane::loadEmbeddedImage (sorvane::artwork::infoButtonImage))
{
}

WebsiteButtonLookAndFeel::WebsiteButtonLookAndFeel (juce::Image image)
    : infoButtonImage (std::move (image))
{
}

WebsiteButtonLookAndFeel::~WebsiteButtonLookAndFeel() = default;

float WebsiteButtonLookAndFeel::opacityFor (bool highlighted, bool down) noexcept
{
    // A press wins over hover: 0.6 while down, 1.0 under the pointer, 0.7 at rest.
    if (down)
        return 0.6f;
    return highlighted ? 1.0f : 0.7f;
}

void WebsiteButtonLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                     bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    if (infoButtonImage.isNull())
        return;

    // Restores the graphics opacity when drawing is done.
    const juce::Graphics::ScopedSaveState state (g);
    g.setOpacity (opacityFor (shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown));
    // Centred and shrunk to fit when larger than the button, never enlarged.
    g.drawImage (infoButtonImage, button.getLocalBounds().toFloat(),
                 juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize);
}
