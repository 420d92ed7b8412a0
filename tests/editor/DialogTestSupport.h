#pragma once

#include "editor/ModernStyledDialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

// Helpers for tests that open real desktop windows (under xvfb-run) and act
// on them from inside a modal loop, the way a user would.
namespace uitest
{
inline bool hasDisplay()
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        return false;

    return ! juce::Desktop::getInstance().getDisplays().displays.isEmpty();
}

#define SKIP_WITHOUT_DISPLAY() \
 if (! uitest::hasDisplay())   \
 GTEST_SKIP() << "needs a desktop: run under xvfb-run"

/** Runs the message loop until `condition` holds; returns the condition. It
    gives up after `patienceMs` worth of 5 ms dispatch rounds, counted rather
    than timed: a busy machine stretches every round as much as what the test
    waits for, so only a real hang runs out. */
inline bool dispatchUntil (const std::function<bool()>& condition, int patienceMs = 60000)
{
    constexpr int roundMs = 5;
    for (int rounds = patienceMs / roundMs; ! condition(); --rounds)
    {
        if (rounds <= 0)
            return false;

        juce::MessageManager::getInstance()->runDispatchLoopUntil (roundMs);
    }

    return true;
}

/** Runs the message loop for a while (for delayed tasks that must run, or must do no harm). */
inline void dispatchFor (int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}

/** Names parameterised cases after their `name` field. */
struct NameOfCase
{
    template <typename Info>
    std::string operator() (const Info& testInfo) const
    {
        return testInfo.param.name;
    }
};

/** Prints a case by its name, so test listings stay readable (found by argument lookup
    through PrintTo overloads that forward here). */
template <typename Case>
void printCaseName (const Case& c, std::ostream* os)
{
    *os << c.name;
}

inline CustomDialogWindow* findOpenDialog()
{
    auto& desktop = juce::Desktop::getInstance();

    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* window = dynamic_cast<CustomDialogWindow*> (desktop.getComponent (i)))
            return window;

    return nullptr;
}

inline ModernStyledDialog& panelOf (CustomDialogWindow& window)
{
    auto* panel = dynamic_cast<ModernStyledDialog*> (window.content.get());
    jassert (panel != nullptr);
    return *panel;
}

/** Presses and releases the left mouse button on the centre of `target` through its window. */
inline void clickOn (juce::Component& target, juce::ModifierKeys extraMods = {})
{
    auto* peer = target.getPeer();
    jassert (peer != nullptr);
    const auto where = peer->getComponent().getLocalPoint (&target, target.getLocalBounds().getCentre().toFloat());
    const auto send = [&] (juce::ModifierKeys mods)
    {
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, where, mods,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                juce::Time::currentTimeMillis());
    };

    send (extraMods.withFlags (juce::ModifierKeys::leftButtonModifier));
    send (extraMods);
}

/** One user action on an open dialog; returns false while it must wait and be tried again. */
using DialogStep = std::function<bool (CustomDialogWindow&, ModernStyledDialog&)>;

/** Where the dialog's keyboard input goes: the text field when there is one, else the panel. */
inline juce::Component& keyTargetOf (ModernStyledDialog& panel)
{
    if (panel.getTextInput().isVisible())
        return panel.getTextInput();

    return panel;
}

/** Delivers a key press as the window system would: to the focused component first,
    then up through its parents until one uses it. */
inline void routeKeyPress (juce::Component& focused, const juce::KeyPress& key)
{
    for (auto* c = &focused; c != nullptr; c = c->getParentComponent())
        if (c->keyPressed (key))
            return;
}

/** A key press delivered through the dialog window once the dialog's key target has the
    focus. Other test processes on the same X server can hold the focus: after a while
    the step takes it back itself, and should even that fail, it routes the key from the
    target as the window would have. */
inline DialogStep pressKey (juce::KeyPress key)
{
    return [key, waited = 0] (CustomDialogWindow& window, ModernStyledDialog& panel) mutable
    {
        auto& target = keyTargetOf (panel);

        if (target.hasKeyboardFocus (false))
        {
            window.getPeer()->handleKeyPress (key);
            return true;
        }

        if (++waited > 600)
        {
            routeKeyPress (target, key);
            return true;
        }

        if (waited > 200)
            target.grabKeyboardFocus();

        return false;
    };
}

inline DialogStep typeText (const juce::String& text)
{
    std::vector<DialogStep> keys;

    for (auto c : text)
        keys.push_back (pressKey (juce::KeyPress ((int) c, {}, c)));

    return [keys, next = size_t { 0 }] (CustomDialogWindow& window, ModernStyledDialog& panel) mutable
    {
        if (keys[next](window, panel))
            ++next;

        return next == keys.size();
    };
}

inline DialogStep clickButton (juce::TextButton& (ModernStyledDialog::*button)() noexcept)
{
    return [button] (CustomDialogWindow&, ModernStyledDialog& panel)
    {
        clickOn ((panel.*button)());
        return true;
    };
}

/** Plays steps on the dialog that opens next, from inside its modal loop, one
    step per tick of its timer. Should the dialog never finish, it closes it
    after maxTicks ticks so the test fails instead of hanging: ticks, not a
    clock, since a busy machine delays ticks (and the dialog) alike, and only
    a dialog that is stuck uses them all up. */
class DialogDriver : private juce::Timer
{
public:
    explicit DialogDriver (std::vector<DialogStep> stepsToPlay, int maxTicks = 12000)
        : steps (std::move (stepsToPlay)),
          ticksLeft (maxTicks)
    {
        startTimer (5);
    }

    ~DialogDriver() override { stopTimer(); }

    bool sawDialog() const noexcept { return seen; }
    bool playedAllSteps() const noexcept { return next == steps.size(); }
    bool gaveUp() const noexcept { return expired; }

private:
    void timerCallback() override
    {
        auto* window = findOpenDialog();

        if (--ticksLeft < 0)
        {
            expired = true;
            stopTimer();

            if (window != nullptr)
                window->exitModalState (0);

            return;
        }

        if (window == nullptr || ! window->isShowing())
            return;

        seen = true;

        if (next < steps.size() && steps[next](*window, panelOf (*window)))
            ++next;
    }

    std::vector<DialogStep> steps;
    int ticksLeft;
    size_t next = 0;
    bool seen = false, expired = false;
};

/** A component on the desktop standing in for the editor that a dialog dims. */
struct DesktopParent : juce::Component
{
    DesktopParent()
    {
        setBounds (200, 150, 600, 500);
        addToDesktop (0);
        setVisible (true);
    }

    ~DesktopParent() override { removeFromDesktop(); }
};
} // namespace uitest
