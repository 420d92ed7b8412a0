#pragma once

#include <juce_core/juce_core.h>

#include <filesystem>

namespace sorvane
{
/** The file's path as the standard library takes it. */
std::filesystem::path toPath (const juce::File& file);

/** Creates the folder and its missing parents; another instance creating the
    same folders at the same moment is not a failure. */
bool createFolder (const juce::File& folder);

/** Whether a new file can be made in folder. A folder that grants nobody
    writing is read-only also for a user whom permissions do not stop (root):
    someone marked it so on purpose, and a save must not write past that. */
bool isWritableFolder (const juce::File& folder);

/** The sibling that a save writes before moving it into place. Its extension
    is never a preset's, so no scan lists it, even when a save is cut short. */
juce::File temporarySiblingFor (const juce::File& target);

/**
    Replaces target with exactly data: the bytes go to a temporary sibling,
    which is read back and checked, then renamed over the target in one step.
    On any failure the old target is left as it was and false is returned.
    Empty data writes nothing and counts as a failure.
*/
bool replaceFileAtomically (const juce::File& target, const juce::MemoryBlock& data);

/** Reads a whole regular file of at most maxBytes into out. Returns false,
    reading no more than maxBytes + 1 bytes, for anything else (missing,
    folder, device or pipe, unreadable, larger). */
bool readFileBounded (const juce::File& file, size_t maxBytes, juce::MemoryBlock& out);

} // namespace sorvane
