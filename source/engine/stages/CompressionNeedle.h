#pragma once

#include "../dsp/LevelDetectors.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace sorvane
{
/**
    The compression needle: how much the compressor stage takes away, from
    its level windows before and after it, shown from 0 (much) to 1 (nothing).
    Updated once per powered control tick; while the power is off it walks
    back to rest, one step per tick.
*/
class CompressionNeedle
{
public:
    /** The power-off walk back to rest: floor (kRestRampSeconds x rate) steps, one per tick. */
    static constexpr double kRestRampSeconds = 0.001;

    /** The needle's curve, as the product has always drawn it: the output
        level against the input level to the power kInputPower, in dB, over
        kFullScaleDb, to an exponent that grows with the trim and the drive.
        Window levels below kLevelFloor (-60 dBFS) count as that floor. */
    static constexpr double kInputPower = 3.2;
    static constexpr double kFullScaleDb = 81.0;
    static constexpr float kLevelFloor = 0.001f;

    /** The exponent: kExponentScale x (input trim gain + drive x weight),
        the weight kLimitDriveWeight with the limit ratio and
        kCompressDriveWeight with the compress ratio. */
    static constexpr double kExponentScale = 0.1;
    static constexpr double kLimitDriveWeight = 5.5;
    static constexpr double kCompressDriveWeight = 3.0;

    /** Each tick keeps needleSmoothing of the value shown and adds kNewWeight of the new one. */
    static constexpr float needleSmoothing = 0.9f;
    static constexpr float kNewWeight = 0.1f;

    /** The rest ramp's length for the rate, its value snapped; windows cleared. */
    void prepare (double sampleRate) noexcept;

    /** Aims the rest ramp at 1 with its present length. */
    void release() noexcept;

    /** Empties both level windows (after a fault). */
    void clearWindows() noexcept;

    /** Every sample of every channel, channel after channel, into one window. */
    void feedInput (const juce::AudioBuffer<float>& buffer) noexcept { feed (modelInputWindow, buffer); }
    void feedOutput (const juce::AudioBuffer<float>& buffer) noexcept { feed (modelOutputWindow, buffer); }

    /** At the start of a powered tick. */
    void setExponent (float inputTrimDb, float drive, bool limitRatio) noexcept;
    float getNeedleExponent() const noexcept { return needleExponent; }

    /** The value after a powered tick, from the value shown before it. */
    float next (float previous) const noexcept;

    /** One step toward rest (1): a powered-off tick, and the end of a preparation. */
    float restingStep() noexcept;

private:
    static void feed (RunningRmsWindow& window, const juce::AudioBuffer<float>& buffer) noexcept;

    RunningRmsWindow modelInputWindow, modelOutputWindow;
    juce::SmoothedValue<float> needleRestRamp;
    float needleExponent = 2.0f;
};
} // namespace sorvane
