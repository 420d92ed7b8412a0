#pragma once

#include <algorithm>
#include <chrono>
#include <utility>

namespace sorvane::bench
{
void runConstructionBenchmark();
void runLstmStepBenchmark();
void runProcessorBenchmark();
void runOutputChainBenchmark();
void runInputFaultBenchmark();
void runEditorBenchmark();
void runPresetBenchmark();
void runRestoreBenchmark();
void runRangeGuardBenchmark();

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

/** Best times of two workloads measured in alternation, so a change in the
    machine's load hits both alike: the fair basis for a ratio. */
template <typename First, typename Second>
std::pair<double, double> bestSecondsInterleaved (int runs, First&& first, Second&& second)
{
    double a = 1e30, b = 1e30;
    for (int i = 0; i < runs; ++i)
    {
        a = std::min (a, bestSeconds (1, first));
        b = std::min (b, bestSeconds (1, second));
    }
    return { a, b };
}
} // namespace sorvane::bench
