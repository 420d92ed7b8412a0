/*
 * Builds and lays out the dialog panel from a DialogConfig, and turns button clicks and
 * Return/Escape into a confirmed or cancelled answer. Each optional part (icon, message, hint,
 * text field, second button) is created only when the config asks for it. resized() and the button
 * row rely on that, since they test visibility. The panel's height is fixed at construction from
 * the same config, and grows only for messages longer than four wrapped lines. Confirming ends the
 * modal loop of the enclosing CustomDialogWindow, and the caller then reads isConfirmed() and
 * getResultText().
 */
#include "ModernStyledDialog.h"

#include <set>

namespace
{
constexpr int panelWidth = 380;
constexpr int titleBarHeight = 50;
constexpr int contentInset = 40;
constexpr int iconSize = 60;
constexpr int buttonRowHeight = 40;
constexpr int buttonGap = 15;
constexpr int focusDelayMs = 50;

constexpr auto centred = juce::Justification::centred;

constexpr float messageFontHeight = 16.0f;
// resized() always gives the message four lines of room, plus whatever extraMessageHeight adds.
constexpr int messageLines = 4; // the room every message gets

/** Lines the message takes when wrapped at the message label's text width. */
int wrappedLineCount (const juce::String& message)
{
    const juce::BorderSize<int> labelBorder { 1, 5, 1, 5 }; // juce::Label's default
    // Text width is 380 - 2×40 - 10 = 290 px, the same width the label wraps at.
    const auto width = panelWidth - 2 * contentInset - labelBorder.getLeftAndRight();

    juce::GlyphArrangement glyphs;
    glyphs.addJustifiedText (juce::Font (messageFontHeight), message, 0.0f, 0.0f, (float) width, centred);

    // Lines are counted as the distinct rounded glyph baselines after justified layout. Empty text
    // has no glyphs and gives 0.
    std::set<int> baselines;
    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
        baselines.insert (juce::roundToInt (glyphs.getGlyph (i).getBaselineY()));
    return (int) baselines.size();
}

/** Room beyond messageLines lines for a message that needs more (one that
    names folders, say), so that it is shown whole instead of cut short. */
int extraMessageHeight (const juce::String& message)
{
    const auto lines = message.isEmpty() ? 0 : wrappedLineCount (message);
    // Six wrapped lines give (6 - 4) × 16 = 32 extra pixels. Four or fewer give 0.
    return juce::jmax (0, lines - messageLines) * juce::roundToInt (messageFontHeight);
}

bool isUnmodified (const juce::KeyPress& key, int keyCode)
{
    // Any modifier (Shift, Ctrl, Alt, Cmd) makes the key not match, so a modified Return or Escape
    // is left to other handlers.
    return key.getKeyCode() == keyCode && ! key.getModifiers().isAnyModifierKeyDown();
}
} // namespace

ModernStyledDialog::ModernStyledDialog (const DialogConfig& dialogConfig)
    : config (dialogConfig)
{
    titleLabel.setText (config.title, juce::dontSendNotification);
    titleLabel.setFont (juce::Font (20.0f));
    titleLabel.setColour (juce::Label::textColourId, juce::Colour (0xFFF0F0F0));
    titleLabel.setJustificationType (centred);
    addAndMakeVisible (titleLabel);

    // The look-and-feel objects are owned by the panel, and the destructor detaches them from the
    // buttons.
    closeLookAndFeel = std::make_unique<CloseButtonLookAndFeel>();
    closeButton.setLookAndFeel (closeLookAndFeel.get());
    closeButton.addListener (this);
    addAndMakeVisible (closeButton);

    // An icon is made only for a non-zero type with showIcon set. Type 0 leaves icon null, which
    // resized() checks.
    if (config.showIcon && config.dialogType != 0)
    {
        icon = std::make_unique<DialogIconComponent> (config.dialogType);
        addAndMakeVisible (*icon);
    }

    if (config.message.isNotEmpty())
    {
        messageLabel.setText (config.message, juce::dontSendNotification);
        messageLabel.setFont (juce::Font (messageFontHeight));
        messageLabel.setColour (juce::Label::textColourId, juce::Colour (0xFFB0B0B0));
        messageLabel.setJustificationType (centred);
        addAndMakeVisible (messageLabel);
    }

    if (config.hasTextInput)
    {
        if (config.hintText.isNotEmpty())
        {
            hintLabel.setText (config.hintText, juce::dontSendNotification);
            hintLabel.setFont (juce::Font (16.0f));
            hintLabel.setColour (juce::Label::textColourId, juce::Colour (0xFF808080));
            addAndMakeVisible (hintLabel);
        }

        textInput.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xFF0A0A0A));
        textInput.setColour (juce::TextEditor::textColourId, juce::Colour (0xFFE0E0E0));
        textInput.setColour (juce::TextEditor::outlineColourId, juce::Colour (0xFF2A2A2A));
        textInput.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0xFF404040));
        textInput.setColour (juce::TextEditor::highlightColourId, juce::Colour (0xFF404040));
        textInput.setColour (juce::TextEditor::highlightedTextColourId, juce::Colours::white);
        // Later text the field receives uses this font.
        textInput.setFont (juce::Font (15.0f)); // before the text: the font applies to text added later
        textInput.setText (config.initialText, false);
        textInput.setTextToShowWhenEmpty (config.placeholderText, juce::Colour (0xFF505050));
        // Return and Escape go on to keyPressed below instead of stopping in the field.
        textInput.setEscapeAndReturnKeysConsumed (false);
        addAndMakeVisible (textInput);
    }

    primaryButton.setButtonText (config.primaryButtonText);
    setupButtonLookAndFeel (primaryButton, true);
    primaryButton.addListener (this);
    addAndMakeVisible (primaryButton);

    // An empty secondary text leaves the button hidden. Escape then falls back to the close
    // button, and the primary button takes the whole row.
    if (config.secondaryButtonText.isNotEmpty())
    {
        secondaryButton.setButtonText (config.secondaryButtonText);
        setupButtonLookAndFeel (secondaryButton, false);
        secondaryButton.addListener (this);
        addAndMakeVisible (secondaryButton);
    }

    // Example: icon, message and text field give 230 + 30 + 60 = 320 px, plus 32 px for a six-line
    // message.
    setSize (panelWidth, (config.showIcon ? 230 : 200)
                             + (config.message.isNotEmpty() ? 30 : 0)
                             + (config.hasTextInput ? 60 : 0)
                             + extraMessageHeight (config.message));
    // The panel takes keyboard focus so that keyPressed can see Return and Escape when no field
    // has focus.
    setWantsKeyboardFocus (true);
    setVisible (true);
    setOpaque (true);
}

ModernStyledDialog::~ModernStyledDialog()
{
    // Member order destroys the look-and-feel objects before the buttons, so each button is
    // detached from its look and its listener first. Doing it for a secondary button that was
    // never set up is harmless.
    for (auto* button : { &primaryButton, &secondaryButton, &closeButton })
    {
        button->setLookAndFeel (nullptr);
        button->removeListener (this);
    }
}

void ModernStyledDialog::setupButtonLookAndFeel (juce::TextButton& button, bool isPrimary)
{
    // Each button gets its own ModernButtonLookAndFeel, kept in the matching slot. A second call
    // for the same slot replaces the first.
    auto& slot = isPrimary ? primaryLookAndFeel : secondaryLookAndFeel;
    auto look = std::make_unique<ModernButtonLookAndFeel>();
    button.setLookAndFeel (look.get());
    slot = std::move (look);
}

void ModernStyledDialog::resized()
{
    const auto w = getWidth();
    auto area = getLocalBounds();

    auto titleBar = area.removeFromTop (titleBarHeight);
    titleLabel.setBounds (15, 10, w - 30, 30);
    // The close button takes the right-hand 50×50 square of the title bar, inset by 10 px to
    // 30×30.
    closeButton.setBounds (titleBar.removeFromRight (titleBarHeight).reduced (10));

    area.removeFromTop (20);
    // Content below the title bar starts 20 px lower and is inset 40 px on each side, leaving 300
    // px of width.
    area = area.withTrimmedLeft (contentInset).withTrimmedRight (contentInset);

    if (icon != nullptr)
    {
        const auto strip = area.removeFromTop (10);
        icon->setBounds (juce::Rectangle<int> (iconSize, iconSize).withCentre (strip.getCentre()));
        area.removeFromTop (10);
    }

    // Parts are tested by visibility, which the constructor set only for the parts it configured.
    if (messageLabel.isVisible())
    {
        // At 16 px the message gets 4 × 16 + 10 = 74 px, plus any extra for long messages.
        const auto height = juce::roundToInt ((float) messageLines * messageLabel.getFont().getHeight() + 10.0f)
                            + extraMessageHeight (config.message);
        messageLabel.setBounds (area.removeFromTop (height));
        area.removeFromTop (15);
    }

    if (textInput.isVisible())
    {
        if (hintLabel.isVisible())
        {
            hintLabel.setBounds (area.removeFromTop (38));
            area.removeFromTop (5);
        }

        textInput.setBounds (area.removeFromTop (35));
    }

    // The button row is placed from the bottom, not after the content: a 320 px panel puts it at y
    // = 232, ending 48 px above the bottom edge. Below 103 px of height it sits at y = 15.
    const auto rowTop = getHeight() >= 103 ? getHeight() - 88 : 15;
    auto row = juce::Rectangle<int> (contentInset, rowTop, w - 2 * contentInset, buttonRowHeight);

    if (secondaryButton.isVisible())
    {
        // With 300 px of row, the secondary button gets (300 - 15) / 2 = 142 px, then a 15 px gap,
        // and the primary button takes the remaining 143 px.
        secondaryButton.setBounds (row.removeFromLeft ((row.getWidth() - buttonGap) / 2));
        row.removeFromLeft (buttonGap);
    }

    primaryButton.setBounds (row);
}

void ModernStyledDialog::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();

    g.fillAll (juce::Colour (0xFF1C1C1C));
    g.setColour (juce::Colour (0xFF383838));
    g.fillRect (0.0f, 0.0f, w, 45.0f);
    g.setColour (juce::Colour (0xFF1A1A1A));
    g.drawLine (0.0f, 45.0f, w, 45.0f, 3.0f);
    g.setColour (juce::Colour (0xFF0E0E0E));
    g.drawRoundedRectangle (getLocalBounds().toFloat(), 3.0f, 1.0f);
}

void ModernStyledDialog::mouseDown (const juce::MouseEvent& e)
{
    // A drag starts only in the top 50 px and left of the close-button square, so pressing the
    // cross does not move the window.
    dragStarted = e.y < titleBarHeight && e.x < getWidth() - titleBarHeight;

    if (dragStarted)
        if (auto* window = getTopLevelComponent())
            dragger.startDraggingComponent (window, e);
}

void ModernStyledDialog::mouseDrag (const juce::MouseEvent& e)
{
    // Only a drag that started in the title bar moves the window.
    if (dragStarted)
        if (auto* window = getTopLevelComponent())
            dragger.dragComponent (window, e, nullptr);
}

bool ModernStyledDialog::keyPressed (const juce::KeyPress& key)
{
    // Return confirms through the primary button's click, so it goes down the same path as a mouse
    // click in buttonClicked.
    if (isUnmodified (key, juce::KeyPress::returnKey))
    {
        primaryButton.triggerClick();
        return true;
    }

    // Escape cancels through the second button if there is one, and otherwise through the close
    // cross. Both set confirmed to false.
    if (isUnmodified (key, juce::KeyPress::escapeKey))
    {
        (secondaryButton.isVisible() ? secondaryButton : closeButton).triggerClick();
        return true;
    }

    // Other keys return false, so they go on to the next key listener.
    return false;
}

void ModernStyledDialog::buttonClicked (juce::Button* button)
{
    if (button == &primaryButton)
    {
        // The text is taken only on confirmation, so a cancelled dialog keeps resultText empty.
        confirmed = true;

        if (config.hasTextInput)
            resultText = textInput.getText();
    }
    else if (button == &secondaryButton || button == &closeButton)
    {
        confirmed = false;
    }
    else
    {
        // Clicks from any other button neither change the answer nor close the dialog.
        return;
    }

    // Ends the modal loop of the enclosing CustomDialogWindow. Without such a window (a panel
    // shown on its own) nothing closes.
    if (auto* window = findParentComponentOfClass<CustomDialogWindow>())
        window->exitModalState (0);
}

void ModernStyledDialog::parentHierarchyChanged()
{
    // This runs on every hierarchy change, so it is ignored until the panel is really on screen.
    if (! isShowing())
        return;

    grabKeyboardFocus();

    // The field gets focus after a short delay, not at once.
    if (config.hasTextInput)
        focusTextInputSoon();
}

void ModernStyledDialog::focusTextInputSoon()
{
    // The panel may be closed and deleted before the delay runs out. A field that
    // already has the focus may hold what the user began typing: leave it alone.
    juce::Timer::callAfterDelay (focusDelayMs, [safeThis = SafePointer<ModernStyledDialog> (this)]
                                 {
        // Returns when the panel is gone, when the field is not on screen, or when the field
        // already has focus.
        if (safeThis == nullptr || ! safeThis->textInput.isShowing() || safeThis->textInput.hasKeyboardFocus (false))
            return;

        safeThis->textInput.grabKeyboardFocus();
        safeThis->textInput.selectAll(); });
}

//==============================================================================
ModernStyledDialog::ModernButtonLookAndFeel::~ModernButtonLookAndFeel() = default;

void ModernStyledDialog::ModernButtonLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                                                        const juce::Colour&,
                                                                        bool shouldDrawButtonAsHighlighted,
                                                                        bool shouldDrawButtonAsDown)
{
    constexpr float cornerRadius = 10.0f;
    const auto r = button.getLocalBounds().toFloat().reduced (0.5f);

    // Only the pressed and hovered states are filled. The normal state is just the outline, so the
    // dark panel shows through.
    if (shouldDrawButtonAsDown)
    {
        g.setColour (juce::Colour (0xFFE0E0E0));
        g.fillRoundedRectangle (r, cornerRadius);
    }
    else if (shouldDrawButtonAsHighlighted)
    {
        g.setColour (juce::Colour (0xFFF0F0F0));
        g.fillRoundedRectangle (r, cornerRadius);
    }

    g.setColour (juce::Colour (0xFFB0B0B0));
    g.drawRoundedRectangle (r, cornerRadius, 2.0f);
}

void ModernStyledDialog::ModernButtonLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button,
                                                                  bool shouldDrawButtonAsHighlighted,
                                                                  bool shouldDrawButtonAsDown)
{
    const juce::Font font (14.0f);
    g.setFont (font);
    // The text turns dark when the light fill is drawn and stays light grey over the bare panel.
    g.setColour (juce::Colour (shouldDrawButtonAsHighlighted || shouldDrawButtonAsDown ? 0xFF0A0A0A : 0xFFB0B0B0));

    // For a 142×40 button: yIndent = min(4, 12) = 4, cornerSize = 20, fontHeight = round(8.4) = 8,
    // both side indents = min(8, 12) = 8, so the text gets 126 px.
    const auto yIndent = juce::jmin (4, button.proportionOfHeight (0.3f));
    const auto cornerSize = juce::jmin (button.getHeight(), button.getWidth()) / 2;
    const auto fontHeight = juce::roundToInt (font.getHeight() * 0.6f);
    const auto leftIndent = juce::jmin (fontHeight, 2 + cornerSize / (button.isConnectedOnLeft() ? 4 : 2));
    const auto rightIndent = juce::jmin (fontHeight, 2 + cornerSize / (button.isConnectedOnRight() ? 4 : 2));
    const auto textWidth = button.getWidth() - leftIndent - rightIndent;

    // Text is drawn only when there is width left, on at most two lines.
    if (textWidth > 0)
        g.drawFittedText (button.getButtonText(), leftIndent, yIndent, textWidth,
                          button.getHeight() - yIndent * 2, centred, 2);
}

ModernStyledDialog::CloseButtonLookAndFeel::~CloseButtonLookAndFeel() = default;

// Draws nothing, so the close button has no body and only its cross shows.
void ModernStyledDialog::CloseButtonLookAndFeel::drawButtonBackground (juce::Graphics&, juce::Button&,
                                                                       const juce::Colour&, bool, bool)
{
}

void ModernStyledDialog::CloseButtonLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button,
                                                                 bool shouldDrawButtonAsHighlighted, bool)
{
    g.setColour (juce::Colour (shouldDrawButtonAsHighlighted ? 0xFF999999 : 0xFF666666));

    const auto cx = (float) button.getWidth() / 2.0f;
    const auto cy = (float) button.getHeight() / 2.0f;
    // Size of the cross, 0.15 of the button's smaller side: 4.5 for the 30×30 close button.
    const auto a = (float) juce::jmin (button.getWidth(), button.getHeight()) * 0.5f * 0.6f * 0.5f;

    g.strokePath (makeDiagonalCross ({ cx, cy }, a), juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded));
}
