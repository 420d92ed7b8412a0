#include "PresetBox.h"

ProcessorPresetManager::ProcessorPresetManager (juce::AudioProcessor* processorToUse,
                                                juce::AudioProcessorValueTreeState* parameterTree,
                                                juce::File folder)
    : processor (processorToUse), valueTreeState (parameterTree), presetFolder (std::move (folder))
{
}

juce::File ProcessorPresetManager::defaultPresetFolder()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile ("Ardenvolt/Presets/SORVANE/");
}
