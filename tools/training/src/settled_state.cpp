#include "settled_state.h"

#include "slot_table.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace sorvane::training
{
namespace
{
double sigmoid (double v) { return 1.0 / (1.0 + std::exp (-v)); }
} // namespace

SettledState settledState (const LstmParameters& p, int steps)
{
    std::array<double, hiddenSize> h {}, c {}, hNext {}, cBefore {};
    // Rows in double, contiguous; each row's sum in four fixed chains, in a fixed order.
    std::vector<std::array<double, hiddenSize>> rows (gateRows);
    for (int r = 0; r < gateRows; ++r)
        for (int k = 0; k < hiddenSize; ++k)
            rows[static_cast<size_t> (r)][static_cast<size_t> (k)] = p.wHh() (r, k);
    const auto bias = p.bias();
    for (int step = 0; step < steps; ++step)
    {
        cBefore = c;
        // With a silent input only the recurrent weights and the bias act.
        for (int u = 0; u < hiddenSize; ++u)
        {
            double z[4];
            for (int g = 0; g < 4; ++g)
            {
                const int row = g * hiddenSize + u;
                const auto& w = rows[static_cast<size_t> (row)];
                double sums[4] = {};
                for (size_t k = 0; k < static_cast<size_t> (hiddenSize); k += 4)
                    for (size_t j = 0; j < 4; ++j)
                        sums[j] += w[k + j] * h[k + j];
                z[g] = ((sums[0] + sums[1]) + (sums[2] + sums[3])) + static_cast<double> (bias[row]);
            }
            const auto i = static_cast<size_t> (u);
            c[i] = sigmoid (z[1]) * c[i] + sigmoid (z[0]) * std::tanh (z[2]);
            hNext[i] = sigmoid (z[3]) * std::tanh (c[i]);
        }
        // Most models reach a fixed point well before the end: nothing changes after it.
        const bool still = std::memcmp (hNext.data(), h.data(), sizeof (h)) == 0 && std::memcmp (c.data(), cBefore.data(), sizeof (c)) == 0;
        h = hNext;
        if (still)
            break;
    }

    SettledState s;
    for (size_t u = 0; u < static_cast<size_t> (hiddenSize); ++u)
    {
        s.hidden[u] = static_cast<float> (h[u]);
        s.cell[u] = static_cast<float> (c[u]);
    }
    return s;
}

int settleSteps (int slot)
{
    // The high-rate family at its highest rate, as the plug-in's tests run it.
    const RateFamily family = settingForSlot (slot).family;
    const double rate = family == RateFamily::highRate ? familyRate (family, 1) : familyRate (family, 0);
    return static_cast<int> (std::lround (settleSeconds * rate));
}
} // namespace sorvane::training
