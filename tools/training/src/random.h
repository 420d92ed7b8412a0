#pragma once

#include <cmath>
#include <cstdint>

namespace sorvane::training
{
// Small self-contained generator so the material is identical on every
// compiler and library (std distributions are implementation-defined).
class Random
{
public:
    explicit Random (std::uint64_t seed) : state (seed) {}

    std::uint64_t next()
    {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    double uniform() { return static_cast<double> (next() >> 11) * (1.0 / 9007199254740992.0); }
    double uniform (double lo, double hi) { return lo + (hi - lo) * uniform(); }
    double logUniform (double lo, double hi) { return lo * std::pow (hi / lo, uniform()); }
    int integer (int lo, int hiInclusive) { return lo + static_cast<int> (uniform() * (hiInclusive - lo + 1)); }
    bool chance (double p) { return uniform() < p; }

    // Triangular-ish noise in [-1, 1], cheaper than Gaussian and bounded.
    double noise() { return uniform() + uniform() - 1.0; }

    std::uint64_t state;
};
} // namespace sorvane::training
