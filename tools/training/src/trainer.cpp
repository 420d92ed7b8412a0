/*
 * Runs one training round for a slot's checkpoint. It builds epochs of material, trains an LSTM on
 * them with truncated backpropagation and Adam, and saves the checkpoint periodically and after a
 * final evaluation. The checkpoint carries everything needed to resume in the middle of an epoch:
 * the weights, the optimiser moments, the epoch and segment counters, and the per-stream recurrent
 * state. Time is measured in thread CPU seconds. startCheckpoint creates a new checkpoint, and
 * adoptRecipe resets the per-recipe state when the recipe changes.
 */
#include "trainer.h"

#include "dataset.h"
#include "evaluation.h"
#include "reference_compressor.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace sorvane::training
{
namespace
{
using Clock = std::chrono::steady_clock;

double secondsSince (Clock::time_point t)
{
    return std::chrono::duration<double> (Clock::now() - t).count();
}

// CPU time of the calling thread: training time counts the work done, not
// the time the round spent waiting on a machine that other jobs share.
double threadCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double> (t.tv_sec) + 1e-9 * static_cast<double> (t.tv_nsec);
}

void adamStep (Checkpoint& c, Eigen::VectorXf& grad, float lr, float clipNorm)
{
    const float norm = grad.norm();
    if (! std::isfinite (norm))
        return; // skip a poisoned step rather than spreading NaN into the weights
    if (norm > clipNorm)
        grad *= clipNorm / norm;
    constexpr float b1 = 0.9f, b2 = 0.999f, eps = 1e-8f;
    ++c.adamStep;
    c.adamM = b1 * c.adamM + (1.0f - b1) * grad;
    c.adamV = b2 * c.adamV + (1.0f - b2) * grad.cwiseProduct (grad);
    // Bias correction: at step 1, corr1 is 0.1 and adamM is 0.1·grad, so adamM/corr1 equals the
    // gradient.
    const float corr1 = 1.0f - std::pow (b1, static_cast<float> (c.adamStep));
    const float corr2 = 1.0f - std::pow (b2, static_cast<float> (c.adamStep));
    c.params.values.array() -= lr * (c.adamM.array() / corr1) / ((c.adamV.array() / corr2).sqrt() + eps);
}
} // namespace

// The base length is raised to cover the release, rounded up to 1024-sample granules, then scaled
// to the family's first rate. For a 0.3 s release, 13230 samples round up to 13312; a 48 kHz slot
// then gets lround(13312·48000/44100) = 14489.
int segmentLength (int slot, const TrainingConfig& config)
{
    using D = CompressorDesign;
    const SlotSetting s = settingForSlot (slot);
    int at44k = config.segmentAt44k;
    if (config.segmentCoversRelease)
    {
        const double release = s.recovery == 4 ? D::autoSlowReleaseSeconds : D::releaseSeconds[s.recovery];
        constexpr int granule = 1024;
        at44k = std::max (at44k, static_cast<int> (std::ceil (release * 44100.0 / granule)) * granule);
    }
    return static_cast<int> (std::lround (at44k * familyRate (s.family, 0) / 44100.0));
}

Checkpoint startCheckpoint (int slot, const Checkpoint* parent, const TrainingConfig& config)
{
    Checkpoint c;
    c.slot = slot;
    // The state holds one column per stream and starts at zero.
    c.state = LstmState (config.epoch.streams);
    if (parent != nullptr)
    {
        c.params = parent->params;
        c.initialisedFrom = parent->slot;
    }
    else if (config.chronoInit)
        c.params.initialiseChrono (config.initSeed + static_cast<std::uint64_t> (slot),
                                   config.chronoMaxSeconds * familyRate (settingForSlot (slot).family, 0));
    else
        c.params.initialise (config.initSeed + static_cast<std::uint64_t> (slot), config.forgetBias);
    return c;
}

// Keeps the weights, trainSeconds and rounds. Everything tied to how the old recipe trained is
// cleared, so that time spent on the new recipe is counted from zero.
void adoptRecipe (Checkpoint& c, const TrainingConfig& config)
{
    if (c.recipe == config.recipe)
        return;
    c.recipe = config.recipe;
    c.recipeSeconds = 0.0;
    c.adamM.setZero();
    c.adamV.setZero();
    c.adamStep = 0;
    c.epoch = 0;
    c.segment = 0;
    c.state = LstmState (config.epoch.streams);
    c.evaluated = false;
}

void trainRound (Checkpoint& c, double seconds, const TrainingConfig& config, const std::string& folder, const Logger& log)
{
    adoptRecipe (c, config);
    // Both time fields are set from the starting values plus CPU time used, so calling countTime
    // repeatedly never double-counts.
    const double cpuStart = threadCpuSeconds();
    const auto cpuSince = [cpuStart]
    { return threadCpuSeconds() - cpuStart; };
    auto lastSave = Clock::now();
    const int T = segmentLength (c.slot, config);
    EpochPlan plan = config.epoch;
    plan.rowMultiple = T;
    // Only weights that have never been trained take the larger step.
    const bool fromScratch = c.initialisedFrom < 0 && c.trainSeconds - c.recipeSeconds < 1.0;
    const float lr0 = fromScratch ? config.scratchLearningRate : config.fineTuneLearningRate;

    LstmSegment seg (T, plan.streams);
    Eigen::VectorXf grad (LstmParameters::count);
    double lossSum = 0.0;
    int lossCount = 0;
    const double trainedBefore = c.trainSeconds, recipeBefore = c.recipeSeconds;
    const auto countTime = [&]
    {
        c.trainSeconds = trainedBefore + cpuSince();
        c.recipeSeconds = recipeBefore + cpuSince();
    };
    const std::int64_t firstStep = c.adamStep;
    const auto keepGoing = [&]
    {
        // The step cap counts only steps taken in this round, measured from firstStep.
        return cpuSince() < seconds && (config.maxStepsPerRound <= 0 || c.adamStep - firstStep < config.maxStepsPerRound);
    };

    while (keepGoing())
    {
        const Dataset d = buildEpoch (c.slot, c.epoch, plan);
        // Integer division, so only whole segments of T rows are trained.
        const int segments = static_cast<int> (d.input.rows()) / T;
        const EpochLoss epochLoss (d, T, config.loss);
        // Streams are reset only at the start of an epoch. Other streams carry their state across
        // epochs, and a resumed round that starts mid-epoch keeps the saved state.
        if (c.segment == 0)
            for (int b = 0; b < plan.streams; ++b)
                if (streamStartsFresh (plan, c.epoch, b))
                {
                    c.state.h.col (b).setZero();
                    c.state.c.col (b).setZero();
                }

        while (c.segment < segments && keepGoing())
        {
            const int row = static_cast<int> (c.segment) * T;
            grad.setZero();
            const double loss = seg.forwardBackward (
                c.params, d.input.middleRows (row, T),
                [&] (const Eigen::MatrixXf& y, Eigen::MatrixXf& dy)
                { return epochLoss (row, y, dy); },
                c.state, grad);
            // With a half-life of 20000, step 20000 gives 0.5 and step 40000 gives 0.25. The 0.05
            // floor takes over after about 86400 steps.
            const double factor = std::max (config.minLearningRateFactor, std::pow (0.5, static_cast<double> (c.adamStep) / config.learningRateHalfLife));
            adamStep (c, grad, lr0 * static_cast<float> (factor), config.clipNorm);
            lossSum += loss;
            ++lossCount;
            ++c.segment;

            if (secondsSince (lastSave) > config.checkpointEverySeconds)
            {
                countTime();
                // The saved metrics are stale once the weights move, so the scheduler must not
                // treat this save as evaluated.
                c.evaluated = false;
                saveCheckpoint (folder, c);
                lastSave = Clock::now();
                char line[200];
                std::snprintf (line, sizeof (line), "slot %02d epoch %lld step %lld loss %.4f lr x%.3f", c.slot,
                               static_cast<long long> (c.epoch), static_cast<long long> (c.adamStep), lossSum / std::max (1, lossCount), factor);
                log (line);
                lossSum = 0.0;
                lossCount = 0;
            }
        }
        // If time ran out in the middle of an epoch, the epoch stays the same and the next round
        // resumes at the saved segment.
        if (c.segment >= segments)
        {
            c.segment = 0;
            ++c.epoch;
        }
    }
    countTime();
    ++c.rounds;
    c.lastMetrics = evaluate (c.slot, c.params);
    c.evaluated = true;
    saveCheckpoint (folder, c);
    const auto best = loadCheckpoint (folder, c.slot, CheckpointKind::best);
    // The best checkpoint is replaced when none exists, when it is unevaluated or from another
    // recipe, or when keepsBetter prefers this round.
    if (! best || ! best->evaluated || best->recipe != c.recipe || keepsBetter (c.lastMetrics, best->lastMetrics))
        saveCheckpoint (folder, c, CheckpointKind::best);
}
} // namespace sorvane::training
