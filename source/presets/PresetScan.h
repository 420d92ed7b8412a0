#pragma once

#include "PresetCategory.h"

#include <juce_core/juce_core.h>

#include <vector>

class ProcessorPresetManager;

/**
    The preset folder as the browser shows it. Every call scans the disk anew.

    Listings are one folder level at a time, hidden entries included, links to
    folders counted as folders, sorted by full path without regard to case.
    A preset is a file whose name ends in the extension (any case); its name
    is the file name without extension.
*/
namespace sorvane
{
/** The sub-folders of folder, sorted. */
std::vector<juce::File> listPresetSubFolders (const juce::File& folder);

/** The presets lying directly in folder, sorted. */
std::vector<juce::File> listPresetFiles (const juce::File& folder, const juce::String& extension);

/**
    Appends the flat preset list under folder to out, depth first: each
    sub-folder's list in sorted order, then folder's own presets. A link back
    to a folder being walked is not followed, so link cycles end.
*/
void collectAllPresets (const juce::File& folder, const juce::String& extension, std::vector<juce::File>& out);

/** What a refresh hands the preset selector. */
struct PresetCategoryList
{
    /** "Factory" (the folder's own presets) first, then each sub-folder holding
        presets of its own, in sorted order; empty categories are left out. */
    std::vector<PresetCategoryItem> categories;

    /** The flat index of the entry whose name is the match text; with several
        such entries the last in sub-folder order, "Factory" last. -1 for none. */
    int currentIndex = -1;
};

/** Builds the category list; every index is the preset's position in the
    list that collectAllPresets gives for the same folder. */
PresetCategoryList scanPresetCategories (const juce::File& folder, const juce::String& extension, const juce::String& matchText);

/** First position in the flat list whose name is exactly name, or -1. */
int findPresetIndex (const std::vector<juce::File>& flatList, const juce::String& name);

/** The selected preset's name, followed by "*" while it is marked modified. */
juce::String presetShownText (const ProcessorPresetManager& manager);

/** The shown text without the "*"s at its end: the name a refresh marks. */
juce::String presetMatchText (const juce::String& shownText);

/** The flat index of the selected preset (its stored name, exactly), or -1. */
int getCurrentPresetIndex (const ProcessorPresetManager& manager);

} // namespace sorvane
