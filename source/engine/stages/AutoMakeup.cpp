/*
 * Measures, per control tick, how much quieter the processed path is than its input, and turns
 * that difference and the drive into a make-up gain in dB. prepare sizes a scratch buffer and
 * designs the input's own high-pass and low-pass. addPiece copies each piece's input through those
 * filters and adds per-channel sums of squares for both sides. endTick turns the sums into mean
 * RMS levels, drops uncounted, clipped or silent ticks, and after every kTicksPerMeasurement
 * counted ticks folds the average dB difference into levelDifferenceDb. The static gainDb and its
 * parts compute the make-up from that difference and the settings.
 */
#include "AutoMakeup.h"

#include <algorithm>
#include <cmath>

namespace sorvane
{
float AutoMakeup::levelDb (float rms) noexcept
{
    // Zero, negative and NaN values all fail rms > 0 and give the floor; for example, rms 0.1
    // gives 20 x log10 (0.1) = -20 dB.
    return rms > 0.0f ? std::clamp (20.0f * std::log10 (rms), kFloorDb, kCeilingDb) : kFloorDb;
}

void AutoMakeup::prepare (double sampleRate, int newTickLength, int numChannels)
{
    // At least 1, so meanTickRms never divides by zero; channels are held to 1 or 2 because the
    // square arrays hold two.
    tickLength = std::max (newTickLength, 1);
    const int channels = std::clamp (numChannels, 1, 2);
    filteredInput.setSize (channels, tickLength, false, false, true);
    inputHighPass.prepare (channels);
    inputLowPass.prepare (channels);
    inputHighPass.setCoefficients (butterworthHighPass (sampleRate, kPostModelHighPassHz));
    inputLowPass.setCoefficients (butterworthLowPass (sampleRate, kPostModelLowPassHz));
    // Runs after the filters are designed, so a preparation always starts a fresh measurement.
    reset();
}

void AutoMakeup::reset() noexcept
{
    inputLevelSumDb = 0.0f;
    outputLevelSumDb = 0.0f;
    levelTickCount = 0;
    levelDifferenceDb = 0.0f;
    clearSignal();
}

void AutoMakeup::clearSignal() noexcept
{
    // Only the open tick's sums and the filter states go; the finished ticks' dB sums and
    // levelDifferenceDb are kept.
    inputSquares = {};
    outputSquares = {};
    inputPeak = 0.0f;
    inputHighPass.reset();
    inputLowPass.reset();
}

bool AutoMakeup::isFinite() const noexcept
{
    return std::isfinite (levelDifferenceDb) && std::isfinite (inputLevelSumDb) && std::isfinite (outputLevelSumDb)
           && inputHighPass.stateIsFinite() && inputLowPass.stateIsFinite();
}

void AutoMakeup::addPiece (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& processed, int numChannels,
                           int numSamples) noexcept
{
    // The smallest channel count of all the buffers, and no more samples than the scratch holds,
    // so no read or write runs past any buffer.
    const int channels = std::min ({ numChannels, filteredInput.getNumChannels(), input.getNumChannels(), processed.getNumChannels() });
    const int n = std::min (numSamples, filteredInput.getNumSamples());

    // Held far beyond any level the chain passes, so that no filter state overflows.
    constexpr float limit = 1.0e15f;
    float peak = inputPeak;
    for (int c = 0; c < channels; ++c)
    {
        const auto* in = input.getReadPointer (c);
        auto* out = filteredInput.getWritePointer (c);
        for (int i = 0; i < n; ++i)
        {
            const bool finite = std::isfinite (in[i]);
            // A non-finite sample enters the filters as 0 but sets the peak to limit, which is at
            // least 1, so endTick finds the tick out of range and drops it.
            const float x = finite ? std::clamp (in[i], -limit, limit) : 0.0f;
            peak = std::max (peak, finite ? std::abs (x) : limit);
            out[i] = x;
        }
    }
    inputPeak = peak;
    // The filters run on the scratch copy; the caller's input buffer is left as it was.
    inputHighPass.process (filteredInput, n);
    inputLowPass.process (filteredInput, n);

    // Squares in double: a finite sample can have a square beyond float's range.
    for (int c = 0; c < channels; ++c)
    {
        const auto* in = filteredInput.getReadPointer (c);
        const auto* out = processed.getReadPointer (c);
        // Sums carry over from earlier pieces of the same tick and are cleared only in endTick or
        // clearSignal.
        double sumIn = inputSquares[(size_t) c], sumOut = outputSquares[(size_t) c];
        for (int i = 0; i < n; ++i)
        {
            sumIn += (double) in[i] * in[i];
            sumOut += (double) out[i] * out[i];
        }
        inputSquares[(size_t) c] = sumIn;
        outputSquares[(size_t) c] = sumOut;
    }
}

float AutoMakeup::meanTickRms (const std::array<double, 2>& squares, int numChannels) const noexcept
{
    const int channels = std::clamp (numChannels, 1, 2);
    double sum = 0.0;
    for (int c = 0; c < channels; ++c)
        sum += std::sqrt (squares[(size_t) c] / tickLength);
    return (float) (sum / channels);
}

void AutoMakeup::endTick (int numChannels, bool counted, float inputGain) noexcept
{
    const float a = meanTickRms (inputSquares, numChannels);
    const float b = meanTickRms (outputSquares, numChannels);
    const bool inRange = inputPeak < 1.0f;
    // Silence says nothing about what the models take away; counted, the
    // silence a host runs before a render (as much as it happens to) would
    // move the measurement and where its windows fall.
    const bool silent = levelDb (inputPeak) <= kFloorDb;
    // Cleared before the counting test, so a dropped tick leaves nothing in the next one.
    inputSquares = {};
    outputSquares = {};
    inputPeak = 0.0f;

    if (! counted || ! inRange || silent)
        return;

    // The fixed term of the make-up already answers for the drive, and the trim
    // is the user's own choice of level; counted in the measurement as well,
    // each would be made up twice over.
    const float driveBack = inputGain > 0.0f ? b / inputGain : b;

    // The processed RMS is divided by the input gain before conversion: b = 0.5 with inputGain 2
    // is measured as 0.25; a gain of 0 or below leaves b as it is.
    inputLevelSumDb += levelDb (a);
    outputLevelSumDb += levelDb (driveBack);

    // Example: with the difference at 0, a smoothing of 0.05 and an average difference of 10 dB,
    // one measurement moves it to 0.5 dB; the result is then held to -16..36 dB, and a non-finite
    // one restarts from 0.
    if (++levelTickCount >= kTicksPerMeasurement)
    {
        const float d = inputLevelSumDb / static_cast<float> (kTicksPerMeasurement)
                        - outputLevelSumDb / static_cast<float> (kTicksPerMeasurement);
        levelDifferenceDb += makeupSmoothing * (d - levelDifferenceDb);
        levelDifferenceDb = std::isfinite (levelDifferenceDb) ? std::clamp (levelDifferenceDb, kMinDifferenceDb, kMaxDifferenceDb) : 0.0f;
        inputLevelSumDb = 0.0f;
        outputLevelSumDb = 0.0f;
        levelTickCount = 0;
    }
}

float AutoMakeup::rampedTermDb (float s, const Settings& settings) noexcept
{
    if (! settings.autoGainOn)
        return kAutoGainOffDb;

    const float offset = settings.highRate ? kHighRateOffsetDb : 0.0f;
    // Above the knee the constant folds in -20 log10 (kAboveKneeScale), so with driveShape's 1/D
    // it gives the table's -20 log10 (0.65 x D) + kAboveKneeDb.
    const float knee = settings.drive > kDriveKnee ? kAboveKneeDb - 20.0f * std::log10 (kAboveKneeScale) : kBelowKneeDb;
    return 2.0f * s + knee + offset;
}

float AutoMakeup::driveShape (float drive, bool autoGainOn) noexcept
{
    const float d = std::max (drive, kLowestDrive);
    // Drive 0 is taken as 0.1496, so log10 never sees 0; with autogain on that gives 1/0.1496,
    // about 6.68, or +16.5 dB.
    return autoGainOn ? 1.0f / d : d;
}

float AutoMakeup::gainDb (float s, const Settings& settings) noexcept
{
    // With autogain off this gives 20 log10 (D) + kAutoGainOffDb, and the level difference plays
    // no part.
    return rampedTermDb (s, settings) + 20.0f * std::log10 (driveShape (settings.drive, settings.autoGainOn));
}
} // namespace sorvane
