#include "Benchmarks.h"
#include "helpers/TestHome.h"

#include <juce_events/juce_events.h>

// Speed is measured here, never in tests. Build in Release:
//   cmake -B build-release -DCMAKE_BUILD_TYPE=Release && cmake --build build-release --target SorvaneBenchmarks
int main()
{
    const sorvane::test::ScopedTestHome home ("sorvane-bench-home");
    const juce::ScopedJuceInitialiser_GUI juce;
    sorvane::bench::runConstructionBenchmark();
    sorvane::bench::runLstmStepBenchmark();
    sorvane::bench::runProcessorBenchmark();
    sorvane::bench::runOutputChainBenchmark();
    return 0;
}
