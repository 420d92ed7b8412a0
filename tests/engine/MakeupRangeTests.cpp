#include "engine/stages/AutoMakeup.h"
#include "helpers/SignalHelpers.h"
#include "model/EmbeddedModels.h"

#include "reference_compressor.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace sorvane::test;
using sorvane::AutoMakeup;

namespace
{
double takenDb (const std::vector<float>& in, const std::vector<float>& out)
{
    const int n = (int) in.size(), from = n / 2; // past the start
    return dbOf (rmsOf (in.data() + from, n - from)) - dbOf (rmsOf (out.data() + from, n - from));
}
} // namespace

// The make-up's measured difference is bounded to what the drive models can
// take away. The bound must hold what the compressor the models learn takes
// away from input the measurement counts (below full scale), at the
// strongest input trim and drive, and what every trained model does to it:
// loud music-like material and square waves.
TEST (MakeupRange, TheBoundHoldsTheReferenceAndEveryTrainedModel)
{
    constexpr float strongestInput = 4.0f * 1.0f; // +12 dB trim, drive 1
    double smallest = 1e9, largest = -1e9, referenceLargest = -1e9;
    for (int slot = 0; slot < 60; ++slot)
    {
        const double rate = slot < 20 ? 44100.0 : (slot < 40 ? 48000.0 : 96000.0);
        const int n = (int) (2.0 * rate);
        auto music = musicLike (n, rate, -12.0, 5u + (unsigned) slot);
        float peak = 0.0f;
        for (auto v : music)
            peak = std::max (peak, std::abs (v));
        std::vector<float> square ((size_t) n);
        for (int i = 0; i < n; ++i)
            square[(size_t) i] = (std::fmod (i * 100.0 / rate, 1.0) < 0.5 ? 0.99f : -0.99f) * strongestInput;
        for (auto& v : music)
            v *= 0.99f / peak * strongestInput;

        for (const auto* input : { &music, &square })
            for (const float level : { 1.0f, 0.1f, 0.01f })
            {
                std::vector<float> in (*input);
                for (auto& v : in)
                    v *= level;
                const double taken = takenDb (in, runEmbeddedModel (slot, in));
                smallest = std::min (smallest, taken);
                largest = std::max (largest, taken);
                EXPECT_LE (taken, AutoMakeup::kMaxDifferenceDb) << "slot " << slot;
                EXPECT_GE (taken, AutoMakeup::kMinDifferenceDb) << "slot " << slot;

                sorvane::training::ReferenceCompressor reference (sorvane::training::settingForSlot (slot), rate);
                std::vector<float> out (in);
                for (auto& v : out)
                    v = reference.processSample (v);
                const double referenceTaken = takenDb (in, out);
                referenceLargest = std::max (referenceLargest, referenceTaken);
                EXPECT_LE (referenceTaken, AutoMakeup::kMaxDifferenceDb) << "slot " << slot;
            }
    }
    std::printf ("make-up range | the trained models take away %.2f to %.2f dB, the reference up to %.2f dB\n",
                 smallest, largest, referenceLargest);
}
