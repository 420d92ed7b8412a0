#include "engine/dsp/InputSafety.h"
#include "helpers/StreamRender.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

using namespace sorvane::test;

namespace brokenInputRecoveryTests
{
namespace
{
constexpr double kRate = 44100.0;
constexpr int kSecond = (int) kRate;

/** What comes before the material, sample by sample (the same on both channels). */
struct Lead
{
    const char* name;
    std::function<float (int)> sample;
};

/** A square of the given height at about 100 Hz. */
float square (int k, float height) { return (k / 220) % 2 != 0 ? height : -height; }

const float kHuge = std::numeric_limits<float>::max();
const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Input that no audio path should carry: what a broken plug-in before this one sends.
const Lead kBrokenInputs[] = {
    { "NaN", [] (int)
      { return kNaN; } },
    { "+inf", [] (int)
      { return kInf; } },
    { "-inf", [] (int)
      { return -kInf; } },
    { "FLT_MAX", [] (int)
      { return kHuge; } },
    { "-FLT_MAX", [] (int)
      { return -kHuge; } },
    { "1e30 square", [] (int k)
      { return square (k, 1.0e30f); } },
    { "just over the limit", [] (int k)
      { return square (k, sorvane::kInputLimit * 1.01f); } },
};

struct Settings
{
    const char* name;
    std::vector<std::pair<const char*, float>> values;
};

const Settings kDefaults { "defaults", {} };
const Settings kDrive1 { "drive 1", { { "driveKnob", 1.0f } } };
const Settings kUltra { "ultra (2x)", { { "ultraButton", 1.0f } } };
const Settings kSettings[] = {
    kDefaults,
    kDrive1,
    { "autogain off", { { "AGButton", 0.0f }, { "driveKnob", 0.6f } } },
    kUltra,
    { "equaliser", { { "LPHPButton", 1.0f }, { "hpKnob", 80.0f }, { "LFKnob", 9.0f }, { "LMKnob", -6.0f }, { "HMKnob", 6.0f }, { "HFKnob", 12.0f }, { "PREPOSTButton", 0.0f } } },
    { "width and mix", { { "EXPButton", 1.0f }, { "expLKnob", 0.1f }, { "expHKnob", 0.9f }, { "drymixKnob", 60.0f }, { "outPKnob", 1.5f } } },
};

/** How the host cuts the stream: a fixed size, or (0) random sizes up to the prepared one. */
struct Cutting
{
    int prepared;
    int fixed;

    juce::String name() const { return fixed > 0 ? juce::String (fixed) : juce::String ("random"); }
};
const Cutting kCuttings[] = { { 1, 1 }, { 17, 17 }, { 64, 64 }, { 512, 512 }, { 4096, 4096 }, { 1024, 0 } };

/** The material: -12 dBFS RMS noise and tones, taken from inside a note so that it starts at full level. */
juce::AudioBuffer<float> material (int length)
{
    const int into = kSecond / 10;
    const auto take = stereoMusic (into + length, kRate, -12.0);
    juce::AudioBuffer<float> b (2, length);
    for (int c = 0; c < 2; ++c)
        b.copyFrom (c, 0, take, c, into, length);
    return b;
}

/** leadLength samples of the lead (silence when null), then the material. */
juce::AudioBuffer<float> leadThen (const Lead* lead, int leadLength, const juce::AudioBuffer<float>& after)
{
    juce::AudioBuffer<float> input (2, leadLength + after.getNumSamples());
    for (int k = 0; k < leadLength; ++k)
        for (int c = 0; c < 2; ++c)
            input.setSample (c, k, lead != nullptr ? lead->sample (k) : 0.0f);
    for (int c = 0; c < 2; ++c)
        input.copyFrom (c, leadLength, after, c, 0, after.getNumSamples());
    return input;
}

/** The output of a fresh instance with the settings, fed the input cut as given. */
juce::AudioBuffer<float> render (const Settings& settings, const juce::AudioBuffer<float>& input, const Cutting& cutting)
{
    auto p = makeProcessor();
    for (const auto& [id, value] : settings.values)
        setValue (*p, id, value);
    p->setRateAndBufferSizeDetails (kRate, cutting.prepared);
    p->prepareToPlay (kRate, cutting.prepared);
    return renderStream (*p, input, cutStream (input.getNumSamples(), cutting.fixed, cutting.prepared, {}, 5));
}

/**
    An output against a reference, sample-aligned, in consecutive windows from
    a start: per window the RMS and the peak of both channels together, each
    in dB less the reference's in the same window, the reference's counting as
    at least floorDb (two near-silent windows are no difference). The largest
    differences (louder), and the smallest RMS difference (quieter).
*/
struct LevelDifference
{
    double louderPeakDb = -1.0e9, louderRmsDb = -1.0e9, quieterRmsDb = 1.0e9;
    double louderAtSeconds = 0.0; // from the start
};

LevelDifference compareLevels (const juce::AudioBuffer<float>& output, const juce::AudioBuffer<float>& reference, int from, int window,
                               double floorDb)
{
    auto db = [] (double v)
    { return 20.0 * std::log10 (std::max (v, 1.0e-12)); };

    LevelDifference d;
    for (int start = from; start + window <= output.getNumSamples(); start += window)
    {
        double rms[2] {}, peak[2] {};
        for (int i = 0; i < 2; ++i)
        {
            const auto& b = i == 0 ? output : reference;
            double squares = 0.0;
            for (int c = 0; c < 2; ++c)
                for (int k = start; k < start + window; ++k)
                {
                    const double x = b.getSample (c, k);
                    squares += x * x;
                    peak[i] = std::max (peak[i], std::abs (x));
                }
            rms[i] = std::sqrt (squares / (2 * window));
        }
        const double rmsDb = db (rms[0]) - std::max (db (rms[1]), floorDb);
        const double peakDb = db (peak[0]) - std::max (db (peak[1]), floorDb);
        if (std::max (rmsDb, peakDb) > std::max (d.louderRmsDb, d.louderPeakDb))
            d.louderAtSeconds = (double) (start - from) / kRate;
        d.louderRmsDb = std::max (d.louderRmsDb, rmsDb);
        d.louderPeakDb = std::max (d.louderPeakDb, peakDb);
        d.quieterRmsDb = std::min (d.quieterRmsDb, rmsDb);
    }
    return d;
}

constexpr int kShortWindow = kSecond / 100; // 10 ms
constexpr double kMaterialFloorDb = -12.0 - 40.0;
/** The silence after a fault, and a little more for the material to be heard again in full. */
const int kAfterHold = (int) std::ceil ((sorvane::kFaultHoldSeconds + 0.01) * kRate);
} // namespace

// A second of input that no audio path should carry, then normal material at
// -12 dBFS, against a fresh instance that had silence instead (its start-up
// over), sample-aligned: from the material's first sample on, no 10 ms window
// of the output is more than 3 dB louder, RMS or peak; once the silence after
// the fault is over, none is more than 3 dB quieter either. Every broken input
// meets every setting, and every way of cutting the stream.
TEST (BrokenInputRecovery, NeverLouderThanAFreshInstanceAfterwards)
{
    const int leadLength = kSecond;
    const auto after = material (kSecond / 2);

    for (size_t s = 0; s < std::size (kSettings); ++s)
    {
        const auto& settings = kSettings[s];
        const auto reference = render (settings, leadThen (nullptr, leadLength, after), { 512, 512 });
        for (size_t b = 0; b < std::size (kBrokenInputs); ++b)
        {
            const auto& broken = kBrokenInputs[b];
            const auto& cutting = kCuttings[(s + b) % std::size (kCuttings)];
            SCOPED_TRACE (juce::String (broken.name) + ", " + settings.name + ", blocks " + cutting.name());

            const auto output = render (settings, leadThen (&broken, leadLength, after), cutting);
            ASSERT_TRUE (allSamplesNormal (output));
            const auto d = compareLevels (output, reference, leadLength, kShortWindow, kMaterialFloorDb);
            const auto later = compareLevels (output, reference, leadLength + kAfterHold, kShortWindow, kMaterialFloorDb);
            std::printf ("broken input | %-19s | %-13s | blocks %-6s | louder than fresh by at most: peak %+7.2f dB, rms %+7.2f dB (at %.2f s)"
                         " | after the hold, quieter by at most %.2f dB\n",
                         broken.name, settings.name, cutting.name().toRawUTF8(), d.louderPeakDb, d.louderRmsDb, d.louderAtSeconds,
                         -later.quieterRmsDb);
            EXPECT_LE (d.louderPeakDb, 3.0);
            EXPECT_LE (d.louderRmsDb, 3.0);
            EXPECT_GE (later.quieterRmsDb, -3.0);
        }
    }
}

// Short faults inside music: a single bad sample, a millisecond of infinity,
// a source failing on two samples of three. After each, the output is no
// louder than a fresh instance's that starts where the fault ends.
TEST (BrokenInputRecovery, ShortFaultsInsideMusic)
{
    const struct
    {
        Lead lead;
        int length;
    } faults[] = {
        { { "one NaN sample", [] (int)
            { return kNaN; } },
          1 },
        { { "1 ms of +inf", [] (int)
            { return kInf; } },
          kSecond / 1000 },
        { { "30 ms failing 2 of 3", [] (int k)
            { return k % 3 == 0 ? 0.5f : 1.0e20f; } },
          3 * kSecond / 100 },
    };
    const int before = kSecond / 5, after = kSecond * 3 / 10;

    for (const auto& fault : faults)
        for (const auto& settings : { kDefaults, kDrive1, kUltra })
        {
            SCOPED_TRACE (juce::String (fault.lead.name) + ", " + settings.name);
            const int faultEnd = before + fault.length;
            auto input = material (faultEnd + after);
            for (int k = before; k < faultEnd; ++k)
                for (int c = 0; c < 2; ++c)
                    input.setSample (c, k, fault.lead.sample (k));

            juce::AudioBuffer<float> rest (2, after);
            for (int c = 0; c < 2; ++c)
                rest.copyFrom (c, 0, input, c, faultEnd, after);

            const auto output = render (settings, input, { 64, 64 });
            const auto reference = render (settings, leadThen (nullptr, faultEnd, rest), { 512, 512 });
            ASSERT_TRUE (allSamplesNormal (output));
            const auto d = compareLevels (output, reference, faultEnd, kShortWindow, kMaterialFloorDb);
            std::printf ("short fault | %-20s | %-10s | louder than fresh by at most: peak %+6.2f dB, rms %+6.2f dB (at %.3f s)\n",
                         fault.lead.name, settings.name, d.louderPeakDb, d.louderRmsDb, d.louderAtSeconds);
            EXPECT_LE (d.louderPeakDb, 3.0);
            EXPECT_LE (d.louderRmsDb, 3.0);
        }
}

// Where faults begin and end does not depend on how the host cuts the stream:
// music with faults of every kind inside it, through the oversamplers, the
// equaliser and the dry path, comes out the same sample for sample.
TEST (BrokenInputRecovery, FaultsCutTheSameWayAtEveryBlockSize)
{
    const Settings settings { "everything", { { "ultraButton", 1.0f }, { "LPHPButton", 1.0f }, { "LFKnob", 6.0f }, { "drymixKnob", 70.0f } } };
    auto input = material (kSecond / 2);
    const struct
    {
        int from, length;
        float value;
    } faults[] = { { 3000, 1, kNaN }, { 5000, 40, kInf }, { 9000, 2000, -kHuge }, { 12000, 1, 2000.0f }, { 12500, 1, kNaN } };
    for (const auto& f : faults)
        for (int k = f.from; k < f.from + f.length; ++k)
            input.setSample (k % 2, k, f.value); // one channel at a time

    const auto reference = render (settings, input, { 512, 512 });
    ASSERT_TRUE (allSamplesNormal (reference));
    for (const auto& cutting : kCuttings)
    {
        const auto output = render (settings, input, cutting);
        EXPECT_TRUE (identical (reference, output)) << "blocks " << cutting.name() << ": largest difference " << largestDifference (reference, output);
    }
}

// Loud input that is still audio (DC, a full-scale square, music at +12 dBFS
// RMS) for a second, then the material: from 3 s on, every 100 ms of the
// output is within 1 dB of a fresh instance's that had silence instead.
TEST (BrokenInputRecovery, LoudLegalInputComesBackWithinThreeSeconds)
{
    const auto loudMusic = musicLike (kSecond, kRate, 12.0);
    const Lead loud[] = {
        { "DC at full scale", [] (int)
          { return 1.0f; } },
        { "full-scale square", [] (int k)
          { return square (k, 1.0f); } },
        { "music at +12 dBFS", [&loudMusic] (int k)
          { return loudMusic[(size_t) k]; } },
    };
    const int leadLength = kSecond;
    const auto after = material (4 * kSecond);
    const auto reference = render (kDefaults, leadThen (nullptr, leadLength, after), { 512, 512 });

    for (const auto& lead : loud)
    {
        const auto output = render (kDefaults, leadThen (&lead, leadLength, after), { 512, 512 });
        ASSERT_TRUE (allSamplesNormal (output));
        const auto d = compareLevels (output, reference, leadLength + 3 * kSecond, kSecond / 10, kMaterialFloorDb);
        std::printf ("loud legal input | %-18s | from 3 s on, RMS against fresh: %+.2f to %+.2f dB\n", lead.name, d.quieterRmsDb, d.louderRmsDb);
        EXPECT_LE (d.louderRmsDb, 1.0) << lead.name;
        EXPECT_GE (d.quieterRmsDb, -1.0) << lead.name;
    }
}
} // namespace brokenInputRecoveryTests
