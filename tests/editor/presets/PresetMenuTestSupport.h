#pragma once

#include "editor/DialogTestSupport.h"
#include "editor/presets/DesktopMouse.h"
#include "helpers/TestOutput.h"
#include "presets/PresetCategory.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace sorvane::test
{
/** `count` categories; category c holds presetsIn (c) presets, flat indices running on. */
template <typename PresetCount>
std::vector<PresetCategoryItem> makeCategories (int count, PresetCount presetsIn)
{
    std::vector<PresetCategoryItem> list;
    int flat = 0;
    for (int c = 0; c < count; ++c)
    {
        PresetCategoryItem item;
        item.name = "Category " + juce::String (c + 1);
        for (int p = 0; p < presetsIn (c); ++p)
        {
            item.presets.add ("Preset " + juce::String (c + 1) + "." + juce::String (p + 1));
            item.indices.push_back (flat++);
        }
        list.push_back (item);
    }
    return list;
}

inline std::vector<PresetCategoryItem> makeCategories (int count, int presetsEach = 3)
{
    return makeCategories (count, [presetsEach] (int)
                           { return presetsEach; });
}

/** A mouse the tests move and press by hand; it also counts how often it was read,
    which tells a test how many timer ticks have passed. */
struct FakeMouse
{
    struct State
    {
        DesktopMouseState mouse { { -10000, -10000 }, false };
        int reads = 0;
    };

    std::shared_ptr<State> state = std::make_shared<State>();

    DesktopMouseReader reader() const
    {
        return [s = state]
        {
            ++s->reads;
            return s->mouse;
        };
    }

    void moveTo (juce::Point<int> p) const { state->mouse.position = p; }
    void press (bool down) const { state->mouse.buttonDown = down; }
    int reads() const { return state->reads; }
};

/** A mouse event at a position local to `c`, as the component would receive it. */
inline juce::MouseEvent mouseAt (juce::Component& c, int x, int y)
{
    const juce::Point<float> p ((float) x, (float) y);
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), p, {}, juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, p, now, 1, false };
}

inline juce::MouseWheelDetails wheel (float deltaY)
{
    juce::MouseWheelDetails d {};
    d.deltaY = deltaY;
    return d;
}

/** A list window (ModernPresetMenu or PresetSubMenu) off the desktop, under a
    mouse the test controls, collecting the flat indices picked in it. */
template <typename List>
struct ListFixture
{
    /** firstRowTop: the window position of the first row's top edge, unscrolled;
        pointerX: where across the window the test's pointer moves. */
    ListFixture (int firstRowTop, int rowPixels, int pointerX)
        : firstRow (firstRowTop), rowHeight (rowPixels), x (pointerX)
    {
        menu.setMouseReader (mouse.reader());
    }

    int rowCentre (int row) const { return firstRow + row * rowHeight + rowHeight / 2 - menu.getScrollOffset(); }
    void hover (int row) { menu.mouseMove (mouseAt (menu, x, rowCentre (row))); }
    bool press (int keyCode, juce::ModifierKeys mods = {}) { return menu.keyPressed (juce::KeyPress (keyCode, mods, 0)); }

    const int firstRow, rowHeight, x;
    FakeMouse mouse;
    List menu;
    std::vector<int> picks;
};

/** The state a key-table case leaves a list in before its key. */
enum class ListStart
{
    none,
    hovered,
    selected
};

/** The columns every key table of a list has. */
struct KeyCase
{
    const char* name;
    ListStart start;
    int row;
    int key;
    bool withModifier;
    bool handled;
    int selectedAfter;
    int hoveredAfter;
};

/** Brings the fixture's list to the case's start (the fixture knows how it selects
    a row), presses the key, with `modifier` where the case says so, and checks
    whether the list took it. */
template <typename Fixture>
void pressCaseKey (Fixture& f, const KeyCase& c, juce::ModifierKeys modifier)
{
    if (c.start == ListStart::hovered)
        f.hover (c.row);
    else if (c.start == ListStart::selected)
        f.select (c.row);

    EXPECT_EQ (f.press (c.key, c.withModifier ? modifier : juce::ModifierKeys()), c.handled);
}

/** The rows a key-table case leaves selected and hovered. */
template <typename List>
void expectCaseRows (const List& list, const KeyCase& c)
{
    EXPECT_EQ (list.getSelectedIndex(), c.selectedAfter);
    EXPECT_EQ (list.getHoveredIndex(), c.hoveredAfter);
}

/** One turn of the wheel and the scroll offset it must leave. */
struct WheelStep
{
    float deltaY;
    int offset;
};

template <typename List>
void expectWheelSteps (List& list, std::initializer_list<WheelStep> steps, juce::Point<int> at)
{
    for (const auto s : steps)
    {
        list.mouseWheelMove (mouseAt (list, at.x, at.y), wheel (s.deltaY));
        EXPECT_EQ (list.getScrollOffset(), s.offset) << "deltaY " << s.deltaY;
    }
}

// The one message-loop wait of the desktop tests, under this namespace too.
using uitest::dispatchUntil;

/** Runs every step posted so far: posted steps run in posting order. */
inline bool runPostedSteps()
{
    auto ran = std::make_shared<bool> (false);
    juce::MessageManager::callAsync ([ran]
                                     { *ran = true; });
    return dispatchUntil ([ran]
                          { return *ran; });
}

} // namespace sorvane::test
