#pragma once

#include "../model/RTNeuralLSTM.h"
#include "AudioThreadGuard.h"
#include "BlockParameters.h"
#include "ChainFilters.h"
#include "ControlTick.h"
#include "Equaliser.h"
#include "LatencyDelay.h"
#include "LinearRamp.h"
#include "LevelDetectors.h"
#include "ModelSwitch.h"
#include "OutputMeters.h"
#include "OutputStages.h"
#include "ParameterTable.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

class ProcessorPresetManager;

/**
    One plug-in instance: the neural compressor channel strip.

    Very large (two arrays of 100 models held by value): always create it on
    the heap. Members shared with the editor, the presets and the tests are
    public, as the audio thread reads and writes them through atomics.
*/
class GuipluginAudioProcessor : public juce::AudioProcessor
{
public:
    static constexpr int kNumModelSlots = 100;
    static constexpr int kNumLoadedModels = 60;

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

    std::array<RT_LSTM, kNumModelSlots> modelsLeft;
    std::array<RT_LSTM, kNumModelSlots> modelsRight;

    /** Held by the state calls and the preset code around every use of the
        state tree's root, which a restore on any thread replaces. */
    juce::CriticalSection stateLock;
    std::unique_ptr<juce::AudioProcessorValueTreeState> valueTreeState;
    std::unique_ptr<ProcessorPresetManager> presetManager;

    std::unique_ptr<PeakEnvelopeFollower> peakFollowerLeft;
    std::unique_ptr<PeakEnvelopeFollower> peakFollowerRight;
    RMSLevelDetector rmsDetectorLeft;
    RMSLevelDetector rmsDetectorRight;

    // Which models run, and the switch from one pair to the next.
    sorvane::ModelSwitch modelSwitch { modelsLeft, modelsRight };

    sorvane::ChainBiquad postModelHighPass;
    sorvane::ChainBiquad postModelLowPass;

    // The drive ramps per sample; the make-up's drive term follows the values it took.
    sorvane::LinearRamp driveGain;
    std::vector<float> driveValues;
    bool driveMovedInPiece = false;
    juce::dsp::Gain<float> inputTrimGain;

    // The equaliser and the output stages (make-up, dry/wet, width, trim): their
    // filters, ramps and gains live inside.
    sorvane::Equaliser equaliser;
    sorvane::OutputStages outputStages;

    std::unique_ptr<juce::dsp::Oversampling<float>> modelOversampler;
    std::unique_ptr<juce::dsp::Oversampling<float>> dryOversampler;

    // Every road that does not pass the oversamplers is delayed by their latency.
    sorvane::LatencyDelay latencyDelay;

    bool isPrepared = false;

    juce::AudioBuffer<float> dryBuffer;

    juce::SmoothedValue<float> needleRestRamp;
    float needleExponent = 2.0f;
    float highRateMakeupOffsetDb = 0.0f;

    sorvane::BiquadCoefficients highPassNormal {};
    sorvane::BiquadCoefficients highPassAtSwitch {};

    RunningRmsWindow modelInputWindow;
    RunningRmsWindow modelOutputWindow;
    float needleSmoothing = 0.9f;

    // What the last preparation accepted; a piece never works beyond these.
    double preparedSampleRate = 0.0;
    int preparedBlockSize = 0;
    int preparedChannels = 0;
    int lastPreRollTicks = 0;

    // The control tick and what was read or decided at its start.
    sorvane::ControlTick tick;
    sorvane::BlockParameters tickParams {};
    bool tickOversampled = false;   // the model road passes the oversamplers in this tick
    bool startupFadeRunning = true; // the gains still rise from the preparation
    float previousTickDrive = 0.0f; // conditioned models ramp from here over the tick
    sorvane::MeterTick meterTick;

    std::array<std::atomic<float>*, sorvane::kNumParameters> rawParameters {};

    //==============================================================================
    // Stages of the chain; public so tests can drive them. Audio thread only.

    /** One piece of a control tick (never longer than what is left of it). */
    void processPiece (juce::AudioBuffer<float>& piece);
    /** Parameters, targets and the model choice at a tick start. */
    void beginTick() noexcept;
    /** Needle, switch step, make-up measurement and meter RMS at a tick end. */
    void endTick() noexcept;
    void runPowerOffTick() noexcept;
    void runCompressorStage (juce::AudioBuffer<float>& buffer) noexcept;
    void updateNeedle() noexcept;
    /** Back to clean states when a fault got a non-number into the chain. */
    void resetChainStates() noexcept;

private:
    /** The preparation proper, under the guard; returns the latency to report, or -1 when refused. */
    int prepareGuarded (double sampleRate, int maximumBlockSize);
    /** processBlock once the guard is held (also the pre-roll's road). */
    void processBlockGuarded (juce::AudioBuffer<float>& buffer);
    void runModelStage (juce::AudioBuffer<float>& buffer, juce::dsp::AudioBlock<float>& block) noexcept;
    void runModels (float* channel0, float* channel1, int numSamples, int samplesPerTickSample) noexcept;
    void runModel (RT_LSTM& model, float* samples, int numSamples, int samplesPerTickSample) noexcept;

    sorvane::AudioThreadGuard audioGuard;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GuipluginAudioProcessor)
};
