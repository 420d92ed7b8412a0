// Input beyond the levels the drive models were trained on, through the whole
// processor: loud music stays limited like the compressor it stands for, and
// a second of any legal input up to the input limit leaves no loud tail.
#include "helpers/StreamRender.h"

#include "reference_compressor.h"
#include "slot_table.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

using namespace sorvane::test;

namespace hotInputTests
{
namespace
{
namespace training = sorvane::training;

constexpr double kRate = 48000.0;
constexpr int kBlock = 512;
constexpr double kTwoPi = 6.283185307179586;

double db (double linear) { return 20.0 * std::log10 (std::max (linear, 1.0e-12)); }

std::vector<float> normalisedToPeak (std::vector<float> s)
{
    float peak = 0.0f;
    for (const float v : s)
        peak = std::max (peak, std::abs (v));
    for (auto& v : s)
        v /= peak;
    return s;
}

/** A drum loop at 120 bpm: kick, snare and hats, peaking at 1. */
std::vector<float> drumLoop (int n)
{
    std::vector<float> s ((size_t) n);
    unsigned noise = 12345u;
    for (int k = 0; k < n; ++k)
    {
        const double t = k / kRate;
        const double beat = std::fmod (t, 0.5), eighth = std::fmod (t, 0.25);
        noise = noise * 1664525u + 1013904223u;
        const double white = (double) (noise >> 8) / (double) (1u << 23) - 1.0;
        const double kick = std::exp (-beat * 25.0) * std::sin (kTwoPi * (50.0 + 80.0 * std::exp (-beat * 40.0)) * beat);
        const bool snareBeat = std::fmod (t, 1.0) >= 0.5;
        const double snare = snareBeat ? std::exp (-beat * 30.0) * (0.6 * white + 0.4 * std::sin (kTwoPi * 190.0 * beat)) : 0.0;
        const double hat = 0.25 * std::exp (-eighth * 120.0) * white;
        s[(size_t) k] = (float) (0.6 * kick + 0.5 * snare + hat);
    }
    return normalisedToPeak (std::move (s));
}

/** A mastered song: the music-like material with its peaks brought near its RMS, peaking at 1. */
std::vector<float> masteredSong (int n)
{
    auto s = musicLike (n, kRate, -14.0, 5);
    for (auto& v : s)
        v = (float) std::tanh (3.0 * v);
    return normalisedToPeak (std::move (s));
}

juce::AudioBuffer<float> stereo (const std::vector<float>& mono, double gainDb)
{
    juce::AudioBuffer<float> b (2, (int) mono.size());
    const float g = (float) std::pow (10.0, gainDb / 20.0);
    for (int c = 0; c < 2; ++c)
        for (int k = 0; k < b.getNumSamples(); ++k)
            b.setSample (c, k, g * mono[(size_t) k]);
    return b;
}

using Settings = std::vector<std::pair<const char*, float>>;

std::unique_ptr<GuipluginAudioProcessor> instance (const Settings& settings, double rate = kRate)
{
    auto p = makeProcessor();
    for (const auto& [id, value] : settings)
        setValue (*p, id, value);
    p->setRateAndBufferSizeDetails (rate, kBlock);
    p->prepareToPlay (rate, kBlock);
    return p;
}

juce::AudioBuffer<float> render (GuipluginAudioProcessor& p, const juce::AudioBuffer<float>& input)
{
    return renderStream (p, input, cutStream (input.getNumSamples(), kBlock, kBlock, {}));
}

/** Peak and RMS of channel 0 over [from, from + length). */
struct Window
{
    double peakDb, rmsDb;
};

Window windowOf (const float* x, int length)
{
    double peak = 0.0, squares = 0.0;
    for (int k = 0; k < length; ++k)
    {
        peak = std::max (peak, (double) std::abs (x[k]));
        squares += (double) x[k] * x[k];
    }
    return { db (peak), db (std::sqrt (squares / length)) };
}

// Drive 1, the input trim at +12 dB, limit: the hottest the controls go, with
// the output being the model stage alone.
const Settings kHot { { "driveKnob", 1.0f }, { "intrimKnob", 12.0f }, { "TYPEButton", 1.0f }, { "AGButton", 0.0f }, { "drymixKnob", 100.0f }, { "outPKnob", 1.0f }, { "EXPButton", 0.0f }, { "LPHPButton", 0.0f }, { "LFButton", 0.0f }, { "LMButton", 0.0f }, { "HMButton", 0.0f }, { "HFButton", 0.0f } };
} // namespace

// A drum loop and a mastered song with peaks from 0 to +24 dBFS at Drive 1 and
// +12 dB of input trim, limit on: the model stage's output is never more than
// 6 dB above the compressor it stands for in any 50 ms window (the tails
// between hits, 40 dB under its loudest, count as that floor), and 12 dB more
// input raises its peak by at most 3 dB more than it raises the compressor's.
TEST (HotInput, LoudMusicStaysLimitedAsTheCompressorLimitsIt)
{
    const int n = (int) (4.0 * kRate);
    const int from = (int) (0.5 * kRate); // past the start-up fade
    const int window = (int) (0.05 * kRate);
    constexpr double kBelowLoudestDb = 40.0;
    const std::pair<const char*, std::vector<float>> materials[] = { { "drum loop", drumLoop (n) }, { "mastered song", masteredSong (n) } };

    for (const auto& [name, material] : materials)
    {
        std::vector<double> outPeaks, refPeaks;
        const double peaks[] = { 0.0, 6.0, 12.0, 18.0, 24.0 };
        for (const double peakDb : peaks)
        {
            auto p = instance (kHot);
            const auto input = stereo (material, peakDb);
            const auto output = render (*p, input);
            const int latency = p->getLatencySamples();

            // The compressor the active model stands for, on the model's input.
            training::ReferenceCompressor reference (training::settingForSlot (p->modelSwitch.activeSlot()), kRate);
            const float intoModel = (float) std::pow (10.0, 12.0 / 20.0);
            std::vector<float> expected ((size_t) n);
            for (int k = 0; k < n; ++k)
                expected[(size_t) k] = reference.processSample (intoModel * input.getSample (0, k));

            // Windows 40 dB under the compressor's loudest (the tails between
            // hits) count as that floor: no difference worth hearing there.
            double loudestPeak = -1e9, loudestRms = -1e9;
            for (int start = from; start + window + latency <= n; start += window)
            {
                const auto ref = windowOf (expected.data() + start, window);
                loudestPeak = std::max (loudestPeak, ref.peakDb);
                loudestRms = std::max (loudestRms, ref.rmsDb);
            }
            double worstAbove = -1e9;
            for (int start = from; start + window + latency <= n; start += window)
            {
                const auto out = windowOf (output.getReadPointer (0, start + latency), window);
                const auto ref = windowOf (expected.data() + start, window);
                worstAbove = std::max ({ worstAbove, out.peakDb - std::max (ref.peakDb, loudestPeak - kBelowLoudestDb),
                                         out.rmsDb - std::max (ref.rmsDb, loudestRms - kBelowLoudestDb) });
            }
            outPeaks.push_back (windowOf (output.getReadPointer (0, from + latency), n - from - latency).peakDb);
            refPeaks.push_back (windowOf (expected.data() + from, n - from - latency).peakDb);
            std::printf ("hot input | %-13s | peaks %+5.1f dBFS | output peak %+6.2f dBFS (compressor %+6.2f) | most above it in 50 ms: %+.2f dB\n",
                         name, peakDb, outPeaks.back(), refPeaks.back(), worstAbove);
            EXPECT_LE (worstAbove, 6.0) << name << " at " << peakDb << " dBFS";
        }
        for (size_t i = 0; i + 2 < std::size (peaks); ++i)
        {
            const double riseOut = outPeaks[i + 2] - outPeaks[i], riseRef = refPeaks[i + 2] - refPeaks[i];
            EXPECT_LE (riseOut, riseRef + 3.0) << name << " from " << peaks[i] << " dBFS";
        }
    }
}

namespace
{
/** What comes before the material: a second of it, sample by sample. */
struct Lead
{
    const char* name;
    std::function<float (int)> sample;
};

constexpr float kLimit = 1024.0f; // the chain's input limit, +60 dBFS

const Lead kLoudLeads[] = {
    { "square at the limit", [] (int k)
      { return (k / 240) % 2 != 0 ? kLimit : -kLimit; } },
    { "+45 dBFS square", [] (int k)
      { return (k / 240) % 2 != 0 ? 178.0f : -178.0f; } },
    { "+54 dBFS sine", [] (int k)
      { return 500.0f * (float) std::sin (kTwoPi * 1000.0 * k / kRate); } },
    { "+40 dBFS bass", [] (int k)
      { return 100.0f * (float) std::sin (kTwoPi * 55.0 * k / kRate); } },
};

const std::pair<const char*, Settings> kTailSettings[] = {
    { "defaults", {} },
    { "hot", kHot },
    { "hot, ultra", { { "driveKnob", 1.0f }, { "intrimKnob", 12.0f }, { "TYPEButton", 1.0f }, { "ultraButton", 1.0f } } },
    { "slow, auto recovery", { { "driveKnob", 1.0f }, { "ATKButton", 0.0f }, { "driveTypeKnob", 4.0f } } },
};
} // namespace

// A second of any legal input up to the input limit, then -12 dBFS material:
// from 5 ms after the material's first sample, no 10 ms window is more than
// 3 dB louder than through a fresh instance fed the same length of the
// material before it.
TEST (HotInput, NoLoudTailAfterInputUpToTheLimit)
{
    const int lead = (int) kRate;
    const int length = lead + (int) kRate;
    const auto material = stereoMusic (length, kRate, -12.0);
    const int window = (int) (0.01 * kRate);

    for (const auto& [settingsName, settings] : kTailSettings)
    {
        // The fresh instance hears the material from the start.
        auto fresh = instance (settings);
        const auto expected = render (*fresh, material);
        const int latency = fresh->getLatencySamples();

        for (const auto& loud : kLoudLeads)
        {
            auto input = material;
            for (int c = 0; c < 2; ++c)
                for (int k = 0; k < lead; ++k)
                    input.setSample (c, k, loud.sample (k));
            auto p = instance (settings);
            const auto output = render (*p, input);
            ASSERT_TRUE (allSamplesNormal (output));

            double worst = -1e9, worstAt = 0.0; // seconds into the material
            for (int start = lead + latency + (int) (0.005 * kRate); start + window <= length; start += window)
                for (int c = 0; c < 2; ++c)
                {
                    const auto out = windowOf (output.getReadPointer (c, start), window);
                    const auto ref = windowOf (expected.getReadPointer (c, start), window);
                    if (std::max (out.peakDb - ref.peakDb, out.rmsDb - ref.rmsDb) > worst)
                        worstAt = (start - lead - latency) / kRate;
                    worst = std::max ({ worst, out.peakDb - ref.peakDb, out.rmsDb - ref.rmsDb });
                }
            std::printf ("after loud input | %-21s | %-19s | most above a fresh instance in 10 ms: %+.2f dB (%.3f s in)\n", loud.name, settingsName, worst, worstAt);
            EXPECT_LE (worst, 3.0) << loud.name << ", " << settingsName;
        }
    }
}
} // namespace hotInputTests
