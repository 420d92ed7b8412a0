#pragma once

#include "../model/ModelSlotRule.h"
#include "../model/RTNeuralLSTM.h"
#include "AudioThreadGuard.h"
#include "BlockParameters.h"
#include "ChainResets.h"
#include "ControlTick.h"
#include "ParameterTable.h"
#include "dsp/InputSafety.h"
#include "dsp/LatencyDelay.h"
#include "dsp/LevelDetectors.h"
#include "stages/CompressorStage.h"
#include "stages/Equaliser.h"
#include "stages/ModelSwitch.h"
#include "stages/OutputMeters.h"
#include "stages/OutputStages.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>

class ProcessorPresetManager;

/**
    One plug-in instance: the neural compressor channel strip.

    The processor keeps the order of the stages, the audio guard, the
    parameters and the state; each stage (stages/) keeps its own filters,
    ramps and gains. Blocks run as control ticks (ControlTick.h): values are
    read and targets set at a tick's start, and what counts in ticks steps at
    its end.

    Very large (two arrays of 100 models held by value): always create it on
    the heap. Members shared with the editor, the presets and the tests are
    public, as the audio thread reads and writes them through atomics.
*/
class GuipluginAudioProcessor : public juce::AudioProcessor
{
public:
    GuipluginAudioProcessor();
    ~GuipluginAudioProcessor() override;

    const juce::String getName() const override { return "Sorvane"; }

    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override;

    using AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    static juce::AudioProcessorValueTreeState::ParameterLayout generateLayout();
    void loadJsons();

    /** Raw value of a parameter, as the audio thread reads it. */
    float rawValue (sorvane::Param p) const noexcept { return rawParameters[sorvane::index (p)]->load (std::memory_order_relaxed); }

    struct Level
    {
        std::atomic<float> peak { 0.0f };
        std::atomic<float> rms { 0.0f };
    };

    std::atomic<float> needleValue { 0.0f };
    Level levelLeft;
    Level levelRight;

    std::array<RT_LSTM, sorvane::kNumModelSlots> modelsLeft;
    std::array<RT_LSTM, sorvane::kNumModelSlots> modelsRight;

    /** Held by the state calls and the preset code around every use of the
        state tree's root, which a restore on any thread replaces. */
    juce::CriticalSection stateLock;
    std::unique_ptr<juce::AudioProcessorValueTreeState> valueTreeState;
    std::unique_ptr<ProcessorPresetManager> presetManager;

    std::unique_ptr<PeakEnvelopeFollower> peakFollowerLeft;
    std::unique_ptr<PeakEnvelopeFollower> peakFollowerRight;
    RMSLevelDetector rmsDetectorLeft;
    RMSLevelDetector rmsDetectorRight;

    // The stages, in the order a tick runs them (the equaliser may come first).
    sorvane::CompressorStage compressor;
    sorvane::Equaliser equaliser;
    sorvane::ModelSwitch modelSwitch { modelsLeft, modelsRight };
    sorvane::OutputStages outputStages;

    // Every road that does not pass the oversamplers is delayed by their latency.
    sorvane::LatencyDelay latencyDelay;

    sorvane::InputFaultGate inputFaults;
    bool faultInTick = false; // the make-up measurement does not count the tick

    bool isPrepared = false;

    juce::AudioBuffer<float> dryBuffer;

    int preparedChannels = 0; // what the last preparation sized for; a piece never has more
    double preparedRate = 0.0;
    int lastPreRollTicks = 0;

    // The control tick and what was read or decided at its start.
    sorvane::ControlTick tick;
    sorvane::BlockParameters tickParams {};
    bool startupFadeRunning = true; // the gains still rise from the preparation
    sorvane::MeterTick meterTick;

    // What the rest after silence, a fault, a non-number and release clear or set.
    sorvane::ChainResets resets { { compressor, equaliser, modelSwitch, outputStages, latencyDelay, { meterTick, { &peakFollowerLeft, &peakFollowerRight }, { &levelLeft.peak, &levelLeft.rms, &levelRight.peak, &levelRight.rms } } } };

    std::array<std::atomic<float>*, sorvane::kNumParameters> rawParameters {};

private:
    /** The preparation proper, under the guard; returns the latency to report, or -1 when refused. */
    int prepareGuarded (double sampleRate, int maximumBlockSize);
    /** Every stage prepared for the rate (allocates), without the pre-roll; returns the latency. */
    int prepareStages (double sampleRate);
    /** After a restore: every ramp at the restored settings, the restored
        models active without a switch, the chain at rest. */
    void startAtRestoredSettings() noexcept;
    /** processBlock once the guard is held (also the pre-roll's road): the
        block as pieces cut at tick boundaries. */
    void processBlockGuarded (juce::AudioBuffer<float>& buffer);
    /** Parameters, targets and the model choice at a tick start. */
    void beginTick() noexcept;
    /** One piece of a control tick (never longer than what is left of it). */
    void processPiece (juce::AudioBuffer<float>& piece);
    /** The stages over a part of a piece that starts at tickPosition, all of
        it one run of the input fault gate, whose output it shapes (the chain
        runs in muted runs too, so that every ramp and count keeps time). */
    void runChain (juce::AudioBuffer<float>& piece, int tickPosition, const sorvane::InputFaultGate::Run& run);
    /** Needle, switch step, make-up measurement and meter RMS at a tick end. */
    void endTick() noexcept;
    void runPowerOffTick() noexcept;

    sorvane::MeterSide meterSide (int channel) noexcept;

    sorvane::AudioThreadGuard audioGuard;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GuipluginAudioProcessor)
};
