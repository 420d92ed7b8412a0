#include "PluginProcessor.h"

#include "StateBlock.h"
#include "../editor/PluginEditor.h"
#include "../presets/PresetBox.h"

#include "../model/ModelResources.h"

GuipluginAudioProcessor::GuipluginAudioProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    loadJsons();

    valueTreeState = std::make_unique<juce::AudioProcessorValueTreeState> (*this, nullptr, juce::Identifier ("SORVANE"), generateLayout());

    presetManager = std::make_unique<ProcessorPresetManager> (this, valueTreeState.get(), ProcessorPresetManager::defaultPresetFolder());

    for (size_t i = 0; i < sorvane::kNumParameters; ++i)
        rawParameters[i] = valueTreeState->getRawParameterValue (sorvane::kParameters[i].id);
}

GuipluginAudioProcessor::~GuipluginAudioProcessor() = default;

juce::AudioProcessorValueTreeState::ParameterLayout GuipluginAudioProcessor::generateLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    for (const auto& p : sorvane::kParameters)
    {
        const juce::ParameterID id { p.id, 0 };
        const auto attributes = juce::AudioParameterFloatAttributes().withLabel (p.id);

        if (p.isBool)
            layout.add (std::make_unique<juce::AudioParameterBool> (id, p.name, p.defaultValue != 0.0f,
                                                                     juce::AudioParameterBoolAttributes().withLabel (p.id)));
        else
            layout.add (std::make_unique<juce::AudioParameterFloat> (id, p.name,
                                                                      juce::NormalisableRange<float> (p.start, p.end, p.interval),
                                                                      p.defaultValue, attributes));
    }

    return layout;
}

void GuipluginAudioProcessor::loadJsons()
{
    for (int k = 0; k < kNumLoadedModels; ++k)
        sorvane::loadEmbeddedModel (k, modelsLeft[(size_t) k], modelsRight[(size_t) k]);
}

bool GuipluginAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto& out = layouts.getMainOutputChannelSet();
    if (out != juce::AudioChannelSet::mono() && out != juce::AudioChannelSet::stereo())
        return false;
    return layouts.getMainInputChannelSet() == out;
}

void GuipluginAudioProcessor::prepareToPlay (double, int)
{
}

void GuipluginAudioProcessor::releaseResources()
{
    isPrepared = false;
}

void GuipluginAudioProcessor::processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&)
{
    if (! isPrepared)
        return;
}

juce::AudioProcessorEditor* GuipluginAudioProcessor::createEditor()
{
    return new GuipluginAudioProcessorEditor (*this);
}

void GuipluginAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // copyState takes the parameter tree's lock, so a host save on its own
    // thread never reads the tree while the message thread updates it.
    const auto state = valueTreeState->copyState();
    juce::MemoryOutputStream out (destData, false);
    state.writeToStream (out);
}

void GuipluginAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (sizeInBytes <= 0)
        return;

    auto tree = sorvane::decodeStateBlock (data, (size_t) sizeInBytes);
    if (! tree.isValid())
        return;

    sorvane::replaceNonFiniteValues (tree);
    sorvane::appendMissingParameterNodes (tree, *valueTreeState);
    valueTreeState->replaceState (tree);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new GuipluginAudioProcessor();
}
