#pragma once

#include "presets/PresetBox.h"

#include <juce_data_structures/juce_data_structures.h>

namespace sorvane::test
{
/** A big preset folder: 5,000 presets in the folder itself and 1,000 in each
    of five sub-folders ("Bank 0" ...), beside the "Default" preset. */
namespace manyPresets
{
constexpr int kFactoryPresets = 5000;
constexpr int kFolders = 5;
constexpr int kPresetsPerFolder = 1000;

/** Everything in the tree: the presets, "Default" and the sub-folders. */
constexpr int kEntries = kFactoryPresets + 1 + kFolders + kFolders * kPresetsPerFolder;

/** "Preset 00000" ...: the presets in flat order. */
inline juce::String presetName (int i) { return "Preset " + juce::String (i).paddedLeft ('0', 5); }

/** Writes the presets into the manager's folder, each carrying its own
    name as a saved preset does, and the rest of state. */
inline void write (const ProcessorPresetManager& manager, juce::ValueTree state)
{
    const auto writeAs = [&] (const juce::File& file)
    {
        state.setProperty (manager.currentPresetId, file.getFileNameWithoutExtension(), nullptr);
        file.getParentDirectory().createDirectory();
        file.deleteFile();
        juce::FileOutputStream out (file);
        state.writeToStream (out);
    };

    int n = 0;
    for (int i = 0; i < kFactoryPresets; ++i)
        writeAs (manager.presetFolder.getChildFile (presetName (n++) + manager.presetExtension));

    for (int f = 0; f < kFolders; ++f)
        for (int i = 0; i < kPresetsPerFolder; ++i)
            writeAs (manager.presetFolder.getChildFile ("Bank " + juce::String (f) + "/" + presetName (n++) + manager.presetExtension));
}

/** Dates every folder back an hour, as a folder written long before it is
    browsed: a scan may then serve its last walk again. */
inline void age (const juce::File& folder)
{
    const auto longAgo = juce::Time::getCurrentTime() - juce::RelativeTime::hours (1);
    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findDirectories))
        entry.getFile().setLastModificationTime (longAgo);
    folder.setLastModificationTime (longAgo);
}
} // namespace manyPresets
} // namespace sorvane::test
