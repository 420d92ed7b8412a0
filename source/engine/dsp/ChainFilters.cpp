/*
 * Designs second-order Butterworth sections from a cutoff and a sample rate, and runs one such
 * section over float buffers in double precision, with one transposed direct form II state per
 * channel. The design functions only return coefficients; ChainBiquad keeps them until
 * setCoefficients replaces them. Its states persist across process calls until reset, prepare or
 * settleOn overwrites them.
 */
#include "ChainFilters.h"
#include "CutoffLimit.h"

#include <algorithm>
#include <cmath>

namespace sorvane
{
BiquadCoefficients butterworthHighPass (double sampleRate, double cutoffHz) noexcept
{
    // k is the prewarped tan (pi fc / fs); the cutoff is limited first so that k stays finite.
    const double k = std::tan (juce::MathConstants<double>::pi * limitCutoff (cutoffHz, sampleRate) / sampleRate);
    const double b0 = 1.0 / (1.0 + juce::MathConstants<double>::sqrt2 * k + k * k);
    return { b0, -2.0 * b0, b0, 2.0 * b0 * (k * k - 1.0), b0 * (1.0 - juce::MathConstants<double>::sqrt2 * k + k * k) };
}

BiquadCoefficients butterworthLowPass (double sampleRate, double cutoffHz) noexcept
{
    // The low-pass uses the reciprocal of the same tangent, so both designs share one denominator
    // formula.
    const double k = 1.0 / std::tan (juce::MathConstants<double>::pi * limitCutoff (cutoffHz, sampleRate) / sampleRate);
    const double b0 = 1.0 / (1.0 + juce::MathConstants<double>::sqrt2 * k + k * k);
    return { b0, 2.0 * b0, b0, 2.0 * b0 * (1.0 - k * k), b0 * (1.0 - juce::MathConstants<double>::sqrt2 * k + k * k) };
}

void ChainBiquad::prepare (int numChannels)
{
    states.assign ((size_t) std::max (numChannels, 0), State {});
}

void ChainBiquad::reset() noexcept
{
    std::fill (states.begin(), states.end(), State {});
}

void ChainBiquad::settleOn (int channel, double x) noexcept
{
    if (channel < 0 || channel >= (int) states.size())
        return;

    // The steady output is the gain at DC; the states follow from the update.
    const auto& c = coefficients;
    // In steady state y equals the input times the gain at z = 1. For the high-pass, b0 + b1 + b2
    // = 0, so y is 0 and only the states carry the input.
    const double y = x * (c.b0 + c.b1 + c.b2) / (1.0 + c.a1 + c.a2);
    auto& s = states[(size_t) channel];
    s.s2 = c.b2 * x - c.a2 * y;
    s.s1 = c.b1 * x - c.a1 * y + s.s2;
}

void ChainBiquad::process (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    const auto c = coefficients;
    const int numChannels = std::min (buffer.getNumChannels(), (int) states.size());
    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto& s = states[(size_t) ch];
        auto* x = buffer.getWritePointer (ch);
        // Locals hold the states through the loop and are written back once per channel.
        double s1 = s.s1, s2 = s.s2;
        for (int i = 0; i < numSamples; ++i)
        {
            const double in = x[i];
            const double y = c.b0 * in + s1;
            s1 = c.b1 * in - c.a1 * y + s2;
            s2 = c.b2 * in - c.a2 * y;
            x[i] = (float) y;
        }
        s.s1 = s1;
        s.s2 = s2;
    }
}

bool ChainBiquad::stateIsFinite() const noexcept
{
    return std::all_of (states.begin(), states.end(), [] (const State& s)
                        { return std::isfinite (s.s1) && std::isfinite (s.s2); });
}
} // namespace sorvane
