#include "Benchmarks.h"
#include "engine/PluginProcessor.h"
#include "model/ModelRangeGuard.h"
#include "model/ModelResources.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;

void setValue (GuipluginAudioProcessor& p, const char* id, float value)
{
    auto* param = p.valueTreeState->getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (value));
}

/** Two seconds of stereo blocks: a sine with a second one beating on it, at a peak level. */
std::vector<juce::AudioBuffer<float>> blocksAt (float peak)
{
    std::vector<juce::AudioBuffer<float>> blocks;
    for (int b = 0; b < (int) (2.0 * kRate) / kBlock; ++b)
    {
        juce::AudioBuffer<float> block (2, kBlock);
        for (int c = 0; c < 2; ++c)
            for (int k = 0; k < kBlock; ++k)
            {
                const float t = (float) (b * kBlock + k);
                block.setSample (c, k, peak * (0.8f * std::sin (0.013f * t + (float) c) + 0.2f * std::sin (0.29f * t)));
            }
        blocks.push_back (block);
    }
    return blocks;
}

/** Seconds to run the blocks through the processor (copies, so every run hears the same). */
double secondsToProcess (GuipluginAudioProcessor& p, const std::vector<juce::AudioBuffer<float>>& blocks)
{
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> work (2, kBlock);
    return sorvane::bench::bestSeconds (3, [&]
                                        {
        for (const auto& block : blocks)
        {
            work.makeCopyOf (block, true);
            p.processBlock (work, midi);
        } });
}

/** Seconds to run one channel of the blocks through a model, bare or inside a guard. */
double secondsForModel (const std::vector<juce::AudioBuffer<float>>& blocks, float gain, bool guarded)
{
    auto model = std::make_unique<RT_LSTM> (sorvane::embeddedModels()[22]);
    sorvane::ModelRangeGuard guard;
    guard.configure (22, kRate);
    std::vector<float> x ((size_t) kBlock);
    return sorvane::bench::bestSeconds (3, [&]
                                        {
        model->settle();
        guard.reset();
        for (const auto& block : blocks)
        {
            for (int k = 0; k < kBlock; ++k)
                x[(size_t) k] = gain * block.getSample (0, k);
            if (guarded)
                guard.process (x.data(), kBlock, [&] (float* p, int n)
                               { model->process (p, p, n); });
            else
                model->process (x.data(), x.data(), kBlock);
        } });
}
} // namespace

// What keeping the models in range costs at 48 kHz in blocks of 512: the
// guard around each model's run, idle (all normal material) and holding hot
// input back, against the whole block's time; and what settling the models
// costs where the chain settles them.
void sorvane::bench::runRangeGuardBenchmark()
{
    const juce::ScopedNoDenormals noDenormals;
    std::printf ("\nrange guard and settled states, stereo, 48 kHz, blocks of %d, the default setting (slot 22):\n", kBlock);

    auto p = std::make_unique<GuipluginAudioProcessor>();
    p->setRateAndBufferSizeDetails (kRate, kBlock);
    p->prepareToPlay (kRate, kBlock);
    const auto normal = blocksAt (0.5f);
    const double block = secondsToProcess (*p, normal);

    // Model input at the default drive: normal material stays far under the
    // guard's ceiling; the hot material is 30 dB over it.
    const float intoModel = 0.1496f;
    const auto hot = blocksAt ((float) std::pow (10.0, (sorvane::kGuardCeilingDb + 30.0) / 20.0) / intoModel);
    const auto [bareIdle, guardedIdle] = bestSecondsInterleaved (
        3, [&]
        { secondsForModel (normal, intoModel, false); },
        [&]
        { secondsForModel (normal, intoModel, true); });
    const auto [bareHot, guardedHot] = bestSecondsInterleaved (
        3, [&]
        { secondsForModel (hot, intoModel, false); },
        [&]
        { secondsForModel (hot, intoModel, true); });
    // Both channels run a model in a block.
    std::printf ("  whole block, normal material: %.1f us a block\n", 1e6 * block / (double) normal.size());
    std::printf ("  guard idle:    %+.2f %% of the model's run, %+.2f %% of the whole block\n", 100.0 * (guardedIdle / bareIdle - 1.0),
                 100.0 * 2.0 * (guardedIdle - bareIdle) / block);
    std::printf ("  guard holding: %+.2f %% of the model's run, %+.2f %% of the whole block\n", 100.0 * (guardedHot / bareHot - 1.0),
                 100.0 * 2.0 * (guardedHot - bareHot) / block);

    auto hotProcessor = std::make_unique<GuipluginAudioProcessor>();
    for (const auto& [id, value] : { std::pair<const char*, float> { "driveKnob", 1.0f }, { "intrimKnob", 12.0f } })
        setValue (*hotProcessor, id, value);
    hotProcessor->setRateAndBufferSizeDetails (kRate, kBlock);
    hotProcessor->prepareToPlay (kRate, kBlock);
    const auto hotInput = blocksAt (4.0f), quietInput = blocksAt (0.01f);
    const auto [hotBlock, coldBlock] = bestSecondsInterleaved (
        3, [&]
        { secondsToProcess (*hotProcessor, hotInput); },
        [&]
        { secondsToProcess (*hotProcessor, quietInput); });
    std::printf ("  whole block at Drive 1 and +12 dB trim, +12 dBFS input (guard holding) against -40 dBFS (idle): x%.3f\n", hotBlock / coldBlock);

    // Settling every model (a rest, a non-number) against clearing them to zero as before.
    auto& models = p->modelSwitch;
    const int repeats = 200;
    const auto [settle, zero] = bestSecondsInterleaved (
        5, [&]
        {
        for (int i = 0; i < repeats; ++i)
            models.settleAllModels(); },
        [&]
        {
        for (int i = 0; i < repeats; ++i)
            for (auto* array : { &p->modelsLeft, &p->modelsRight })
                for (auto& m : *array)
                    m.reset(); });
    std::printf ("  settling all 200 models: %.1f us (clearing them: %.1f us), once per rest\n", 1e6 * settle / repeats, 1e6 * zero / repeats);
}
