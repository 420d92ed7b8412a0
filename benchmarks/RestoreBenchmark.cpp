#include "Benchmarks.h"
#include "engine/ParameterTable.h"
#include "engine/PluginProcessor.h"
#include "helpers/HostileStates.h"
#include "helpers/ProcessorFixture.h"

#include <cstdio>
#include <map>

// Restoring a state block, as a host or a preset load hands one over: a saved
// state, and the slowest block of each hostile family. The tests bound the
// work a restore does; this times it.
void sorvane::bench::runRestoreBenchmark()
{
    auto p = sorvane::test::makeProcessor();
    p->prepareToPlay (48000.0, 32);
    for (const auto& spec : sorvane::kParameters)
        if (! spec.isBool)
            sorvane::test::parameter (*p, spec.id).setValueNotifyingHost (0.3f);
    const auto good = sorvane::test::saveState (*p);

    const auto restore = [&p] (const juce::MemoryBlock& block)
    { p->setStateInformation (block.getData(), (int) block.getSize()); };

    std::printf ("\nstate restore, as a host or a preset load hands over a block:\n");
    std::printf ("  a saved state (%zu bytes): best of 20 %.1f us\n", good.getSize(),
                 sorvane::bench::bestSeconds (20, [&]
                                              { restore (good); })
                     * 1e6);

    std::map<juce::String, std::pair<int, double>> slowestByFamily;
    for (const auto& c : sorvane::test::makeHostileStates (good))
    {
        restore (good);
        auto& [count, slowest] = slowestByFamily[c.family];
        ++count;
        slowest = std::max (slowest, sorvane::bench::bestSeconds (1, [&]
                                                                  { restore (c.bytes); }));
    }

    for (const auto& [family, figures] : slowestByFamily)
        std::printf ("  hostile, %-28s %4d blocks, slowest %.2f ms\n", (family + ":").toRawUTF8(), figures.first, figures.second * 1e3);
}
