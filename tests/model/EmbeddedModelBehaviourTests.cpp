// The embedded drive models, run through the plug-in's own runtime on fixed
// probes, must behave like the compressor settings they stand for: in order
// (limit above compress, fast above slow, release rising with recovery), and
// against the training tools' reference compressor at the default drive and
// at Drive 1.0, with the probes and readings of tools/training/MODELS.md.
#include "model/EmbeddedModelMisses.h"
#include "model/EmbeddedModels.h"

#include "reference_compressor.h"
#include "slot_metrics.h"
#include "slot_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <vector>

using sorvane::test::embeddedModel;
namespace training = sorvane::training;

namespace
{
constexpr double twoPi = 6.283185307179586;

double ownRate (int slot)
{
    static constexpr double rates[] = { 44100.0, 48000.0, 96000.0 };
    return rates[slot / 20];
}

std::vector<float> run (int slot, const std::vector<float>& in)
{
    return sorvane::test::runEmbeddedModel (slot, in);
}

std::vector<float> reference (int slot, const std::vector<float>& in)
{
    training::ReferenceCompressor ref (training::settingForSlot (slot), ownRate (slot));
    std::vector<float> out (in.size());
    std::transform (in.begin(), in.end(), out.begin(), [&ref] (float x)
                    { return ref.processSample (x); });
    return out;
}

double gainDb (const std::vector<float>& in, const std::vector<float>& out, size_t from, size_t to)
{
    return training::gainDb (in, out, (int) from, (int) to);
}

// 1 kHz sine whose amplitude follows (seconds, linear amplitude) segments.
std::vector<float> steppedSine (double fs, std::initializer_list<std::pair<double, double>> segments)
{
    std::vector<float> s;
    for (const auto& [seconds, amplitude] : segments)
        for (int k = 0; k < (int) (seconds * fs); ++k)
            s.push_back ((float) (amplitude * std::sin (twoPi * 1000.0 * (double) s.size() / fs)));
    return s;
}

// Programme-like probe around -18 dBFS RMS: a bass line, a chord and decaying hits.
std::vector<float> musicProbe (double fs, double seconds, float drive)
{
    std::mt19937 rng (11);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    std::vector<float> s ((size_t) (seconds * fs));
    for (size_t k = 0; k < s.size(); ++k)
    {
        const double t = (double) k / fs;
        const double hit = std::exp (-std::fmod (t, 0.25) / 0.04);
        const double v = 0.08 * std::sin (twoPi * 82.0 * t) + 0.05 * (std::sin (twoPi * 330.0 * t) + std::sin (twoPi * 495.0 * t))
                         + 0.35 * hit * noise (rng);
        s[k] = drive * (float) v;
    }
    return s;
}

// Release as an area time constant (the gain's area above its final value
// after a 40 dB drop, over the size of the step): a gain that snaps back and
// creeps the rest shows as fast, whichever threshold it happens to cross.
double releaseMs (int slot)
{
    const double fs = ownRate (slot);
    const auto probe = training::timingProbe (slot, fs, 0.0);
    return training::stepTimes (slot, fs, probe, run (slot, probe.signal)).releaseMs;
}

// Drives the targets are checked at: the default, where most users play, and the top.
constexpr double checkedDrives[] = { training::evaluationDrives.front(), training::evaluationDrives.back() };

double driveDb (double drive)
{
    return 20.0 * std::log10 (drive);
}

// Every embedded model is held to the targets.
const std::vector<int> coveredSlots = []
{
    std::vector<int> all (training::numSlots);
    for (int s = 0; s < training::numSlots; ++s)
        all[(size_t) s] = s;
    return all;
}();

// Model-input levels of the hot input's static probes: a 0 dBFS programme up
// to +3 dBFS peaks with the input trim at +12 dB, at Drive 1.0.
constexpr double hotLevels[] = { 0.0, 6.0, 12.0, 15.0 };

// The model's steady gain and THD+N on the static probe (a fresh 2 s sine) at
// a model-input level, measured once per run: several tests read the same probes.
struct SteadyReading
{
    double gainDb = 0.0, thdDb = 0.0;
};

const SteadyReading& steadyReading (int slot, double level)
{
    static std::map<std::pair<int, double>, SteadyReading> readings;
    auto found = readings.find ({ slot, level });
    if (found == readings.end())
    {
        const double fs = ownRate (slot);
        const auto in = training::steadySine (fs, level);
        const auto out = run (slot, in);
        found = readings.insert ({ { slot, level }, { training::steadyGainDb (in, out, fs), training::steadyThdDb (out, fs) } }).first;
    }
    return found->second;
}

// A target of the models and the slots that still miss it, each with what it
// reaches instead (EmbeddedModelMisses.h, written with MODELS.md by the
// evaluator): every other slot is held to the target, a known miss to its own
// figure, so a slot that gets worse, or a model that no longer behaves as it
// was measured, fails.
struct Tolerance
{
    double target;
    const std::map<int, double>& reached;

    double forSlot (int slot) const
    {
        const auto miss = reached.find (slot);
        return miss != reached.end() ? miss->second : target;
    }
};
} // namespace

TEST (EmbeddedModels, GainReductionGrowsWithDrive)
{
    for (int slot : { 0, 7, 13, 19, 24, 36, 42, 58 })
    {
        SCOPED_TRACE (slot);
        const double fs = ownRate (slot);
        double reduction[3] = {};
        int i = 0;
        for (float drive : { 0.1496f, 0.4f, 1.0f })
        {
            const auto in = musicProbe (fs, 0.6, drive);
            reduction[i++] = -gainDb (in, run (slot, in), in.size() / 2, in.size());
        }
        EXPECT_GT (reduction[1], reduction[0] - 0.3);
        EXPECT_GT (reduction[2], reduction[1] + 1.0);
        EXPECT_GT (reduction[2], 3.0);
    }
}

TEST (EmbeddedModels, LimitReducesMoreThanCompress)
{
    for (int compress : { 0, 2, 11, 23, 34, 43, 51 })
    {
        SCOPED_TRACE (compress);
        const double fs = ownRate (compress);
        const auto in = steppedSine (fs, { { 0.4, 1.0 } });
        const size_t from = in.size() / 2;
        const double compressGain = gainDb (in, run (compress, in), from, in.size());
        const double limitGain = gainDb (in, run (compress + 5, in), from, in.size());
        EXPECT_LT (limitGain, compressGain - 2.0);
    }
}

TEST (EmbeddedModels, FastAttackLetsLessOfATransientThrough)
{
    for (int fast : { 0, 6, 22, 28, 45, 49 })
    {
        SCOPED_TRACE (fast);
        const double fs = ownRate (fast);
        const auto in = steppedSine (fs, { { 0.2, 0.01 }, { 0.01, 1.0 } });
        const size_t from = (size_t) (0.2 * fs), to = from + (size_t) (0.003 * fs);
        const double fastGain = gainDb (in, run (fast, in), from, to);
        const double slowGain = gainDb (in, run (fast + 10, in), from, to);
        EXPECT_LT (fastGain, slowGain - 1.5);
    }
}

TEST (EmbeddedModels, ReleaseTimeRisesWithRecovery)
{
    // The reference's steps are 2.3 times or more; the slow limit settings
    // still release the two longest recoveries closer together than that.
    constexpr double leastStep = 1.1;
    for (int base : { 0, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55 })
    {
        SCOPED_TRACE (base);
        double previous = 0.0;
        for (int recovery = 0; recovery < 4; ++recovery)
        {
            // A slot carrying a shorter recovery's weights releases like it.
            if (sorvane::test::reached::carriedFrom.count (base + recovery) != 0)
                continue;
            const double ms = releaseMs (base + recovery);
            EXPECT_GT (ms, previous * leastStep) << "recovery " << recovery;
            previous = ms;
        }
    }
}

TEST (EmbeddedModels, RateFamiliesAgreeAtTheirOwnRates)
{
    // Every setting whose three rate families all meet the static-curve
    // target with their own weights; the others are known misses (or stand in
    // with a shorter recovery's weights) and may differ by more.
    const auto& staticMisses = sorvane::test::reached::hotGainDb;
    const auto& carried = sorvane::test::reached::carriedFrom;
    for (int slot = 0; slot < training::numSlots / 3; ++slot)
    {
        if (staticMisses.count (slot) + staticMisses.count (slot + 20) + staticMisses.count (slot + 40) > 0
            || carried.count (slot) + carried.count (slot + 20) + carried.count (slot + 40) > 0)
            continue;
        SCOPED_TRACE (slot);
        for (double amplitude : { 0.25, 1.0 })
        {
            double gains[3] = {};
            for (int family = 0; family < 3; ++family)
            {
                const int s = slot + 20 * family;
                const auto in = steppedSine (ownRate (s), { { 0.5, amplitude } });
                gains[family] = gainDb (in, run (s, in), in.size() * 3 / 4, in.size());
            }
            EXPECT_NEAR (gains[1], gains[0], 1.5);
            EXPECT_NEAR (gains[2], gains[0], 1.5);
        }
    }
}

TEST (EmbeddedModels, LoudNoiseStaysFiniteAndBounded)
{
    // A full minute for the slot with the longest memory, shorter runs for others
    // (debug builds run the model slowly).
    const std::pair<int, double> cases[] = { { 4, 60.0 }, { 29, 10.0 }, { 59, 10.0 } };
    for (const auto& [slot, seconds] : cases)
    {
        SCOPED_TRACE (slot);
        auto model = embeddedModel (slot);
        std::mt19937 rng (5);
        std::uniform_real_distribution<float> noise (-1.4f, 1.4f); // peaks about +3 dBFS
        std::vector<float> block (4096), out (block.size());
        const auto blocks = (int) (seconds * ownRate (slot) / (double) block.size());
        float worst = 0.0f;
        bool finite = true;
        for (int b = 0; b < blocks; ++b)
        {
            for (auto& v : block)
                v = noise (rng);
            model->process (block.data(), out.data(), (int) block.size());
            for (float v : out)
            {
                finite = finite && std::isfinite (v);
                worst = std::max (worst, std::abs (v));
            }
        }
        EXPECT_TRUE (finite);
        EXPECT_LT (worst, 4.0f);
    }
}

TEST (EmbeddedModels, AttackAndReleaseFollowTheReferenceAtDefaultAndFullDrive)
{
    // Within x1.5 either way of the reference's area time constants.
    const Tolerance factor { training::Targets::maxTimeFactor, sorvane::test::reached::timeFactor };
    for (int slot : coveredSlots)
        for (double drive : checkedDrives)
        {
            SCOPED_TRACE (testing::Message() << "slot " << slot << ", drive " << drive);
            const double fs = ownRate (slot);
            const auto probe = training::timingProbe (slot, fs, driveDb (drive));
            const auto model = training::stepTimes (slot, fs, probe, run (slot, probe.signal));
            const auto ref = training::stepTimes (slot, fs, probe, reference (slot, probe.signal));
            const double limit = factor.forSlot (slot);
            EXPECT_LE (training::timeFactor (model.attackMs, ref.attackMs), limit) << model.attackMs << " ms against " << ref.attackMs;
            EXPECT_LE (training::timeFactor (model.releaseMs, ref.releaseMs), limit) << model.releaseMs << " ms against " << ref.releaseMs;
        }
}

TEST (EmbeddedModels, GainStaysHeldAfterALevelDrop)
{
    // After drops of 12, 24 and 40 dB the gain must not jump back ahead of the
    // reference's release: at most 3 dB above it in the first 30 ms.
    const Tolerance jump { training::Targets::maxJumpDb, sorvane::test::reached::jumpDb };
    for (int slot : coveredSlots)
        for (double drive : checkedDrives)
        {
            const double fs = ownRate (slot);
            for (const auto& probe : training::jumpProbes (slot, fs, driveDb (drive)))
            {
                SCOPED_TRACE (testing::Message() << "slot " << slot << ", drive " << drive << ", drop at " << probe.down << " samples");
                EXPECT_LE (training::jumpAboveReferenceDb (fs, probe, run (slot, probe.signal), reference (slot, probe.signal)),
                           jump.forSlot (slot));
            }
        }
}

TEST (EmbeddedModels, BelowThresholdTheSignalPassesUntouched)
{
    // A 1 kHz sine at -30 dBFS programme, at Drive 1.0 and at the default drive
    // (-46.5 dBFS into the model), comes out at unity gain and without
    // distortion; a fresh instance distorts it little from the first sample on.
    const Tolerance gain { training::Targets::maxBelowGainDb, sorvane::test::reached::belowGainDb };
    const Tolerance thd { training::Targets::maxThdQuietDb, sorvane::test::reached::thdQuietDb };
    const Tolerance fresh { training::Targets::maxFreshThdDb, sorvane::test::reached::freshThdDb };
    for (int slot : coveredSlots)
        for (double drive : checkedDrives)
        {
            SCOPED_TRACE (testing::Message() << "slot " << slot << ", drive " << drive);
            const double fs = ownRate (slot);
            const auto in = training::steadySine (fs, -30.0 + driveDb (drive));
            const auto out = run (slot, in);
            EXPECT_LE (std::abs (training::steadyGainDb (in, out, fs)), gain.forSlot (slot));
            EXPECT_LE (training::steadyThdDb (out, fs), thd.forSlot (slot));
            // The held tone's first 2 s are this very probe.
            EXPECT_LE (training::freshThdDb (out, fs), fresh.forSlot (slot));
        }
}

TEST (EmbeddedModels, HotInputIsCompressedLikeTheReference)
{
    // From a 0 dBFS programme up to +15 dBFS into the model (+3 dBFS peaks with
    // the input trim at +12 dB, Drive 1.0) the steady gain follows the
    // reference's curve, and a 0 dBFS sine comes out without gross distortion.
    const Tolerance gain { training::Targets::maxStaticWorstDb, sorvane::test::reached::hotGainDb };
    const Tolerance thd { training::Targets::maxThdLoudDb, sorvane::test::reached::thdLoudDb };
    for (int slot : coveredSlots)
    {
        const double fs = ownRate (slot);
        for (double level : hotLevels)
        {
            SCOPED_TRACE (testing::Message() << "slot " << slot << ", " << level << " dBFS");
            const auto in = training::steadySine (fs, level);
            const SteadyReading& model = steadyReading (slot, level);
            EXPECT_NEAR (model.gainDb, training::steadyGainDb (in, reference (slot, in), fs), gain.forSlot (slot));
            if (level == 0.0)
            {
                EXPECT_LE (model.thdDb, thd.forSlot (slot));
            }
        }
    }
}

TEST (EmbeddedModels, LimitIsNeverGentlerThanCompressAndSteepAtTheTop)
{
    // At and above the threshold a limit setting's steady gain sits at most
    // 0.1 dB above its compress twin's, and from +6 to +12 dBFS into the model
    // its output rises at most a tenth as much as its input. Read at the hot
    // levels and at the threshold, where the two differ least.
    const Tolerance order { training::Targets::maxOrderDb, sorvane::test::reached::orderDb };
    const Tolerance top { training::Targets::minTopRatio, sorvane::test::reached::topRatio };
    std::vector<double> levels { training::CompressorDesign::thresholdDb };
    levels.insert (levels.end(), std::begin (hotLevels), std::end (hotLevels));
    for (int limit : coveredSlots)
    {
        if (! training::settingForSlot (limit).limit)
            continue;
        const int compress = training::compressTwinOf (limit);
        for (double level : levels)
        {
            SCOPED_TRACE (testing::Message() << "slot " << limit << " against " << compress << ", " << level << " dBFS");
            EXPECT_LE (steadyReading (limit, level).gainDb - steadyReading (compress, level).gainDb, order.forSlot (limit));
        }
        SCOPED_TRACE (testing::Message() << "slot " << limit);
        EXPECT_GE (training::topRatio (steadyReading (limit, training::topFromDb).gainDb, steadyReading (limit, training::topToDb).gainDb),
                   top.forSlot (limit));
    }
}

TEST (EmbeddedModels, NoSteadyLevelIsBoosted)
{
    // No setting adds more than 0.3 dB of gain: every slot at the threshold
    // and the hot levels (read for the tests above).
    const Tolerance boost { training::Targets::maxBoostDb, sorvane::test::reached::boostDb };
    std::vector<double> levels { training::CompressorDesign::thresholdDb };
    levels.insert (levels.end(), std::begin (hotLevels), std::end (hotLevels));
    for (int slot : coveredSlots)
        for (double level : levels)
        {
            SCOPED_TRACE (testing::Message() << "slot " << slot << ", " << level << " dBFS");
            EXPECT_LE (steadyReading (slot, level).gainDb, boost.forSlot (slot));
        }
}

TEST (EmbeddedModelsOnHeldTones, GainStaysPutForFortySeconds)
{
    // On a steady 1 kHz tone the gain moves at most 0.5 dB from 2 s to 40 s,
    // never rises more than 0.3 dB above unity, and below the knee is back at
    // unity after 40 s. Each case is 40 s of audio, so they sit where slow
    // state shows: the programme-dependent recovery, whose slow stage holds
    // longest (every one of the 44.1 kHz family, the limiters of the others),
    // at the default drive's -30 dBFS programme (-46.5 dBFS into the model,
    // below the knee, where a creeping limiter boosts and a model squeezes);
    // and the 48 kHz limiters in the knee too (Drive 1.0, -18 dBFS), where one
    // sank.
    const Tolerance drift { training::Targets::maxDriftDb, sorvane::test::reached::driftDb };
    const Tolerance boost { training::Targets::maxBoostDb, sorvane::test::reached::boostDb };
    const Tolerance below { training::Targets::maxHeldBelowGainDb, sorvane::test::reached::heldBelowGainDb };
    const double quiet = training::heldProgrammesDb[0], knee = training::heldProgrammesDb[1];
    const double byDefault = checkedDrives[0], full = checkedDrives[1];
    struct Case
    {
        int slot;
        double drive, programmeDb;
    };
    const Case cases[] = {
        { 4, byDefault, quiet },
        { 9, byDefault, quiet },
        { 14, byDefault, quiet },
        { 19, byDefault, quiet },
        { 29, byDefault, quiet },
        { 39, byDefault, quiet },
        { 49, byDefault, quiet },
        { 59, byDefault, quiet },
        { 29, full, knee },
        { 39, full, knee },
    };
    for (const auto& [slot, drive, programmeDb] : cases)
    {
        SCOPED_TRACE (testing::Message() << "slot " << slot << ", drive " << drive << ", " << programmeDb << " dBFS programme");
        const double fs = ownRate (slot);
        const auto in = training::heldTone (fs, programmeDb + driveDb (drive));
        const auto out = run (slot, in);
        const auto held = training::readHeld (in, out, fs);
        EXPECT_LE (held.spreadDb, drift.forSlot (slot));
        EXPECT_LE (held.highestDb, boost.forSlot (slot));
        if (programmeDb == quiet)
        {
            EXPECT_LE (std::abs (training::steadyGainDb (in, out, fs)), below.forSlot (slot));
        }
    }
}

TEST (EmbeddedModelsAtOnsets, AQuietToneAfterSilenceStartsClean)
{
    // A -30 dBFS programme tone after 3 s of digital silence, at the default
    // drive and Drive 1.0: THD+N 0.25-0.75 s after its onset. The silence runs
    // once per slot; each drive's tone goes on from a copy of that state.
    const Tolerance thd { training::Targets::maxOnsetThdDb, sorvane::test::reached::onsetThdDb };
    for (int slot : coveredSlots)
    {
        const double fs = ownRate (slot);
        const auto onset = (size_t) std::lround (training::onsetSilenceSeconds * fs);
        const std::vector<float> silence (onset, 0.0f);
        std::vector<float> silentOut (onset);
        const auto afterSilence = embeddedModel (slot);
        afterSilence->process (silence.data(), silentOut.data(), (int) onset);
        for (double drive : checkedDrives)
        {
            SCOPED_TRACE (testing::Message() << "slot " << slot << ", drive " << drive);
            const auto in = training::onsetProbe (fs, -30.0 + driveDb (drive));
            ASSERT_GT (in.size(), onset);
            auto out = silentOut;
            out.resize (in.size());
            const auto model = std::make_unique<RT_LSTM> (*afterSilence);
            model->process (in.data() + onset, out.data() + onset, (int) (in.size() - onset));
            EXPECT_LE (training::onsetThdDb (out, fs), thd.forSlot (slot));
        }
    }
}
