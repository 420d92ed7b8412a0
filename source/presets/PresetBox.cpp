#include "PresetBox.h"

#include "PresetFileIO.h"
#include "../engine/StateBlock.h"

namespace
{
juce::File showSaveChooser (const ProcessorPresetManager& manager)
{
    juce::FileChooser chooser ("Choose output file location...",
                               manager.presetFolder.getNonexistentChildFile ("New Preset", manager.presetExtension, true),
                               "*" + manager.presetExtension, true, false, nullptr);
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
                                                juce::File folder)
    : processor (processorToUse),
      valueTreeState (parameterTree),
      presetFolder (std::move (folder)),
      chooseSaveFile (showSaveChooser),
      chooseLoadFile (showLoadChooser)
{
    // A failure shows later as a default preset that cannot be written.
    sorvane::createFolder (presetFolder);

    auto& state = valueTreeState->state;
    state.setProperty (currentPresetId, "Default", nullptr);
    state.setProperty (presetModifiedId, false, nullptr);

    const auto defaultPreset = presetFolder.getChildFile ("Default" + presetExtension);
    if (! defaultPreset.existsAsFile())
        savePresetInternal (nullptr, defaultPreset);
}

juce::File ProcessorPresetManager::defaultPresetFolder()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile ("Ardenvolt/Presets/SORVANE/");
}

void ProcessorPresetManager::savePresetInternal (juce::ValueTree::Listener* listener, juce::File file)
{
    if (file == juce::File() && chooseSaveFile)
        file = chooseSaveFile (*this);

    auto& state = valueTreeState->state;
    const PropertyBefore nameBefore (state, currentPresetId);
    const PropertyBefore flagBefore (state, presetModifiedId);

    // Set first, so that the block written carries the new name and false.
    state.setPropertyExcludingListener (listener, currentPresetId, file.getFileNameWithoutExtension(), nullptr);
    state.setPropertyExcludingListener (listener, presetModifiedId, false, nullptr);

    juce::MemoryBlock block;
    processor->getStateInformation (block);

    if (file != juce::File() && sorvane::replaceFileAtomically (file, block))
        return;

    // Nothing was saved, so nothing may look saved.
    nameBefore.restore (state, listener);
    flagBefore.restore (state, listener);
}

void ProcessorPresetManager::loadPreset (juce::File file)
{
    if (! file.exists() && chooseLoadFile)
        if (const auto chosen = chooseLoadFile (*this); chosen != juce::File())
            file = chosen;

    juce::MemoryBlock block;
    if (! sorvane::readFileBounded (file, sorvane::kMaxStateBlockBytes, block))
        return;

    processor->setStateInformation (block.getData(), (int) block.getSize());
}
