#pragma once

#include "../dsp/LinearRamp.h"
#include "../dsp/OnePoleFilter.h"
#include "../dsp/StateVariableFilter.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

namespace sorvane
{
/** The tick's equaliser settings, read once per control tick. */
struct EqualiserSettings
{
    bool lphpOn = false, lfOn = false, lmOn = false, hmOn = false, hfOn = false;
    float hpCutoff = 20.0f;                                                   // Hz, not ramped
    float lpCutoff = 20000.0f;                                                // Hz, not ramped
    float lfChoice = 1.0f, hfChoice = 2.0f, lmChoice = 1.0f, hmChoice = 2.0f; // table positions
    float lfGain = 1.0f, hfGain = 1.0f, lmGain = 1.0f, hmGain = 1.0f;         // linear

    /** The equaliser runs only in ticks in which one of its five switches is on. */
    bool anyBandOn() const noexcept { return lphpOn || lfOn || lmOn || hmOn || hfOn; }
};

/**
    Six filters in a fixed order on channels 0 and 1: first-order high-pass,
    low shelf, low-mid, high-mid and high bells, first-order low-pass. Band
    frequency, Q and gain follow half-second ramps that step once per sample
    while the equaliser runs; ticks with every switch off freeze everything.
    The signal keeps its polarity.
*/
class Equaliser
{
public:
    static constexpr std::array<float, 3> kLowShelfFrequencies { 50.0f, 80.0f, 160.0f };
    static constexpr std::array<float, 3> kHighBandFrequencies { 8000.0f, 12000.0f, 16000.0f };
    static constexpr std::array<float, 7> kLowMidFrequencies { 60.0f, 110.0f, 220.0f, 330.0f, 470.0f, 560.0f, 820.0f };
    static constexpr std::array<float, 7> kHighMidFrequencies { 1200.0f, 2700.0f, 3300.0f, 4700.0f, 5600.0f, 6800.0f, 8200.0f };
    static constexpr float kShelfQ = 0.3f; // low shelf and high band
    static constexpr float kMidQ = 0.8f;   // both mid bells, whatever the bandwidth knobs say

    /** Filter states sized for numChannels and cleared, ramps snapped. */
    void prepare (double sampleRate, int numChannels);

    /** Zeroes the filter states and aims every ramp at 1 in one step. */
    void release() noexcept;

    /** Zeroes the filter states only. */
    void resetStates() noexcept;

    /** Every ramp at its target at once. */
    void snapRamps() noexcept;

    /** Settings for the tick: targets and prewarps, when any switch is on.
        Returns whether the equaliser runs in this tick; the caller gives the
        stereo-width ramps their targets only in ticks in which it runs. */
    bool beginTick (const EqualiserSettings& settings) noexcept;

    /** One piece of the tick, in place; touches nothing in a tick in which every switch is off. */
    void process (juce::AudioBuffer<float>& buffer, int numOutputChannels) noexcept;

    OnePoleFilter eqHighPass, eqLowPass;
    StateVariableFilter<SvfType::lowShelf> lowShelfFilter;

    struct BellFilters
    {
        StateVariableFilter<SvfType::bell> lowMidFilter, highMidFilter, highBandFilter;
    } eqBellFilters;

    float lfFrequency = 0.0f, hfFrequency = 0.0f, lmFrequency = 0.0f, hmFrequency = 0.0f;

    LinearRamp lfFreqRamp, lfQRamp, lfGainRamp;
    LinearRamp hfFreqRamp, hfQRamp, hfGainRamp;
    LinearRamp lmFreqRamp, lmQRamp, lmGainRamp;
    LinearRamp hmFreqRamp, hmQRamp, hmGainRamp;

private:
    EqualiserSettings tick;
    bool running = false;

    std::array<LinearRamp*, 12> allRamps() noexcept;
    void setTargets (const EqualiserSettings& settings) noexcept;
    void stepRampsAndDesign() noexcept;
};
} // namespace sorvane
