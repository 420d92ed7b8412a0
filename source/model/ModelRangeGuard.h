#pragma once

#include "CompressorDesign.h"

#include <algorithm>
#include <cmath>

namespace sorvane
{
/** The highest peak the guard lets into a model: 3 dB under the top of the
    training. Near that top the models already fall short (on a held sine,
    0-2 dB above the compressor's curve at +12 dBFS, 1-6 dB at +15 and rising
    by up to 5 dB per dB), so the law beyond holds only from where they still
    follow it. */
constexpr double kGuardCeilingDb = CompressorDesign::trainedPeakDb - 3.0;

/**
    Keeps a drive model inside the levels it was trained on, and the
    compressor's law beyond them.

    A model adds its bounded output to its own input, so above some level it
    cannot take enough away: past its training it gives up. The guard takes
    G dB (G <= 0) off the model's input, so that no sample into the model
    goes beyond kGuardCeilingDb, and gives -G / R dB back after it, R the
    setting's ratio: above the threshold the compressor's output moves by 1 / R
    of its input, so G off the input is G / R off the output.

    G is the setting's own gain computer with no ratio above the ceiling:
    it falls at once (no sample gets past) and recovers like the setting, so
    that the guarded model releases as the compressor would as a whole. When
    nothing is left to recover it is exactly 0 dB again, and while it is the
    guard touches no sample: the model runs as if it were not there.

    Per channel; plain C++ with no allocation, so the evaluator runs the same
    code as the plug-in.
*/
class ModelRangeGuard
{
public:
    /** For the slot's setting at the rate its model runs at; a slot without a
        trained model (an empty one passes its input through) is not guarded.
        Keeps what the guard is holding back. */
    void configure (int slot, double modelRate) noexcept;

    /** Nothing held back. */
    void reset() noexcept
    {
        fast = slow = 0.0;
        engaged = false;
    }

    /** True while the guard changes the samples around the model. */
    bool isEngaged() const noexcept { return engaged; }

    /** Runs the model over n samples in place through runModel (float* x, int n),
        guarded. The model sees every sample once, in order, as without the guard. */
    template <typename RunModel>
    void process (float* x, int n, RunModel&& runModel) noexcept
    {
        if (! guarded || n <= 0)
        {
            runModel (x, n);
            return;
        }

        int k = 0;
        if (! engaged)
        {
            // Untouched up to the first sample beyond the ceiling.
            k = firstBeyondPeak (x, n);
            if (k > 0)
                runModel (x, k);
        }

        while (k < n)
        {
            const int length = std::min (n - k, kChunk);
            float after[kChunk];
            for (int i = 0; i < length; ++i)
                after[i] = guardSample (x[k + i]);

            runModel (x + k, length);

            for (int i = 0; i < length; ++i)
                x[k + i] *= after[i];
            k += length;

            if (! engaged && k < n)
            {
                const int clean = firstBeyondPeak (x + k, n - k);
                if (clean > 0)
                    runModel (x + k, clean);
                k += clean;
            }
        }
    }

private:
    static constexpr int kChunk = 64;

    /** Index of the first sample beyond the ceiling, or n. */
    int firstBeyondPeak (const float* x, int n) const noexcept
    {
        for (int k = 0; k < n; ++k)
            if (std::abs (x[k]) > ceiling) // a NaN is the input fault gate's
                return k;
        return n;
    }

    /** Scales one sample on its way into the model; returns the gain for the model's output. */
    float guardSample (float& sample) noexcept;

    bool guarded = false;
    bool engaged = false;
    bool programmeDependent = false;
    float ceiling = 0.0f;
    double inverseRatio = 0.25;
    double releaseCoeff = 0.0, slowAttackCoeff = 0.0, slowReleaseCoeff = 0.0;
    double fast = 0.0, slow = 0.0; // dB, <= 0
};
} // namespace sorvane
