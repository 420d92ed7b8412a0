/*
 * Level measurements for the meters: a windowed mean of per-tick RMS, a per-sample peak follower
 * and a running sum of squares.
 */
#include "LevelDetectors.h"

#include <cmath>

void RMSLevelDetector::initialize (float sampleRate, float blockSize, int windowMs)
{
    // Example: 44.1 kHz, a 512-sample tick and 300 ms give 25.8, truncated to 25 entries.
    const float entries = (sampleRate * (float) windowMs) / (blockSize * 1000.0f);
    history.assign (entries > 0.0f ? (std::size_t) entries : 0u, 0.0f);
    index = 0;
}

float RMSLevelDetector::addBlockLevel (float blockRms) noexcept
{
    if (history.empty())
        return 0.0f;

    history[index] = blockRms * blockRms;
    index = (index + 1) % history.size();

    // Entries not yet filled count as 0, so the level ramps up over the first window.
    float total = 0.0f;
    for (const auto v : history)
        total += v;
    return std::sqrt (total / (float) history.size());
}

void PeakEnvelopeFollower::prepare (float newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    envelope = 0.0f;
    attackCoefficient = 1.0f;
    // With the attack coefficient at 1, rises are taken at once; only falls decay, per sample,
    // with a 0.1 s time constant.
    releaseCoefficient = 1.0f - std::exp (-1.0f / (releaseSeconds * sampleRate));
}

float PeakEnvelopeFollower::addSample (float x) noexcept
{
    const float a = std::abs (x);
    const float c = a > envelope ? attackCoefficient : releaseCoefficient;
    envelope += (a - envelope) * c;
    return envelope;
}

float RunningRmsWindow::rms() const noexcept
{
    return std::sqrt ((sum > 0.0f ? sum : 0.0f) / (float) length);
}
