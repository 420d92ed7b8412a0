#include "Benchmarks.h"
#include "engine/PluginProcessor.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>

namespace
{
constexpr double kRate = 44100.0;
constexpr int kBlock = 512;
constexpr double kSeconds = 2.0;

struct Input
{
    const char* name;
    float (*sample) (int k, int channel);
};

float music (int k, int channel) { return 0.3f * std::sin (0.013f * (float) k + (float) channel) + 0.05f * std::sin (0.29f * (float) k); }

const Input kInputs[] = {
    { "clean", music },
    { "FLT_MAX throughout", [] (int, int)
      { return std::numeric_limits<float>::max(); } },
    { "NaN on every other sample", [] (int k, int channel)
      { return k % 2 != 0 ? std::numeric_limits<float>::quiet_NaN() : music (k, channel); } },
};
} // namespace

// The chain fed input that no audio path should carry, against clean input:
// a fault throughout, and a source failing on every other sample (a fault
// starts, and the chain's states are cleared, every second sample).
// Nanoseconds per stereo sample, best of 3.
void sorvane::bench::runInputFaultBenchmark()
{
    std::printf ("\ninput faults, stereo, %d-sample blocks at %.0f Hz, default settings (best of 3):\n", kBlock, kRate);
    for (const bool highQuality : { false, true })
        for (const auto& input : kInputs)
        {
            auto p = std::make_unique<GuipluginAudioProcessor>();
            auto* ultra = p->valueTreeState->getParameter ("ultraButton");
            ultra->setValueNotifyingHost (highQuality ? 1.0f : 0.0f);
            p->setRateAndBufferSizeDetails (kRate, kBlock);
            p->prepareToPlay (kRate, kBlock);

            const int blocks = (int) (kSeconds * kRate) / kBlock;
            juce::AudioBuffer<float> source (2, kBlock * 16), buffer (2, kBlock);
            for (int c = 0; c < 2; ++c)
                for (int k = 0; k < source.getNumSamples(); ++k)
                    source.setSample (c, k, input.sample (k, c));
            juce::MidiBuffer midi;
            auto run = [&] (int count)
            {
                for (int b = 0; b < count; ++b)
                {
                    for (int c = 0; c < 2; ++c)
                        buffer.copyFrom (c, 0, source, c, (b % 16) * kBlock, kBlock);
                    p->processBlock (buffer, midi);
                }
            };
            run (64); // past the start-up model switch

            const double t = bestSeconds (3, [&]
                                          { run (blocks); });
            std::printf ("  %-6s  %-26s %8.1f ns/sample\n", highQuality ? "HQ" : "normal", input.name, t * 1e9 / ((double) blocks * kBlock));
        }
}
