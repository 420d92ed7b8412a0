#include "engine/PluginProcessor.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

// Opening an instance parses the embedded models: time it.
int main()
{
    std::string home = "/tmp/sorvane-bench-home-XXXXXX";
    if (mkdtemp (home.data()) == nullptr)
        return 2;
    setenv ("HOME", home.c_str(), 1);

    juce::ScopedJuceInitialiser_GUI juce;

    constexpr int runs = 5;
    double best = 1e9, total = 0.0;
    for (int i = 0; i < runs; ++i)
    {
        const auto start = std::chrono::steady_clock::now();
        auto processor = std::make_unique<GuipluginAudioProcessor>();
        const double ms = std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
        best = std::min (best, ms);
        total += ms;
    }
    std::printf ("processor construction: best %.1f ms, mean %.1f ms over %d runs\n", best, total / runs, runs);

    juce::File (home).deleteRecursively();
    return 0;
}
