#pragma once

#include "../model/RTNeuralLSTM.h"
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

    std::unique_ptr<juce::AudioProcessorValueTreeState> valueTreeState;
    std::unique_ptr<ProcessorPresetManager> presetManager;

    std::array<RT_LSTM*, 2> activeModels { nullptr, nullptr };
    std::array<RT_LSTM*, 2> selectedModels { nullptr, nullptr };

    bool isPrepared = false;

    std::array<std::atomic<float>*, sorvane::kNumParameters> rawParameters {};

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GuipluginAudioProcessor)
};
