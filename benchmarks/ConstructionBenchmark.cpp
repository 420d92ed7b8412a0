/*
 * Times opening a processor: the first instance in the process, then ten more, against parsing
 * every embedded model text into two fresh model arrays. It also measures the heap one kept
 * instance adds and what first touching that much fresh memory costs. The first construction has
 * to come before anything else touches the models, so it is timed before the parse comparison
 * runs.
 */
#include "Benchmarks.h"
#include "engine/PluginProcessor.h"
#include "model/ModelResources.h"

#include <SorvaneModelData.h>
#include <malloc.h>
#include <sys/mman.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
// Builds into the caller's pointer, so the instance is destroyed later, outside the timed span.
double millisecondsToConstruct (std::unique_ptr<GuipluginAudioProcessor>& into)
{
    const auto start = std::chrono::steady_clock::now();
    into = std::make_unique<GuipluginAudioProcessor>();
    return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
}

/** What every instance did before the shared parse: each model text parsed and
    loaded into both channels' slots. */
double millisecondsToParseEveryText()
{
    // Both arrays are allocated before the clock starts, so only the parse and the two loads are
    // timed.
    auto left = std::make_unique<std::array<RT_LSTM, sorvane::kNumTrainedModels>>();
    auto right = std::make_unique<std::array<RT_LSTM, sorvane::kNumTrainedModels>>();
    const auto start = std::chrono::steady_clock::now();
    for (int k = 0; k < sorvane::kNumTrainedModels; ++k)
    {
        // The resource name comes from the index, for example k = 3 gives "modelJson03_json".
        const auto name = juce::String::formatted ("modelJson%02d_json", k);
        int size = 0;
        const auto* data = SorvaneModelData::getNamedResource (name.toRawUTF8(), size);
        const auto document = nlohmann::json::parse (data, data + size);
        (*left)[(size_t) k].load_json (document);
        (*right)[(size_t) k].load_json (document);
    }
    return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
}

/** What touching an instance's worth of fresh memory costs on this machine:
    a new instance in fresh memory pays it on top. */
double millisecondsToTouchFreshMemory (std::size_t bytes)
{
    // An anonymous private mapping has no pages behind it yet, so the memset below faults in every
    // page.
    void* memory = mmap (nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        return 0.0;
    const auto start = std::chrono::steady_clock::now();
    // Writing every byte touches every page once.
    std::memset (memory, 1, bytes);
    const double ms = std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
    munmap (memory, bytes);
    return ms;
}

std::size_t heapInUse()
{
    // With glibc, uordblks counts bytes in allocated heap chunks and hblkhd counts bytes in
    // mmapped blocks, so large allocations are counted too.
    const auto info = mallinfo2();
    return info.uordblks + info.hblkhd;
}
} // namespace

// Opening an instance: the first in the process parses the embedded models,
// every later one copies them. Must run before anything else touches them.
void sorvane::bench::runConstructionBenchmark()
{
    std::unique_ptr<GuipluginAudioProcessor> first;
    const double firstMs = millisecondsToConstruct (first);

    constexpr int runs = 10;
    std::vector<double> later;
    for (int i = 0; i < runs; ++i)
    {
        // Each instance is freed at the end of its iteration, before the next one is built.
        std::unique_ptr<GuipluginAudioProcessor> p;
        later.push_back (millisecondsToConstruct (p));
    }
    // This is read before sorting, so it is the second instance in the process. After the sort,
    // front and back are the best and worst, and index 10 / 2 = 5 is the median.
    const double secondMs = later.front();
    std::sort (later.begin(), later.end());

    double parse = 1e30;
    for (int i = 0; i < 3; ++i)
        parse = std::min (parse, millisecondsToParseEveryText());

    // The instance stays alive until the function returns, so the difference covers everything its
    // construction left on the heap.
    const auto before = heapInUse();
    auto kept = std::make_unique<GuipluginAudioProcessor>();
    const auto perInstance = heapInUse() - before;

    std::printf ("instance construction: first in the process %.1f ms (parses the %d models), second %.2f ms; "
                 "the second and later ones: best %.2f ms, median %.2f ms, worst %.2f ms over %d\n",
                 firstMs, sorvane::kNumTrainedModels, secondMs, later.front(), later[later.size() / 2], later.back(), runs);
    std::printf ("  what every instance added before, parsing the texts and loading both channels: best %.1f ms\n", parse);
    std::printf ("memory per instance: %.1f MiB (the processor object %.1f MiB); parsed models shared by all: %.1f MiB\n",
                 (double) perInstance / 1048576.0, (double) sizeof (GuipluginAudioProcessor) / 1048576.0,
                 (double) sizeof (sorvane::embeddedModels()) / 1048576.0);
    std::printf ("  first touch of that much fresh memory here (page faults, which an instance in fresh memory adds): %.1f ms\n",
                 millisecondsToTouchFreshMemory (perInstance));
}
