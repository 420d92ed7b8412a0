#pragma once

#include "../dsp/ChainFilters.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

namespace sorvane
{
/**
    Automatic make-up: a fixed function of the drive, corrected by how much
    quieter the processed path is than the input, measured per control tick,
    summed over 200 ticks and smoothed.

    The input is measured through its own copies of the fixed filters that the
    processed path passes (7 Hz high-pass, 20 kHz low-pass), so DC and
    sub-sonic content count on both sides alike and are never taken for gain
    reduction.
*/
class AutoMakeup
{
public:
    static constexpr int kTicksPerMeasurement = 200;
    static constexpr float kFloorDb = -100.0f;
    static constexpr float kCeilingDb = 100.0f; // a level beyond any finite input the chain passes

    /** The make-up table, as the product has always had it (sessions and
        presets are balanced on it), in dB, with D the drive and S the
        smoothed difference:
          autogain off:          20 log10 (D) + kAutoGainOffDb
          on, D <= kDriveKnee:   2 S - 20 log10 (D) + kBelowKneeDb
          on, D > kDriveKnee:    2 S - 20 log10 (kAboveKneeScale x D) + kAboveKneeDb
        and, with autogain on, kHighRateOffsetDb more for the high-rate models
        (the high-quality mode, or a host rate of exactly 96 kHz). */
    static constexpr float kAutoGainOffDb = -1.87813f;
    static constexpr float kDriveKnee = 0.5782f;
    static constexpr float kBelowKneeDb = -0.65f;
    static constexpr float kAboveKneeDb = -2.87813f;
    static constexpr float kAboveKneeScale = 0.65f;
    static constexpr float kHighRateOffsetDb = 0.543954f;

    /** The drive knob's lowest value. */
    static constexpr float kLowestDrive = 0.1496f;

    /** The measured difference is held to what the drive models can take
        away: on input below full scale, at the strongest trim and drive (up
        to +12 dBFS into the model), the compressor they learn takes away up
        to about 34 dB (a limit setting, 20:1 above -24 dBFS), and a trained
        model adds at most about 0.6 dB (tests/engine/MakeupRangeTests.cpp
        measures both). Below, the equaliser's bands may add up to 16 dB.
        Beyond these the measurement would see a fault, not compression, and
        the make-up, which doubles the difference, would blow the output up. */
    static constexpr float kMaxDifferenceDb = 36.0f;
    static constexpr float kMinDifferenceDb = -16.0f;

    /** The level in dB of an RMS value, -100 for silence, at most +100. */
    static float levelDb (float rms) noexcept;

    /** Allocates: preparation only. Clears the whole measurement. */
    void prepare (double sampleRate, int tickLength, int numChannels);

    /** Back to a fresh measurement: no difference, empty sums, filters at rest. */
    void reset() noexcept;

    /** The tick's sums and the input filters cleared; what the finished ticks
        measured stays. */
    void clearSignal() noexcept;

    /** One piece of the tick: input holds the input aligned with processed (the
        dry path before its gain). Both are read, neither is changed. */
    void addPiece (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& processed, int numChannels,
                   int numSamples) noexcept;

    /** Tick end. counted is false while fades (a model switch, the start-up)
        change the level; a tick whose input reaches full scale is not counted
        either: clipped or out-of-range input is not what the models are made
        for, and what they take from it is not compression to make up. Nor is
        a tick of silence (input peak at or below kFloorDb).
        inputGain is the linear trim and drive applied before the model (the
        drive counting as 1 while switched off): it is taken back out of the
        processed level, so that the difference holds only what the model and
        the equaliser changed. */
    void endTick (int numChannels, bool counted, float inputGain) noexcept;

    struct Settings
    {
        float drive = 0.1496f; // raw drive value, whatever the drive switch says
        bool autoGainOn = true;
        bool highRate = false; // high-quality mode on, or a host rate of exactly 96 kHz
    };

    /** The make-up gain in dB for a smoothed difference S: the measured term
        plus the drive term. */
    static float gainDb (float levelDifference, const Settings& settings) noexcept;

    /** The make-up without its drive shape, in dB: twice S, the high-rate
        offset and the table's constant for the drive's side of the knee.
        Ramped over 0.1 s like the other gains. */
    static float rampedTermDb (float levelDifference, const Settings& settings) noexcept;

    /** The make-up's drive shape as a linear gain: 1/drive with autogain on,
        the drive itself with it off. The chain takes it per sample from the
        values the drive ramp applied, so that drive and make-up move together
        and a turn of the drive knob neither swells nor dips the output. Values
        below the knob's range (the rise from silence after preparation) count
        as its lowest. */
    static float driveShape (float drive, bool autoGainOn) noexcept;

    bool isFinite() const noexcept;

    float inputLevelSumDb = 0.0f;
    float outputLevelSumDb = 0.0f;
    int levelTickCount = 0;
    float makeupSmoothing = 0.05f;
    float levelDifferenceDb = 0.0f;

private:
    int tickLength = 512;
    ChainBiquad inputHighPass, inputLowPass;
    juce::AudioBuffer<float> filteredInput;
    std::array<double, 2> inputSquares {}, outputSquares {};
    float inputPeak = 0.0f;

    float meanTickRms (const std::array<double, 2>& squares, int numChannels) const noexcept;
};
} // namespace sorvane
