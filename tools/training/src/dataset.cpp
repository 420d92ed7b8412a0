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
    Dataset d;
    d.input.resize (length, streams);
    d.target.resize (length, streams);
    d.balance.resize (length, streams);
    d.unity.resize (length, streams);
    d.held.resize (length, streams);
    std::vector<double> gain (static_cast<size_t> (length)), target (static_cast<size_t> (length));
    d.rate = familyRate (setting.family, 0);
    for (int b = 0; b < streams; ++b)
    {
        const double fs = familyRate (setting.family, b);
        ReferenceCompressor ref (setting, fs);
        for (int k = 0; k < length; ++k)
        {
            const float x = material[static_cast<size_t> (b)][static_cast<size_t> (k)];
            d.input (k, b) = x;
            d.target (k, b) = ref.processSample (x);
            d.unity (k, b) = std::abs (ref.lastGainDb()) < unityGainDb ? 1.0f : 0.0f;
            gain[static_cast<size_t> (k)] = ref.lastGainDb();
            target[static_cast<size_t> (k)] = ref.lastTargetDb();
        }
        fillBalance (d.target.col (b), d.balance.col (b), fs);
        fillHeld (gain, target, d.held.col (b), fs);
    }
    d.sumSquares = d.target.cast<double>().squaredNorm();
    d.sumBalancedSquares = (d.balance.cast<double>().array() * d.target.cast<double>().array().square()).sum();
    return d;
}
} // namespace sorvane::training
