#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <algorithm>
#include <functional>
#include <vector>

namespace sorvane::test
{
/** Fills every channel with the same sine, continuing from sample offset start. */
inline void fillSine (juce::AudioBuffer<float>& buffer, double frequency, double sampleRate, float amplitude, long long start)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (ch, i, amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * (double) (start + i) / sampleRate));
}

inline double rmsOf (const float* x, int n)
{
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum += (double) x[i] * x[i];
    return n > 0 ? std::sqrt (sum / n) : 0.0;
}

/** Steady-state gain in dB of a block process at one frequency, per channel 0:
    runs a sine for settleSeconds, then measures over whole periods. */
inline double measuredGainDb (const std::function<void (juce::AudioBuffer<float>&)>& process, double frequency,
                              double sampleRate, int numChannels = 2, double settleSeconds = 0.5)
{
    constexpr int blockSize = 512;
    const auto periods = std::max (4.0, std::ceil (0.25 * frequency));
    const int measureSamples = (int) std::round (periods * sampleRate / frequency);
    const long long settle = (long long) (settleSeconds * sampleRate);
    juce::AudioBuffer<float> block (numChannels, blockSize);
    double outSum = 0.0, inSum = 0.0;
    long long n = 0;
    while (n < settle + measureSamples)
    {
        fillSine (block, frequency, sampleRate, 0.25f, n);
        juce::AudioBuffer<float> input (block);
        process (block);
        for (int i = 0; i < blockSize; ++i, ++n)
            if (n >= settle && n < settle + measureSamples)
            {
                outSum += (double) block.getSample (0, i) * block.getSample (0, i);
                inSum += (double) input.getSample (0, i) * input.getSample (0, i);
            }
    }
    return 10.0 * std::log10 (outSum / inSum);
}

inline double dbOf (double linear) { return 20.0 * std::log10 (linear); }

/** Deterministic music-like material: a four-note chord changing every two seconds,
    struck on every quarter second, with noise bursts on the half seconds, scaled
    to the given RMS level over its whole length. */
inline std::vector<float> musicLike (int numSamples, double sampleRate, double rmsDb, unsigned seed = 17)
{
    constexpr double roots[] = { 110.0, 146.83, 164.81, 130.81 };
    constexpr double ratios[] = { 1.0, 1.25, 1.5, 2.0 };
    std::vector<float> out ((size_t) numSamples);
    unsigned noise = seed * 2654435761u + 1u;
    double sumSquares = 0.0;
    for (int i = 0; i < numSamples; ++i)
    {
        const double t = i / sampleRate;
        const double root = roots[(int) (t / 2.0) % 4];
        const double beat = std::fmod (t, 0.25), bar = std::fmod (t, 0.5);
        const double envelope = std::min (1.0, beat * 400.0) * std::exp (-beat * 6.0);
        double x = 0.0;
        for (int k = 0; k < 4; ++k)
            x += std::sin (juce::MathConstants<double>::twoPi * root * ratios[k] * t) / (k + 1);
        noise = noise * 1664525u + 1013904223u;
        const double white = (double) (noise >> 8) / (double) (1u << 24) - 0.5;
        const double sample = envelope * x + 1.5 * white * std::exp (-bar * 30.0);
        out[(size_t) i] = (float) sample;
        sumSquares += sample * sample;
    }
    const double scale = std::pow (10.0, rmsDb / 20.0) / std::sqrt (sumSquares / std::max (numSamples, 1));
    for (auto& v : out)
        v = (float) (v * scale);
    return out;
}
} // namespace sorvane::test
