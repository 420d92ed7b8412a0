/*
 * Turns the RMS levels before and after the compressor stage into the needle's value between 0 and
 * 1. During a tick feedInput and feedOutput fill the two windows, setExponent sets the curve at
 * its start, and next reads both windows against the value shown; restingStep and release drive
 * the ramp back to 1.
 */
#include "CompressionNeedle.h"

#include <cmath>

namespace sorvane
{
void CompressionNeedle::prepare (double sampleRate) noexcept
{
    // At 48 kHz this is floor (48) = 48 steps; below 1000 Hz it is 0 steps.
    needleRestRamp.reset ((int) std::floor (kRestRampSeconds * sampleRate));
    clearWindows();
}

void CompressionNeedle::release() noexcept
{
    needleRestRamp.setTargetValue (1.0f);
}

void CompressionNeedle::clearWindows() noexcept
{
    modelInputWindow.reset();
    modelOutputWindow.reset();
}

void CompressionNeedle::feed (RunningRmsWindow& window, const juce::AudioBuffer<float>& buffer) noexcept
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        const auto* x = buffer.getReadPointer (c);
        for (int k = 0; k < buffer.getNumSamples(); ++k)
            window.addSample (x[k]);
    }
}

void CompressionNeedle::setExponent (float inputTrimDb, float drive, bool limitRatio) noexcept
{
    const double trim = std::pow (10.0, (double) inputTrimDb / 20.0);
    // Example: trim 0 dB (gain 1) and drive 0.1496 with the compress ratio give 0.1 x (1 + 3.0 x
    // 0.1496), about 0.145.
    needleExponent = (float) (kExponentScale * (trim + (limitRatio ? kLimitDriveWeight : kCompressDriveWeight) * (double) drive));
}

float CompressionNeedle::next (float previous) const noexcept
{
    const double a = juce::jmax (modelInputWindow.rms(), kLevelFloor);
    const double b = juce::jmax (modelOutputWindow.rms(), kLevelFloor);
    const double r = b / std::pow (a, kInputPower);
    // r is the output level over the input level to the power 3.2, so both floors at 0.001 give
    // 0.001 / 0.001^3.2, a reading of 132 dB.
    const double d = juce::jmax (20.0 * std::log10 (r), -100.0);

    // A negative d has no real power, and a non-number must never reach the editor.
    if (! (d >= 0.0))
        return 1.0f;

    const float x = juce::jmin ((float) std::pow (d / kFullScaleDb, (double) needleExponent), 1.0f);
    // The result is capped at 1 and falls back to 1 if not finite.
    const float value = juce::jmin (needleSmoothing * previous + kNewWeight * x, 1.0f);
    return std::isfinite (value) ? value : 1.0f;
}

float CompressionNeedle::restingStep() noexcept
{
    needleRestRamp.setTargetValue (1.0f);
    return needleRestRamp.getNextValue();
}
} // namespace sorvane
