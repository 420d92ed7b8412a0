#pragma once

#include "PresetCategory.h"

#include <juce_core/juce_core.h>

#include <vector>

class ProcessorPresetManager;

/**
    The preset folder as the browser shows it. Every call scans the disk anew.

    Listings are one folder level at a time, hidden entries included, sorted by
    full path without regard to case. A preset is a regular file whose name
    ends in the extension (any case); its name is the file name without
    extension.

    Links are followed wherever they lead: people link preset folders to
    folders elsewhere (a synced "User", say), and what a save writes through
    such a link must be listed, loaded and deleted at the path it went to. A
    link to a regular file is a preset under the link's own name. The walk
    stays bounded: each real folder is walked once; a link into the preset
    folder is not followed (its target is walked at its own place), nor one
    to a folder holding the preset folder or the link (a cycle); and
    PresetScanLimits caps the depth and the entries looked at. A save asks
    the walk how it took the folder it would write into (subFolders), so the
    two never disagree about where presets are.
*/
namespace sorvane
{
struct PresetScanLimits
{
    /** Folder levels below the preset folder that are walked. */
    int maxDepth = 16;
    /** Entries (files, folders, anything) looked at in one scan. */
    int maxEntries = 50000;
};

/** How a walk took an entry lying directly in the preset folder. */
enum class SubFolderVerdict
{
    walked,                 ///< a folder listed whole: a category when it holds presets
    cutByLimit,             ///< a folder a scan limit kept from being listed whole
    notAFolder,             ///< a file that is no preset, or anything else but a folder
    linkToNonFolder,        ///< a link to a file, or to anything else but a folder
    linkLoop,               ///< a link that leads round to links again and never ends
    linkDangling,           ///< a link to nothing
    linkUnreadable,         ///< a link whose target cannot be looked at
    linkIntoPresetFolder,   ///< a link to the preset folder or a folder in it, walked at its own place
    linkAroundPresetFolder, ///< a link to a folder holding the preset folder: a cycle
    alreadyWalked           ///< a link to a folder the walk had reached by another path
};

struct PresetSubFolder
{
    juce::String name;
    /** The entry's path in the preset folder, as presets in it are listed. */
    juce::File path;
    SubFolderVerdict verdict = SubFolderVerdict::notAFolder;
    /** Where a link leads: the real folder or file, or for a link that
        cannot be followed, the path it names. Empty for anything else. */
    juce::String target;
};

/** One walk of the preset folder: everything a browser needs. */
struct PresetFolderScan
{
    /** The flat preset list, depth first: each sub-folder's list in sorted
        order, then the folder's own presets. */
    std::vector<juce::File> presets;

    /** "Factory" (the folder's own presets) first, then each sub-folder holding
        presets of its own, in sorted order; empty categories are left out.
        Every index is a position in presets. */
    std::vector<PresetCategoryItem> categories;

    /** Says what a limit left out; empty when the whole folder was walked. */
    juce::String limitNote;

    /** Each entry directly in the preset folder that is not a preset, with
        how the walk took it: the folder a save writes into must be walked
        here, at its own path, or the saved preset would never be listed. */
    std::vector<PresetSubFolder> subFolders;

    /** What the scan cost: the measure that keeps it in check (its time
        depends on the machine, this does not). */
    struct Work
    {
        /** The last walk, served again because no folder it walked changed. */
        bool reused = false;
        /** Folders listed; each real folder at most once. */
        int foldersListed = 0;
        /** Entries (files, folders, links, anything) looked at; at most the limit. */
        int entriesVisited = 0;
    };
    Work work;
};

PresetFolderScan scanPresetFolder (const juce::File& folder, const juce::String& extension, PresetScanLimits limits = {});

/** Appends the flat preset list under folder to out (see PresetFolderScan::presets). */
void collectAllPresets (const juce::File& folder, const juce::String& extension, std::vector<juce::File>& out);

/** What a refresh hands the preset selector. */
struct PresetCategoryList
{
    std::vector<PresetCategoryItem> categories;

    /** The flat index of the entry whose name is the match text; with several
        such entries the last in sub-folder order, "Factory" last. -1 for none. */
    int currentIndex = -1;
};

/** The category list of a scan with the entry the match text names. */
PresetCategoryList markCurrentPreset (const PresetFolderScan& scan, const juce::String& matchText);

/** scanPresetFolder and markCurrentPreset in one. */
PresetCategoryList scanPresetCategories (const juce::File& folder, const juce::String& extension, const juce::String& matchText);

/** The category whose row lists this preset file: "Factory" for the preset
    folder's own presets, the sub-folder's name for a sub-folder's; none (empty)
    for presets deeper down, which only the flat list holds. */
juce::String presetCategoryOf (const juce::File& preset, const juce::File& presetFolder);

/** First position in the flat list whose name is exactly name, or -1. */
int findPresetIndex (const std::vector<juce::File>& flatList, const juce::String& name);

/** The selected preset's name, followed by "*" while it is marked modified. */
juce::String presetShownText (const ProcessorPresetManager& manager);

/** The shown text without the "*"s at its end: the name a refresh marks. */
juce::String presetMatchText (const juce::String& shownText);

/** The flat index of the selected preset (its stored name, exactly), or -1. */
int getCurrentPresetIndex (const ProcessorPresetManager& manager);

} // namespace sorvane
