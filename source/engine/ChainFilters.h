#pragma once

#include <array>

namespace sorvane
{
/** Second-order Butterworth coefficients {b0, b1, b2, a0, a1, a2} (a0 = 1), designed in float. */
using BiquadCoefficients = std::array<float, 6>;

/** Highest cutoff a fixed filter is given: keeps the prewarp finite and the
    filter stable at low host rates (20 kHz is left as it is from 44.1 kHz up). */
float safeCutoff (float cutoffHz, double sampleRate) noexcept;

BiquadCoefficients butterworthHighPass (double sampleRate, float cutoffHz) noexcept;
BiquadCoefficients butterworthLowPass (double sampleRate, float cutoffHz) noexcept;

constexpr float kPostModelHighPassHz = 7.0f;
constexpr float kSwitchHighPassHz = 5.0f;
constexpr float kPostModelLowPassHz = 20000.0f;
} // namespace sorvane
