#pragma once

#include "../dsp/ChainFilters.h"
#include "../dsp/LinearRamp.h"
#include "../../model/ModelRangeGuard.h"
#include "../../model/ModelSlotRule.h"
#include "../../model/RTNeuralLSTM.h"
#include "CompressionNeedle.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <memory>
#include <vector>

namespace sorvane
{
/** The models the compressor stage runs in a tick, one per channel (0 and 1),
    or none while no model is active. */
struct DriveModels
{
    std::array<RT_LSTM*, 2> channels { nullptr, nullptr };
    bool conditioned = false; // the models take the drive as a second input
    int slot = kNoModelSlot;  // whose setting the range guards keep

    bool any() const noexcept { return channels[0] != nullptr && channels[1] != nullptr; }
};

/**
    The compressor stage: input trim and drive, the drive model at the host
    rate or through the 2x oversamplers (the dry path passes the same
    oversamplers, so both stay aligned), the fixed high-pass and low-pass
    after it, and the compression needle's level windows around it. Each
    channel's model runs inside a range guard, which keeps it within the levels
    it was trained on.

    Targets are set once per control tick; trim and drive ramp per sample.
    Audio thread only, except prepare (under the processor's guard).
*/
class CompressorStage
{
public:
    /** The tick's values for the stage. */
    struct Settings
    {
        float inputTrimDb = 0.0f;
        float drive = 0.1496f;    // raw drive value: the needle takes it whatever driveOn says
        bool driveOn = true;      // the model and the drive gain; off, the drive gain is 1
        bool highQuality = false; // the model runs oversampled (when driveOn)
        bool limitRatio = false;  // for the needle's curve
    };

    /** Filters designed for the rate, oversamplers rebuilt, gains ramped and
        snapped to their targets, windows cleared; drive is the present drive
        value, from which conditioned models ramp in the first tick. Allocates. */
    void prepare (double sampleRate, int tickLength, int numChannels, float drive);

    /** The oversamplers' delay at the host rate, whether or not they are in use. */
    int getLatencySamples() const noexcept;

    /** Clears the fixed filters and aims the needle's rest ramp at 1. */
    void release() noexcept;

    /** Clears every filter, oversampler and range guard: what holds the signal
        itself (after a fault; the needle's windows are the needle's). */
    void clearSignal() noexcept;

    /** Trim and drive at their targets at once. */
    void snapGains() noexcept
    {
        inputTrimGain.reset();
        snapToTarget (driveGain);
    }

    /** Once the signal states are cleared and the models settled: the filters
        after the models (and the down-sampler on the oversampled road) as after
        the models' output on silence for ever, so that the models' small
        silent output does not step in when sound comes. Uses the tick's road
        and models. */
    void settleSignal() noexcept;

    /** While at rest the models are not stepped and nothing after them runs:
        every state stays where the rest put it, and silence passes as silence. */
    void setModelsAtRest (bool atRest) noexcept { modelsAtRest = atRest; }

    /** Targets for the tick. newModels: the first tick of freshly swapped
        models, in which the fixed high-pass goes down to 5 Hz. */
    void beginTick (const Settings& settings, const DriveModels& models, bool newModels) noexcept;

    /** True when this tick's road passes the oversamplers. */
    bool isOversampled() const noexcept { return oversampled; }

    /** True while a range guard holds a model's input below what it was given. */
    bool isGuarding() const noexcept { return guards[0].isEngaged() || guards[1].isEngaged(); }

    /** One piece of the tick that starts at tickPosition, in place. dryBuffer
        (at least the buffer's channels and samples) passes the oversamplers
        with it. */
    void process (juce::AudioBuffer<float>& buffer, juce::AudioBuffer<float>& dryBuffer, int tickPosition) noexcept;

    /** The drive applied to each sample of the last piece, or null when the
        drive held still (it then was the tick's value). */
    const float* pieceDriveValues() const noexcept { return driveMovedInPiece ? driveValues.data() : nullptr; }

    /** True while the trim or the drive still ramps. */
    bool gainsAreMoving() const noexcept { return inputTrimGain.isSmoothing() || driveGain.isSmoothing(); }

    /** Tick end: conditioned models ramp from this tick's drive in the next. */
    void endTick() noexcept { previousDrive = tick.drive; }

    CompressionNeedle needle;

    juce::dsp::Gain<float> inputTrimGain;
    LinearRamp driveGain;

    std::unique_ptr<juce::dsp::Oversampling<float>> modelOversampler;
    std::unique_ptr<juce::dsp::Oversampling<float>> dryOversampler;

    ChainBiquad postModelHighPass;
    ChainBiquad postModelLowPass;

private:
    void applyDrive (juce::AudioBuffer<float>& buffer) noexcept;
    /** The models in place on channels 0 and 1 (those of numChannels) of a block
        of samplesPerTickSample samples per sample of the tick. */
    void runModels (juce::dsp::AudioBlock<float>& block, int numChannels, int tickPosition, int samplesPerTickSample) noexcept;

    /** The guards follow the setting whose models run, at the rate they run at. */
    void configureGuards() noexcept;

    double sampleRate = 44100.0;
    int tickLength = 512;
    Settings tick;
    DriveModels models;
    bool oversampled = false;
    bool modelsAtRest = false;
    float previousDrive = 0.0f;

    std::array<ModelRangeGuard, 2> guards;
    int guardSlot = kNoModelSlot;
    double guardRate = 0.0;

    std::vector<float> driveValues;
    juce::AudioBuffer<float> settleScratch;
    bool driveMovedInPiece = false;

    BiquadCoefficients highPassNormal {};
    BiquadCoefficients highPassAtSwitch {};
};
} // namespace sorvane
