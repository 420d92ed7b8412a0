/*
 * Times the processor's whole block in sixteen settings: two sample rates, two block sizes, normal
 * or high-quality mode, and default or all band buttons. Each setting gets a fresh processor that
 * is set up through its parameters, prepared, warmed up and then timed block by block over two
 * seconds of synthetic stereo input, cycled from sixteen precomputed blocks. statsOf reduces the
 * times to mean, 99th percentile and worst. The same timing follows each of twenty moves of
 * "driveTypeKnob". Last, the whole chain is set against the two active models run alone over the
 * same number of samples.
 */
#include "Benchmarks.h"
#include "engine/PluginProcessor.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace
{
// Sets a parameter in its own units: convertTo0to1 maps the plain value to the normalized range
// that setValueNotifyingHost takes. The id must name a parameter of the value tree state.
void setValue (GuipluginAudioProcessor& p, const char* id, float value)
{
    auto* param = p.valueTreeState->getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (value));
}

struct Setup
{
    double rate;
    int block;
    bool highQuality;
    bool allBands;
};

// A slow sine plus a quieter fast one, so the peak stays under 0.35. The slow sine is shifted one
// radian per channel, so left and right differ. offset continues the time axis, so consecutive
// blocks join without a jump.
void fill (juce::AudioBuffer<float>& buffer, int offset)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int k = 0; k < buffer.getNumSamples(); ++k)
        {
            const float t = (float) (offset + k);
            buffer.setSample (c, k, 0.3f * std::sin (0.013f * t + (float) c) + 0.05f * std::sin (0.29f * t));
        }
}

struct BlockStats
{
    // All three are in microseconds.
    double meanUs, p99Us, maxUs;
};

// Takes the vector by value, so sorting leaves the caller's times in their order. It expects at
// least one time. For 1500 times (2 s at 48 kHz in blocks of 64) the p99 index is 1500 * 99 / 100
// = 1485.
BlockStats statsOf (std::vector<double> us)
{
    double sum = 0.0;
    for (auto t : us)
        sum += t;
    std::sort (us.begin(), us.end());
    return { sum / (double) us.size(), us[us.size() * 99 / 100], us.back() };
}
} // namespace

// The whole block at the usual rates and sizes: share of a core, the mean,
// 99th-percentile and worst block, the worst block of a model switch (the
// recovery knob moved), and the chain's cost over its two model passes alone.
void sorvane::bench::runProcessorBenchmark()
{
    const juce::ScopedNoDenormals noDenormals; // as inside every processed block
    constexpr double seconds = 2.0;
    constexpr int switches = 20;
    constexpr int blocksPerSwitch = 12; // the whole switch sequence and a little more
    std::printf ("\nprocessor, stereo, %.0f s of audio per setting; block times in microseconds; a switch moves \"driveTypeKnob\" "
                 "and times the %d blocks after, %d times:\n",
                 seconds, blocksPerSwitch, switches);
    std::printf ("  rate    block  mode    settings     %% of core   mean     p99      max   | switch: p99     max   max/mean | chain/LSTM\n");

    // A fresh processor per setting, so no state carries from one setting into the next.
    for (const double rate : { 44100.0, 48000.0 })
        for (const int block : { 64, 512 })
            for (const bool highQuality : { false, true })
                for (const bool allBands : { false, true })
                {
                    auto p = std::make_unique<GuipluginAudioProcessor>();
                    // Both options are set before the processor is prepared.
                    setValue (*p, "ultraButton", highQuality ? 1.0f : 0.0f);
                    if (allBands)
                        for (const char* id : { "LPHPButton", "LFButton", "LMButton", "HMButton", "HFButton", "EXPButton" })
                            setValue (*p, id, 1.0f);
                    // Gives the processor the rate and size before prepareToPlay, as a host does.
                    p->setRateAndBufferSizeDetails (rate, block);
                    p->prepareToPlay (rate, block);

                    // Whole blocks only: 2 s at 44100 Hz in blocks of 64 is 88200 / 64 = 1378
                    // blocks, and the last 8 samples are dropped.
                    const int blocks = (int) (seconds * rate) / block;
                    std::vector<juce::AudioBuffer<float>> input;
                    // Sixteen inputs are synthesized once, each starting where the previous one
                    // ends, so the timed loops do no synthesis.
                    for (int b = 0; b < 16; ++b)
                    {
                        input.emplace_back (2, block);
                        fill (input.back(), b * block);
                    }
                    juce::AudioBuffer<float> buffer (2, block);
                    juce::MidiBuffer midi;
                    int next = 0;
                    // processBlock works in place, so each call first copies the next input into
                    // buffer outside the timed span. next keeps counting through warm-up, steady
                    // and switching runs.
                    auto timeBlock = [&]
                    {
                        buffer.makeCopyOf (input[(size_t) (next++ % 16)], true);
                        const auto start = std::chrono::steady_clock::now();
                        p->processBlock (buffer, midi);
                        return std::chrono::duration<double, std::micro> (std::chrono::steady_clock::now() - start).count();
                    };

                    // Run past the start-up model switch before timing.
                    for (int b = 0; b < 64; ++b)
                        timeBlock();

                    std::vector<double> steady;
                    for (int b = 0; b < blocks; ++b)
                        steady.push_back (timeBlock());
                    const auto s = statsOf (steady);

                    std::vector<double> switching;
                    for (int i = 0; i < switches; ++i)
                    {
                        // Cycles 1, 2, 3, 4, 0, so each move differs from the previous one. Twenty
                        // moves times 12 blocks give 240 switching times.
                        setValue (*p, "driveTypeKnob", (float) ((i + 1) % 5));
                        for (int b = 0; b < blocksPerSwitch; ++b)
                            switching.push_back (timeBlock());
                    }
                    const auto w = statsOf (switching);

                    // The same two models alone, over as many samples as the chain runs them
                    // (the block's samples repeated to the model's rate).
                    auto left = std::make_unique<RT_LSTM> (*p->modelSwitch.activeModel (0));
                    auto right = std::make_unique<RT_LSTM> (*p->modelSwitch.activeModel (1));
                    // Without high quality the models run at the block's rate. Otherwise one model
                    // runs block * factor samples per channel; a factor of 4 at block 64 would
                    // give 256.
                    const int factor = highQuality ? (int) p->compressor.modelOversampler->getOversamplingFactor() : 1;
                    const int modelSamples = block * factor;
                    // Two vectors per input block, left at 2 * b and right at 2 * b + 1.
                    std::vector<std::vector<float>> modelInput;
                    for (const auto& in : input)
                        for (int c = 0; c < 2; ++c)
                        {
                            modelInput.emplace_back ((size_t) modelSamples);
                            for (int k = 0; k < modelSamples; ++k)
                                modelInput.back()[(size_t) k] = in.getSample (c, k / factor);
                        }
                    // One scratch buffer serves both channels. Copying into it before each run
                    // keeps modelInput unchanged, since process writes over its input.
                    std::vector<float> scratch ((size_t) modelSamples);

                    // Only the ratio chain / models is printed. Unlike timeBlock, this pass starts
                    // again at input 0.
                    const auto [chain, models] = bestSecondsInterleaved (
                        3,
                        [&]
                        {
                            for (int b = 0; b < blocks; ++b)
                            {
                                buffer.makeCopyOf (input[(size_t) b % 16], true);
                                p->processBlock (buffer, midi);
                            }
                        },
                        [&]
                        {
                            for (int b = 0; b < blocks; ++b)
                            {
                                const auto& in = modelInput[(size_t) (b % 16) * 2];
                                std::copy (in.begin(), in.end(), scratch.begin());
                                left->process (scratch.data(), scratch.data(), modelSamples);
                                const auto& inRight = modelInput[(size_t) (b % 16) * 2 + 1];
                                std::copy (inRight.begin(), inRight.end(), scratch.begin());
                                right->process (scratch.data(), scratch.data(), modelSamples);
                            }
                        });

                    // Real-time length of one block: 64 / 48000 * 1e6 is about 1333.3 us. A mean
                    // of 13.3 us then prints as 1.00 % of a core.
                    const double blockUs = block / rate * 1e6;
                    // max/mean sets the worst block after a switch against the steady mean block.
                    std::printf ("  %-7.0f %5d  %-6s  %-11s  %7.2f  %7.1f  %7.1f  %7.1f  |  %7.1f  %7.1f  %5.1f    | %.2f\n", rate, block,
                                 highQuality ? "HQ" : "normal", allBands ? "all bands" : "defaults", 100.0 * s.meanUs / blockUs,
                                 s.meanUs, s.p99Us, s.maxUs, w.p99Us, w.maxUs, w.maxUs / s.meanUs, chain / models);
                }
}
