/*
 * Declares the dialog panel and the two look-and-feel classes that draw its buttons. The panel
 * holds the config by reference, keeps the answer in confirmed and resultText for the caller to
 * read after the modal loop, and owns each look-and-feel object it attaches to a button. The
 * accessors expose the child components, so code can inspect or drive them directly.
 */
#pragma once

#include "DialogIcon.h"
#include "ModernDialog.h"

/** The dialog panel: title bar with close cross, optional icon, message,
    hint and text field, and one or two buttons. */
class ModernStyledDialog : public juce::Component,
                           private juce::Button::Listener
{
public:
    /** The panel keeps a reference to `config`, which must outlive it. */
    explicit ModernStyledDialog (const DialogConfig& config);
    // Detaches its own look-and-feel objects and listener from every button before those objects
    // are destroyed.
    ~ModernStyledDialog() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void parentHierarchyChanged() override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

    // Creates a new look for the button and stores it in the primary or secondary slot, depending
    // on isPrimary.
    void setupButtonLookAndFeel (juce::TextButton& button, bool isPrimary);

    // clang-format off
    bool isConfirmed() const noexcept               { return confirmed; }
    // Empty unless the dialog was confirmed while it had a text field.
    const juce::String& getResultText() const noexcept { return resultText; }

    juce::Label& getTitleLabel() noexcept            { return titleLabel; }
    juce::Label& getMessageLabel() noexcept          { return messageLabel; }
    juce::Label& getHintLabel() noexcept             { return hintLabel; }
    juce::TextEditor& getTextInput() noexcept        { return textInput; }
    juce::TextButton& getPrimaryButton() noexcept    { return primaryButton; }
    juce::TextButton& getSecondaryButton() noexcept  { return secondaryButton; }
    juce::TextButton& getCloseButton() noexcept      { return closeButton; }
    // Null when the config asked for no icon or had type 0.
    DialogIconComponent* getIcon() const noexcept    { return icon.get(); }
    // clang-format on

    /** The look of the two dialog buttons. */
    class ModernButtonLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        ~ModernButtonLookAndFeel() override;
        void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                                   bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
        void drawButtonText (juce::Graphics&, juce::TextButton&,
                             bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    };

    /** The look of the close cross: no body, only the cross. */
    class CloseButtonLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        ~CloseButtonLookAndFeel() override;
        void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                                   bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
        void drawButtonText (juce::Graphics&, juce::TextButton&,
                             bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    };

private:
    // Primary click sets confirmed, secondary or close click clears it, and either one ends the
    // enclosing window's modal loop.
    void buttonClicked (juce::Button*) override;
    void focusTextInputSoon();

    // A reference, not a copy: the panel's constructor, layout and button handling all read the
    // caller's config.
    const DialogConfig& config;
    juce::Label titleLabel, messageLabel, hintLabel;
    juce::TextEditor textInput;
    juce::TextButton primaryButton, secondaryButton, closeButton;
    std::unique_ptr<DialogIconComponent> icon;
    bool confirmed = false;
    juce::String resultText;
    juce::ComponentDragger dragger;
    // Set on each mouse press and read by mouseDrag, so a press outside the title bar cannot begin
    // moving the window.
    bool dragStarted = false;
    std::unique_ptr<CloseButtonLookAndFeel> closeLookAndFeel;
    // Declared after the buttons, so these are destroyed first. That is why the destructor
    // detaches them.
    std::unique_ptr<ModernButtonLookAndFeel> primaryLookAndFeel, secondaryLookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModernStyledDialog)
};
