#include "trainer.h"

#include "dataset.h"

#include <chrono>
#include <cmath>
#include <cstdio>

namespace sorvane::training
{
namespace
{
using Clock = std::chrono::steady_clock;

double secondsSince (Clock::time_point t)
{
    return std::chrono::duration<double> (Clock::now() - t).count();
}

int segmentLength (int slot, const TrainingConfig& config)
{
    const RateFamily f = settingForSlot (slot).family;
    return static_cast<int> (std::lround (config.segmentAt44k * familyRate (f, 0) / 44100.0));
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
    const float corr1 = 1.0f - std::pow (b1, static_cast<float> (c.adamStep));
    const float corr2 = 1.0f - std::pow (b2, static_cast<float> (c.adamStep));
    c.params.values.array() -= lr * (c.adamM.array() / corr1) / ((c.adamV.array() / corr2).sqrt() + eps);
}
} // namespace

Checkpoint startCheckpoint (int slot, const Checkpoint* parent, const TrainingConfig& config)
{
    Checkpoint c;
    c.slot = slot;
    c.state = LstmState (config.streams);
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

void trainRound (Checkpoint& c, double seconds, const TrainingConfig& config, const std::string& folder, const Logger& log)
{
    const auto start = Clock::now();
    auto lastSave = start;
    const RateFamily family = settingForSlot (c.slot).family;
    const int T = segmentLength (c.slot, config);
    const float lr0 = c.initialisedFrom < 0 ? config.scratchLearningRate : config.fineTuneLearningRate;

    LstmSegment seg (T, config.streams);
    Eigen::VectorXf grad (LstmParameters::count);
    double lossSum = 0.0;
    int lossCount = 0;
    const double trainedBefore = c.trainSeconds;
    const std::int64_t firstStep = c.adamStep;
    const auto keepGoing = [&] {
        return secondsSince (start) < seconds && (config.maxStepsPerRound <= 0 || c.adamStep - firstStep < config.maxStepsPerRound);
    };

    while (keepGoing())
    {
        const Dataset d = buildDataset (c.slot, trainingSeed (family, c.epoch, 0), config.streams, config.epochSeconds);
        const int segments = static_cast<int> (d.input.rows()) / T;
        // Per-sample loss weight: level-balanced ESR plus plain ESR over the epoch,
        // scaled so one segment's loss is of order one.
        const Eigen::MatrixXf weight = (d.balance.array() * static_cast<float> (segments / d.sumBalancedSquares)
                                        + static_cast<float> (segments / d.sumSquares)).matrix();
        if (c.segment == 0)
            c.state = LstmState (config.streams);

        while (c.segment < segments && keepGoing())
        {
            const int row = static_cast<int> (c.segment) * T;
            grad.setZero();
            const double loss = seg.forwardBackward (c.params, d.input.middleRows (row, T), d.target.middleRows (row, T),
                                                     weight.middleRows (row, T), c.state, grad);
            const double factor = std::max (config.minLearningRateFactor, std::pow (0.5, static_cast<double> (c.adamStep) / config.learningRateHalfLife));
            adamStep (c, grad, lr0 * static_cast<float> (factor), config.clipNorm);
            lossSum += loss;
            ++lossCount;
            ++c.segment;

            if (secondsSince (lastSave) > config.checkpointEverySeconds)
            {
                c.trainSeconds = trainedBefore + secondsSince (start);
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
        if (c.segment >= segments)
        {
            c.segment = 0;
            ++c.epoch;
        }
    }
    c.trainSeconds = trainedBefore + secondsSince (start);
    ++c.rounds;
    c.lastMetrics = evaluate (c.slot, c.params);
    c.evaluated = true;
    saveCheckpoint (folder, c);
    const auto best = loadCheckpoint (folder, c.slot, CheckpointKind::best);
    if (! best || ! best->evaluated || shortfall (c.lastMetrics) <= shortfall (best->lastMetrics))
        saveCheckpoint (folder, c, CheckpointKind::best);
}
} // namespace sorvane::training
