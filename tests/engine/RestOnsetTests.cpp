// After a pause the chain rests; sound after it must start as after running
// on silence: as clean as the bare model after three seconds of zeros, for
// every model at every drive, and with no click as the rest begins or ends.
#include "helpers/StreamRender.h"
#include "model/EmbeddedModels.h"

#include "measurements.h"
#include "slot_metrics.h"
#include "slot_table.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

using namespace sorvane::test;

namespace restOnsetTests
{
namespace
{
namespace training = sorvane::training;

constexpr double kTwoPi = 6.283185307179586;
constexpr int kBlock = 512;

double ownRate (int slot)
{
    static constexpr double rates[] = { 44100.0, 48000.0, 96000.0 };
    return rates[slot / sorvane::kModelsPerFamily];
}

/** The settings that choose a slot at its own rate. */
std::vector<std::pair<const char*, float>> slotSettings (int slot)
{
    const auto s = sorvane::modelSlotSetting (slot);
    return { { "ATKButton", s.fastAttack ? 1.0f : 0.0f }, { "TYPEButton", s.limit ? 1.0f : 0.0f }, { "driveTypeKnob", (float) s.recovery } };
}

std::unique_ptr<GuipluginAudioProcessor> instance (double rate, const std::vector<std::pair<const char*, float>>& settings)
{
    auto p = makeProcessor();
    isolateProcessedPath (*p);
    for (const auto& [id, value] : settings)
        setValue (*p, id, value);
    p->setRateAndBufferSizeDetails (rate, kBlock);
    p->prepareToPlay (rate, kBlock);
    return p;
}

/** gap seconds of what gapSample gives, then a 1 kHz tone at the level for toneSeconds, on both channels. */
template <typename GapSample>
juce::AudioBuffer<float> gapThenTone (double fs, double gapSeconds, double toneDb, double toneSeconds, GapSample&& gapSample)
{
    const int gap = (int) std::lround (gapSeconds * fs);
    const int n = gap + (int) std::lround (toneSeconds * fs);
    juce::AudioBuffer<float> b (2, n);
    const double a = std::pow (10.0, toneDb / 20.0);
    for (int k = 0; k < n; ++k)
    {
        const float x = k < gap ? gapSample (k) : (float) (a * std::sin (kTwoPi * 1000.0 * (k - gap) / fs));
        b.setSample (0, k, x);
        b.setSample (1, k, x);
    }
    return b;
}

juce::AudioBuffer<float> render (GuipluginAudioProcessor& p, const juce::AudioBuffer<float>& input)
{
    return renderStream (p, input, cutStream (input.getNumSamples(), kBlock, kBlock, {}));
}

std::vector<float> channel0 (const juce::AudioBuffer<float>& b, int from, int to)
{
    return std::vector<float> (b.getReadPointer (0, from), b.getReadPointer (0, to));
}

/** The THD+N window after an onset. */
constexpr double kFromSeconds = 0.25, kToSeconds = 0.75;

/** The bare model from zero, three seconds of zeros, then the tone: THD+N after the onset. */
double bareModelOnsetThd (int slot, double drive)
{
    const double fs = ownRate (slot);
    const double toneDb = -30.0 + 20.0 * std::log10 (drive);
    const auto input = gapThenTone (fs, training::onsetSilenceSeconds, toneDb, 1.0, [] (int)
                                    { return 0.0f; });
    auto x = channel0 (input, 0, input.getNumSamples());
    auto model = embeddedModel (slot);
    model->process (x.data(), x.data(), (int) x.size());
    const int onset = (int) std::lround (training::onsetSilenceSeconds * fs);
    return training::thdPlusNoiseDb (x, onset + (int) (kFromSeconds * fs), onset + (int) (kToSeconds * fs), 1000.0, fs);
}

/** Largest step between consecutive samples of channel 0 in [from, to). */
float largestStep (const juce::AudioBuffer<float>& b, int from, int to)
{
    float largest = 0.0f;
    const float* x = b.getReadPointer (0);
    for (int k = std::max (from, 1); k < to; ++k)
        largest = std::max (largest, std::abs (x[k] - x[k - 1]));
    return largest;
}
} // namespace

// Through the plug-in, a -30 dBFS programme tone after 0.7 s of silence: THD+N
// 0.25-0.75 s after its onset within 1 dB of the bare model's after three
// seconds of zeros, for every model at the default drive and at Drive 1 (the
// evaluator reads every drive). Three seconds of silence leave the chain
// exactly as 0.7 s do (it rests from 0.5 s on).
TEST (RestOnsets, ToneAfterSilenceIsAsCleanAsTheModelAfterSilence)
{
    constexpr double drives[] = { 0.1496, 1.0 };
    double worst = 0.0;
    for (int slot = 0; slot < sorvane::kNumTrainedModels; ++slot)
        for (const double drive : drives)
        {
            const double fs = ownRate (slot);
            auto settings = slotSettings (slot);
            settings.push_back ({ "driveKnob", (float) drive });
            auto p = instance (fs, settings);
            constexpr double gapSeconds = 0.7;
            const auto input = gapThenTone (fs, gapSeconds, -30.0, 1.0, [] (int)
                                            { return 0.0f; });
            const auto output = render (*p, input);
            const int onset = (int) std::lround (gapSeconds * fs) + p->getLatencySamples();
            const auto y = channel0 (output, 0, output.getNumSamples());
            const double thd = training::thdPlusNoiseDb (y, onset + (int) (kFromSeconds * fs), onset + (int) (kToSeconds * fs), 1000.0, fs);
            const double bare = bareModelOnsetThd (slot, drive);
            worst = std::max (worst, std::abs (thd - bare));
            EXPECT_NEAR (thd, bare, 1.0) << "slot " << slot << ", drive " << drive;
        }
    std::printf ("onsets after silence | every slot, both drives: THD+N within %.2f dB of the bare model's after 3 s of zeros\n", worst);

    // A longer pause changes nothing once the chain rests.
    for (const int slot : { 2, 22, 47 })
    {
        const double fs = ownRate (slot);
        auto shortPause = instance (fs, slotSettings (slot));
        auto longPause = instance (fs, slotSettings (slot));
        const auto a = render (*shortPause, gapThenTone (fs, 0.7, -30.0, 1.0, [] (int)
                                                         { return 0.0f; }));
        const auto b = render (*longPause, gapThenTone (fs, 3.0, -30.0, 1.0, [] (int)
                                                        { return 0.0f; }));
        const int toneA = (int) std::lround (0.7 * fs), toneB = (int) std::lround (3.0 * fs);
        // The ticks restart at the first sample of sound, so the two align from there.
        EXPECT_TRUE (channel0 (a, toneA, a.getNumSamples()) == channel0 (b, toneB, b.getNumSamples())) << "slot " << slot;
    }
}

// A tone, a pause of digital silence (the chain rests half a second in), the
// tone again: within 50 ms of the rest's start and of its end the largest
// sample step is no larger than where the pause holds -140 dBFS noise
// instead, which never rests. The pause is long enough for the models to
// settle on the noise too. Steps below -120 dBFS count as none.
TEST (RestOnsets, NoClickAsTheRestStartsOrEnds)
{
    constexpr double fs = 48000.0;
    const std::pair<const char*, std::vector<std::pair<const char*, float>>> settings[] = {
        { "defaults", {} },
        { "Drive 1, limit", { { "driveKnob", 1.0f }, { "TYPEButton", 1.0f } } },
        { "ultra", { { "ultraButton", 1.0f } } },
        { "slow, auto recovery", { { "ATKButton", 0.0f }, { "driveTypeKnob", 4.0f } } },
    };
    constexpr float floor = 1.0e-6f;
    constexpr double kPauseSeconds = 3.5;
    for (const auto& [name, values] : settings)
    {
        auto make = [&] (bool noise)
        {
            unsigned state = 99u;
            const auto quiet = gapThenTone (fs, kPauseSeconds, -12.0, 0.5, [&] (int)
                                            {
                state = state * 1664525u + 1013904223u;
                return noise ? 1.0e-7f * ((float) (state >> 8) / (float) (1u << 23) - 1.0f) : 0.0f; });
            // A tone before the gap, so the rest begins after sound.
            juce::AudioBuffer<float> input (2, quiet.getNumSamples() + (int) (0.5 * fs));
            for (int c = 0; c < 2; ++c)
            {
                for (int k = 0; k < (int) (0.5 * fs); ++k)
                    input.setSample (c, k, 0.25f * (float) std::sin (kTwoPi * 1000.0 * k / fs));
                input.copyFrom (c, (int) (0.5 * fs), quiet, c, 0, quiet.getNumSamples());
            }
            auto p = instance (fs, values);
            return std::make_pair (render (*p, input), p->getLatencySamples());
        };
        const auto [silentGap, latency] = make (false);
        const auto noisyGap = make (true).first;

        const int gapStart = (int) (0.5 * fs) + latency, gapEnd = (int) ((0.5 + kPauseSeconds) * fs) + latency;
        const int span = (int) (0.05 * fs);
        // The rest begins half a second into the gap, at the end of a tick.
        const int restStart = gapStart + (int) (0.5 * fs);
        const std::pair<const char*, std::pair<int, int>> windows[] = { { "rest starts", { restStart - span, restStart + span + 2 * kBlock } },
                                                                        { "rest ends", { gapEnd - span, gapEnd + span } } };
        for (const auto& [what, range] : windows)
        {
            const float silent = largestStep (silentGap, range.first, range.second);
            const float noisy = largestStep (noisyGap, range.first, range.second);
            std::printf ("rest | %-19s | %-11s | largest step %.3g (gap of noise: %.3g)\n", name, what, silent, noisy);
            EXPECT_LE (silent, std::max (noisy * 1.001f, floor)) << name << ", " << what;
        }
    }
}
} // namespace restOnsetTests
