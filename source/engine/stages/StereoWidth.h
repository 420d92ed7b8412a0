#pragma once

#include "../dsp/LinearRamp.h"

#include <juce_dsp/juce_dsp.h>

#include <array>

namespace sorvane
{
/**
    Three-band stereo width: fixed first-order crossovers at 300 Hz and 3 kHz
    (designed for 44.1 kHz and used unchanged at every rate, so they scale with
    it) split channels 0 and 1; the side signal of the low and the high band is
    scaled by its width (0.5 leaves it, 0 makes it mono, 1 doubles it).
*/
class StereoWidth
{
public:
    static constexpr double kDesignRate = 44100.0;
    static constexpr double kLowCrossoverHz = 300.0;
    static constexpr double kHighCrossoverHz = 3000.0;

    StereoWidth();

    /** Band storage for 2 x maximumBlockSize, ramps snapped, every crossover cleared. */
    void prepare (double sampleRate, int maximumBlockSize);

    /** Ramps aimed at 1 in one step, low and high crossovers cleared; frees nothing. */
    void release() noexcept;

    /** Clears every crossover (after a fault). */
    void resetFilters() noexcept;

    /** New targets come only from ticks that run the equaliser. */
    void setWidthTargets (float low, float high) noexcept;

    /** Both widths at their targets at once. */
    void snapRamps() noexcept
    {
        snapToTarget (lowWidthRamp);
        snapToTarget (highWidthRamp);
    }

    /** Channels 0 and 1 in place; the caller runs it only for two or more output channels.
        Each width is taken per sample from its ramp, which steps once per sample of each
        of the two channels, so no step waits for the end of a block. */
    void process (juce::AudioBuffer<float>& buffer) noexcept;

    LinearRamp lowWidthRamp, highWidthRamp;

    using Crossover = juce::dsp::IIR::Filter<float>;
    std::array<Crossover, 2> lowBandLowPass, midBandLowPass, midBandHighPass, highBandHighPass;

    juce::AudioBuffer<float> lowBandBuffer, midBandBuffer, highBandBuffer;

private:
    void clearLowAndHighCrossovers() noexcept;
    void processChunk (juce::AudioBuffer<float>& buffer, int start, int numSamples) noexcept;
};
} // namespace sorvane
