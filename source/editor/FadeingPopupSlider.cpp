/*
 * Shows a slider's value in a bubble that fades in on press and out on release. The bubble listens
 * to its owner slider and repaints with the owner's value text on each change. The slider adds the
 * bubble to its top-level component at press, places it beside itself, and removes it again a
 * short delay after release.
 */
#include "FadeingPopupSlider.h"

FadeinPopupSlider::NumberPopup::NumberPopup (juce::Slider& ownerSlider)
    : owner (ownerSlider)
{
    setColour (juce::BubbleComponent::backgroundColourId, juce::Colour (0xFF2D2D2D));
    setColour (juce::BubbleComponent::outlineColourId, juce::Colour (0xFFFFFFFF));
    setAllowedPlacement (juce::BubbleComponent::right);
    // Registered for the bubble's whole lifetime so it redraws as the value changes; the
    // destructor removes the listener again.
    owner.addListener (this);
}

FadeinPopupSlider::NumberPopup::~NumberPopup()
{
    owner.removeListener (this);
}

void FadeinPopupSlider::NumberPopup::getContentSize (int& width, int& height)
{
    width = contentWidth;
    height = contentHeight;
}

void FadeinPopupSlider::NumberPopup::paintContent (juce::Graphics& g, int width, int height)
{
    g.setColour (juce::Colours::whitesmoke);
    g.drawFittedText (owner.getTextFromValue (owner.getValue()), 0, 0, width, height,
                      juce::Justification::centred, 1);
}

void FadeinPopupSlider::NumberPopup::sliderValueChanged (juce::Slider*)
{
    repaint();
}

//==============================================================================
FadeinPopupSlider::FadeinPopupSlider()
    : juce::Slider (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox)
{
}

FadeinPopupSlider::~FadeinPopupSlider() = default;

void FadeinPopupSlider::mouseDown (const juce::MouseEvent& e)
{
    juce::Slider::mouseDown (e);

    if (auto* top = getTopLevelComponent())
        top->addChildComponent (popup);

    popup.setPosition (this);

    // A press while the bubble is fully shown leaves it as it is rather than restarting the fade
    // from transparent.
    const auto fullyShown = popup.isVisible() && juce::approximatelyEqual (popup.getAlpha(), 1.0f);

    if (! fullyShown)
    {
        popup.setAlpha (0.0f);
        popup.setVisible (true);
        popup.getAnimator().animateComponent (&popup, popup.getBounds(), 1.0f, fadeMs, false, 1.0, 1.0);
    }
}

void FadeinPopupSlider::mouseDrag (const juce::MouseEvent& e)
{
    if (isEnabled())
        juce::Slider::mouseDrag (e);
}

void FadeinPopupSlider::mouseUp (const juce::MouseEvent& e)
{
    juce::Slider::mouseUp (e);

    if (popup.isShowing())
        popup.getAnimator().animateComponent (&popup, popup.getBounds(), 0.0f, fadeMs, true, 1.0, 1.0);

    popup.setVisible (false);

    // The editor, and this slider with it, may be gone when the delay runs out.
    juce::Timer::callAfterDelay (removalDelayMs, [safeThis = SafePointer<FadeinPopupSlider> (this)]
                                 {
        // The bubble leaves the top-level component only once the fade has had its time.
        if (safeThis == nullptr)
            return;

        if (auto* top = safeThis->getTopLevelComponent())
            top->removeChildComponent (&safeThis->popup); });
}
