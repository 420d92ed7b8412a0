/*
 * Designs the fixed Butterworth biquads with JUCE's coefficient makers, each cutoff first capped
 * by safeCutoff.
 */
#include "ChainFilters.h"

#include <juce_dsp/juce_dsp.h>

namespace sorvane
{
float safeCutoff (float cutoffHz, double sampleRate) noexcept
{
    // At 44.1 kHz the cap is 20286 Hz, so a 20 kHz low-pass is left unchanged; at 32 kHz it drops
    // to 14720 Hz.
    return juce::jmin (cutoffHz, (float) (0.46 * sampleRate));
}

BiquadCoefficients butterworthHighPass (double sampleRate, float cutoffHz) noexcept
{
    return juce::dsp::IIR::ArrayCoefficients<float>::makeHighPass (sampleRate, safeCutoff (cutoffHz, sampleRate));
}

BiquadCoefficients butterworthLowPass (double sampleRate, float cutoffHz) noexcept
{
    return juce::dsp::IIR::ArrayCoefficients<float>::makeLowPass (sampleRate, safeCutoff (cutoffHz, sampleRate));
}
} // namespace sorvane
