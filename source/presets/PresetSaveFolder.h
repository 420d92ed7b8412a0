#pragma once

#include "PresetScan.h"

#include <juce_core/juce_core.h>

#include <functional>

namespace sorvane
{
/**
    Makes the preset folder's sub-folder `name` ready for a save, or says why
    a preset must not be saved there, in words for the user that name the
    folder; empty when it is ready.

    The scan decides: a preset saved directly in that folder must be listed
    at the path it was saved to, so the folder must be one the scan walks
    through that path. Links that the scan does not follow (back into the
    preset folder, or to a folder holding it, such as the home folder or
    "/"), links to files, loops, dangling links, a file of that name and a
    read-only folder are refused, and nothing is written. A folder of that
    name that is missing altogether is created first.

    scan is how the caller scans the preset folder; it is called once, after
    any folder was created.
*/
juce::String prepareSaveFolder (const juce::File& presetFolder,
                                const juce::String& name,
                                const std::function<PresetFolderScan()>& scan);

/** Why a walked sub-folder of the preset folder cannot take a saved preset,
    in words for the user; empty for a writable folder the scan walked whole.
    limitNote is the scan's own. */
juce::String saveFolderProblem (const PresetSubFolder& subFolder,
                                const juce::File& presetFolder,
                                const juce::String& limitNote);

/** Tells that writing the preset into folder failed, naming the folder. */
juce::String presetNotWrittenMessage (const juce::File& folder);

} // namespace sorvane
