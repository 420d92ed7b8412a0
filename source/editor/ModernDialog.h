#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** What a styled dialog shows. */
struct DialogConfig
{
    juce::String title { "Dialog" };
    juce::String message; // no message line when empty
    juce::String primaryButtonText { "OK" };
    juce::String secondaryButtonText { "Cancel" }; // no second button when empty
    bool hasTextInput = false;
    juce::String placeholderText;
    juce::String initialText;
    juce::String hintText; // shown only with a text field
    int dialogType = 0;    // icon: 0 none, 1 save, 2 delete, 3/4 warning, 5 info
    bool showIcon = true;  // reserves the icon's room
};

/** The user's answer. */
struct DialogResult
{
    bool confirmed = false; // true only when the primary button ended the dialog
    juce::String text;      // the text field's content when confirmed with one
};

/** Shows a modal dialog over `parent` (which is dimmed meanwhile) and waits for the answer.
    A null parent, or a parent deleted while the dialog is open, answers "not confirmed".
    Message thread only. */
DialogResult showModernStyledDialog (juce::Component* parent, DialogConfig config);

/** Replaces the modal dialog for code under test: while a runner is installed,
    showModernStyledDialog hands it the parent and config and returns its answer
    instead of showing anything (a null parent still answers "not confirmed"). */
using DialogRunner = std::function<DialogResult (juce::Component* parent, const DialogConfig& config)>;

/** Installs a runner for its lifetime and restores the previous one afterwards. */
class ScopedDialogRunner
{
public:
    explicit ScopedDialogRunner (DialogRunner runner);
    ~ScopedDialogRunner();

private:
    DialogRunner previous;

    JUCE_DECLARE_NON_COPYABLE (ScopedDialogRunner)
};

//==============================================================================
/** The dimming layer laid over the dialog's parent. */
class DimmedOverlay : public juce::Component
{
public:
    DimmedOverlay();
    ~DimmedOverlay() override;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    std::function<void()> onClick;
    float alpha = 0.6f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DimmedOverlay)
};

/** The temporary desktop window that holds the dialog panel and runs the modal loop. */
class CustomDialogWindow : public juce::Component
{
public:
    CustomDialogWindow();
    ~CustomDialogWindow() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

    std::unique_ptr<juce::Component> content;

private:
    juce::ComponentDragger dragger;
    bool dragStarted = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomDialogWindow)
};
