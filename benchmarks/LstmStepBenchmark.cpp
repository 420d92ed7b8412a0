#include "Benchmarks.h"
#include "model/LstmReference.h"
#include "model/ModelResources.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace
{
std::vector<float> signal (int n)
{
    std::vector<float> s ((size_t) n);
    for (int k = 0; k < n; ++k)
        s[(size_t) k] = 0.3f * std::sin (0.01f * (float) k) + 0.05f * std::sin (0.37f * (float) k);
    return s;
}
} // namespace

// One model step per sample dominates the plug-in's cost: the shipped kernel
// against the plain Eigen model, on trained weights, in one run.
void sorvane::bench::runLstmStepBenchmark()
{
    const juce::ScopedNoDenormals noDenormals; // as inside every processed block
    constexpr int samples = 48000;
    constexpr int block = 512;
    const auto in = signal (samples);
    std::vector<float> out ((size_t) samples);

    auto left = std::make_unique<RT_LSTM>();
    auto right = std::make_unique<RT_LSTM>();
    sorvane::loadEmbeddedModel (0, *left, *right);

    auto runOver = [&] (auto&& runBlock) {
        return [&, runBlock] {
            for (int start = 0; start < samples; start += block)
                runBlock (in.data() + start, out.data() + start, std::min (block, samples - start));
        };
    };
    auto perSampleNs = [&] (double seconds) { return seconds * 1e9 / samples; };

    const auto [referenceSeconds, shippedSeconds] = bestSecondsInterleaved (
        9, runOver ([&] (const float* i, float* o, int n) { sorvane::runReference (right->model1, i, o, n); }),
        runOver ([&] (const float* i, float* o, int n) { left->process (i, o, n); }));
    const double reference = perSampleNs (referenceSeconds);
    const double shipped = perSampleNs (shippedSeconds);

    std::printf ("\nLSTM step (40 units, 1 input, trained weights), ns per sample:\n");
    std::printf ("  plain reference (Eigen)  %7.1f\n", reference);
    std::printf ("  shipped kernel (%s)  %7.1f   %.2fx faster than the reference\n", sorvane::lstmKernelForThisCpu().name, shipped, reference / shipped);

    const auto list = sorvane::lstmKernelsForThisCpu();
    for (int i = 1; i < list.count; ++i)
    {
        const auto* kernel = list.kernels[i];
        const double ns = perSampleNs (bestSeconds (9, runOver ([&] (const float* i, float* o, int n) {
            kernel->run (sorvane::stepDataOf (left->model1), 1, i, o, n, 0.0f, 0.0f);
        })));
        std::printf ("  %s kernel  %7.1f   %.2fx faster than the reference\n", kernel->name, ns, reference / ns);
    }
}
