#include "PluginProcessor.h"

#include "ModelSlotRule.h"
#include "OutputMeters.h"
#include "StageSettings.h"
#include "NonFiniteInput.h"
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

    presetManager = std::make_unique<ProcessorPresetManager> (this, valueTreeState.get(), ProcessorPresetManager::defaultPresetFolder(), stateLock);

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

namespace
{
constexpr int kMinimumPreRollSamples = 5000;

std::unique_ptr<juce::dsp::Oversampling<float>> makeOversampler (int numChannels, double sampleRate, int maximumBlockSize)
{
    // 2x at rates up to 48 kHz; above, one pass-through stage.
    const size_t order = sampleRate <= 48000.0 ? 1 : 0;
    auto oversampler = std::make_unique<juce::dsp::Oversampling<float>> (
        (size_t) numChannels, order, juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple, true, false);
    oversampler->initProcessing ((size_t) maximumBlockSize);
    return oversampler;
}

void prepareGain (juce::dsp::Gain<float>& gain, const juce::dsp::ProcessSpec& spec, double rampSeconds)
{
    gain.prepare (spec);
    gain.setRampDurationSeconds (rampSeconds); // also snaps the value to its target
}
} // namespace

void GuipluginAudioProcessor::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    // Told to the host once the guard is released: a host may answer a latency
    // change by preparing again at once, on this very thread.
    const int latency = prepareGuarded (sampleRate, maximumBlockSize);
    if (latency >= 0)
        setLatencySamples (latency);
}

int GuipluginAudioProcessor::prepareGuarded (double sampleRate, int maximumBlockSize)
{
    const sorvane::AudioThreadGuard::Scoped guard (audioGuard);

    // Refused: no rate, or no block to size the buffers and end the pre-roll with.
    if (! (std::isfinite (sampleRate) && sampleRate > 0.0) || maximumBlockSize < 1)
    {
        isPrepared = false;
        return -1;
    }

    const double fs = sampleRate;
    const int maxBlock = maximumBlockSize;
    const int ch = juce::jmax (1, getTotalNumOutputChannels());
    const juce::dsp::ProcessSpec spec { fs, (juce::uint32) maxBlock, (juce::uint32) ch };

    preparedSampleRate = fs;
    preparedBlockSize = maxBlock;
    preparedChannels = ch;

    highPassNormal = sorvane::butterworthHighPass (fs, sorvane::kPostModelHighPassHz);
    highPassAtSwitch = sorvane::butterworthHighPass (fs, sorvane::kSwitchHighPassHz);
    setPostModelHighPass (highPassNormal);
    *postModelLowPass.state = sorvane::butterworthLowPass (fs, sorvane::kPostModelLowPassHz);
    postModelHighPass.prepare (spec);
    postModelLowPass.prepare (spec);
    postModelHighPass.reset();
    postModelLowPass.reset();

    needleRestRamp.reset ((int) std::floor (0.001 * fs));
    needleRestRamp.setTargetValue (1.0f);
    needleValue.store (needleRestRamp.getNextValue());

    oldModelSnapshot.setSize (ch, maxBlock, false, false, true);
    oldModelSnapshot.clear();

    selectModelsImmediately();

    modelOversampler = makeOversampler (ch, fs, maxBlock);
    dryOversampler = makeOversampler (ch, fs, maxBlock);

    equaliser.prepare (fs, ch);

    rmsDetectorLeft.initialize ((float) fs, (float) maxBlock, 300);
    rmsDetectorRight.initialize ((float) fs, (float) maxBlock, 300);

    for (auto* follower : { &peakFollowerLeft, &peakFollowerRight })
    {
        if (*follower == nullptr)
            *follower = std::make_unique<PeakEnvelopeFollower>();
        (*follower)->prepare ((float) fs);
    }

    prepareGain (inputTrimGain, spec, 0.1);
    prepareGain (driveGain, spec, 0.1);
    outputStages.prepare (spec);

    dryBuffer.setSize (ch, maxBlock, false, false, true);
    receivedBlockCopy.setSize (ch, maxBlock, false, false, true);

    for (auto* model : activeModels)
        if (model != nullptr)
            model->reset();

    const int latency = (int) modelOversampler->getLatencyInSamples();

    // Silent pre-roll through the block: inert unless the processor was already prepared.
    {
        juce::AudioBuffer<float> silence (juce::jmin (getTotalNumInputChannels(), 2), maxBlock);
        lastPreRollBlocks = 0;
        for (int done = 0; done < kMinimumPreRollSamples; done += maxBlock)
        {
            silence.clear();
            processBlockGuarded (silence);
            ++lastPreRollBlocks;
        }
    }

    isPrepared = true;
    modelSwitchCountdown.exchange (sorvane::kPreparedCountdown);
    return latency;
}

void GuipluginAudioProcessor::releaseResources()
{
    const sorvane::AudioThreadGuard::Scoped guard (audioGuard);

    equaliser.release();

    postModelHighPass.reset();
    postModelLowPass.reset();

    for (auto* model : activeModels)
        if (model != nullptr)
            model->reset();

    needleRestRamp.setTargetValue (1.0f);
    needleValue.store (1.0f);

    outputStages.release();

    isPrepared = false;
}

void GuipluginAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // Preparation, release or a state restore is running: the block passes through.
    const sorvane::AudioThreadGuard::ScopedTry guard (audioGuard);
    if (guard.isEntered())
        processBlockGuarded (buffer);
}

void GuipluginAudioProcessor::processBlockGuarded (juce::AudioBuffer<float>& buffer)
{
    if (! isPrepared)
        return;

    const juce::ScopedNoDenormals noDenormals;

    const int numSamples = buffer.getNumSamples();
    for (int c = getTotalNumInputChannels(); c < juce::jmin (getTotalNumOutputChannels(), buffer.getNumChannels()); ++c)
        buffer.clear (c, 0, numSamples);

    // Every buffer of the chain holds preparedBlockSize samples of preparedChannels
    // channels: a longer block runs as consecutive pieces, each a block of its own.
    const int numChannels = juce::jmin (buffer.getNumChannels(), preparedChannels);
    auto* const* channels = buffer.getArrayOfWritePointers();
    int start = 0;
    do
    {
        const int length = juce::jmin (preparedBlockSize, numSamples - start);
        juce::AudioBuffer<float> piece (channels, numChannels, start, length);
        processPiece (piece);
        start += length;
    } while (start < numSamples);
}

void GuipluginAudioProcessor::processPiece (juce::AudioBuffer<float>& buffer)
{
    const auto params = sorvane::readBlockParameters (rawParameters);

    // With the power off the block passes untouched, whatever it holds.
    if (! params.powerButton)
    {
        runPowerOffPath();
        return;
    }

    sorvane::silenceNonFiniteSamples (buffer);

    const int n = buffer.getNumSamples();
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        receivedBlockCopy.copyFrom (c, 0, buffer, c, 0, n);

    const double trim = std::pow (10.0, (double) params.intrimKnob / 20.0);
    needleExponent = (float) (0.1 * (trim + (params.TYPEButton ? 5.5 : 3.0) * (double) params.driveKnob));
    highRateMakeupOffsetDb = 0.543954f;

    checkModelReselection (params);

    for (int c = 0; c < buffer.getNumChannels(); ++c)
        dryBuffer.copyFrom (c, 0, buffer, c, 0, n);

    if (params.PREPOSTButton)
    {
        runCompressorStage (buffer, params);
        runEqualiser (buffer, params);
    }
    else
    {
        runEqualiser (buffer, params);
        runCompressorStage (buffer, params);
    }

    applyModelSwitchStep (buffer, params);

    runOutputStages (buffer, params);
}

void GuipluginAudioProcessor::runEqualiser (juce::AudioBuffer<float>& buffer, const sorvane::BlockParameters& params) noexcept
{
    if (equaliser.process (buffer, getTotalNumOutputChannels(), sorvane::equaliserSettings (params)))
        outputStages.width.setWidthTargets (params.expLKnob, params.expHKnob);
}

void GuipluginAudioProcessor::runOutputStages (juce::AudioBuffer<float>& buffer, const sorvane::BlockParameters& params) noexcept
{
    const int numOutputChannels = getTotalNumOutputChannels();
    outputStages.process (buffer, receivedBlockCopy, dryBuffer, numOutputChannels, sorvane::outputSettings (params), highRateMakeupOffsetDb);
    sorvane::updateMeters (buffer, numOutputChannels, { rmsDetectorLeft, *peakFollowerLeft, levelLeft.rms, levelLeft.peak },
                           { rmsDetectorRight, *peakFollowerRight, levelRight.rms, levelRight.peak });
}

juce::AudioProcessorEditor* GuipluginAudioProcessor::createEditor()
{
    return new GuipluginAudioProcessorEditor (*this);
}

void GuipluginAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // copyState takes the parameter tree's lock; stateLock keeps a preset
    // action on the message thread from changing the root meanwhile.
    const juce::ScopedLock lock (stateLock);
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

    sorvane::sanitiseParameterValues (tree);
    sorvane::appendMissingParameterNodes (tree, *valueTreeState);

    // Readers of the root on other threads (the editor's preset browser) wait
    // until the new root is in place and bound.
    const juce::ScopedLock lock (stateLock);
    const sorvane::AudioThreadGuard::Scoped guard (audioGuard);
    valueTreeState->replaceState (tree);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new GuipluginAudioProcessor();
}
