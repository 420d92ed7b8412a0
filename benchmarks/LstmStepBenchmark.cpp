/*
 * Times one model step per sample, on one channel with model 0 of the embedded models, for each
 * kernel this CPU can run. Where peer models exist for a kernel, the kernel is first checked
 * against the plain peer from the zero state. It is then timed alongside the plain and
 * RTNeural-style peers, which take turns so load changes hit them alike. The results are set
 * against a multiply-add floor measured before and after timing. Nanoseconds become cycles through
 * a clock estimated from a chain of dependent adds.
 */
#include "Benchmarks.h"
#include "model/LstmReference.h"
#include "model/ModelResources.h"
#include "peers/LstmPeers.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <cstdio>
#include <memory>
#include <vector>

namespace
{
// Each gate row multiplies the hidden state plus the single input, and the dense output adds one
// multiply per hidden unit.
constexpr int kMultiplyAddsPerStep = sorvane::kGateRows * (sorvane::kHiddenSize + 1) + sorvane::kHiddenSize; // 6,600
// timeInTurn steps in runs of 4 × 512 = 2048 samples, so only 23 runs (47,104 samples) of these
// 48,000 are timed.
constexpr int kSamples = 48000;
constexpr int kBlock = 512;

std::vector<float> signal (int n)
{
    std::vector<float> s ((size_t) n);
    for (int k = 0; k < n; ++k)
        s[(size_t) k] = 0.3f * std::sin (0.01f * (float) k) + 0.05f * std::sin (0.37f * (float) k);
    return s;
}

// Kernels are told apart by object address. Without x86 peers this always returns null, and only
// the kernel's own column is filled.
const sorvane::bench::LstmPeers* peersFor ([[maybe_unused]] const sorvane::LstmKernel& kernel)
{
#if SORVANE_X86_PEERS
    if (&kernel == &sorvane::avx512LstmKernel)
        return &sorvane::bench::avx512Peers();
    if (&kernel == &sorvane::avx2LstmKernel)
        return &sorvane::bench::avx2Peers();
    if (&kernel == &sorvane::baselineLstmKernel)
        return &sorvane::bench::baselinePeers();
#endif
    return nullptr;
}

/** The core clock from a chain of dependent integer adds (one cycle each). */
double estimatedCoreGHz()
{
#if defined(__x86_64__)
    // Each pass of the loop runs four dependent adds through "+r", so each add waits for the one
    // before it. At 1,000,000 adds in 0.25 ms this gives 4 GHz.
    constexpr long adds = 1000000;
    double best = 1e30;
    // The best of 100 runs lets the clock ramp up and skips disturbed runs.
    for (int run = 0; run < 100; ++run)
    {
        long x = 0;
        const auto start = std::chrono::steady_clock::now();
        for (long k = 0; k < adds; k += 4)
            asm volatile("add $1, %0\n\tadd $1, %0\n\tadd $1, %0\n\tadd $1, %0"
                         : "+r"(x));
        best = std::min (best, std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count());
    }
    return (double) adds / best / 1e9;
#else
    // On other architectures the clock is 0, so the cycles column prints 0.
    return 0.0;
#endif
}

/** Nanoseconds per sample of each contender: runs of four blocks of every
    contender in turn, so a change in the machine's load or clock meets them
    alike; the best and the median block. */
struct StepTimes
{
    double best, median;
};

// Order per round: each run of four blocks goes to every contender in turn, and each block is
// timed separately. Ten rounds × 23 runs × 4 blocks gives 920 samples per contender.
std::vector<StepTimes> timeInTurn (const std::vector<std::function<void (const float*, float*, int)>>& contenders,
                                   const std::vector<float>& in, std::vector<float>& out)
{
    constexpr int run = 4 * kBlock;
    std::vector<std::vector<double>> ns (contenders.size());
    for (int round = 0; round < 10; ++round)
        for (int start = 0; start + run <= kSamples; start += run)
            for (size_t c = 0; c < contenders.size(); ++c)
                for (int block = start; block < start + run; block += kBlock)
                {
                    const auto t0 = std::chrono::steady_clock::now();
                    // All contenders write into the same output buffer; here it only receives
                    // results, and only the time is kept.
                    contenders[c](in.data() + block, out.data() + block, kBlock);
                    ns[c].push_back (std::chrono::duration<double> (std::chrono::steady_clock::now() - t0).count() * 1e9 / kBlock);
                }

    std::vector<StepTimes> times;
    for (auto& t : ns)
    {
        std::sort (t.begin(), t.end());
        // After sorting, front is the fastest block and size / 2 is the median, index 460 of 920.
        times.push_back ({ t.front(), t[t.size() / 2] });
    }
    return times;
}
} // namespace

// One model step per sample dominates the plug-in's cost. For every instruction
// set this CPU runs: the kernel against the plain Eigen model and an
// RTNeural-style Eigen model built for the same instruction set, and against the
// multiply-add floor measured on this CPU, on trained weights, in one run.
void sorvane::bench::runLstmStepBenchmark()
{
    const juce::ScopedNoDenormals noDenormals; // as inside every processed block
    const auto in = signal (kSamples);
    std::vector<float> out ((size_t) kSamples), check ((size_t) kSamples);

    const auto& trained = sorvane::embeddedModels()[0];
    const double ghz = estimatedCoreGHz();
    const auto list = sorvane::lstmKernelsForThisCpu();

    std::printf ("\nLSTM step, one channel (40 units, 1 input, embedded model 0, %d multiply-adds), ns per sample;\n", kMultiplyAddsPerStep);
    std::printf ("best block of 512 (median in brackets); core clock about %.2f GHz; x = times the kernel's time\n", ghz);
    std::printf ("  %-9s %-17s %-10s %-19s %-19s %-22s %s\n", "ISA", "kernel", "cycles", "plain Eigen", "RTNeural-style",
                 "multiply-add floor", "kernel/floor  |kernel-plain|");

    for (int i = 0; i < list.count; ++i)
    {
        const auto& kernel = *list.kernels[i];
        const auto* peers = peersFor (kernel);
        // Each kernel gets its own copy of model 0 for timing.
        auto model = std::make_unique<RT_LSTM> (trained);
        const auto data = sorvane::stepDataOf (model->model1);

        std::vector<std::function<void (const float*, float*, int)>> contenders {
            [&] (const float* x, float* y, int n)
            { kernel.run (data, 1, x, y, n, 0.0f, 0.0f); }
        };
        // The lambdas capture peerModel by reference, so they see the model created just below. It
        // is destroyed only after timing.
        void* peerModel = nullptr;
        if (peers != nullptr)
        {
            peerModel = peers->create (data.inputWeights, data.recurrentWeights, data.bias, data.denseWeights, data.denseBias);
            contenders.push_back ([&] (const float* x, float* y, int n)
                                  { peers->runPlain (peerModel, x, y, n); });
            contenders.push_back ([&] (const float* x, float* y, int n)
                                  { peers->runRtneuralStyle (peerModel, x, y, n); });
        }

        // Accuracy first, from the zero state: the kernel against the plain model of its instruction set.
        double worst = 0.0;
        // A fresh copy keeps the accuracy check from the zero state, apart from the copy that is
        // timed. worst is the largest absolute difference over all 48,000 samples.
        if (peers != nullptr)
        {
            auto fresh = std::make_unique<RT_LSTM> (trained);
            kernel.run (sorvane::stepDataOf (fresh->model1), 1, in.data(), out.data(), kSamples, 0.0f, 0.0f);
            auto* plain = peers->create (data.inputWeights, data.recurrentWeights, data.bias, data.denseWeights, data.denseBias);
            peers->runPlain (plain, in.data(), check.data(), kSamples);
            peers->destroy (plain);
            for (int k = 0; k < kSamples; ++k)
                worst = std::max (worst, (double) std::abs (out[(size_t) k] - check[(size_t) k]));
        }

        // The floor is taken around the timing too, and the best kept: the clock may move.
        const double ratePrevious = peers != nullptr ? peers->multiplyAddsPerNanosecond() : 0.0;
        const auto times = timeInTurn (contenders, in, out);
        // A higher rate lowers the floor, so keeping the larger rate gives the lower floor.
        const double rate = peers != nullptr ? std::max (ratePrevious, peers->multiplyAddsPerNanosecond()) : 0.0;
        const double kernelNs = times[0].best;
        char plainText[32] = "-", rtneuralText[32] = "-", floorText[40] = "-", ratioText[48] = "-";
        if (peers != nullptr)
        {
            std::snprintf (plainText, sizeof plainText, "%.1f (%.1f) %.2fx", times[1].best, times[1].median, times[1].best / kernelNs);
            std::snprintf (rtneuralText, sizeof rtneuralText, "%.1f (%.1f) %.2fx", times[2].best, times[2].median, times[2].best / kernelNs);
            // Multiply-adds divided by lanes and by the rate, for example 6,600 / 8 / 16 ≈ 51.6
            // ns.
            const double floorNs = kMultiplyAddsPerStep / (double) peers->lanes / rate;
            std::snprintf (floorText, sizeof floorText, "%.1f (%.0f cycles)", floorNs, floorNs * ghz);
            // The ratio is kernel time over floor time; the accuracy error follows in scientific
            // notation.
            std::snprintf (ratioText, sizeof ratioText, "%.2f (median %.2f)    %.1e", kernelNs / floorNs, times[0].median / floorNs, worst);
            peers->destroy (peerModel);
        }

        char kernelText[40];
        // The first entry of the list gets the star that the closing line explains.
        std::snprintf (kernelText, sizeof kernelText, "%.1f (%.1f)%s", kernelNs, times[0].median, i == 0 ? " *" : "");
        // Cycles are nanoseconds times the estimated GHz.
        std::printf ("  %-9s %-17s %-10.0f %-19s %-19s %-22s %s\n", kernel.name, kernelText, kernelNs * ghz, plainText,
                     rtneuralText, floorText, ratioText);
    }
    std::printf ("  * the kernel this CPU runs\n");
}
