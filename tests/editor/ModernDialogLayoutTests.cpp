/*
 * Headless tests of ModernStyledDialog, built straight from a DialogConfig with no modal loop. A
 * parameterised table fixes the panel's size and each child's rectangle for different mixes of
 * icon, message, hint, text field and buttons. Further tests cover dragging inside a
 * CustomDialogWindow, the keys that click buttons, the confirmed result and its field text, and
 * the pixel colours of the panel, the icon component and the two button looks.
 */
#include "DialogTestSupport.h"

// The dialog panel on its own, headless: sizes, layout, drawing and keys.

namespace modernDialogLayoutTests
{
namespace
{
using Rect = juce::Rectangle<int>;

// One row of the layout table. An expected rectangle is empty when that part must be missing from
// the panel, not a child of it, or hidden, matching what boundsIfChild returns in those cases.
struct LayoutCase
{
    const char* name;
    bool showIcon;
    int dialogType;
    const char* message;
    bool hasTextInput;
    const char* hint;
    const char* secondary;
    // With showIcon and nothing else the rows expect 230, and 200 without icon, message or field.
    // An icon with a message, or a hint with a field, gives 260. Icon room with both a message and
    // a field gives 320.
    int height;
    // The icon is 60 x 60 at x 160, y 45. The message is 74 tall, at y 90 under an icon and at y
    // 70 otherwise. The field sits 15 below the message (90 + 74 + 15 = 179). Two buttons are 142
    // and 143 wide with a 15 gap, and a lone button spans the whole 300-wide column.
    Rect iconArea, messageArea, hintArea, fieldArea, secondaryArea, primaryArea;
};

// Lets gtest print a failing case by its name.
void PrintTo (const LayoutCase& c, std::ostream* os) { uitest::printCaseName (c, os); }

// For W = 380 the column is x 40..340; the button row's top is H - 88.
const LayoutCase layoutCases[] = {
    { "Defaults", true, 0, "", false, "", "Cancel", 230, {}, {}, {}, {}, { 40, 142, 142, 40 }, { 197, 142, 143, 40 } },
    { "Save", false, 1, "", true, "NAME: (Location : User Folder / Category)", "CANCEL", 260, {}, {}, { 40, 70, 300, 38 }, { 40, 113, 300, 35 }, { 40, 172, 142, 40 }, { 197, 172, 143, 40 } },
    { "Delete", true, 2, "Are you sure?", false, "", "CANCEL", 260, { 160, 45, 60, 60 }, { 40, 90, 300, 74 }, {}, {}, { 40, 172, 142, 40 }, { 197, 172, 143, 40 } },
    { "About", true, 5, "Sorvane", false, "", "OK", 260, { 160, 45, 60, 60 }, { 40, 90, 300, 74 }, {}, {}, { 40, 172, 142, 40 }, { 197, 172, 143, 40 } },
    { "IconMessageAndField", true, 4, "Rename?", true, "", "Cancel", 320, { 160, 45, 60, 60 }, { 40, 90, 300, 74 }, {}, { 40, 179, 300, 35 }, { 40, 232, 142, 40 }, { 197, 232, 143, 40 } },
    { "OneButtonSpansTheRow", true, 3, "Done.", false, "", "", 260, { 160, 45, 60, 60 }, { 40, 90, 300, 74 }, {}, {}, {}, { 40, 172, 300, 40 } },
    { "TypeZeroKeepsTheIconRoomEmpty", true, 0, "Hello", true, "", "Cancel", 320, {}, { 40, 70, 300, 74 }, {}, { 40, 159, 300, 35 }, { 40, 232, 142, 40 }, { 197, 232, 143, 40 } },
    { "NoIconRoom", false, 5, "", false, "", "Cancel", 200, {}, {}, {}, {}, { 40, 112, 142, 40 }, { 197, 112, 143, 40 } },
};

// Copies only the fields the table varies; every other setting keeps its DialogConfig default.
DialogConfig configFor (const LayoutCase& c)
{
    DialogConfig config;
    config.showIcon = c.showIcon;
    config.dialogType = c.dialogType;
    config.message = c.message;
    config.hasTextInput = c.hasTextInput;
    config.hintText = c.hint;
    config.secondaryButtonText = c.secondary;
    return config;
}

Rect boundsIfChild (const juce::Component& parent, const juce::Component* child)
{
    return child != nullptr && child->getParentComponent() == &parent && child->isVisible() ? child->getBounds() : Rect();
}

class ModernDialogLayout : public ::testing::TestWithParam<LayoutCase>
{};

TEST_P (ModernDialogLayout, SizeAndChildRectangles)
{
    const auto& c = GetParam();
    const auto config = configFor (c);
    ModernStyledDialog panel (config);

    // Whatever the content, the width stays 380 and the title label and close square keep fixed
    // places along the top.
    EXPECT_EQ (panel.getWidth(), 380);
    EXPECT_EQ (panel.getHeight(), c.height);
    EXPECT_EQ (panel.getTitleLabel().getBounds(), Rect (15, 10, 350, 30));
    EXPECT_EQ (panel.getCloseButton().getBounds(), Rect (340, 10, 30, 30));
    EXPECT_EQ (boundsIfChild (panel, panel.getIcon()), c.iconArea);
    EXPECT_EQ (boundsIfChild (panel, &panel.getMessageLabel()), c.messageArea);
    EXPECT_EQ (boundsIfChild (panel, &panel.getHintLabel()), c.hintArea);
    EXPECT_EQ (boundsIfChild (panel, &panel.getTextInput()), c.fieldArea);
    EXPECT_EQ (boundsIfChild (panel, &panel.getSecondaryButton()), c.secondaryArea);
    EXPECT_EQ (boundsIfChild (panel, &panel.getPrimaryButton()), c.primaryArea);
    EXPECT_TRUE (panel.getWantsKeyboardFocus());
    EXPECT_TRUE (panel.isOpaque());
}

INSTANTIATE_TEST_SUITE_P (Table, ModernDialogLayout, ::testing::ValuesIn (layoutCases),
                          uitest::NameOfCase());

TEST (ModernDialogLayout, ButtonRowMovesUpOnVeryShortPanels)
{
    const DialogConfig config;
    ModernStyledDialog panel (config);

    // The button row's top is normally 88 above the bottom: 15 at height 103 and 16 at 104. At 102
    // that would be 14, but the row stays at 15, so in these checks it does not rise above y 15.
    panel.setSize (380, 103);
    EXPECT_EQ (panel.getPrimaryButton().getY(), 15);
    panel.setSize (380, 102);
    EXPECT_EQ (panel.getPrimaryButton().getY(), 15);
    panel.setSize (380, 104);
    EXPECT_EQ (panel.getPrimaryButton().getY(), 16);
}

TEST (ModernDialogLayout, LabelsAndFieldCarryTheConfig)
{
    DialogConfig config;
    config.title = "Save Preset";
    config.message = "Message";
    config.hasTextInput = true;
    config.initialText = "Start";
    config.placeholderText = "Type here";
    config.hintText = "NAME:";
    config.primaryButtonText = "SAVE";
    config.secondaryButtonText = "CANCEL";
    ModernStyledDialog panel (config);

    EXPECT_EQ (panel.getTitleLabel().getText(), "Save Preset");
    EXPECT_EQ (panel.getMessageLabel().getText(), "Message");
    EXPECT_EQ (panel.getHintLabel().getText(), "NAME:");
    EXPECT_EQ (panel.getTextInput().getText(), "Start");
    EXPECT_EQ (panel.getTextInput().getTextToShowWhenEmpty(), "Type here");
    EXPECT_EQ (panel.getPrimaryButton().getButtonText(), "SAVE");
    EXPECT_EQ (panel.getSecondaryButton().getButtonText(), "CANCEL");
    EXPECT_EQ (panel.getTitleLabel().findColour (juce::Label::textColourId), juce::Colour (0xFFF0F0F0));
    EXPECT_EQ (panel.getMessageLabel().findColour (juce::Label::textColourId), juce::Colour (0xFFB0B0B0));
    EXPECT_EQ (panel.getHintLabel().findColour (juce::Label::textColourId), juce::Colour (0xFF808080));
}

TEST (ModernDialogLayout, HintNeedsTheTextField)
{
    DialogConfig config;
    config.hintText = "NAME:";
    ModernStyledDialog panel (config);

    // A hint alone is not enough: without hasTextInput, the hint, the field and the empty message
    // label are all left out of the panel.
    EXPECT_FALSE (panel.isParentOf (&panel.getHintLabel()));
    EXPECT_FALSE (panel.isParentOf (&panel.getTextInput()));
    EXPECT_FALSE (panel.isParentOf (&panel.getMessageLabel()));
}

TEST (ModernDialogLayout, OnlyATitleBarPressLeftOfTheCloseSquareDragsTheWindow)
{
    struct
    {
        const char* where;
        juce::Point<float> from;
        bool moves;
    } presses[] = {
        { "title bar", { 5.0f, 5.0f }, true },
        { "title bar under the title", { 200.0f, 45.0f }, true },
        { "close square margin", { 375.0f, 5.0f }, false },
        { "body", { 5.0f, 150.0f }, false },
    };

    // The window sits at 300, 200, and each press is followed by a drag of 30, 20. Only presses in
    // the title band move it to 330, 220, including one at y 45 below the title label. The press
    // at x 375, right of the close square that ends at 370, and the body press leave the window in
    // place.
    for (const auto& press : presses)
    {
        const DialogConfig config;
        CustomDialogWindow window;
        window.content = std::make_unique<ModernStyledDialog> (config);
        window.addAndMakeVisible (*window.content);
        window.setBounds (300, 200, 380, 230);
        auto& panel = *window.content;

        const auto source = juce::Desktop::getInstance().getMainMouseSource();
        const auto now = juce::Time::getCurrentTime();
        const auto event = [&] (juce::Point<float> at, bool dragged)
        {
            // Both the event component and the originator are the panel, and the mouse-down
            // position is the press point, so the drag event carries the 30, 20 offset from where
            // the press began.
            return juce::MouseEvent (source, at, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                                     juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                     juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                     juce::MouseInputSource::defaultTiltY, &panel, &panel, now, press.from, now, 1, dragged);
        };

        panel.mouseDown (event (press.from, false));
        panel.mouseDrag (event (press.from + juce::Point<float> (30.0f, 20.0f), true));

        const auto expected = press.moves ? juce::Point<int> (330, 220) : juce::Point<int> (300, 200);
        EXPECT_EQ (window.getPosition(), expected) << press.where;
    }
}

//==============================================================================
struct KeyCase
{
    const char* name;
    int keyCode;
    int modifiers;
    bool withSecondButton;
    // Whether keyPressed reports the key as handled. Plain Return and Escape are handled; any
    // Shift, Alt or Command modifier, or another key, is not.
    bool used;
    const char* clicked; // "", "primary", "secondary" or "close"
};

void PrintTo (const KeyCase& c, std::ostream* os) { uitest::printCaseName (c, os); }

const KeyCase keyCases[] = {
    { "Return", juce::KeyPress::returnKey, 0, true, true, "primary" },
    { "EscapeWithSecondButton", juce::KeyPress::escapeKey, 0, true, true, "secondary" },
    { "EscapeWithoutSecondButton", juce::KeyPress::escapeKey, 0, false, true, "close" },
    { "ShiftReturn", juce::KeyPress::returnKey, juce::ModifierKeys::shiftModifier, true, false, "" },
    { "AltReturn", juce::KeyPress::returnKey, juce::ModifierKeys::altModifier, true, false, "" },
    { "CommandEscape", juce::KeyPress::escapeKey, juce::ModifierKeys::commandModifier, true, false, "" },
    { "OtherKey", 'a', 0, true, false, "" },
};

class ModernDialogKeys : public ::testing::TestWithParam<KeyCase>
{};

TEST_P (ModernDialogKeys, KeyClicksTheRightButton)
{
    const auto& c = GetParam();
    DialogConfig config;
    // An empty secondary text is what sends Escape to the close square instead of the secondary
    // button.
    config.secondaryButtonText = c.withSecondButton ? "Cancel" : "";
    ModernStyledDialog panel (config);

    juce::String clicked;
    panel.getPrimaryButton().onClick = [&]
    { clicked = "primary"; };
    panel.getSecondaryButton().onClick = [&]
    { clicked = "secondary"; };
    panel.getCloseButton().onClick = [&]
    { clicked = "close"; };

    // Only the letter case gets a text character; Return and Escape get none.
    const juce::KeyPress key (c.keyCode, juce::ModifierKeys (c.modifiers), c.keyCode == 'a' ? 'a' : 0);
    EXPECT_EQ (panel.keyPressed (key), c.used);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50); // triggerClick is posted

    EXPECT_EQ (clicked, juce::String (c.clicked));
    // The panel counts as confirmed only when its primary button was the one clicked.
    EXPECT_EQ (panel.isConfirmed(), clicked == "primary");
}

INSTANTIATE_TEST_SUITE_P (Table, ModernDialogKeys, ::testing::ValuesIn (keyCases),
                          uitest::NameOfCase());

TEST (ModernDialogKeys, TextFieldPassesReturnAndEscapeOn)
{
    DialogConfig config;
    config.hasTextInput = true;
    ModernStyledDialog panel (config);
    auto& field = panel.getTextInput();

    // The field declines Return and Escape, leaving them to the panel's own key handling.
    EXPECT_FALSE (field.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_FALSE (field.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
}

TEST (ModernDialogKeys, ConfirmTakesTheFieldTextOnlyWithAField)
{
    DialogConfig withField;
    withField.hasTextInput = true;
    withField.initialText = "Kick Bus";
    ModernStyledDialog fieldPanel (withField);
    fieldPanel.getPrimaryButton().triggerClick();

    const DialogConfig plain;
    ModernStyledDialog plainPanel (plain);
    // This panel has no field shown, so text set on the field must not reach the result.
    plainPanel.getTextInput().setText ("ignored");
    plainPanel.getPrimaryButton().triggerClick();

    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

    EXPECT_TRUE (fieldPanel.isConfirmed());
    EXPECT_EQ (fieldPanel.getResultText(), "Kick Bus");
    EXPECT_TRUE (plainPanel.isConfirmed());
    EXPECT_TRUE (plainPanel.getResultText().isEmpty());
}

//==============================================================================
juce::Colour pixel (const juce::Image& image, int x, int y) { return image.getPixelAt (x, y); }

// Compares each of the four channels within the tolerance, allowing small rendering differences.
bool near (juce::Colour a, juce::Colour b, int tolerance = 2)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance && std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
}

TEST (ModernDialogDrawing, PanelColours)
{
    DialogConfig config;
    // The title is emptied so the probe in the title bar hits the bar's colour, not text.
    config.title = {};
    ModernStyledDialog panel (config);
    const auto image = panel.createComponentSnapshot (panel.getLocalBounds());

    EXPECT_TRUE (near (pixel (image, 5, 30), juce::Colour (0xFF383838)));   // title bar
    EXPECT_TRUE (near (pixel (image, 100, 45), juce::Colour (0xFF1A1A1A))); // divider
    EXPECT_TRUE (near (pixel (image, 5, 120), juce::Colour (0xFF1C1C1C)));  // body
}

struct IconCase
{
    int type;
    juce::Point<int> probe; // a pixel the shape covers, in the 60 x 60 icon
    juce::uint32 colour;
};

const IconCase iconCases[] = {
    { 1, { 30, 22 }, 0xFFCCCCCC }, // arrow shaft
    { 2, { 30, 30 }, 0xFFF0F0F0 }, // centre of the cross
    { 3, { 30, 28 }, 0xFFE0E0E0 }, // exclamation bar
    { 4, { 30, 28 }, 0xFFF0F0F0 },
    { 5, { 30, 33 }, 0xFFD0D0D0 }, // the "i" stem
};

TEST (ModernDialogDrawing, IconShapesInTheirColours)
{
    for (const auto& c : iconCases)
    {
        DialogIconComponent icon (c.type);
        icon.setSize (60, 60);
        const auto image = icon.createComponentSnapshot (icon.getLocalBounds());

        EXPECT_TRUE (near (pixel (image, c.probe.x, c.probe.y), juce::Colour (c.colour)))
            << "type " << c.type << ": " << pixel (image, c.probe.x, c.probe.y).toDisplayString (true);
        // The corner pixel lies outside every icon shape and must stay transparent for each type.
        EXPECT_EQ (pixel (image, 2, 2).getAlpha(), 0) << "type " << c.type;
    }
}

TEST (ModernDialogDrawing, UnknownTypeDrawsTheDiscAlone)
{
    DialogIconComponent icon (6);
    icon.setSize (60, 60);
    const auto image = icon.createComponentSnapshot (icon.getLocalBounds());

    // With zero tolerance, every pixel of the central 20 x 20 square must be exactly discColour,
    // so nothing is drawn over the disc.
    for (auto y = 20; y < 40; ++y)
        for (auto x = 20; x < 40; ++x)
            ASSERT_TRUE (near (pixel (image, x, y), juce::Colour (DialogIconComponent::discColour), 0)) << x << ", " << y;

    DialogConfig config;
    config.dialogType = 6;
    const ModernStyledDialog panel (config);
    // The panel still creates an icon for this type instead of leaving the icon area empty.
    ASSERT_NE (panel.getIcon(), nullptr);
}

TEST (ModernDialogDrawing, CloseCrossBrightensUnderThePointer)
{
    const DialogConfig config;
    ModernStyledDialog panel (config);
    ModernStyledDialog::CloseButtonLookAndFeel look;
    auto& close = panel.getCloseButton();

    for (const bool over : { false, true })
    {
        juce::Image image (juce::Image::ARGB, 30, 30, true);
        juce::Graphics g (image);
        // A red background colour is passed, yet the background pass leaves the corner untouched.
        look.drawButtonBackground (g, close, juce::Colours::red, over, false);
        EXPECT_EQ (pixel (image, 2, 2).getAlpha(), 0); // no body
        look.drawButtonText (g, close, over, false);
        // The cross centre is 0xFF666666 normally and brightens to 0xFF999999 under the pointer.
        EXPECT_TRUE (near (pixel (image, 15, 15), juce::Colour (over ? 0xFF999999 : 0xFF666666))) << over;
    }
}

TEST (ModernDialogDrawing, ButtonBodyFollowsItsState)
{
    const DialogConfig config;
    ModernStyledDialog panel (config);
    auto& button = panel.getPrimaryButton();
    ModernStyledDialog::ModernButtonLookAndFeel look;

    struct
    {
        bool over, down;
        juce::uint32 fill;
    } states[] = {
        { false, false, 0x00000000 },
        { true, false, 0xFFF0F0F0 },
        { false, true, 0xFFE0E0E0 },
        { true, true, 0xFFE0E0E0 }
    };

    // A pressed body fills with 0xFFE0E0E0 whether or not the pointer is over it. Hover alone
    // fills 0xFFF0F0F0, and idle leaves the body transparent.
    for (const auto& s : states)
    {
        juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
        juce::Graphics g (image);
        look.drawButtonBackground (g, button, {}, s.over, s.down);
        EXPECT_TRUE (near (pixel (image, 20, 5), juce::Colour (s.fill))) << s.over << s.down;
        // The top row is checked against the outline colour with a wide tolerance of 40, so only
        // its rough brightness is fixed.
        EXPECT_TRUE (near (pixel (image, 20, 0), juce::Colour (0xFFB0B0B0), 40)) << "outline";
    }
}
} // namespace
} // namespace modernDialogLayoutTests
