#pragma once

#include "CompressorDesign.h"

#include <algorithm>
#include <cmath>

namespace sorvane
{
/** The highest peak the guard lets into a model: 9 dB under the top of the
    training. Near that top the models already fall short: on a held sine
    they sit 0-2 dB off the compressor's curve at +12 dBFS and 1-6 dB at +15,
    and on dense, loud music their output peaks overshoot the compressor's by
    6-12 dB from about +9 dBFS, growing with the level. Up to +6 dBFS they
    follow it on both, so the law beyond holds from there. */
constexpr double kGuardCeilingDb = CompressorDesign::trainedPeakDb - 9.0;

/**
    Keeps a drive model inside the levels it was trained on, and the
    compressor's law beyond them.

    A model adds its bounded output to its own input, so above some level it
    cannot take enough away: past its training it gives up. The guard takes
    F dB (F <= 0) off the model's input, so that no sample into the model
    goes beyond kGuardCeilingDb, and gives -F / R dB back after it, R the
    setting's ratio: above the threshold the compressor's output moves by 1 / R
    of its input, so F off the input is F / R off the output.

    F falls at once (no sample gets past) and, held over a low note's period,
    follows the input back down quickly, so the model sees the level drop as it
    was trained to. What the compressor would still hold of the excess as it
    recovers, E (the setting's own gain computer with no ratio above the
    ceiling), is taken off after the model instead: (1 - 1/R) (E - F) dB. So
    the whole recovers like the setting, and the model never sees the deep
    dip a slowly recovering input gain would leave in what comes next.

    When nothing is left to recover both are exactly 0 dB again, and while
    they are the guard touches no sample: the model runs as if it were not
    there.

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
        input = excess = slowExcess = 0.0;
        inputGain = 1.0f;
        holdLeft = 0;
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
    int holdSamples = 0;
    double inputReleaseCoeff = 0.0;
    double releaseCoeff = 0.0, slowAttackCoeff = 0.0, slowReleaseCoeff = 0.0;
    double input = 0.0;                    // F, dB <= 0: off the model's input
    float inputGain = 1.0f;                // F as a gain
    int holdLeft = 0;                      // samples F holds before it recovers
    double excess = 0.0, slowExcess = 0.0; // E's stages, dB <= 0
};
} // namespace sorvane
