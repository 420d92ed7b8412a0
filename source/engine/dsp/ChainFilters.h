#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace sorvane
{
/** Second-order section y = b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2 (a0 = 1). */
struct BiquadCoefficients
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
};

/** Second-order Butterworth designs (bilinear, prewarped, cutoff limited as
    every filter's of the chain), in double precision:
    at 352.8 kHz and above a 7 Hz pole pair sits closer to the unit circle than
    single precision can tell apart from it. */
BiquadCoefficients butterworthHighPass (double sampleRate, double cutoffHz) noexcept;
BiquadCoefficients butterworthLowPass (double sampleRate, double cutoffHz) noexcept;

/** The fixed filters after the drive model, as the product has always had
    them: a 7 Hz high-pass (5 Hz for the first tick of freshly swapped models)
    and a 20 kHz low-pass. The make-up measures its input through the same. */
constexpr double kPostModelHighPassHz = 7.0;
constexpr double kSwitchHighPassHz = 5.0;
constexpr double kPostModelLowPassHz = 20000.0;

/**
    A fixed biquad on float channels, computed in double (transposed direct
    form II), one state per channel. New coefficients keep the states.
*/
class ChainBiquad
{
public:
    /** Allocates: preparation only. States cleared. */
    void prepare (int numChannels);
    void reset() noexcept;

    void setCoefficients (const BiquadCoefficients& c) noexcept { coefficients = c; }

    /** A channel's state as after a constant input for ever (a channel past
        the prepared count is left alone). */
    void settleOn (int channel, double constantInput) noexcept;

    /** The first numSamples of each of the buffer's channels (up to the prepared count). */
    void process (juce::AudioBuffer<float>& buffer, int numSamples) noexcept;

    bool stateIsFinite() const noexcept;

private:
    struct State
    {
        double s1 = 0.0, s2 = 0.0;
    };

    BiquadCoefficients coefficients;
    std::vector<State> states;
};
} // namespace sorvane
