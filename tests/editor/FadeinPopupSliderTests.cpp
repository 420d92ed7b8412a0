/*
 * Exercises the knob's value bubble on a real desktop window. KnobWindow puts a slider inside an
 * editor component that may be scaled, then feeds synthetic presses, drags, releases and wheel
 * moves straight to the window's peer. Each test pumps the message loop with dispatchUntil or
 * dispatchFor so that fades and posted removals can run. It then checks where the bubble is
 * parented, its alpha and visibility, and the separate fade-out snapshot child that appears after
 * release. The lifetime tests tear the window or knob down in mid-animation and keep dispatching,
 * so they pass if nothing crashes.
 */
#include "DialogTestSupport.h"
#include "editor/FadeingPopupSlider.h"

// The value bubble's life on a (virtual) desktop, driven by mouse events
// through the window as the window system would send them.

namespace
{
using namespace uitest;

/** A desktop window holding a scaled "editor" with one knob, like the plug-in window. */
struct KnobWindow : juce::Component
{
    // editorScale is applied as a transform on the editor, not to its bounds, so the knob keeps
    // its 60x60 local size while its size in the window changes; the scale test below relies on
    // this.
    explicit KnobWindow (float editorScale = 1.0f)
    {
        editor.setBounds (0, 0, 400, 300);
        editor.setTransform (juce::AffineTransform::scale (editorScale));
        addAndMakeVisible (editor);

        knob = std::make_unique<FadeinPopupSlider>();
        knob->setRange (20.0, 20000.0, 1.0);
        knob->setValue (1000.0, juce::dontSendNotification);
        knob->setTextValueSuffix (" Hz");
        knob->setBounds (40, 40, 60, 60);
        editor.addAndMakeVisible (*knob);

        // Positions given to mouse() are relative to the window's peer, so this desktop offset
        // never enters the point arithmetic.
        setBounds (60, 60, 400, 300);
        addToDesktop (0);
        setVisible (true);

        // The mouse source is shared by the whole program: let go of any button an
        // earlier window was closed under.
        mouse ({ 1.0f, 1.0f }, false);
    }

    ~KnobWindow() override { removeFromDesktop(); }

    // Dereferences knob, so this is only usable while knob is non-null.
    FadeinPopupSlider::NumberPopup& bubble() { return knob->getPopup(); }

    juce::Point<float> knobCentre() const
    {
        // Maps the knob's local centre (30,30) through the editor's transform into window
        // coordinates: at scale 1 that is (70,70), and at scale 0.5 it is (35,35).
        return getLocalPoint (knob.get(), knob->getLocalBounds().getCentre().toFloat());
    }

    void mouse (juce::Point<float> where, bool buttonDown)
    {
        // Each call advances clock by one, so every event carries a later timestamp than the last.
        // The left-button modifier marks a press or drag, and an empty modifier set marks a
        // release.
        getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, where,
                                     buttonDown ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys(),
                                     juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                     ++clock);
    }

    void press() { mouse (knobCentre(), true); }
    void release() { mouse (knobCentre(), false); }

    /** A child of the window that is neither the editor nor the bubble: the fade-out snapshot. */
    juce::Component* fadingSnapshot()
    {
        // Returns the first child that is neither the editor nor the bubble, or nullptr once no
        // such child remains.
        for (auto* child : getChildren())
            if (child != &editor && child != &bubble())
                return child;

        return nullptr;
    }

    juce::Component editor;
    std::unique_ptr<FadeinPopupSlider> knob;
    // Starts from wall-clock time so that the synthetic timestamps sit near real ones; mouse() and
    // the wheel test pre-increment it.
    juce::int64 clock = juce::Time::currentTimeMillis();
};

// Needs no display: checks the fixed construction settings and that the bubble starts detached
// from any parent.
TEST (FadeinPopupSlider, ConstructedAsRotaryKnobWithoutTextBox)
{
    FadeinPopupSlider knob;
    EXPECT_EQ (knob.getSliderStyle(), juce::Slider::RotaryVerticalDrag);
    EXPECT_EQ (knob.getTextBoxPosition(), juce::Slider::NoTextBox);

    int w = 0, h = 0;
    knob.getPopup().getContentSize (w, h);
    EXPECT_EQ (w, 69);
    EXPECT_EQ (h, 25);
    EXPECT_EQ (knob.getPopup().findColour (juce::BubbleComponent::backgroundColourId), juce::Colour (0xFF2D2D2D));
    EXPECT_EQ (knob.getPopup().findColour (juce::BubbleComponent::outlineColourId), juce::Colour (0xFFFFFFFF));
    EXPECT_EQ (knob.getPopup().getParentComponent(), nullptr);
}

TEST (FadeinPopupSlider, BubbleFadesInFollowsTheValueAndLeavesAfterRelease)
{
    SKIP_WITHOUT_DISPLAY();
    KnobWindow window;
    auto& bubble = window.bubble();

    window.press();

    // Parenting the bubble to the top window rather than the editor keeps it outside the editor's
    // scale transform.
    ASSERT_EQ (bubble.getParentComponent(), &window); // on the window, not on the scaled editor
    EXPECT_TRUE (bubble.isVisible());
    // The fade is under way, not done at once (its length is the animator's
    // business: a busy machine only stretches it).
    EXPECT_LT (bubble.getAlpha(), 1.0f);
    EXPECT_TRUE (bubble.getAnimator().isAnimating (&bubble));
    // The bubble's centre lies to the right of the knob's right edge in window coordinates, so it
    // opens beside the knob rather than over it.
    EXPECT_GT (bubble.getBounds().getCentreX(), window.getLocalArea (window.knob.get(), window.knob->getLocalBounds()).getRight());

    // Pumps messages until the fade-in reaches full opacity; by then the animator must no longer
    // be tracking the bubble.
    ASSERT_TRUE (dispatchUntil ([&]
                                { return bubble.getAlpha() >= 1.0f; }));
    EXPECT_FALSE (bubble.getAnimator().isAnimating (&bubble));

    const auto before = window.knob->getValue();
    // Dragging 40 pixels upward from the centre of a vertical-drag rotary knob must raise the
    // value above its starting 1000 Hz.
    window.mouse (window.knobCentre() - juce::Point<float> (0.0f, 40.0f), true);
    EXPECT_GT (window.knob->getValue(), before);
    EXPECT_TRUE (bubble.isVisible());

    window.mouse (window.knobCentre() - juce::Point<float> (0.0f, 40.0f), false);

    // On release the bubble is hidden immediately and stays attached, while a snapshot with the
    // same bounds takes its place on screen. A later posted step detaches the bubble, and the
    // snapshot leaves after that.
    EXPECT_FALSE (bubble.isVisible()); // hidden at once
    EXPECT_EQ (bubble.getParentComponent(), &window);
    auto* snapshot = window.fadingSnapshot();
    ASSERT_NE (snapshot, nullptr);
    EXPECT_EQ (snapshot->getBounds(), bubble.getBounds());

    // Both removals are asynchronous, so the loop is pumped separately for each.
    ASSERT_TRUE (dispatchUntil ([&]
                                { return bubble.getParentComponent() == nullptr; }));
    ASSERT_TRUE (dispatchUntil ([&]
                                { return window.fadingSnapshot() == nullptr; }));
}

// A release that comes before the fade-in finishes must not make the bubble jump: the snapshot
// starts at the alpha the bubble had reached.
TEST (FadeinPopupSlider, QuickClickFadesOutFromTheOpacityReached)
{
    SKIP_WITHOUT_DISPLAY();
    KnobWindow window;
    auto& bubble = window.bubble();

    window.press();
    // Waits only for the first visible alpha, so the release lands in the middle of the fade.
    ASSERT_TRUE (dispatchUntil ([&]
                                { return bubble.getAlpha() > 0.0f; }));
    const auto reached = bubble.getAlpha();
    window.release();

    auto* snapshot = window.fadingSnapshot();
    ASSERT_NE (snapshot, nullptr);
    EXPECT_FLOAT_EQ (snapshot->getAlpha(), reached);
    EXPECT_FALSE (bubble.isVisible());
    ASSERT_TRUE (dispatchUntil ([&]
                                { return bubble.getParentComponent() == nullptr && window.fadingSnapshot() == nullptr; }));
}

TEST (FadeinPopupSlider, PressingAgainSoonShowsTheBubbleAgain)
{
    SKIP_WITHOUT_DISPLAY();
    KnobWindow window;
    auto& bubble = window.bubble();

    window.press();
    window.release();
    // The second press comes straight after the release, with no messages pumped in between, so it
    // must cancel the fade-out before any snapshot removal runs.
    window.press();

    EXPECT_TRUE (bubble.isVisible());
    EXPECT_EQ (bubble.getParentComponent(), &window);
    EXPECT_EQ (window.fadingSnapshot(), nullptr); // the fade-out gave way to a new fade-in

    // The first release's removal still runs while the knob is held; the next press adds it back.
    ASSERT_TRUE (dispatchUntil ([&]
                                { return bubble.getParentComponent() == nullptr; }));
    // Once the pending removal has detached the bubble, a fresh press must attach it to the window
    // again.
    window.release();
    window.press();
    EXPECT_EQ (bubble.getParentComponent(), &window);
    EXPECT_TRUE (bubble.isVisible());
    window.release();
    ASSERT_TRUE (dispatchUntil ([&]
                                { return bubble.getParentComponent() == nullptr && window.fadingSnapshot() == nullptr; }));
}

// A wheel move changes the value but must never bring up the bubble, even after 50 ms of
// dispatching.
TEST (FadeinPopupSlider, MouseWheelChangesTheValueWithoutBubble)
{
    SKIP_WITHOUT_DISPLAY();
    KnobWindow window;
    const auto before = window.knob->getValue();

    juce::MouseWheelDetails wheel {};
    wheel.deltaY = 0.5f;
    window.getPeer()->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, window.knobCentre(),
                                        ++window.clock, wheel);
    dispatchFor (50);

    EXPECT_NE (window.knob->getValue(), before);
    EXPECT_EQ (window.bubble().getParentComponent(), nullptr);
    EXPECT_FALSE (window.bubble().isVisible());
}

TEST (FadeinPopupSlider, BubbleKeepsItsSizeAtEveryEditorScale)
{
    SKIP_WITHOUT_DISPLAY();
    // Builds one window at scale 1 and one at 0.5, and compares only the bubble's size, because
    // its position follows the knob. Equal sizes show the bubble is not shrunk along with the
    // editor.
    juce::Rectangle<int> sizes[2];
    const float scales[] = { 1.0f, 0.5f };

    for (int i = 0; i < 2; ++i)
    {
        KnobWindow window (scales[i]);
        window.press();
        sizes[i] = window.bubble().getBounds().withZeroOrigin();
        window.release();
    }

    EXPECT_EQ (sizes[0], sizes[1]);
    // The bubble is at least as large as the popup's 69x25 content size checked in the first test.
    EXPECT_GE (sizes[0].getWidth(), 69);
    EXPECT_GE (sizes[0].getHeight(), 25);
}

TEST (FadeinPopupSlider, BubbleShowsTheKnobsValueText)
{
    // Needs no display: the bubble's content is painted into an offscreen image and compared pixel
    // by pixel with a reference drawing.
    FadeinPopupSlider knob;
    knob.setRange (20.0, 20000.0, 1.0);
    knob.setTextValueSuffix (" Hz");
    knob.setValue (1234.0, juce::dontSendNotification);

    // An empty text means drawing through the popup's paintContent; any other text is drawn
    // directly in whitesmoke with drawFittedText as the reference.
    const auto draw = [&] (const juce::String& text)
    {
        juce::Image image (juce::Image::ARGB, 69, 25, true);
        juce::Graphics g (image);
        if (text.isEmpty())
            knob.getPopup().paintContent (g, 69, 25);
        else
        {
            g.setColour (juce::Colours::whitesmoke);
            g.drawFittedText (text, 0, 0, 69, 25, juce::Justification::centred, 1);
        }
        return image;
    };

    const auto drawn = draw ({});
    const auto expected = draw ("1234 Hz");
    int differing = 0, inked = 0;

    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 69; ++x)
        {
            differing += drawn.getPixelAt (x, y) != expected.getPixelAt (x, y) ? 1 : 0;
            inked += drawn.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
        }

    EXPECT_EQ (differing, 0);
    // Requiring more than 20 inked pixels rules out a pass where both images came out blank.
    EXPECT_GT (inked, 20);
}

//==============================================================================
// Closing the window while the bubble is busy must not touch freed memory.

TEST (FadeinPopupSliderLifetime, WindowClosedWhileFadingIn)
{
    SKIP_WITHOUT_DISPLAY();
    // These tests assert nothing after the reset: they pass if dispatching the leftover animation
    // and posted messages does not crash.
    auto window = std::make_unique<KnobWindow>();
    window->press();
    dispatchFor (20);
    // Destroys the window in mid-fade-in; the following 400 ms of dispatch gives any leftover
    // animation callbacks time to fire.
    window.reset();
    dispatchFor (400);
}

TEST (FadeinPopupSliderLifetime, WindowClosedBeforeTheBubbleIsRemoved)
{
    SKIP_WITHOUT_DISPLAY();
    auto window = std::make_unique<KnobWindow>();
    window->press();
    dispatchFor (50);
    window->release();
    // Confirms that the fade-out really started, so the reset happens while both the snapshot and
    // the bubble's removal are still pending.
    ASSERT_NE (window->fadingSnapshot(), nullptr);
    window.reset();
    dispatchFor (500); // the posted removal runs into the void
}

TEST (FadeinPopupSliderLifetime, KnobDeletedBeforeTheBubbleIsRemoved)
{
    SKIP_WITHOUT_DISPLAY();
    KnobWindow window;
    window.press();
    dispatchFor (50);
    window.release();
    window.knob.reset(); // the editor goes, its window stays a moment longer

    EXPECT_EQ (window.getNumChildComponents(), 1); // bubble and snapshot went with the knob
    dispatchFor (500);
    // Still one child after dispatching, so the posted removal neither re-added nor removed
    // anything.
    EXPECT_EQ (window.getNumChildComponents(), 1);
}
} // namespace
