#include "PluginEditor.h"

GuipluginAudioProcessorEditor::GuipluginAudioProcessorEditor (GuipluginAudioProcessor& p)
    : AudioProcessorEditor (p), processor (p)
{
    setSize (688, 606);
}

GuipluginAudioProcessorEditor::~GuipluginAudioProcessorEditor() = default;

void GuipluginAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff1b1d21));
}

void GuipluginAudioProcessorEditor::resized()
{
}
