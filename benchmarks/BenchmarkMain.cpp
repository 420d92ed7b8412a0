#include "Benchmarks.h"
#include "helpers/TestHome.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>

namespace
{
void printLoadAverage (const char* when)
{
    double load[3] {};
    if (getloadavg (load, 3) == 3)
        std::printf ("load average %s: %.2f %.2f %.2f (%d cores)\n", when, load[0], load[1], load[2],
                     juce::SystemStats::getNumCpus());
}
} // namespace

// Speed is measured here, never in tests. Build in Release, in a folder of its
// own (install.sh's build-release has the benchmarks off):
//   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DSORVANE_BUILD_TESTS=OFF
//   cmake --build build-bench --target SorvaneBenchmarks
// and run build-bench/benchmarks/SorvaneBenchmarks, under xvfb-run for the
// editor figures. Arguments pick sections by name (construction, lstm,
// processor, outputs, faults, editor, presets, restore, guard); none runs them all.
int main (int argc, char** argv)
{
    const sorvane::test::ScopedTestHome home ("sorvane-bench-home");
    const juce::ScopedJuceInitialiser_GUI juce;

    juce::StringArray chosen;
    for (int i = 1; i < argc; ++i)
        chosen.add (argv[i]);
    auto run = [&] (const char* name, void (*benchmark)())
    {
        if (chosen.isEmpty() || chosen.contains (name))
            benchmark();
    };

    printLoadAverage ("at the start");
    run ("construction", sorvane::bench::runConstructionBenchmark); // first: it times the first parse of the models
    run ("lstm", sorvane::bench::runLstmStepBenchmark);
    run ("processor", sorvane::bench::runProcessorBenchmark);
    run ("outputs", sorvane::bench::runOutputChainBenchmark);
    run ("faults", sorvane::bench::runInputFaultBenchmark);
    run ("editor", sorvane::bench::runEditorBenchmark);
    run ("presets", sorvane::bench::runPresetBenchmark);
    run ("restore", sorvane::bench::runRestoreBenchmark);
    run ("guard", sorvane::bench::runRangeGuardBenchmark);
    printLoadAverage ("at the end");
    return 0;
}
