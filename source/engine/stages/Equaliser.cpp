/*
 * Runs up to six filters per sample, in a fixed order, on at most two channels. The four bands
 * take frequency, Q and gain from their own ramps, and the high-pass and low-pass take fixed
 * cutoffs. Each tick, beginTick must come before process: it copies the settings, decides whether
 * the stage runs, retargets the ramps and sets the cutoffs. process then either designs the bands
 * once per piece, when every ramp is at rest, or steps the ramps and redesigns the bands before
 * each sample. prepare sizes and clears the filters and prepares the ramps, and release clears the
 * filters and releases the ramps.
 */
#include "Equaliser.h"

#include <algorithm>
#include <cmath>

namespace sorvane
{
namespace
{
/** A choice value that equals no table position keeps the present frequency. */
template <size_t size>
float frequencyFor (const std::array<float, size>& table, float choice, float current) noexcept
{
    // The match is an exact float comparison, so a choice only counts as a position when it is a
    // whole number. For example, choice 2.0 in kLowShelfFrequencies returns 160, while 1.5 or 3.0
    // returns current.
    for (size_t i = 0; i < size; ++i)
        if (choice == static_cast<float> (i))
            return table[i];
    return current;
}
} // namespace

// The pointers point into this object, so the array is valid only while this Equaliser lives.
// Every loop over it treats all twelve ramps alike, so their order does not matter.
std::array<LinearRamp*, 12> Equaliser::allRamps() noexcept
{
    return { &lfFreqRamp, &lfQRamp, &lfGainRamp, &hfFreqRamp, &hfQRamp, &hfGainRamp,
             &lmFreqRamp, &lmQRamp, &lmGainRamp, &hmFreqRamp, &hmQRamp, &hmGainRamp };
}

void Equaliser::prepare (double sampleRate, int numChannels)
{
    eqLowPass.prepare (sampleRate, numChannels);
    eqHighPass.prepare (sampleRate, numChannels);
    lowShelfFilter.prepare (sampleRate, numChannels);
    eqBellFilters.lowMidFilter.prepare (sampleRate, numChannels);
    eqBellFilters.highMidFilter.prepare (sampleRate, numChannels);
    eqBellFilters.highBandFilter.prepare (sampleRate, numChannels);
    resetStates(); // nothing a fault left in a state survives a preparation

    // Each ramp gets the new sample rate only after the states are cleared.
    for (auto* ramp : allRamps())
        prepareSlowRamp (*ramp, sampleRate);
}

void Equaliser::resetStates() noexcept
{
    eqLowPass.reset();
    eqHighPass.reset();
    lowShelfFilter.reset();
    eqBellFilters.lowMidFilter.reset();
    eqBellFilters.highMidFilter.reset();
    eqBellFilters.highBandFilter.reset();
}

void Equaliser::snapRamps() noexcept
{
    for (auto* ramp : allRamps())
        snapToTarget (*ramp);
}

// The filter history goes first, so the next run starts from silence whatever the ramps do.
void Equaliser::release() noexcept
{
    resetStates();

    for (auto* ramp : allRamps())
        releaseSlowRamp (*ramp);
}

// Q targets are fixed constants whatever the settings hold. Gains are linear, and an unmatched
// choice keeps the band's previous frequency as its target.
void Equaliser::setTargets (const EqualiserSettings& s) noexcept
{
    lfFrequency = frequencyFor (kLowShelfFrequencies, s.lfChoice, lfFrequency);
    hfFrequency = frequencyFor (kHighBandFrequencies, s.hfChoice, hfFrequency);
    lmFrequency = frequencyFor (kLowMidFrequencies, s.lmChoice, lmFrequency);
    hmFrequency = frequencyFor (kHighMidFrequencies, s.hmChoice, hmFrequency);

    lfFreqRamp.setTargetValue (lfFrequency);
    hfFreqRamp.setTargetValue (hfFrequency);
    lmFreqRamp.setTargetValue (lmFrequency);
    hmFreqRamp.setTargetValue (hmFrequency);

    lfQRamp.setTargetValue (kShelfQ);
    hfQRamp.setTargetValue (kShelfQ);
    lmQRamp.setTargetValue (kMidQ);
    hmQRamp.setTargetValue (kMidQ);

    lfGainRamp.setTargetValue (s.lfGain);
    hfGainRamp.setTargetValue (s.hfGain);
    lmGainRamp.setTargetValue (s.lmGain);
    hmGainRamp.setTargetValue (s.hmGain);
}

// Each call advances every ramp by one sample.
void Equaliser::stepRampsAndDesign() noexcept
{
    // Frequency, Q, gain per band, in that order (the order of the calls is free:
    // each ramp steps on its own).
    const float lfF = lfFreqRamp.getNextValue(), lfQ = lfQRamp.getNextValue(), lfG = lfGainRamp.getNextValue();
    const float hfF = hfFreqRamp.getNextValue(), hfQ = hfQRamp.getNextValue(), hfG = hfGainRamp.getNextValue();
    const float lmF = lmFreqRamp.getNextValue(), lmQ = lmQRamp.getNextValue(), lmG = lmGainRamp.getNextValue();
    const float hmF = hmFreqRamp.getNextValue(), hmQ = hmQRamp.getNextValue(), hmG = hmGainRamp.getNextValue();

    // Each filter redesigns only when its three values moved.
    lowShelfFilter.setParameters (lfF, lfQ, lfG);
    eqBellFilters.highBandFilter.setParameters (hfF, hfQ, hfG);
    eqBellFilters.lowMidFilter.setParameters (lmF, lmQ, lmG);
    eqBellFilters.highMidFilter.setParameters (hmF, hmQ, hmG);
}

bool Equaliser::beginTick (const EqualiserSettings& s) noexcept
{
    // process reads this copy, so every piece of a tick sees the same switches even if the
    // caller's settings change.
    tick = s;
    running = s.anyBandOn();
    // When every switch is off, no ramp is retargeted or stepped, so the ramps hold their values
    // until a later tick runs.
    if (! running)
        return false;

    setTargets (s);

    // The cutoffs hold for the whole tick: one prewarp each.
    eqHighPass.setCutoff (s.hpCutoff);
    eqLowPass.setCutoff (s.lpCutoff);
    return true;
}

void Equaliser::process (juce::AudioBuffer<float>& buffer, int numOutputChannels) noexcept
{
    if (! running)
        return;

    const auto& s = tick;
    auto ramps = allRamps();
    // This is decided once at the start of the piece. If any ramp moves, every sample of the piece
    // is redesigned, even after the ramps reach their targets partway through.
    const bool anyRampMoving = std::any_of (ramps.begin(), ramps.end(), [] (const LinearRamp* r)
                                            { return r->isSmoothing(); });

    // A ramp at rest returns its target on every step, so one design per piece gives
    // exactly the coefficients that a design per sample would.
    if (! anyRampMoving)
        stepRampsAndDesign();

    // At most two channels are processed, because channels holds two pointers, and never more than
    // the filter states were sized for. For example, with one output channel and a two-channel
    // buffer, only channel 0 is filtered.
    const int wanted = numOutputChannels >= 2 ? 2 : 1;
    const int numChannels = std::min ({ wanted, buffer.getNumChannels(), static_cast<int> (eqHighPass.state.size()),
                                        static_cast<int> (lowShelfFilter.s1.size()) });
    const int numSamples = buffer.getNumSamples();
    std::array<float*, 2> channels {};
    for (int ch = 0; ch < numChannels; ++ch)
        channels[static_cast<size_t> (ch)] = buffer.getWritePointer (ch);

    auto& lowMid = eqBellFilters.lowMidFilter;
    auto& highMid = eqBellFilters.highMidFilter;
    auto& highBand = eqBellFilters.highBandFilter;

    for (int i = 0; i < numSamples; ++i)
    {
        // The ramps step before the channel loop, so both channels of a sample share the same
        // coefficients.
        if (anyRampMoving)
            stepRampsAndDesign();

        for (int ch = 0; ch < numChannels; ++ch)
        {
            const auto slot = static_cast<size_t> (ch);
            float x = channels[slot][i];

            // The one lphpOn switch governs both the first and the last stage. A band that is off
            // is skipped, but its ramps still step with the rest.
            if (s.lphpOn)
                x = eqHighPass.processHighPass (x, slot);
            if (s.lfOn)
                x = lowShelfFilter.processSample (x, slot);
            if (s.lmOn)
                x = lowMid.processSample (x, slot);
            if (s.hmOn)
                x = highMid.processSample (x, slot);
            if (s.hfOn)
                x = highBand.processSample (x, slot);
            if (s.lphpOn)
                x = eqLowPass.processLowPass (x, slot);

            channels[slot][i] = x;
        }
    }
}

} // namespace sorvane
