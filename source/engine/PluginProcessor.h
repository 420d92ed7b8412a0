#pragma once

#include "../model/RTNeuralLSTM.h"
#include "AudioThreadGuard.h"
#include "BlockParameters.h"
#include "ChainFilters.h"
#include "Equaliser.h"
#include "LevelDetectors.h"
#include "OutputStages.h"
#include "ParameterTable.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <memory>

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

    bool modelConditioned = false;
    std::atomic<int> modelSwitchCountdown { 0 };
    std::atomic<bool> modelReselectPending { true };
    std::atomic<bool> lastUltraMode { false };
    std::atomic<int> lastDriveType { 0 };
    std::atomic<bool> lastRatio { false };
    std::atomic<bool> lastAttack { false };
    bool modelsSelected = false;

    /** Held by the state calls and the preset code around every use of the
        state tree's root, which a restore on any thread replaces. */
    juce::CriticalSection stateLock;
    std::unique_ptr<juce::AudioProcessorValueTreeState> valueTreeState;
    std::unique_ptr<ProcessorPresetManager> presetManager;

    std::unique_ptr<PeakEnvelopeFollower> peakFollowerLeft;
    std::unique_ptr<PeakEnvelopeFollower> peakFollowerRight;
    RMSLevelDetector rmsDetectorLeft;
    RMSLevelDetector rmsDetectorRight;

    std::array<RT_LSTM*, 2> activeModels { nullptr, nullptr };
    std::array<RT_LSTM*, 2> selectedModels { nullptr, nullptr };

    using StereoIir = juce::dsp::ProcessorDuplicator<juce::dsp::IIR::Filter<float>, juce::dsp::IIR::Coefficients<float>>;
    StereoIir postModelHighPass;
    StereoIir postModelLowPass;

    juce::dsp::Gain<float> driveGain;
    juce::dsp::Gain<float> inputTrimGain;

    // The equaliser and the output stages (make-up, dry/wet, width, trim): their
    // filters, ramps and gains live inside.
    sorvane::Equaliser equaliser;
    sorvane::OutputStages outputStages;

    std::unique_ptr<juce::dsp::Oversampling<float>> modelOversampler;
    std::unique_ptr<juce::dsp::Oversampling<float>> dryOversampler;

    bool isPrepared = false;

    juce::AudioBuffer<float> dryBuffer;
    juce::AudioBuffer<float> receivedBlockCopy;

    juce::SmoothedValue<float> needleRestRamp;
    float needleExponent = 2.0f;
    float highRateMakeupOffsetDb = 0.0f;

    // Model switch (crossfade from the last countdown-6 block, fades, warm-up).
    juce::AudioBuffer<float> oldModelSnapshot;
    bool crossfadeActive = false;
    int crossfadePosition = 0;
    static constexpr int kWarmupLength = 128;
    std::array<std::array<float, kWarmupLength>, 2> warmupBuffer {};
    sorvane::BiquadCoefficients highPassNormal {};
    sorvane::BiquadCoefficients highPassAtSwitch {};

    RunningRmsWindow modelInputWindow;
    RunningRmsWindow modelOutputWindow;
    float needleSmoothing = 0.9f;

    // What the last preparation accepted; a block never works beyond these.
    double preparedSampleRate = 0.0;
    int preparedBlockSize = 0;
    int preparedChannels = 0;
    int lastPreRollBlocks = 0;

    std::array<std::atomic<float>*, sorvane::kNumParameters> rawParameters {};

    //==============================================================================
    // Stages of the block; public so tests can drive them one by one. Audio thread only.

    /** Steps 4-16 on one piece of at most preparedBlockSize samples. */
    void processPiece (juce::AudioBuffer<float>& buffer);
    void runPowerOffPath() noexcept;
    void runCompressorStage (juce::AudioBuffer<float>& buffer, const sorvane::BlockParameters& params) noexcept;
    void updateNeedle() noexcept;
    /** The equaliser; the width ramps get their targets only when it runs. */
    void runEqualiser (juce::AudioBuffer<float>& buffer, const sorvane::BlockParameters& params) noexcept;
    /** Make-up, gains and sum, width, output trim, meters. */
    void runOutputStages (juce::AudioBuffer<float>& buffer, const sorvane::BlockParameters& params) noexcept;

    /** Slot rule with the current settings at the prepared rate; makes the models active at once. */
    void selectModelsImmediately();
    void checkModelReselection (const sorvane::BlockParameters& params) noexcept;
    void applyModelSwitchStep (juce::AudioBuffer<float>& buffer, const sorvane::BlockParameters& params) noexcept;
    bool modelIsActive() const noexcept { return modelsSelected && activeModels[0] != nullptr && activeModels[1] != nullptr; }

private:
    /** The preparation proper, under the guard; returns the latency to report, or -1 when refused. */
    int prepareGuarded (double sampleRate, int maximumBlockSize);
    /** processBlock once the guard is held (also the pre-roll's road). */
    void processBlockGuarded (juce::AudioBuffer<float>& buffer);
    void runModelStage (juce::AudioBuffer<float>& buffer, juce::dsp::AudioBlock<float>& block, const sorvane::BlockParameters& params) noexcept;
    void runModels (float* channel0, float* channel1, int numSamples, float drive) noexcept;
    void warmUpSelectedModels (float drive) noexcept;
    void setPostModelHighPass (const sorvane::BiquadCoefficients& c) noexcept;

    sorvane::AudioThreadGuard audioGuard;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GuipluginAudioProcessor)
};
