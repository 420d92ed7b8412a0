#include "dataset.h"

#include "reference_compressor.h"
#include "signal_generator.h"

#include <algorithm>
#include <limits>

namespace sorvane::training
{
namespace
{
constexpr int heldOutStreams = 8;
constexpr double heldOutSeconds = 5.0;
constexpr std::uint64_t heldOutSeedBase = 0x5EED0000DEAD0000ull;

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
    const auto meanPower = [&prefix] (int lo, int hi) {
        return (prefix[static_cast<size_t> (hi)] - prefix[static_cast<size_t> (lo)]) / (hi - lo);
    };
    for (int k = 0; k < n; ++k)
    {
        const double power = std::min (meanPower (std::max (0, k - half), k + 1), meanPower (k, std::min (n, k + half + 1)));
        balance[k] = static_cast<float> (1.0 / std::max (power, balanceFloor));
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
    for (int b = 0; b < streams; ++b)
    {
        const double fs = familyRate (setting.family, b);
        ReferenceCompressor ref (setting, fs);
        for (int k = 0; k < length; ++k)
        {
            const float x = material[static_cast<size_t> (b)][static_cast<size_t> (k)];
            d.input (k, b) = x;
            d.target (k, b) = ref.processSample (x);
        }
        fillBalance (d.target.col (b), d.balance.col (b), fs);
    }
    d.sumSquares = d.target.cast<double>().squaredNorm();
    d.sumBalancedSquares = (d.balance.cast<double>().array() * d.target.cast<double>().array().square()).sum();
    return d;
}

Dataset buildHeldOut (int slot)
{
    return buildDataset (slot, heldOutSeedBase + 1000ull * static_cast<std::uint64_t> (settingForSlot (slot).family), heldOutStreams, heldOutSeconds);
}
} // namespace sorvane::training
