/*
 * Turns the preset scan's verdict on one sub-folder of the preset folder into a message for the
 * user, or an empty string when a save may go there. prepareSaveFolder creates a folder missing
 * altogether, runs the caller's scan once, finds the entry by exact name and passes it to
 * saveFolderProblem. A scan cut short by a limit, or one that never met the name, is reported
 * instead of guessed at.
 */
#include "PresetSaveFolder.h"

#include "PresetFileIO.h"

#include <algorithm>
#include <filesystem>

namespace sorvane
{
namespace
{
juce::String quoted (const juce::String& text)
{
    return "\"" + text + "\"";
}

/** "The User folder "<path>"", the start of every message about it. */
juce::String theFolder (const PresetSubFolder& subFolder)
{
    return "The " + subFolder.name + " folder " + quoted (subFolder.path.getFullPathName());
}

// target is a link's canonical path as text. A preset folder that cannot be resolved never counts
// as a match, so such a link is reported as pointing inside the folder.
bool isThePresetFolder (const juce::String& target, const juce::File& presetFolder)
{
    std::error_code error;
    const auto real = std::filesystem::canonical (toPath (presetFolder), error).u8string();
    return ! error && target == juce::String::fromUTF8 (real.c_str(), (int) real.size());
}

// Carries only the name and path for message text. The notAFolder verdict and empty target are
// placeholders, and one caller overwrites the verdict.
PresetSubFolder missingSubFolder (const juce::File& presetFolder, const juce::String& name)
{
    return { name, presetFolder.getChildFile (name), SubFolderVerdict::notAFolder, {} };
}
} // namespace

juce::String saveFolderProblem (const PresetSubFolder& subFolder, const juce::File& presetFolder, const juce::String& limitNote)
{
    const auto folder = theFolder (subFolder);
    const auto target = quoted (subFolder.target);
    const juce::String notListed = " The preset list does not follow such a link, so a preset saved there would not be listed.";

    switch (subFolder.verdict)
    {
        case SubFolderVerdict::walked:
            // A walked folder can still refuse writing, so only a writable one yields the empty,
            // ready answer.
            return isWritableFolder (subFolder.path) ? juce::String() : folder + " is read-only.";

        case SubFolderVerdict::cutByLimit:
            // limitNote says which limit cut the scan, so the user learns why the listing is
            // partial.
            return folder + " cannot be listed whole, so a preset saved there might not be listed. " + limitNote;

        case SubFolderVerdict::notAFolder:
            return folder + " is not a folder.";

        case SubFolderVerdict::linkToNonFolder:
            return folder + " is a link to " + target + ", which is not a folder.";

        case SubFolderVerdict::linkLoop:
            return folder + " is a link that leads round in a loop and never reaches a folder.";

        case SubFolderVerdict::linkDangling:
            return folder + " is a link to " + target + ", which does not exist.";

        case SubFolderVerdict::linkUnreadable:
            return folder + " is a link to " + target + ", which cannot be reached.";

        case SubFolderVerdict::linkIntoPresetFolder:
            // Two different wordings: a link to the preset folder itself, or to some folder below
            // it. Neither is followed by the scan.
            return isThePresetFolder (subFolder.target, presetFolder)
                       ? folder + " is a link to the preset folder itself." + notListed
                       : folder + " is a link to " + target + ", inside the preset folder." + notListed;

        case SubFolderVerdict::linkAroundPresetFolder:
            return folder + " is a link to " + target + ", which holds the preset folder." + notListed;

        case SubFolderVerdict::alreadyWalked:
            return folder + " is a link to " + target + ", which the preset list already shows elsewhere." + notListed;
    }

    // Reached only for a verdict value that none of the cases handles.
    return folder + " cannot be used.";
}

juce::String prepareSaveFolder (const juce::File& presetFolder, const juce::String& name, const std::function<PresetFolderScan()>& scan)
{
    const auto folder = presetFolder.getChildFile (name);

    // Only when nothing at all has the name: a dangling link is something.
    std::error_code error;
    // symlink_status does not follow links, so a dangling link reads as a symlink, not not_found.
    // It then reaches the scan, which reports it as dangling instead of a folder being created
    // over it.
    const auto type = std::filesystem::symlink_status (toPath (folder), error).type();

    if (type == std::filesystem::file_type::not_found)
    {
        const auto missing = missingSubFolder (presetFolder, name);

        // Only checked when the preset folder exists, which gives a clearer message than a bare
        // creation failure. When it is missing, createFolder makes it together with the
        // sub-folder.
        if (presetFolder.isDirectory() && ! isWritableFolder (presetFolder))
            return theFolder (missing) + " could not be created: the preset folder is read-only.";

        if (! createFolder (folder))
            return theFolder (missing) + " could not be created.";
    }

    // Run after any creation, so a just-made folder is among the entries the scan reports.
    const auto walked = scan();
    const auto found = std::find_if (walked.subFolders.begin(), walked.subFolders.end(),
                                     [&] (const PresetSubFolder& entry)
                                     { return entry.name == name; });

    // The name must match the listed entry exactly, as the scan read it from the directory.
    if (found != walked.subFolders.end())
        return saveFolderProblem (*found, presetFolder, walked.limitNote);

    // A scan limit stopped before the folder was even met.
    auto notMet = missingSubFolder (presetFolder, name);
    notMet.verdict = SubFolderVerdict::cutByLimit;
    // With no limit hit, a scan that still lacks the name means the folder vanished or was never
    // seen.
    return walked.limitNote.isNotEmpty() ? saveFolderProblem (notMet, presetFolder, walked.limitNote)
                                         : theFolder (notMet) + " could not be found.";
}

juce::String presetNotWrittenMessage (const juce::File& folder)
{
    return "The preset could not be written into " + quoted (folder.getFullPathName()) + ".";
}

} // namespace sorvane
