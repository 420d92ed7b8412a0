#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

/** Meter RMS: the mean squares of the most recent control ticks over a 300 ms
    window (about 25-40 entries at any rate, whatever the host's blocks). */
struct RMSLevelDetector
{
    std::size_t index = 0;
    std::vector<float> history;

    /** History of (sampleRate x windowMs) / (blockSize x 1000) entries, all 0;
        blockSize is the control tick's length. Allocates: call from preparation only. */
    void initialize (float sampleRate, float blockSize, int windowMs);

    /** Stores one tick's RMS and returns the level over the window (0 with no history). */
    float addBlockLevel (float tickRms) noexcept;
};

/** Meter peak: instant attack, exponential release. */
struct PeakEnvelopeFollower
{
    float sampleRate = 44100.0f;
    float envelope = 0.0f;
    float attackCoefficient = 1.0f;
    float releaseCoefficient = 0.0f;
    float releaseSeconds = 0.1f;

    /** Sets the rate, clears the envelope and recomputes the release coefficient. */
    void prepare (float newSampleRate) noexcept;

    float addSample (float x) noexcept;
};

/**
    Moving sum of squares over a fixed ring of 13230 samples (300 ms at 44.1 kHz,
    whatever the host rate), for the compression needle.
*/
struct RunningRmsWindow
{
    float sampleRate = 44100.0f;
    float windowMs = 300.0f;
    int length = 13230;
    std::vector<float> buffer = std::vector<float> ((std::size_t) length, 0.0f);
    float sum = 0.0f;
    int index = 0;

    void addSample (float x) noexcept
    {
        auto& slot = buffer[(std::size_t) index];
        sum -= slot * slot;
        slot = x;
        sum += x * x;
        if (++index == length) // (index + 1) modulo length, without a division per sample
            index = 0;
    }

    void reset() noexcept
    {
        std::fill (buffer.begin(), buffer.end(), 0.0f);
        sum = 0.0f;
        index = 0;
    }

    /** The running sum drifts in float and may dip just below 0: clamp so the RMS stays a number. */
    float rms() const noexcept;
};
