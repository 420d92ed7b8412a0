/*
 * Splits channels 0 and 1 into three bands with first-order crossovers, scales the side signal of
 * the low and high bands by per-sample ramped widths, and writes the three bands' sum back in
 * place. Coefficients are built once in the constructor from the fixed design rate, while prepare
 * sizes the band buffers and clears filter state. process cuts blocks into pieces that fit those
 * buffers, and the filters and ramps carry their state from piece to piece.
 */
#include "StereoWidth.h"

#include <algorithm>
#include <cmath>

namespace sorvane
{
namespace
{
using Coefficients = juce::dsp::IIR::Coefficients<float>;

// Pre-warps at the design rate, not the running one: 300 Hz gives tan (pi 300 / 44100), about
// 0.0214.
float prewarp (double hz) { return static_cast<float> (std::tan (juce::MathConstants<double>::pi * hz / StereoWidth::kDesignRate)); }

Coefficients::Ptr lowPass (double hz)
{
    const float n = prewarp (hz);
    // The arguments are b0, b1, a0, a1, giving a gain of 2n / 2n = 1 at DC and zero at Nyquist.
    return new Coefficients (n, n, n + 1.0f, n - 1.0f);
}

Coefficients::Ptr highPass (double hz)
{
    const float n = prewarp (hz);
    // Zero at DC and gain 1 at Nyquist; with lowPass at the same n, the numerators add up to the
    // denominator, so the pair sums to exactly 1.
    return new Coefficients (1.0f, -1.0f, n + 1.0f, n - 1.0f);
}

/** M = L + R, S = (L - R) x 2w, L = (M + S) / 2, R = (M - S) / 2, with w taken
    per sample from its ramp, which steps once for each of the two channels. */
void scaleSide (float* left, float* right, int numSamples, LinearRamp& ramp) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        // Width 0.5 gives s = L - R and leaves both channels unchanged; width 0 gives both
        // channels (L + R) / 2.
        const float width = juce::jlimit (0.0f, 1.0f, ramp.getNextValue());
        // The ramp steps once per channel sample, so two calls advance it one frame.
        ramp.getNextValue();
        const float m = left[i] + right[i];
        const float s = (left[i] - right[i]) * 2.0f * width;
        left[i] = 0.5f * (m + s);
        right[i] = 0.5f * (m - s);
    }
}

// A one-channel block lets each channel's filter run in place, with its state continuing from the
// previous call.
void filterInPlace (juce::dsp::IIR::Filter<float>& filter, float* samples, int numSamples) noexcept
{
    float* channels[] = { samples };
    juce::dsp::AudioBlock<float> block (channels, 1, static_cast<size_t> (numSamples));
    filter.process (juce::dsp::ProcessContextReplacing<float> (block));
}
} // namespace

StereoWidth::StereoWidth()
{
    for (size_t ch = 0; ch < 2; ++ch)
    {
        lowBandLowPass[ch].coefficients = lowPass (kLowCrossoverHz);
        midBandLowPass[ch].coefficients = lowPass (kHighCrossoverHz);
        midBandHighPass[ch].coefficients = highPass (kLowCrossoverHz);
        highBandHighPass[ch].coefficients = highPass (kHighCrossoverHz);
    }
}

void StereoWidth::prepare (double sampleRate, int maximumBlockSize)
{
    const int size = std::max (maximumBlockSize, 1);
    lowBandBuffer.setSize (2, size, false, false, true);
    midBandBuffer.setSize (2, size, false, false, true);
    highBandBuffer.setSize (2, size, false, false, true);

    prepareSlowRamp (lowWidthRamp, sampleRate);
    prepareSlowRamp (highWidthRamp, sampleRate);

    resetFilters(); // nothing a fault left in a filter survives a preparation
}

void StereoWidth::resetFilters() noexcept
{
    for (auto* filters : { &lowBandLowPass, &midBandLowPass, &midBandHighPass, &highBandHighPass })
        for (auto& f : *filters)
            f.reset();
}

void StereoWidth::release() noexcept
{
    releaseSlowRamp (lowWidthRamp);
    releaseSlowRamp (highWidthRamp);
    clearLowAndHighCrossovers();
}

void StereoWidth::clearLowAndHighCrossovers() noexcept
{
    for (auto* filters : { &lowBandLowPass, &highBandHighPass })
        for (auto& f : *filters)
            f.reset();
}

void StereoWidth::setWidthTargets (float low, float high) noexcept
{
    lowWidthRamp.setTargetValue (low);
    highWidthRamp.setTargetValue (high);
}

void StereoWidth::process (juce::AudioBuffer<float>& buffer) noexcept
{
    // Mono buffers, or no prepare yet, are left untouched, and neither ramp advances.
    if (buffer.getNumChannels() < 2 || lowBandBuffer.getNumSamples() == 0)
        return;

    // Blocks longer than prepared run in prepared-size pieces: the filters and
    // ramps carry their state across, so the result is the same as one pass.
    const int numSamples = buffer.getNumSamples();
    const int capacity = lowBandBuffer.getNumSamples();
    // A capacity of 512 and a 1200-sample block give pieces of 512, 512 and 176 samples.
    for (int start = 0; start < numSamples; start += capacity)
        processChunk (buffer, start, std::min (capacity, numSamples - start));
}

void StereoWidth::processChunk (juce::AudioBuffer<float>& buffer, int start, int numSamples) noexcept
{
    for (int ch = 0; ch < 2; ++ch)
    {
        const auto slot = static_cast<size_t> (ch);
        const float* source = buffer.getReadPointer (ch, start);
        float* low = lowBandBuffer.getWritePointer (ch);
        float* mid = midBandBuffer.getWritePointer (ch);
        float* high = highBandBuffer.getWritePointer (ch);
        // The band buffers are always filled from index 0, whatever start is.
        std::copy (source, source + numSamples, low);
        std::copy (source, source + numSamples, mid);
        std::copy (source, source + numSamples, high);

        filterInPlace (lowBandLowPass[slot], low, numSamples);
        filterInPlace (highBandHighPass[slot], high, numSamples);
        // The mid band is the 3 kHz low-pass followed by the 300 Hz high-pass in series.
        filterInPlace (midBandLowPass[slot], mid, numSamples);
        filterInPlace (midBandHighPass[slot], mid, numSamples);
    }

    // It needs both channels' filtered samples together, so it runs after the loop; the mid band
    // keeps its width.
    scaleSide (lowBandBuffer.getWritePointer (0), lowBandBuffer.getWritePointer (1), numSamples, lowWidthRamp);
    scaleSide (highBandBuffer.getWritePointer (0), highBandBuffer.getWritePointer (1), numSamples, highWidthRamp);

    for (int ch = 0; ch < 2; ++ch)
    {
        float* out = buffer.getWritePointer (ch, start);
        const float* low = lowBandBuffer.getReadPointer (ch);
        const float* mid = midBandBuffer.getReadPointer (ch);
        const float* high = highBandBuffer.getReadPointer (ch);
        for (int i = 0; i < numSamples; ++i)
            out[i] = low[i] + mid[i] + high[i];
    }
}
} // namespace sorvane
