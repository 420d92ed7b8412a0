/*
 * Times the equaliser with its filters and all four bands on, first with its ramps settled and
 * then with new targets every block. It then times the output stages with the width stage off and
 * on. Each case runs a fixed stereo sine block through 344 blocks, and the best of 5 is printed as
 * nanoseconds per stereo sample.
 */
#include "Benchmarks.h"
#include "engine/stages/Equaliser.h"
#include "engine/stages/OutputStages.h"
#include "helpers/StageTicks.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
constexpr double kRate = 44100.0;
constexpr int kBlock = 512;
constexpr double kSeconds = 4.0;

void fill (juce::AudioBuffer<float>& buffer, int offset)
{
    // Adding the channel index to the phase makes the two channels differ.
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int k = 0; k < buffer.getNumSamples(); ++k)
            buffer.setSample (c, k, 0.3f * std::sin (0.013f * (float) (offset + k) + (float) c));
}

sorvane::EqualiserSettings everyBand()
{
    sorvane::EqualiserSettings s;
    s.lphpOn = s.lfOn = s.lmOn = s.hmOn = s.hfOn = true;
    s.hpCutoff = 40.0f;
    s.lpCutoff = 16000.0f;
    s.lfGain = 2.0f;
    s.lmGain = 0.7f;
    s.hmGain = 1.4f;
    s.hfGain = 0.5f;
    return s;
}
} // namespace

// The equaliser with every band on, with its ramps at rest and with them
// moving in every block (a knob turned without pause), and the output stages
// with the width stage on. Nanoseconds per stereo sample.
void sorvane::bench::runOutputChainBenchmark()
{
    // 4 s at 44,100 Hz is 176,400 samples, and integer division gives 344 blocks (176,128
    // samples).
    const int blocks = (int) (kSeconds * kRate) / kBlock;
    juce::AudioBuffer<float> source (2, kBlock), buffer (2, kBlock), received (2, kBlock), dry (2, kBlock);
    fill (source, 0);
    received.makeCopyOf (source);

    std::printf ("\nequaliser and output stages, stereo, %d-sample blocks at %.0f Hz (best of 5):\n", kBlock, kRate);

    for (const bool moving : { false, true })
    {
        Equaliser eq;
        eq.prepare (kRate, 2);
        auto s = everyBand();
        // 64 untimed blocks let the ramps settle on these settings before the timing starts.
        for (int b = 0; b < 64; ++b) // arrive at the settings
        {
            // Fresh input goes in every block, so no block processes its own earlier output. The
            // true argument keeps the buffer's storage instead of reallocating it.
            buffer.makeCopyOf (source, true);
            sorvane::test::equaliserTick (eq, buffer, 2, s);
        }
        // The counter persists across the five timed runs, so the alternation never restarts.
        int turn = 0;
        const double t = bestSeconds (5, [&]
                                      {
            for (int b = 0; b < blocks; ++b)
            {
                if (moving) // new targets every block keep every frequency and gain ramp moving
                {
                    // Odd and even blocks swap between two sets of gains and choices, so every
                    // target changes each block.
                    const bool odd = (++turn % 2) != 0;
                    s.lfGain = s.lmGain = s.hmGain = s.hfGain = odd ? 0.5f : 1.5f;
                    s.lfChoice = s.hfChoice = odd ? 0.0f : 2.0f;
                    s.lmChoice = s.hmChoice = odd ? 1.0f : 5.0f;
                }
                buffer.makeCopyOf (source, true);
                sorvane::test::equaliserTick (eq, buffer, 2, s);
            } });
        std::printf ("  equaliser, every band, ramps %-9s %8.1f ns/sample\n", moving ? "moving" : "at rest", t * 1e9 / ((double) blocks * kBlock));
    }

    for (const bool width : { false, true })
    {
        OutputStages stages;
        // Sample rate, largest block and channel count.
        stages.prepare ({ kRate, (juce::uint32) kBlock, 2 });
        OutputSettings s;
        s.widthOn = width;
        s.dryMixPercent = 70.0f;
        // The width targets are set once, before timing, and stay fixed.
        stages.width.setWidthTargets (0.2f, 0.8f);
        const double t = bestSeconds (5, [&]
                                      {
            for (int b = 0; b < blocks; ++b)
            {
                buffer.makeCopyOf (source, true);
                dry.makeCopyOf (source, true);
                // Each block runs beginTick, process and endTick in this order, with a fresh dry
                // copy alongside.
                stages.beginTick (s);
                stages.process (buffer, dry, 2);
                stages.endTick (2, true);
            } });
        std::printf ("  output stages, width %-3s             %8.1f ns/sample\n", width ? "on" : "off", t * 1e9 / ((double) blocks * kBlock));
    }
}
