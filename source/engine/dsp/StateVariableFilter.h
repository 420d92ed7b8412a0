#pragma once

#include "CutoffLimit.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace sorvane
{
enum class SvfType
{
    lowShelf, // gain G below the cutoff, 1 above it
    bell      // gain G at the cutoff, 1 far from it
};

/** Trapezoidal state-variable filter with shelf and bell outputs, set by
    cutoff (Hz), Q and linear gain, run one sample at a time per channel. */
template <SvfType type>
class StateVariableFilter
{
public:
    /** Zeroes the states of every channel and designs for the new rate. */
    void prepare (double sampleRate, int numChannels)
    {
        inverseSampleRate = static_cast<float> (1.0 / sampleRate);
        s1.assign (static_cast<size_t> (std::max (numChannels, 0)), 0.0f);
        s2.assign (s1.size(), 0.0f);
        update();
    }

    void reset() noexcept
    {
        std::fill (s1.begin(), s1.end(), 0.0f);
        std::fill (s2.begin(), s2.end(), 0.0f);
    }

    /** Redesigns only when a setting differs from the present one: the
        coefficients are a pure function of the settings and the rate. */
    void setParameters (float newCutoff, float newQ, float newGain) noexcept
    {
        if (newCutoff == cutoffFrequency && newQ == resonance && newGain == gain)
            return;

        cutoffFrequency = newCutoff;
        resonance = newQ;
        gain = newGain;
        update();
    }

    float processSample (float x, size_t channel) noexcept
    {
        auto& ic1 = s1[channel];
        auto& ic2 = s2[channel];

        const float e = x - ic2;
        const float bp = a1 * ic1 + a2 * e;
        const float lp = ic2 + a2 * ic1 + a3 * e;
        const float hp = a1 * e - ak * ic1;
        ic1 = 2.0f * bp - ic1;
        ic2 = 2.0f * lp - ic2;

        if constexpr (type == SvfType::lowShelf)
            return hp + kA * bp + A2 * lp;
        else
            return hp + lp + kA * bp;
    }

    float cutoffFrequency = 1000.0f;
    float resonance = 0.70710678f;
    float gain = 1.0f;
    float inverseSampleRate = 1.0f / 44100.0f;
    std::vector<float> s1, s2;

private:
    void update() noexcept
    {
        const float fc = limitCutoff (cutoffFrequency, inverseSampleRate);
        const float g0 = std::tan (fc * juce::MathConstants<float>::pi * inverseSampleRate);
        const float k0 = 1.0f / resonance;
        const float A = std::sqrt (gain);
        const float sqrtA = std::sqrt (A);

        float g = g0, k = k0;
        if constexpr (type == SvfType::lowShelf)
            g = g0 / sqrtA;
        else
            k = k0 / A;

        a1 = 1.0f / (1.0f + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
        ak = (g + k) * a1;
        kA = k0 * A;
        A2 = A * A;
    }

    float a1 = 0.0f, a2 = 0.0f, a3 = 0.0f, ak = 0.0f, kA = 0.0f, A2 = 0.0f;
};
} // namespace sorvane
