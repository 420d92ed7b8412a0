#include "evaluation.h"

#include "reference_compressor.h"

#include <algorithm>
#include <map>

namespace sorvane::training
{
namespace
{
// Signals of equal length run together as one batch.
Runner forwardRunner (const LstmParameters& params)
{
    return [&params] (const std::vector<Signal>& inputs)
    {
        std::map<size_t, std::vector<size_t>> byLength;
        for (size_t i = 0; i < inputs.size(); ++i)
            byLength[inputs[i].size()].push_back (i);
        std::vector<Signal> outputs (inputs.size());
        for (const auto& [length, indices] : byLength)
        {
            const int n = static_cast<int> (length), b = static_cast<int> (indices.size());
            Eigen::MatrixXf x (n, b), y;
            for (int j = 0; j < b; ++j)
                x.col (j) = Eigen::Map<const Eigen::VectorXf> (inputs[indices[static_cast<size_t> (j)]].data(), n);
            LstmSegment seg (1, b); // forward only: no per-step caches
            LstmState state (b);
            seg.forward (params, x, state, y);
            for (int j = 0; j < b; ++j)
                outputs[indices[static_cast<size_t> (j)]].assign (y.col (j).data(), y.col (j).data() + n);
        }
        return outputs;
    };
}
} // namespace

Runner referenceRunner (int slot, double fs)
{
    return [slot, fs] (const std::vector<Signal>& inputs)
    {
        std::vector<Signal> outputs;
        for (const Signal& in : inputs)
        {
            ReferenceCompressor ref (settingForSlot (slot), fs);
            Signal out (in.size());
            std::transform (in.begin(), in.end(), out.begin(), [&ref] (float x)
                            { return ref.processSample (x); });
            outputs.push_back (std::move (out));
        }
        return outputs;
    };
}

Metrics evaluate (int slot, const LstmParameters& params)
{
    // One rate is enough to choose a round by (the high-rate family's 96 kHz);
    // the evaluator measures every rate.
    const RateFamily family = settingForSlot (slot).family;
    const Context c { familyRate (family, numRates (family) - 1), false };
    Metrics m = measure (slot, c, forwardRunner (params), referenceRunner (slot, c.hostRate));
    // A limit slot against its compress twin; here the twin's reference stands in for its model.
    if (settingForSlot (slot).limit)
    {
        std::vector<Signal> grid;
        for (double level : staticGridLevels())
            grid.push_back (steadySine (c.hostRate, level));
        const std::vector<Signal> out = referenceRunner (compressTwinOf (slot), c.hostRate) (grid);
        std::vector<double> twinGains;
        for (size_t i = 0; i < grid.size(); ++i)
            twinGains.push_back (steadyGainDb (grid[i], out[i], c.hostRate));
        m.orderDb = orderAboveTwinDb (m.staticGainsDb, twinGains);
    }
    return m;
}
} // namespace sorvane::training
