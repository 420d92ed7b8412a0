/*
 * Computes the reference compressor's output sample by sample: each sample's level in dB goes
 * through a soft-knee static curve, then a one-pole dB smoother, and the resulting gain scales the
 * sample. The constructor fixes the coefficients; reset clears the smoothed state.
 */
#include "reference_compressor.h"

#include <algorithm>
#include <cmath>

namespace sorvane::training
{
namespace
{
double smoothingCoeff (double seconds, double sampleRate)
{
    return std::exp (-1.0 / (seconds * sampleRate));
}

double smooth (double state, double target, double attack, double release)
{
    // Compressing makes the dB gain more negative, so a target below the state uses the attack
    // coefficient.
    const double a = target < state ? attack : release;
    return a * state + (1.0 - a) * target;
}
} // namespace

ReferenceCompressor::ReferenceCompressor (const SlotSetting& setting, double sampleRate)
{
    using D = CompressorDesign;
    // Recovery 4 selects the two-stage program-dependent release instead of a releaseSeconds
    // entry.
    programDependent = setting.recovery == 4;
    ratio = setting.limit ? D::limitRatio : D::compressRatio;
    attackCoeff = smoothingCoeff (setting.fastAttack ? D::fastAttackSeconds : D::slowAttackSeconds, sampleRate);
    releaseCoeff = smoothingCoeff (programDependent ? D::autoFastReleaseSeconds : D::releaseSeconds[setting.recovery], sampleRate);
    slowAttackCoeff = smoothingCoeff (D::autoSlowAttackSeconds, sampleRate);
    slowReleaseCoeff = smoothingCoeff (D::autoSlowReleaseSeconds, sampleRate);
}

void ReferenceCompressor::reset()
{
    fastStage = slowStage = lastGain = lastTarget = 0.0;
}

double ReferenceCompressor::staticGainDb (double levelDb) const
{
    using D = CompressorDesign;
    const double over = levelDb - D::thresholdDb;
    const double slope = 1.0 / ratio - 1.0;
    // Below the knee the gain is 0 dB; inside it a quadratic joins 0 dB to the slope line,
    // matching both at the edges.
    if (2.0 * over <= -D::kneeDb)
        return 0.0;
    if (2.0 * over < D::kneeDb)
    {
        const double k = over + D::kneeDb / 2.0;
        return slope * k * k / (2.0 * D::kneeDb);
    }
    return slope * over;
}

float ReferenceCompressor::processSample (float x)
{
    // The 1e-9 floor keeps log10 finite on silent samples, giving -180 dB.
    const double level = 20.0 * std::log10 (std::max (std::abs (static_cast<double> (x)), 1e-9));
    const double target = staticGainDb (level);
    lastTarget = target;
    fastStage = smooth (fastStage, target, attackCoeff, releaseCoeff);
    double gainDb = fastStage;
    if (programDependent)
    {
        slowStage = smooth (slowStage, fastStage, slowAttackCoeff, slowReleaseCoeff);
        // The lower gain wins, so the slow stage holds reduction longer after sustained
        // compression.
        gainDb = std::min (fastStage, slowStage);
    }
    lastGain = gainDb;
    return static_cast<float> (x * std::pow (10.0, gainDb / 20.0));
}
} // namespace sorvane::training
