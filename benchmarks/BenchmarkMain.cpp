#include "Benchmarks.h"

#include <juce_events/juce_events.h>

#include <cstdlib>
#include <string>

// Speed is measured here, never in tests. Build in Release:
//   cmake -B build-release -DCMAKE_BUILD_TYPE=Release && cmake --build build-release --target SorvaneBenchmarks
int main()
{
    std::string home = "/tmp/sorvane-bench-home-XXXXXX";
    if (mkdtemp (home.data()) == nullptr)
        return 2;
    setenv ("HOME", home.c_str(), 1);

    {
        juce::ScopedJuceInitialiser_GUI juce;
        sorvane::bench::runConstructionBenchmark();
        sorvane::bench::runLstmStepBenchmark();
        sorvane::bench::runProcessorBenchmark();
        sorvane::bench::runOutputChainBenchmark();
    }

    juce::File (home).deleteRecursively();
    return 0;
}
