#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The preset file service of one instance (folder, default preset, save and load). */
class ProcessorPresetManager
{
public:
    ProcessorPresetManager (juce::AudioProcessor* processorToUse,
                            juce::AudioProcessorValueTreeState* parameterTree,
                            juce::File folder);

    /** The preset folder of the current user. */
    static juce::File defaultPresetFolder();

    juce::AudioProcessor* processor;
    juce::AudioProcessorValueTreeState* valueTreeState;
    juce::Identifier presetModifiedId { "Preset_Has_Been_Modified" };
    juce::Identifier currentPresetId { "Current_Selected_Preset" };
    juce::File presetFolder;
    juce::String presetExtension { ".rcp" };

private:
    JUCE_DECLARE_NON_COPYABLE (ProcessorPresetManager)
};
