/*
 * Paints the preset buttons without a desktop and probes single pixels to check body, icon, shadow
 * and press offset in each pointer state, then checks how the icon area follows the button's size.
 * Painted fakes the pointer by overriding isPointerOver, so a hovered or pressed look can be
 * snapshotted directly. A four-row state table drives the parameterised test for all three button
 * kinds. AreaProbe replaces drawIcon so that the rectangle and press flag it receives can be
 * checked.
 */
#include "DialogTestSupport.h"
#include "editor/VectorButtons.h"

// Pixel probes of the preset buttons, painted headless into images.

namespace vectorButtonTests
{
namespace
{
/** Paints a button in a chosen pointer state without a desktop. */
template <typename ButtonType>
struct Painted : ButtonType
{
    template <typename... Args>
    explicit Painted (Args&&... args) : ButtonType (std::forward<Args> (args)...)
    {
        this->setSize (45, 45);
    }

    // Returns the test's flag instead of asking where the pointer is, so a hover can be drawn off
    // screen; the last test shows a plain button off screen never hovers.
    bool isPointerOver() const override { return hovered; }

    juce::Image paintAs (bool pointerOver, bool down)
    {
        hovered = pointerOver;
        // Both the flag and the state must be set before the snapshot, since
        // createComponentSnapshot paints at once with whatever they hold.
        this->setState (down ? juce::Button::buttonDown : juce::Button::buttonNormal);
        return this->createComponentSnapshot (this->getLocalBounds());
    }

    bool hovered = false;
};

// Compares every channel, alpha included, within the tolerance; 0 asks for the exact colour, as
// the flat body checks do, while icon checks keep the default 2.
bool near (juce::Colour a, juce::Colour b, int tolerance = 2)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance && std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
}

juce::String describe (juce::Colour c) { return c.toDisplayString (true); }

struct StateCase
{
    const char* name;
    bool hovered, down;
    juce::uint32 body;
};

void PrintTo (const StateCase& c, std::ostream* os) { uitest::printCaseName (c, os); }

// Pressing wins over hovering for the body: DownUnderPointer uses the down colour, although its
// icon still takes the hover colour through expectedIcon.
const StateCase states[] = {
    { "Rest", false, false, ModernVectorButton::restBodyColour },
    { "Hover", true, false, ModernVectorButton::hoverBodyColour },
    { "Down", false, true, ModernVectorButton::downBodyColour },
    { "DownUnderPointer", true, true, ModernVectorButton::downBodyColour },
};

/** The icon's colour over the body, as it should come out on screen. */
juce::Colour expectedIcon (const StateCase& s, juce::uint32 hoverColour)
{
    // Lays the icon colour over the body so that any transparency in it blends as on screen; the
    // hover icon colour applies whenever the pointer is over, pressed or not.
    return juce::Colour (s.body).overlaidWith (juce::Colour (s.hovered ? hoverColour : ModernVectorButton::restIconColour));
}

class VectorButtonStates : public ::testing::TestWithParam<StateCase>
{};

TEST_P (VectorButtonStates, BodyShadowAndIconColours)
{
    const auto& s = GetParam();
    const auto body = juce::Colour (s.body);
    const int lift = s.down ? 1 : 0; // the icon moves one pixel down while pressed

    Painted<ModernSaveButton> save ("Save Preset");
    const auto saveImage = save.paintAs (s.hovered, s.down);
    EXPECT_TRUE (near (saveImage.getPixelAt (5, 22), body, 0)) << describe (saveImage.getPixelAt (5, 22));
    EXPECT_TRUE (near (saveImage.getPixelAt (15, 22 + lift), expectedIcon (s, ModernSaveButton::hoverIconColour))) << "horizontal bar";
    EXPECT_TRUE (near (saveImage.getPixelAt (22, 15 + lift), expectedIcon (s, ModernSaveButton::hoverIconColour))) << "vertical bar";

    // The shadow shows only below the rounded bottom corners, and only when not pressed.
    const auto corner = saveImage.getPixelAt (3, 44);
    // Pixel (3, 44) is in the bottom row under a rounded corner: pressed it must be fully
    // transparent, at rest a shadow with some alpha and no red.
    if (s.down)
    {
        EXPECT_EQ (corner.getAlpha(), 0) << describe (corner);
    }
    else
    {
        EXPECT_TRUE (corner.getAlpha() > 0 && corner.getRed() == 0) << describe (corner);
    }

    Painted<ModernDeleteButton> remove ("Delete Preset");
    const auto deleteImage = remove.paintAs (s.hovered, s.down);
    EXPECT_TRUE (near (deleteImage.getPixelAt (22, 22 + lift), expectedIcon (s, ModernDeleteButton::hoverIconColour)));
    // The delete icon is one horizontal bar, so the spot where the save icon's vertical bar would
    // be stays body colour.
    EXPECT_TRUE (near (deleteImage.getPixelAt (22, 15), body, 0)) << "no vertical bar";
    EXPECT_TRUE (near (deleteImage.getPixelAt (22, s.down ? 23 : 22), expectedIcon (s, ModernDeleteButton::hoverIconColour)));
    // At rest the bar covers y 22 but not 25; pressed it covers 23 but not 20, so each probe lies
    // just outside the bar in its own state.
    EXPECT_TRUE (near (deleteImage.getPixelAt (22, s.down ? 20 : 25), body, 0)) << "bar moved with the press";

    for (const bool next : { false, true })
    {
        Painted<ModernNavButton> nav (next ? "Next Preset" : "Previous Preset", next);
        const auto navImage = nav.paintAs (s.hovered, s.down);
        // Next points right and Previous left: on the middle row the icon must cover x 27 or 17
        // and leave the mirrored x clear.
        const int tipX = next ? 27 : 17, openX = next ? 17 : 27;
        EXPECT_TRUE (near (navImage.getPixelAt (tipX, 22 + lift), expectedIcon (s, ModernNavButton::hoverIconColour)))
            << (next ? "next " : "previous ") << describe (navImage.getPixelAt (tipX, 22 + lift));
        EXPECT_TRUE (near (navImage.getPixelAt (openX, 22 + lift), body, 0)) << (next ? "next" : "previous");
    }
}

INSTANTIATE_TEST_SUITE_P (Table, VectorButtonStates, ::testing::ValuesIn (states),
                          uitest::NameOfCase());

/** Records the area handed to drawIcon. */
struct AreaProbe : ModernVectorButton
{
    AreaProbe() : ModernVectorButton ("Probe") {}

    // Paints nothing; it only records the rectangle and press flag the base class computed and
    // passed in.
    void drawIcon (juce::Graphics&, juce::Rectangle<float> a, bool down) override
    {
        area = a;
        wasDown = down;
    }

    juce::Rectangle<float> area;
    bool wasDown = false;
};

TEST (VectorButtonIconArea, InsetComesFromTheWidthAndNeverGoesNegative)
{
    // The inset is a quarter of the width on every side and the leftover height is clamped: 60 x
    // 40 gives inset 15, width 60 - 30 = 30, height 40 - 30 = 10, and 80 x 30 gives 30 - 40 = -10,
    // kept at 0. Pressed shifts the area one pixel down.
    struct
    {
        int w, h;
        bool down;
        juce::Rectangle<float> area;
    } cases[] = {
        { 45, 45, false, { 11.25f, 11.25f, 22.5f, 22.5f } },
        { 45, 45, true, { 11.25f, 12.25f, 22.5f, 22.5f } },
        { 60, 40, false, { 15.0f, 15.0f, 30.0f, 10.0f } },
        { 80, 30, false, { 20.0f, 20.0f, 40.0f, 0.0f } },
    };

    for (const auto& c : cases)
    {
        AreaProbe probe;
        probe.setSize (c.w, c.h);
        probe.setState (c.down ? juce::Button::buttonDown : juce::Button::buttonNormal);
        // The snapshot is taken only because painting is what calls drawIcon.
        probe.createComponentSnapshot (probe.getLocalBounds());
        EXPECT_EQ (probe.area, c.area) << c.w << " x " << c.h << (c.down ? " down" : "");
        EXPECT_EQ (probe.wasDown, c.down);
    }
}

TEST (VectorButtonIconArea, NameAndPointingHandCursor)
{
    ModernSaveButton save ("Save Preset");
    ModernNavButton next ("Next Preset", true);
    EXPECT_EQ (save.getName(), "Save Preset");
    EXPECT_EQ (next.getName(), "Next Preset");
    EXPECT_TRUE (save.getMouseCursor() == juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
}

TEST (VectorButtonPointer, HoverComesFromThePointerNotTheHighlightFlag)
{
    // Nothing hovers a button that is not on screen: it draws at rest even while
    // the framework would call it highlighted.
    struct Probe : ModernSaveButton
    {
        using ModernSaveButton::ModernSaveButton;
        bool pointerOver() const { return isPointerOver(); }
    } button ("Save Preset");
    button.setSize (45, 45);
    // buttonOver is the framework's highlighted state; the drawing must still go by isPointerOver,
    // which is false for a button off screen.
    button.setState (juce::Button::buttonOver);

    EXPECT_FALSE (button.pointerOver());
    const auto image = button.createComponentSnapshot (button.getLocalBounds());
    EXPECT_TRUE (near (image.getPixelAt (5, 22), juce::Colour (ModernVectorButton::restBodyColour), 0));
}
} // namespace
} // namespace vectorButtonTests
