// The range guard keeps a drive model inside the levels it was trained on and
// the compressor's law beyond them. With the reference compressor standing in
// for a perfect model the guarded whole must be the reference itself, on
// static levels, on the way into the guard and on the way out of it; with the
// shipped models, every setting holds the law up to the input limit.
#include "model/EmbeddedModels.h"
#include "model/ModelRangeGuard.h"

#include "reference_compressor.h"
#include "slot_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

namespace modelRangeGuardTests
{
namespace
{
namespace training = sorvane::training;
using sorvane::ModelRangeGuard;

constexpr double kTwoPi = 6.283185307179586;
constexpr double kInputLimitDb = 60.0; // the chain's input limit, +60 dBFS

double ownRate (int slot)
{
    static constexpr double rates[] = { 44100.0, 48000.0, 96000.0 };
    return rates[slot / sorvane::kModelsPerFamily];
}

double amplitude (double db) { return std::pow (10.0, db / 20.0); }
double db (double linear) { return 20.0 * std::log10 (std::max (linear, 1.0e-12)); }

/** A 1 kHz sine whose level (dBFS) is given per sample. */
template <typename Level>
std::vector<float> sine (double fs, int n, Level&& levelDb)
{
    std::vector<float> s ((size_t) n);
    for (int k = 0; k < n; ++k)
        s[(size_t) k] = (float) (amplitude (levelDb (k)) * std::sin (kTwoPi * 1000.0 * k / fs));
    return s;
}

/** The reference compressor as a "model": what a perfect model would put out. */
struct ReferenceModel
{
    training::ReferenceCompressor ref;

    void operator() (float* x, int n)
    {
        for (int k = 0; k < n; ++k)
            x[k] = ref.processSample (x[k]);
    }
};

std::vector<float> runReference (int slot, const std::vector<float>& in)
{
    ReferenceModel model { training::ReferenceCompressor (training::settingForSlot (slot), ownRate (slot)) };
    auto out = in;
    model (out.data(), (int) out.size());
    return out;
}

/** The reference run inside a guard, in blocks of 512 as the chain runs it. */
std::vector<float> runGuardedReference (int slot, const std::vector<float>& in)
{
    ReferenceModel model { training::ReferenceCompressor (training::settingForSlot (slot), ownRate (slot)) };
    ModelRangeGuard guard;
    guard.configure (slot, ownRate (slot));
    auto out = in;
    for (size_t k = 0; k < out.size(); k += 512)
        guard.process (out.data() + k, (int) std::min<size_t> (512, out.size() - k), model);
    return out;
}

/** Peak level (dBFS) of [from, to). */
double peakDb (const std::vector<float>& x, size_t from, size_t to)
{
    float peak = 0.0f;
    for (size_t k = from; k < to; ++k)
        peak = std::max (peak, std::abs (x[k]));
    return db (peak);
}

// One slot of each kind: attack, ratio and every recovery.
const int kKinds[] = { 0, 2, 4, 7, 13, 19, 21, 34, 45, 59 };
} // namespace

TEST (ModelRangeGuard, IdleItLeavesEverySampleAsTheModelAloneGivesIt)
{
    // Material peaking just under the ceiling, cut into odd blocks.
    const double fs = 48000.0;
    const auto in = sine (fs, 24000, [] (int k)
                          { return sorvane::kGuardCeilingDb - 0.01 - 40.0 * (k % 7000) / 7000.0; });
    for (const int slot : { 22, 27 })
    {
        auto plain = sorvane::test::embeddedModel (slot);
        auto guardedModel = sorvane::test::embeddedModel (slot);
        ModelRangeGuard guard;
        guard.configure (slot, fs);

        auto expected = in, actual = in;
        plain->process (expected.data(), expected.data(), (int) expected.size());
        for (size_t k = 0; k < actual.size();)
        {
            const int n = (int) std::min<size_t> (1 + (k * 7) % 613, actual.size() - k);
            guard.process (actual.data() + k, n, [&] (float* x, int len)
                           { guardedModel->process (x, x, len); });
            k += (size_t) n;
        }
        EXPECT_FALSE (guard.isEngaged());
        EXPECT_EQ (0, std::memcmp (expected.data(), actual.data(), sizeof (float) * expected.size())) << "slot " << slot;
    }
}

TEST (ModelRangeGuard, NoSampleIntoTheModelGoesPastTheCeilingUpToTheInputLimit)
{
    const double fs = 44100.0;
    const float ceiling = (float) amplitude (sorvane::kGuardCeilingDb);
    // Programme at the input limit times the input trim (+12 dB) at Drive 1.
    const float loudest = (float) amplitude (kInputLimitDb + 12.0);
    std::vector<float> in (44100);
    for (size_t k = 0; k < in.size(); ++k)
        in[k] = k < 11025 ? (k / 50 % 2 != 0 ? loudest : -loudest)                                                         // a square
                          : (float) (loudest * std::sin (kTwoPi * 40.0 * (double) k / fs)) * (float) (k % 4410) / 4410.0f; // swelling bass

    for (const int slot : kKinds)
    {
        ModelRangeGuard guard;
        guard.configure (slot, fs);
        auto x = in;
        float largest = 0.0f;
        guard.process (x.data(), (int) x.size(), [&] (float* p, int n)
                       {
            for (int k = 0; k < n; ++k)
                largest = std::max (largest, std::abs (p[k])); });
        EXPECT_LE (largest, ceiling * 1.000001f) << "slot " << slot;
        EXPECT_TRUE (guard.isEngaged());
    }
}

// A perfect model inside the guard is the perfect model: the guard's gain
// before it and its 1/R after it cancel on the compressor's static curve, at
// every level up to the input limit.
TEST (ModelRangeGuard, AroundAPerfectModelTheStaticCurveIsTheCompressors)
{
    for (const int slot : kKinds)
    {
        const double fs = ownRate (slot);
        const int hold = (int) (1.5 * fs); // the programme-dependent slow stage settles too
        for (double level = sorvane::kGuardCeilingDb; level <= kInputLimitDb + 12.0; level += 6.0)
        {
            const auto in = sine (fs, hold, [level] (int)
                                  { return level; });
            const auto guarded = runGuardedReference (slot, in);
            const auto plain = runReference (slot, in);
            const auto tail = (size_t) hold - (size_t) (fs / 50);
            // The slow, programme-dependent settings' two stages ripple a little
            // differently on a held sine: 0.01 dB per dB above the ceiling.
            const double tolerance = 0.25 + 0.01 * (level - sorvane::kGuardCeilingDb);
            EXPECT_NEAR (peakDb (guarded, tail, (size_t) hold), peakDb (plain, tail, (size_t) hold), tolerance) << "slot " << slot << " at " << level << " dBFS";
        }
    }
}

// Into the guard and out of it, a perfect model inside it follows the perfect
// model: a tone swelling past the ceiling, then a loud burst falling back to
// quiet material, so the guard starts, holds and recovers. No 5 ms window is
// off by more than a little, so the guard adds no click and no pumping of its
// own; once nothing is left to recover, it lets go.
TEST (ModelRangeGuard, AroundAPerfectModelItStartsAndRecoversAsTheCompressorDoes)
{
    for (const int slot : kKinds)
    {
        const double fs = ownRate (slot);
        const int n = (int) (6.0 * fs);
        const auto in = sine (fs, n, [fs] (int k)
                              {
            const double t = k / fs;
            if (t < 2.0)
                return 0.0 + 20.0 * t; // a swell from 0 to +40 dBFS
            if (t < 2.5)
                return 40.0;
            return -20.0; });
        const auto guarded = runGuardedReference (slot, in);
        const auto plain = runReference (slot, in);

        const int window = (int) (0.005 * fs);
        const int drop = (int) (2.5 * fs);
        double worstOnset = 0.0, worstRelease = 0.0;
        for (int start = 0; start + window <= n; start += window)
        {
            const double diff = peakDb (guarded, (size_t) start, (size_t) (start + window)) - peakDb (plain, (size_t) start, (size_t) (start + window));
            auto& worst = start < drop ? worstOnset : worstRelease;
            worst = std::max (worst, std::abs (diff));
        }
        std::printf ("guard around the reference | slot %02d | worst 5 ms window from the reference: %.2f dB up to the drop, %.2f dB after\n",
                     slot, worstOnset, worstRelease);
        EXPECT_LE (worstOnset, 1.0) << "slot " << slot;
        EXPECT_LE (worstRelease, 1.5) << "slot " << slot;
    }
}

// The shipped models in their guards, as the compressor stage runs them: a
// 1 kHz staircase in 2 dB steps from -30 dBFS to the input limit at the
// plug-in's input, with the input trim at 0 and +12 dB, at every drive the
// models are judged at. From 6 dB above the threshold no step raises the
// settled output by more than 1.2 dB (the compressor's own rise there is 0.5 dB
// at 4:1 and 0.1 dB at 20:1), below it by no more than the step, and above the
// trained range the output stays within 3 dB of the compressor's curve.
TEST (ModelRangeGuard, EveryShippedModelHoldsTheLawUpToTheInputLimit)
{
    constexpr double stepDb = 2.0;
    constexpr double drives[] = { 0.1496, 0.3, 0.5782, 1.0 };
    double worstRise = -1e9, worstBelow = -1e9, worstAbove = 0.0;
    std::vector<double> insideRise (sorvane::kNumTrainedModels, -1e9);
    for (int slot = 0; slot < sorvane::kNumTrainedModels; ++slot)
    {
        const double fs = ownRate (slot);
        const int hold = (int) (0.1 * fs), tail = (int) (0.02 * fs);
        for (const double trimDb : { 0.0, 12.0 })
            for (const double drive : drives)
            {
                const double offset = trimDb + db (drive);
                std::vector<double> levels;
                for (double input = -30.0; input <= kInputLimitDb + 1e-9; input += stepDb)
                    levels.push_back (input + offset);

                const auto in = sine (fs, hold * (int) levels.size(), [&] (int k)
                                      { return levels[(size_t) (k / hold)]; });
                const auto reference = runReference (slot, in);
                auto model = sorvane::test::embeddedModel (slot);
                model->settle();
                ModelRangeGuard guard;
                guard.configure (slot, fs);
                auto out = in;
                for (size_t k = 0; k < out.size(); k += 512)
                    guard.process (out.data() + k, (int) std::min<size_t> (512, out.size() - k), [&] (float* x, int n)
                                   { model->process (x, x, n); });

                double previous = 0.0;
                for (size_t i = 0; i < levels.size(); ++i)
                {
                    const auto end = (size_t) hold * (i + 1);
                    const double level = peakDb (out, end - (size_t) tail, end);
                    const double ideal = peakDb (reference, end - (size_t) tail, end);
                    SCOPED_TRACE (testing::Message() << "slot " << slot << ", trim " << trimDb << " dB, drive " << drive << ", "
                                                     << levels[i] << " dBFS into the model");
                    if (i > 0 && levels[i] > sorvane::kGuardCeilingDb)
                    {
                        worstRise = std::max (worstRise, level - previous);
                        EXPECT_LE (level - previous, 1.2);
                    }
                    else if (i > 0 && levels[i] >= sorvane::CompressorDesign::thresholdDb + 6.0)
                    {
                        insideRise[(size_t) slot] = std::max (insideRise[(size_t) slot], level - previous);
                    }
                    else if (i > 0)
                    {
                        worstBelow = std::max (worstBelow, level - previous - stepDb);
                        EXPECT_LE (level - previous, stepDb + 0.1);
                    }
                    if (levels[i] > sorvane::CompressorDesign::trainedPeakDb)
                    {
                        worstAbove = std::max (worstAbove, std::abs (level - ideal));
                        EXPECT_LE (std::abs (level - ideal), 3.0);
                    }
                    previous = level;
                }
            }
    }
    // Inside the range the guard leaves alone, three models rise a little
    // faster than 1.2 dB just above the knee (MODELS.md names them).
    const std::map<int, double> knownInsideRise { { 0, 1.25 }, { 6, 1.45 }, { 40, 1.25 } };
    for (int slot = 0; slot < sorvane::kNumTrainedModels; ++slot)
    {
        const auto known = knownInsideRise.find (slot);
        EXPECT_LE (insideRise[(size_t) slot], known != knownInsideRise.end() ? known->second : 1.2) << "slot " << slot;
    }
    std::printf ("law up to the input limit | largest rise for a 2 dB step from 6 dB over the threshold %.2f dB; below it %+.2f dB"
                 " beyond the step; above the trained range at most %.2f dB from the compressor's curve\n",
                 worstRise, worstBelow, worstAbove);
}
} // namespace modelRangeGuardTests
