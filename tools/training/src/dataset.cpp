#include "dataset.h"

#include "reference_compressor.h"
#include "signal_generator.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>
#include <limits>

namespace sorvane::training
{
namespace
{
constexpr double unityGainDb = 0.01;

// The local power is the smaller of the two half windows (before and after the
// sample, each including it): a centred window still holds a loud passage for
// 10 ms after the level drops, which left the start of every release almost
// unweighted and let the models get it wrong.
void fillBalance (const Eigen::Ref<const Eigen::VectorXf>& target, Eigen::Ref<Eigen::VectorXf> balance, double fs)
{
    const int n = static_cast<int> (target.size());
    const int half = std::max (1, static_cast<int> (balanceWindowSeconds * fs / 2.0));
    std::vector<double> prefix (static_cast<size_t> (n) + 1, 0.0);
    for (int k = 0; k < n; ++k)
        prefix[static_cast<size_t> (k) + 1] = prefix[static_cast<size_t> (k)] + static_cast<double> (target[k]) * target[k];
    const auto meanPower = [&prefix] (int lo, int hi)
    {
        return (prefix[static_cast<size_t> (hi)] - prefix[static_cast<size_t> (lo)]) / (hi - lo);
    };
    for (int k = 0; k < n; ++k)
    {
        const double power = std::min (meanPower (std::max (0, k - half), k + 1), meanPower (k, std::min (n, k + half + 1)));
        balance[k] = static_cast<float> (1.0 / std::max (power, balanceFloor));
    }
}
// held[k]: gain[k] is at least heldMinimumReductionDb down, and even the
// strongest demand of the input over the next lookahead is heldMarginDb less.
// Marks every release from its first sample, and not the ripple of a steady
// compressed tone (its next peak asks for the gain it has).
void fillHeld (const std::vector<double>& gain, const std::vector<double>& target, Eigen::Ref<Eigen::VectorXf> held, double fs)
{
    const int n = static_cast<int> (gain.size());
    const int span = std::max (1, static_cast<int> (heldLookaheadSeconds * fs));
    std::deque<int> window; // indices of [k, k + span) with increasing target: front is the minimum
    int next = 0;
    for (int k = 0; k < n; ++k)
    {
        for (; next < std::min (n, k + span); ++next)
        {
            while (! window.empty() && target[static_cast<size_t> (window.back())] >= target[static_cast<size_t> (next)])
                window.pop_back();
            window.push_back (next);
        }
        while (window.front() < k)
            window.pop_front();
        const double g = gain[static_cast<size_t> (k)];
        held[k] = g < -heldMinimumReductionDb && target[static_cast<size_t> (window.front())] > g + heldMarginDb ? 1.0f : 0.0f;
    }
}

// rising[k]: gain[k] is still more than risingMarginDb above the strongest
// demand of the input over the last lookback: every attack from the onset
// until the gain has caught up.
void fillRising (const std::vector<double>& gain, const std::vector<double>& target, Eigen::Ref<Eigen::VectorXf> rising, double fs)
{
    const int n = static_cast<int> (gain.size());
    const int span = std::max (1, static_cast<int> (risingLookbackSeconds * fs));
    std::deque<int> window; // indices of (k - span, k] with increasing target: front is the minimum
    for (int k = 0; k < n; ++k)
    {
        while (! window.empty() && target[static_cast<size_t> (window.back())] >= target[static_cast<size_t> (k)])
            window.pop_back();
        window.push_back (k);
        while (window.front() <= k - span)
            window.pop_front();
        rising[k] = gain[static_cast<size_t> (k)] > target[static_cast<size_t> (window.front())] + risingMarginDb ? 1.0f : 0.0f;
    }
}

Dataset allocate (int rows, int streams, double rate)
{
    Dataset d;
    d.input.resize (rows, streams);
    d.target.resize (rows, streams);
    d.balance.resize (rows, streams);
    d.unity.resize (rows, streams);
    d.held.resize (rows, streams);
    d.rising.resize (rows, streams);
    d.rate = rate;
    return d;
}

// Runs the reference over `warmUp` (material before this epoch's part, whose
// output is not kept) and then over the part, and fills column b.
void fillStream (Dataset& d, int b, const SlotSetting& setting, double fs, const float* warmUp, size_t warmUpCount, const float* part)
{
    ReferenceCompressor ref (setting, fs);
    for (size_t k = 0; k < warmUpCount; ++k)
        ref.processSample (warmUp[k]);
    const int length = static_cast<int> (d.input.rows());
    std::vector<double> gain (static_cast<size_t> (length)), target (static_cast<size_t> (length));
    for (int k = 0; k < length; ++k)
    {
        const float x = part[k];
        d.input (k, b) = x;
        d.target (k, b) = ref.processSample (x);
        d.unity (k, b) = std::abs (ref.lastGainDb()) < unityGainDb ? 1.0f : 0.0f;
        gain[static_cast<size_t> (k)] = ref.lastGainDb();
        target[static_cast<size_t> (k)] = ref.lastTargetDb();
    }
    fillBalance (d.target.col (b), d.balance.col (b), fs);
    fillHeld (gain, target, d.held.col (b), fs);
    fillRising (gain, target, d.rising.col (b), fs);
}

void finish (Dataset& d)
{
    d.sumSquares = d.target.cast<double>().squaredNorm();
    d.sumBalancedSquares = (d.balance.cast<double>().array() * d.target.cast<double>().array().square()).sum();
}
} // namespace

std::uint64_t trainingSeed (RateFamily family, std::int64_t epoch, int stream)
{
    return 0x1000000ull * static_cast<std::uint64_t> (static_cast<int> (family) + 1)
           + 1000ull * static_cast<std::uint64_t> (epoch) + static_cast<std::uint64_t> (stream);
}

Dataset buildDataset (int slot, std::uint64_t seed, int streams, double seconds)
{
    const SlotSetting setting = settingForSlot (slot);
    int length = std::numeric_limits<int>::max();
    std::vector<std::vector<float>> material;
    for (int b = 0; b < streams; ++b)
    {
        material.push_back (generateMaterial (seed + static_cast<std::uint64_t> (b), familyRate (setting.family, b), seconds));
        length = std::min (length, static_cast<int> (material.back().size()));
    }
    Dataset d = allocate (length, streams, familyRate (setting.family, 0));
    for (int b = 0; b < streams; ++b)
        fillStream (d, b, setting, familyRate (setting.family, b), nullptr, 0, material[static_cast<size_t> (b)].data());
    finish (d);
    return d;
}

namespace
{
// Seeds of steady passages: far from the per-epoch material's (streams < 1000).
constexpr int passageSeedStream = 500;

bool isSteady (const EpochPlan& plan, int stream)
{
    return stream >= plan.streams - plan.steadyStreams;
}
} // namespace

bool streamStartsFresh (const EpochPlan& plan, std::int64_t epoch, int stream)
{
    return ! isSteady (plan, stream) || epoch % plan.passageEpochs == 0;
}

Dataset buildEpoch (int slot, std::int64_t epoch, const EpochPlan& plan)
{
    const SlotSetting setting = settingForSlot (slot);
    const RateFamily family = setting.family;
    double lowestRate = familyRate (family, 0);
    for (int i = 1; i < numRates (family); ++i)
        lowestRate = std::min (lowestRate, familyRate (family, i));
    const int multiple = std::max (1, plan.rowMultiple);
    const int rows = std::max (multiple, static_cast<int> (plan.seconds * lowestRate) / multiple * multiple);

    Dataset d = allocate (rows, plan.streams, familyRate (family, 0));
    for (int b = 0; b < plan.streams; ++b)
    {
        const double fs = familyRate (family, b);
        if (isSteady (plan, b))
        {
            // The passage from its start to the end of this epoch's part; the
            // reference runs over all of it, so the part continues exactly.
            const std::int64_t part = epoch % plan.passageEpochs, passage = epoch / plan.passageEpochs;
            const size_t before = static_cast<size_t> (part) * static_cast<size_t> (rows);
            const std::vector<float> m = generateSteadyPassage (trainingSeed (family, passage, passageSeedStream + b), fs,
                                                                static_cast<size_t> (plan.passageEpochs) * static_cast<size_t> (rows));
            fillStream (d, b, setting, fs, m.data(), before, m.data() + before);
        }
        else
        {
            std::vector<float> m = generateMaterial (trainingSeed (family, epoch, b), fs, plan.seconds, plan.mix);
            m.resize (std::max (m.size(), static_cast<size_t> (rows)), 0.0f);
            fillStream (d, b, setting, fs, nullptr, 0, m.data());
        }
    }
    finish (d);
    return d;
}
} // namespace sorvane::training
