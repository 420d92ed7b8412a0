#pragma once

#include <juce_core/juce_core.h>
#include <vector>

/** One preset category as the browser lists it: its name, its presets in the
    order shown and each preset's position in the flat preset list. */
struct PresetCategoryItem
{
    juce::String name;
    juce::StringArray presets;
    std::vector<int> indices;
};
