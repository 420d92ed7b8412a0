#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <cmath>

namespace sorvane
{
/** Largest input magnitude the powered chain takes in: +60 dBFS, far beyond
    any real signal. A sample beyond it, or one that is not a finite number,
    is a fault of whatever comes before the plug-in, not audio. */
constexpr float kInputLimit = 1024.0f;

/** After the last faulty sample the output stays silent this long, rising to
    full level over its last kFaultFadeSeconds: a broken source seldom fails on
    every sample, and the clean ones in between are no audio either. The chain
    meanwhile takes the clean input in, so that when the output returns it runs
    as it would have had the input started there. */
constexpr double kFaultHoldSeconds = 0.02;
constexpr double kFaultFadeSeconds = 0.005;

/**
    Splits the input into runs of audio, of faulty samples, and of clean
    samples in a fault's wake (the hold). The caller feeds the chain silence
    for faulty samples, clears every state of the chain as a run of them
    starts (whatever the states took in just before a fault is no audio
    either), and shapes the output of both faulty and held runs. So the
    material after a fault sounds as through a fresh instance.

    Decided sample by sample, so the runs do not depend on how the stream is
    cut into blocks.
*/
class InputFaultGate
{
public:
    /** Hold and fade lengths for the rate; no fault under way. */
    void prepare (double sampleRate) noexcept;

    struct Run
    {
        int length = 0;
        bool faulty = false; // faulty samples: the chain takes silence instead
        bool starts = false; // faulty samples after clean ones: the chain's states are cleared first
        int holdLeft = 0;    // clean samples in a fault's wake: how many of the hold remain at the run's start

        bool muted() const noexcept { return faulty || holdLeft > 0; }
    };

    /** The run at sample from of the buffer's channels (a sample is faulty when
        any channel's is), ending at numSamples at the latest; the gate moves
        past it. numSamples must exceed from. */
    Run next (const juce::AudioBuffer<float>& buffer, int from, int numSamples) noexcept;

    /** The output of a muted run: silence, rising linearly to full level over
        the last samples of the hold. */
    void shapeOutput (juce::AudioBuffer<float>& part, const Run& run) const noexcept;

private:
    int holdSamples = 0;
    int fadeSamples = 0;
    int holdLeft = 0;
    bool lastWasFaulty = false;
};

/** True when every sample of the first numSamples is a finite number. */
inline bool allFinite (const juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        const auto* samples = buffer.getReadPointer (c);
        float sum = 0.0f;
        for (int k = 0; k < numSamples; ++k)
            sum += samples[k] * 0.0f; // NaN for a NaN or an infinity, 0 otherwise
        if (sum != 0.0f)
            return false;
    }
    return true;
}
} // namespace sorvane
