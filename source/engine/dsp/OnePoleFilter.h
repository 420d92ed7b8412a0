#pragma once

#include "CutoffLimit.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace sorvane
{
/** Trapezoidal first-order filter with one state per channel; the caller
    picks the high-pass or the low-pass output per sample. */
class OnePoleFilter
{
public:
    /** Keeps the existing channel states and adds zeroed ones. */
    void prepare (double sampleRate, int numChannels)
    {
        inverseSampleRate = static_cast<float> (1.0 / sampleRate);
        state.resize (static_cast<size_t> (std::max (numChannels, 0)), 0.0f);
    }

    void reset() noexcept { std::fill (state.begin(), state.end(), 0.0f); }

    void setCutoff (float cutoffHz) noexcept
    {
        g = std::tan (juce::MathConstants<float>::pi * limitCutoff (cutoffHz, inverseSampleRate) * inverseSampleRate);
        c = 1.0f / (1.0f + g);
    }

    float processHighPass (float x, size_t channel) noexcept
    {
        auto& s = state[channel];
        const float y = (x - s) * c;
        s = 2.0f * (x - y) - s;
        return y;
    }

    float processLowPass (float x, size_t channel) noexcept
    {
        auto& s = state[channel];
        const float y = (g * x + s) * c;
        s = 2.0f * y - s;
        return y;
    }

    float inverseSampleRate = 0.0f;
    float g = 0.0f;
    float c = 1.0f;
    std::vector<float> state;
};
} // namespace sorvane
