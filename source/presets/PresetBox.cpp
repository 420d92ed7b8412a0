/*
 * Keeps the selected preset's name and modified flag on the parameter tree's root, and moves whole
 * processor state blocks between the processor and preset files. A save sets the name and flag
 * first, then takes the processor's block and writes it atomically; if the write fails, it puts
 * back the old name and flag. A load reads a size-bounded file and hands the block to the
 * processor. Every touch of the root holds the shared state lock. Both file questions go through
 * swappable functions, so the native choosers can be replaced.
 */
#include "PresetBox.h"

#include "PresetFileIO.h"

namespace
{
// The suggested file is a free name in the preset folder, built from "New Preset" plus the
// extension, so the dialog never opens on an existing preset.
juce::File showSaveChooser (const ProcessorPresetManager& manager)
{
    juce::FileChooser chooser ("Choose output file location...",
                               manager.presetFolder.getNonexistentChildFile ("New Preset", manager.presetExtension, true),
                               "*" + manager.presetExtension, true, false, nullptr);
    // An empty File is the agreed answer for a cancelled dialog; savePresetInternal turns it into
    // a failed save.
    return chooser.browseForFileToSave (true) ? chooser.getResult() : juce::File();
}

juce::File showLoadChooser (const ProcessorPresetManager& manager)
{
    juce::FileChooser chooser ("Choose preset...", manager.presetFolder,
                               "*" + manager.presetExtension, true, false, nullptr);
    return chooser.browseForFileToOpen() ? chooser.getResult() : juce::File();
}

/** A root property as it was, present or not, so a failed save can put it back. */
struct PropertyBefore
{
    PropertyBefore (const juce::ValueTree& tree, const juce::Identifier& propertyName)
        : name (propertyName), present (tree.hasProperty (name)), value (tree[name])
    {
    }

    // A property that was absent is removed rather than set to an empty value, so a later read
    // sees the same absence as before.
    void restore (juce::ValueTree& tree, juce::ValueTree::Listener* listener) const
    {
        if (present)
            tree.setPropertyExcludingListener (listener, name, value, nullptr);
        else
            tree.removeProperty (name, nullptr);
    }

    juce::Identifier name;
    bool present;
    juce::var value;
};
} // namespace

ProcessorPresetManager::ProcessorPresetManager (juce::AudioProcessor* processorToUse,
                                                juce::AudioProcessorValueTreeState* parameterTree,
                                                juce::File folder,
                                                juce::CriticalSection& stateLockToUse)
    : processor (processorToUse),
      valueTreeState (parameterTree),
      presetFolder (std::move (folder)),
      chooseSaveFile (showSaveChooser),
      chooseLoadFile (showLoadChooser),
      stateLock (stateLockToUse)
{
    // A failure shows later as a default preset that cannot be written.
    sorvane::createFolder (presetFolder);

    // Set even when the Default file already exists, so a fresh instance shows "Default", not
    // modified, before any load.
    setSelection ("Default", false);

    // The default preset is written only once; an existing file is never overwritten here, with
    // listener nullptr so every listener hears the selection.
    const auto defaultPreset = presetFolder.getChildFile ("Default" + presetExtension);
    if (! defaultPreset.existsAsFile())
        savePresetInternal (nullptr, defaultPreset);
}

juce::File ProcessorPresetManager::defaultPresetFolder()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile ("Ardenvolt/Presets/SORVANE/");
}

bool ProcessorPresetManager::savePresetInternal (juce::ValueTree::Listener* listener, juce::File file)
{
    // The chooser runs before the lock is taken, so a host restore on another thread is not held
    // up while a dialog waits on the user.
    if (file == juce::File() && chooseSaveFile)
        file = chooseSaveFile (*this);

    // Held to the end, so that a restore on another thread waits for the save
    // instead of seeing (or losing) a name that may yet be put back.
    const juce::ScopedLock lock (stateLock);
    auto& state = valueTreeState->state;
    // Captured under the lock, so the values put back are exactly those the save replaced, not
    // ones another thread wrote in between.
    const PropertyBefore nameBefore (state, currentPresetId);
    const PropertyBefore flagBefore (state, presetModifiedId);

    // Set first, so that the block written carries the new name and false.
    setSelection (file.getFileNameWithoutExtension(), false, listener);

    juce::MemoryBlock block;
    // The lock is recursive, so the processor's state call can take the same lock again on this
    // thread.
    processor->getStateInformation (block);

    // With a cancelled or absent chooser the file stays empty: the selection was briefly set to an
    // empty name, and the replace is not even tried.
    if (file != juce::File() && sorvane::replaceFileAtomically (file, block))
        return true;

    // Nothing was saved, so nothing may look saved.
    nameBefore.restore (state, listener);
    flagBefore.restore (state, listener);
    return false;
}

void ProcessorPresetManager::loadPreset (juce::File file)
{
    // A chooser cancel leaves file as the missing one; readFileBounded then fails and the state
    // stays untouched.
    if (! file.exists() && chooseLoadFile)
        if (const auto chosen = chooseLoadFile (*this); chosen != juce::File())
            file = chosen;

    juce::MemoryBlock block;
    if (! sorvane::readFileBounded (file, maxPresetFileBytes, block))
        return;

    // The cast cannot overflow: the block is at most maxPresetFileBytes, 1048576 bytes, well
    // inside int.
    processor->setStateInformation (block.getData(), (int) block.getSize());
}

ProcessorPresetManager::Selection ProcessorPresetManager::getSelection() const
{
    const juce::ScopedLock lock (stateLock);
    const auto& state = valueTreeState->state;
    // Both values are read under one lock, so a name never pairs with another save's flag. An
    // absent property reads as an empty name and false.
    return { state[currentPresetId].toString(), (bool) state[presetModifiedId] };
}

void ProcessorPresetManager::setSelection (const juce::String& name, bool modified, juce::ValueTree::Listener* listener)
{
    const juce::ScopedLock lock (stateLock);
    auto& state = valueTreeState->state;
    state.setPropertyExcludingListener (listener, currentPresetId, name, nullptr);
    state.setPropertyExcludingListener (listener, presetModifiedId, modified, nullptr);
}
