#pragma once

#include "../../model/ModelSlotRule.h"
#include "../../model/RTNeuralLSTM.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

namespace sorvane
{
/** Length of the crossfade from the previous models' last output. */
constexpr int kCrossfadeLength = 512;

/** The switch countdown set by a selection at a tick start, and by the end of preparation. */
constexpr int kSwitchCountdownStart = 8;
constexpr int kPreparedCountdown = 3;

/** The countdown at which the new models are warmed up and take over: the
    fades down before it and up after it are halves of one raised cosine that
    is 0 here. */
constexpr int kSwapCountdown = 6;

/** Gain of a multiplying countdown step (8, 7, 4, 3, 2), and the ramp ends of 5 and 1. */
float switchStepGain (int countdown) noexcept;

/**
    Which models the compressor stage runs, and the switch from one pair to
    the next, counted in control ticks: a 512-sample crossfade from the last
    swap's snapshot when models were active, two fading ticks, a silent tick
    at whose end the new models take over, and five fading-in ticks. The new
    models' warm-up runs in small steps during the three ticks before the swap
    (on a state kept aside), so no host block pays for it at once.

    Audio thread only, except prepare and release (under the processor's guard).
*/
class ModelSwitch
{
public:
    using ModelArray = std::array<RT_LSTM, kNumModelSlots>;

    ModelSwitch (ModelArray& channel0Models, ModelArray& channel1Models) noexcept;

    /** Immediate selection for the rate (no switch), every model's recurrent
        state cleared, snapshot sized to one tick. Allocates. */
    void prepare (double sampleRate, int tickLength, int numChannels, const ModelChoice& choice);

    /** The countdown preparation ends with: three ticks of fade-in. */
    void startPreparedFadeIn() noexcept { countdown = kPreparedCountdown; }

    /** Takes choice as seen, with the models that prepare selected for it
        active and no switch pending or running: the settings of a restored
        state are where the chain starts, not a change to fade into. */
    void adoptChoice (const ModelChoice& choice) noexcept;

    /** Puts the models in use in the state they settle into on silence: at
        release, and as a fault at the input starts (nothing else took the
        input in). */
    void settleActiveModels() noexcept;
    void release() noexcept { settleActiveModels(); }

    /** Every model, and a warm-up under way, back to the state it settles
        into on silence. */
    void settleAllModels() noexcept;

    /** Reselection check at the start of a powered tick; drive is the tick's
        raw drive value, which conditioned models take during the warm-up. */
    void beginTick (const ModelChoice& choice, float drive) noexcept;

    /** The switch step on the piece of the tick that starts at tickPosition. */
    void process (juce::AudioBuffer<float>& piece, int tickPosition) noexcept;

    /** End of a powered tick: the countdown steps, and the swap happens. */
    void endTick() noexcept;

    /** True while a crossfade or a countdown changes the level. */
    bool isRunning() const noexcept { return crossfadeActive || countdown > 0; }

    /** The first tick of freshly swapped models: the post-model high-pass
        goes down to 5 Hz for it. */
    bool isFirstTickOfNewModels() const noexcept { return countdown == kSwapCountdown - 1 && ! tickIsCrossfade; }

    bool modelIsActive() const noexcept { return modelsSelected && activeModels[0] != nullptr && activeModels[1] != nullptr; }
    RT_LSTM* activeModel (int channel) const noexcept { return activeModels[(size_t) channel]; }
    /** The slot of the models in use, or kNoModelSlot. */
    int activeSlot() const noexcept { return activeModels[0] != nullptr ? (int) (activeModels[0] - models0.data()) : kNoModelSlot; }
    RT_LSTM* selectedModel (int channel) const noexcept { return selectedModels[(size_t) channel]; }
    bool isConditioned() const noexcept { return modelConditioned; }
    bool hasSelected() const noexcept { return modelsSelected; }
    bool isReselectPending() const noexcept { return reselectPending; }
    bool isCrossfading() const noexcept { return crossfadeActive; }
    int getCountdown() const noexcept { return countdown; }
    const juce::AudioBuffer<float>& getSnapshot() const noexcept { return snapshot; }

    /** The warm-up: kWarmupPasses passes over kWarmupLength samples of a
        kWarmupHz sine at kWarmupAmplitude (-60 dBFS), the output scaled by
        kWarmupPassGain after each pass, so the models settle on a quiet,
        steady signal. Its model steps, and the ticks they are spread over
        (countdown 8 to 6). */
    static constexpr int kWarmupLength = 128;
    static constexpr int kWarmupPasses = 5;
    static constexpr double kWarmupHz = 100.0;
    static constexpr double kWarmupAmplitude = 0.001;
    static constexpr float kWarmupPassGain = 0.5f;
    static constexpr int kWarmupSteps = kWarmupLength * kWarmupPasses;
    static constexpr int kWarmupTicks = kSwitchCountdownStart - kSwapCountdown + 1;

private:
    /** What a model carries from one sample to the next. */
    struct RecurrentState
    {
        Eigen::Matrix<float, 40, 1> hidden1, cell1, hidden2, cell2;
        float previousParameter = 0.0f;

        void captureFrom (const RT_LSTM& model) noexcept;
        void restoreInto (RT_LSTM& model) const noexcept;
    };

    void select (int slot) noexcept;
    void crossfade (juce::AudioBuffer<float>& piece, int tickPosition) noexcept;
    void applyCountdownGain (juce::AudioBuffer<float>& piece, int tickPosition) noexcept;
    void startWarmup (float drive) noexcept;
    void warmUpTo (int stepsWanted) noexcept;
    void finishSwap() noexcept;

    ModelArray& models0;
    ModelArray& models1;
    double sampleRate = 44100.0;
    int tickLength = 512;

    std::array<RT_LSTM*, 2> activeModels { nullptr, nullptr };
    std::array<RT_LSTM*, 2> selectedModels { nullptr, nullptr };
    bool modelsSelected = false;
    bool modelConditioned = false;

    int countdown = 0;
    bool reselectPending = true; // the first powered tick runs the slot rule
    bool tickIsCrossfade = false;
    ModelChoice lastSeen;

    bool crossfadeActive = false;
    int crossfadePosition = 0;
    juce::AudioBuffer<float> snapshot; // the old models' output of the last swap tick

    bool warmupRunning = false;
    int warmupStepsDone = 0;
    float warmupDrive = 0.0f;
    bool warmupConditioned = false;
    std::array<std::array<float, kWarmupLength>, 2> warmupBuffer {};
    std::array<RecurrentState, 2> warmupState {};
};
} // namespace sorvane
