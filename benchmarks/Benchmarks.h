#pragma once

#include <algorithm>
#include <chrono>

namespace sorvane::bench
{
void runConstructionBenchmark();
void runLstmStepBenchmark();
void runProcessorBenchmark();
void runOutputChainBenchmark();

/** Best wall time of several runs of f, in seconds: the least disturbed run. */
template <typename Function>
double bestSeconds (int runs, Function&& f)
{
    double best = 1e30;
    for (int i = 0; i < runs; ++i)
    {
        const auto start = std::chrono::steady_clock::now();
        f();
        best = std::min (best, std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count());
    }
    return best;
}
} // namespace sorvane::bench
