#include "ModelRangeGuard.h"
#include "ModelSlotRule.h"

namespace sorvane
{
namespace
{
/** Below this much reduction the guard lets go: a gain step of about 1e-6. */
constexpr double kLetGoDb = 1.0e-5;

/** The input gain holds over the period of a 25 Hz note, so it does not ride
    the waveform of a low note, then recovers this fast. */
constexpr double kInputHoldSeconds = 0.02;
constexpr double kInputReleaseSeconds = 0.02;

/** A peak within this much of the one held renews the hold. */
constexpr double kHoldRenewDb = 0.5;

double smoothingCoeff (double seconds, double rate) noexcept { return std::exp (-1.0 / (seconds * rate)); }

/** The design's gain smoothing: towards a lower target with the attack coefficient, else the release. */
double smooth (double state, double target, double attack, double release) noexcept
{
    const double a = target < state ? attack : release;
    return a * state + (1.0 - a) * target;
}

double dbToGain (double db) noexcept { return std::pow (10.0, db / 20.0); }

// Per sample while the guard holds: single precision is plenty for a gain, and
// several times cheaper than the double pow and log.
constexpr double kDbPerOctave = 6.020599913279624; // 20 log10 (2)
float fastDbToGain (double db) noexcept { return std::exp2 ((float) (db / kDbPerOctave)); }
double fastGainToDb (double gain) noexcept { return kDbPerOctave * (double) std::log2 ((float) gain); }
} // namespace

void ModelRangeGuard::configure (int slot, double modelRate) noexcept
{
    guarded = slot >= 0 && slot < kNumTrainedModels && modelRate > 0.0;
    if (! guarded)
    {
        reset();
        return;
    }

    using D = CompressorDesign;
    const auto setting = modelSlotSetting (slot);
    ceiling = (float) dbToGain (kGuardCeilingDb);
    inverseRatio = 1.0 / (setting.limit ? D::limitRatio : D::compressRatio);
    programmeDependent = setting.recovery == kNumRecoverySettings - 1;
    holdSamples = (int) std::ceil (kInputHoldSeconds * modelRate);
    inputReleaseCoeff = smoothingCoeff (kInputReleaseSeconds, modelRate);
    releaseCoeff = smoothingCoeff (programmeDependent ? D::autoFastReleaseSeconds : D::releaseSeconds[setting.recovery], modelRate);
    slowAttackCoeff = smoothingCoeff (D::autoSlowAttackSeconds, modelRate);
    slowReleaseCoeff = smoothingCoeff (D::autoSlowReleaseSeconds, modelRate);
}

float ModelRangeGuard::guardSample (float& sample) noexcept
{
    const double level = std::abs ((double) sample);
    const bool beyond = level > (double) ceiling;
    const double target = beyond ? kGuardCeilingDb - fastGainToDb (level) : 0.0;

    // F: at once down to the target (exactly the ceiling over the level),
    // held, then quickly back up.
    if (target <= input + kHoldRenewDb)
        holdLeft = holdSamples;
    if (target < input)
    {
        input = target;
        inputGain = (float) ((double) ceiling / level);
    }
    else if (holdLeft > 0)
    {
        --holdLeft;
    }
    else
    {
        input = inputReleaseCoeff * input + (1.0 - inputReleaseCoeff) * target;
        inputGain = fastDbToGain (input);
    }

    // E: the setting's gain computer on the same target, falling at once too.
    excess = target < excess ? target : releaseCoeff * excess + (1.0 - releaseCoeff) * target;
    double held = excess;
    if (programmeDependent)
    {
        slowExcess = smooth (slowExcess, excess, slowAttackCoeff, slowReleaseCoeff);
        held = std::min (excess, slowExcess);
    }

    if (held > -kLetGoDb && target == 0.0)
    {
        reset();
        return 1.0f;
    }

    engaged = true;
    sample *= inputGain;
    return fastDbToGain ((1.0 - inverseRatio) * held - input);
}
} // namespace sorvane
