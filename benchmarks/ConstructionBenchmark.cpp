#include "Benchmarks.h"
#include "engine/PluginProcessor.h"

#include <cstdio>
#include <memory>

// Opening an instance parses the embedded models: time it.
void sorvane::bench::runConstructionBenchmark()
{
    constexpr int runs = 5;
    double total = 0.0;
    const double best = bestSeconds (runs, [&] {
        const auto start = std::chrono::steady_clock::now();
        auto processor = std::make_unique<GuipluginAudioProcessor>();
        total += std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    });
    std::printf ("processor construction: best %.1f ms, mean %.1f ms over %d runs\n", best * 1e3, total * 1e3 / runs, runs);
}
