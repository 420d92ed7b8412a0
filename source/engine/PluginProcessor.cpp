#include "PluginProcessor.h"

#include "StageSettings.h"
#include "StateBlock.h"
#include "../model/ModelResources.h"
#include "../presets/PresetBox.h"

#include <utility>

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
    for (int k = 0; k < sorvane::kNumTrainedModels; ++k)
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
/** A preparation of a prepared processor runs at least this much silence through the chain. */
constexpr int kMinimumPreRollSamples = 5000;

/** The meters' RMS window. */
constexpr int kMeterWindowMs = 300;

/** How many samples from start (at most length) are silent on every channel. */
int leadingSilence (const juce::AudioBuffer<float>& buffer, int numChannels, int start, int length) noexcept
{
    int quiet = length;
    for (int c = 0; c < numChannels; ++c)
    {
        const float* x = buffer.getReadPointer (c, start);
        for (int k = 0; k < quiet; ++k)
            if (x[k] != 0.0f)
            {
                quiet = k;
                break;
            }
    }
    return quiet;
}

sorvane::DriveModels driveModelsOf (const sorvane::ModelSwitch& models) noexcept
{
    if (! models.modelIsActive())
        return {};
    return { { models.activeModel (0), models.activeModel (1) }, models.isConditioned(), models.activeSlot() };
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

    const int latency = prepareStages (sampleRate);

    // Silent pre-roll through the chain, in whole ticks: inert unless the
    // processor was already prepared.
    {
        juce::AudioBuffer<float> silence (juce::jmin (getTotalNumInputChannels(), 2), tick.length);
        lastPreRollTicks = 0;
        for (int done = 0; done < kMinimumPreRollSamples; done += tick.length)
        {
            silence.clear();
            processBlockGuarded (silence);
            ++lastPreRollTicks;
        }
    }

    isPrepared = true;
    modelSwitch.startPreparedFadeIn();
    return latency;
}

int GuipluginAudioProcessor::prepareStages (double sampleRate)
{
    const double fs = sampleRate;
    preparedRate = fs;
    const int tickLength = sorvane::controlTickLength (fs);
    const int ch = juce::jmax (1, getTotalNumOutputChannels());
    // The chain works one tick at most at a time, whatever the host's blocks.
    const juce::dsp::ProcessSpec spec { fs, (juce::uint32) tickLength, (juce::uint32) ch };

    preparedChannels = ch;
    tick = { tickLength, 0 };

    const auto current = sorvane::readBlockParameters (rawParameters);
    compressor.prepare (fs, tickLength, ch, current.driveKnob);
    needleValue.store (compressor.needle.restingStep());
    modelSwitch.prepare (fs, tickLength, ch, sorvane::modelChoice (current));

    const int latency = compressor.getLatencySamples();
    latencyDelay.prepare (ch, latency);
    inputFaults.prepare (fs);
    faultInTick = false;

    equaliser.prepare (fs, ch);

    rmsDetectorLeft.initialize ((float) fs, (float) tickLength, kMeterWindowMs);
    rmsDetectorRight.initialize ((float) fs, (float) tickLength, kMeterWindowMs);
    meterTick = {};

    for (auto* follower : { &peakFollowerLeft, &peakFollowerRight })
    {
        if (*follower == nullptr)
            *follower = std::make_unique<PeakEnvelopeFollower>();
        (*follower)->prepare ((float) fs);
    }

    outputStages.prepare (spec);

    dryBuffer.setSize (ch, tickLength, false, false, true);

    startupFadeRunning = true;
    resets.prepare (fs, tickLength);
    return latency;
}

void GuipluginAudioProcessor::startAtRestoredSettings() noexcept
{
    tickParams = sorvane::readBlockParameters (rawParameters);
    const auto& params = tickParams;

    modelSwitch.adoptChoice (sorvane::modelChoice (params));
    compressor.beginTick (sorvane::compressorSettings (params), driveModelsOf (modelSwitch), false);
    if (equaliser.beginTick (sorvane::equaliserSettings (params)))
        outputStages.width.setWidthTargets (params.expLKnob, params.expHKnob);
    outputStages.beginTick (sorvane::outputSettings (params));

    compressor.snapGains();
    equaliser.snapRamps();
    outputStages.snapGains();

    resets.enterRest();
    modelSwitch.startPreparedFadeIn();
}

void GuipluginAudioProcessor::releaseResources()
{
    const sorvane::AudioThreadGuard::Scoped guard (audioGuard);

    resets.release();
    needleValue.store (1.0f);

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

    // The block runs as pieces cut at tick boundaries, so any cutting of the
    // stream gives the same samples.
    const int numChannels = juce::jmin (buffer.getNumChannels(), preparedChannels);
    auto* const* channels = buffer.getArrayOfWritePointers();
    for (int start = 0; start < numSamples;)
    {
        if (tick.atStart())
            beginTick();

        int length = juce::jmin (tick.remaining(), numSamples - start);
        if (resets.isAtRest())
        {
            // The rest ends at the first sample of sound, wherever the host's
            // blocks begin, and the chain's clock starts again there: where the
            // ticks fall on the sound does not depend on how long the silence was.
            const int quiet = leadingSilence (buffer, numChannels, start, length);
            if (quiet == 0)
            {
                resets.leaveRest();
                if (! tick.atStart())
                {
                    endTick();
                    tick.position = 0;
                    continue;
                }
            }
            else
            {
                length = quiet;
            }
        }

        juce::AudioBuffer<float> piece (channels, numChannels, start, length);
        processPiece (piece);
        start += length;
        tick.position += length;

        if (tick.remaining() == 0)
        {
            endTick();
            tick.position = 0;
        }
    }
}

void GuipluginAudioProcessor::beginTick() noexcept
{
    tickParams = sorvane::readBlockParameters (rawParameters);
    const auto& params = tickParams;

    if (! params.powerButton)
    {
        runPowerOffTick();
        return;
    }

    modelSwitch.beginTick (sorvane::modelChoice (params), params.driveKnob);
    compressor.beginTick (sorvane::compressorSettings (params), driveModelsOf (modelSwitch), modelSwitch.isFirstTickOfNewModels());

    if (equaliser.beginTick (sorvane::equaliserSettings (params)))
        outputStages.width.setWidthTargets (params.expLKnob, params.expHKnob);

    outputStages.beginTick (sorvane::outputSettings (params));
}

void GuipluginAudioProcessor::runPowerOffTick() noexcept
{
    needleValue.store (compressor.needle.restingStep());

    for (auto* level : { &levelLeft, &levelRight })
    {
        level->rms.store (0.0f);
        level->peak.store (0.0f);
    }
}

void GuipluginAudioProcessor::processPiece (juce::AudioBuffer<float>& piece)
{
    const int n = piece.getNumSamples();

    resets.noteInput (leadingSilence (piece, piece.getNumChannels(), 0, n) < n);

    // With the power off the input passes untouched, whatever it holds, delayed
    // like every other road.
    if (! tickParams.powerButton)
    {
        latencyDelay.process (piece, n);
        return;
    }

    if (compressor.isOversampled())
        latencyDelay.push (piece, n);
    else
        latencyDelay.process (piece, n);

    // Input that no audio path should carry is a fault, not audio: no state of
    // the chain keeps anything of it or of what came just before it, and the
    // output is silent through it and shortly after.
    for (int from = 0; from < n;)
    {
        const auto run = inputFaults.next (piece, from, n);
        juce::AudioBuffer<float> part (piece.getArrayOfWritePointers(), piece.getNumChannels(), from, run.length);
        if (run.starts)
            resets.faultStarts();
        if (run.faulty)
            part.clear();
        faultInTick = faultInTick || run.muted();
        runChain (part, tick.position + from, run);
        from += run.length;
    }
}

void GuipluginAudioProcessor::runChain (juce::AudioBuffer<float>& piece, int tickPosition, const sorvane::InputFaultGate::Run& run)
{
    const int n = piece.getNumSamples();
    const auto& params = tickParams;

    for (int c = 0; c < piece.getNumChannels(); ++c)
        dryBuffer.copyFrom (c, 0, piece, c, 0, n);

    const int numOutputChannels = getTotalNumOutputChannels();
    if (params.PREPOSTButton)
    {
        compressor.process (piece, dryBuffer, tickPosition);
        equaliser.process (piece, numOutputChannels);
    }
    else
    {
        equaliser.process (piece, numOutputChannels);
        compressor.process (piece, dryBuffer, tickPosition);
    }

    modelSwitch.process (piece, tickPosition);

    juce::AudioBuffer<float> dry (dryBuffer.getArrayOfWritePointers(), piece.getNumChannels(), 0, n);
    outputStages.process (piece, dry, numOutputChannels, compressor.pieceDriveValues());

    inputFaults.shapeOutput (piece, run);

    sorvane::followMeters (piece, numOutputChannels, meterSide (0), meterSide (1), meterTick);

    // The meters' sums see every sample: a non-number there means a state went
    // bad. Nothing of it may leave the plug-in or stay in the chain.
    if (! std::isfinite (meterTick.squares[0] + meterTick.squares[1]))
    {
        piece.clear();
        resets.nonNumberInOutput();
    }
}

void GuipluginAudioProcessor::endTick() noexcept
{
    const bool fault = std::exchange (faultInTick, false);
    if (! tickParams.powerButton)
        return;

    needleValue.store (compressor.needle.next (needleValue.load()));

    // Ticks whose level fades (a model switch, the rise after preparation, a
    // fault's silence) say nothing about what the models take away.
    const bool measured = ! startupFadeRunning && ! modelSwitch.isRunning() && ! fault;
    modelSwitch.endTick();
    outputStages.endTick (juce::jmin (preparedChannels, 2), measured);

    sorvane::publishMeterRms (meterTick, tick.length, meterSide (0), meterSide (1));

    compressor.endTick();
    if (startupFadeRunning && ! modelSwitch.isRunning() && ! compressor.gainsAreMoving())
        startupFadeRunning = false;

    resets.endTick (modelSwitch.isRunning());
}

sorvane::MeterSide GuipluginAudioProcessor::meterSide (int channel) noexcept
{
    if (channel == 0)
        return { rmsDetectorLeft, *peakFollowerLeft, levelLeft.rms, levelLeft.peak };
    return { rmsDetectorRight, *peakFollowerRight, levelRight.rms, levelRight.peak };
}

void GuipluginAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // copyState takes the parameter tree's lock; stateLock keeps a preset
    // action on the message thread from changing the root meanwhile.
    const juce::ScopedLock lock (stateLock);
    auto state = valueTreeState->copyState();

    // The tree's copy of a value follows the parameter only once the
    // parameter's notification has run to its end (on the thread that set
    // it: the audio thread for an LV2 patch:Set); the parameters themselves
    // hold every value accepted so far.
    sorvane::writeCurrentParameterValues (state, *valueTreeState);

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

    // A restored state is where the chain starts, at rest, whatever ran
    // before: no ramp glides from the old values, no switch fades to the
    // restored models, nothing measured before is kept. (Hosts such as
    // Ardour prepare an LV2 before they restore it, and run it a varying
    // number of blocks in between.)
    if (isPrepared)
    {
        prepareStages (preparedRate);
        startAtRestoredSettings();
    }
}
