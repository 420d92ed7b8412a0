/*
 * Shows a modal styled dialog over a parent component and returns the user's answer. A dimming
 * overlay is put over the parent, and the dialog panel goes into its own temporary desktop window,
 * which blocks in a modal loop until a button ends it or the parent is deleted. A process-wide
 * runner that a scoped object can install replaces this whole path, so that calling code can be
 * tested without a window.
 */
#include "ModernDialog.h"

#include "ModernStyledDialog.h"

#include <utility>

namespace
{
// A function-local static holds the installed runner. It is empty until a ScopedDialogRunner sets
// it, and that empty state selects the real dialog.
DialogRunner& installedRunner()
{
    static DialogRunner runner;
    return runner;
}

/** Ends the modal loop when the dialog's parent is deleted while it runs. */
class ParentWatcher : private juce::ComponentListener
{
public:
    // The listener is attached in the constructor and detached in the destructor, unless the
    // parent's deletion has already detached it.
    ParentWatcher (juce::Component& parentToWatch, juce::Component& modalWindow)
        : parent (&parentToWatch), window (&modalWindow)
    {
        parent->addComponentListener (this);
    }

    ~ParentWatcher() override
    {
        if (parent != nullptr)
            parent->removeComponentListener (this);
    }

    bool parentWasDeleted() const noexcept { return deleted; }

private:
    void componentBeingDeleted (juce::Component& c) override
    {
        // The listener is removed before the parent pointer is cleared, so the destructor does not
        // touch the dying component. Ending the modal loop here makes runModalLoop return.
        c.removeComponentListener (this);
        parent = nullptr;
        deleted = true;

        if (window != nullptr)
            window->exitModalState (0);
    }

    // SafePointers become null when their component is deleted, so neither pointer can dangle.
    juce::Component::SafePointer<juce::Component> parent;
    juce::Component::SafePointer<juce::Component> window;
    bool deleted = false;
};

DialogResult runStyledDialog (juce::Component& parent, DialogConfig config)
{
    // The overlay covers the parent's current size and stays on top of its other children. It is
    // not resized afterwards.
    auto overlay = std::make_unique<DimmedOverlay>();
    overlay->setAlwaysOnTop (true);
    overlay->setBounds (0, 0, parent.getWidth(), parent.getHeight());
    overlay->setVisible (true);
    parent.addChildComponent (*overlay);

    auto panel = std::make_unique<ModernStyledDialog> (config);
    auto& dialog = *panel;

    auto window = std::make_unique<CustomDialogWindow>();
    window->setOpaque (false);
    panel->setVisible (true);
    window->addChildComponent (*panel);
    // The window takes ownership of the panel. `dialog` stays a plain reference to it, which is
    // valid until window.reset().
    window->content = std::move (panel);
    window->setSize (dialog.getWidth(), dialog.getHeight());

    // The window is centred on the parent's top-level window when that window is on the desktop,
    // and otherwise on the screen.
    if (auto* top = parent.getTopLevelComponent(); top != nullptr && top->isOnDesktop())
        window->setCentrePosition (top->getScreenBounds().getCentre());
    else
        window->centreWithSize (window->getWidth(), window->getHeight());

    if (config.hasTextInput)
        dialog.getTextInput().selectAll();

    // The watcher must exist before the modal loop starts, so that a parent deleted during the
    // loop ends the loop.
    const ParentWatcher watcher (parent, *window);

    window->addToDesktop (juce::ComponentPeer::windowIsTemporary | juce::ComponentPeer::windowHasDropShadow);
    window->setVisible (true);
    window->setAlwaysOnTop (true);
    window->toFront (true);
    window->grabKeyboardFocus();
    dialog.grabKeyboardFocus();

    // Blocks, while still handling events, until exitModalState is called by a dialog button or by
    // the watcher.
    window->runModalLoop();

    DialogResult result;

    // When the parent was deleted the result stays at its defaults: not confirmed, with empty
    // text.
    if (! watcher.parentWasDeleted())
        result = { dialog.isConfirmed(), dialog.getResultText() };

    // The overlay is deleted before the window, and with the window go the panel and its reference
    // to `config`.
    overlay.reset();
    window.reset();
    return result;
}
} // namespace

DialogResult showModernStyledDialog (juce::Component* parent, DialogConfig config)
{
    if (parent == nullptr)
        return {};

    // A null parent returns before any runner is consulted. The runner gets the config by const
    // reference.
    if (const auto& runner = installedRunner())
        return runner (parent, config);

    return runStyledDialog (*parent, std::move (config));
}

// Swaps the new runner in and keeps the old one, so nested scopes restore in reverse order.
ScopedDialogRunner::ScopedDialogRunner (DialogRunner runner)
    : previous (std::exchange (installedRunner(), std::move (runner)))
{
}

ScopedDialogRunner::~ScopedDialogRunner()
{
    installedRunner() = std::move (previous);
}

//==============================================================================
DimmedOverlay::DimmedOverlay()
{
    // The overlay catches clicks on itself and lets none through to its (absent) children. Being
    // on top of the parent, it takes clicks meant for the parent's other children.
    setInterceptsMouseClicks (true, false);
}

DimmedOverlay::~DimmedOverlay() = default;

void DimmedOverlay::mouseDown (const juce::MouseEvent&)
{
    // onClick may be left empty. A click then does nothing.
    if (onClick)
        onClick();
}

void DimmedOverlay::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black.withAlpha (alpha));
}

//==============================================================================
CustomDialogWindow::CustomDialogWindow()
{
    setOpaque (false);
}

CustomDialogWindow::~CustomDialogWindow()
{
    // The panel is released explicitly in the body, while the window is still whole.
    content.reset();
}

void CustomDialogWindow::mouseDown (const juce::MouseEvent& e)
{
    // Only a left-button press starts a drag. Any other press clears the flag, so a later drag
    // does nothing.
    dragStarted = e.mods.isLeftButtonDown();

    if (dragStarted)
        dragger.startDraggingComponent (this, e);
}

void CustomDialogWindow::mouseDrag (const juce::MouseEvent& e)
{
    if (dragStarted)
        dragger.dragComponent (this, e, nullptr);
}

// These overrides are left empty, so the window draws nothing of its own.
void CustomDialogWindow::mouseUp (const juce::MouseEvent&) {}
void CustomDialogWindow::paint (juce::Graphics&) {}
void CustomDialogWindow::paintOverChildren (juce::Graphics&) {}

void CustomDialogWindow::resized()
{
    // The panel always fills the whole window.
    if (content != nullptr)
        content->setBounds (getLocalBounds());
}
