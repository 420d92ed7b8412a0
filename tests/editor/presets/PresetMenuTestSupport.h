#pragma once

#include "editor/DialogTestSupport.h"
#include "editor/presets/DesktopMouse.h"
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
    return makeCategories (count, [presetsEach] (int) { return presetsEach; });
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
    return { juce::Desktop::getInstance().getMainMouseSource(), p, {}, juce::MouseInputSource::defaultPressure,
             0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, p, now, 1, false };
}

inline juce::MouseWheelDetails wheel (float deltaY)
{
    juce::MouseWheelDetails d {};
    d.deltaY = deltaY;
    return d;
}

/** Runs the message loop until `done` holds, within a bound generous enough that a
    loaded machine only makes a test slower, never flaky. */
inline bool dispatchUntil (const std::function<bool()>& done)
{
    return uitest::dispatchUntil (done, 20000);
}

/** Runs every step posted so far: posted steps run in posting order. */
inline bool runPostedSteps()
{
    auto ran = std::make_shared<bool> (false);
    juce::MessageManager::callAsync ([ran] { *ran = true; });
    return dispatchUntil ([ran] { return *ran; });
}

/** Where rendered images go for people to look at. */
inline juce::File testOutputFolder()
{
    const auto path = juce::SystemStats::getEnvironmentVariable ("SORVANE_TEST_OUTPUT", {});
    const auto folder = path.isNotEmpty() ? juce::File (path)
                                          : juce::File::getSpecialLocation (juce::File::tempDirectory)
                                                .getChildFile ("sorvane-test-output");
    folder.createDirectory();
    return folder;
}
} // namespace sorvane::test

