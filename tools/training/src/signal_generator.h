#pragma once

#include <cstdint>
#include <vector>

namespace sorvane::training
{
// Synthetic programme material: bursts, transients, sweeps, modulated noise,
// stepped sines, music-like mixes and gaps, each piece at its own peak level
// between about -55 and +3 dBFS, weighted towards the loud end.
std::vector<float> generateMaterial (std::uint64_t seed, double sampleRate, double seconds);
} // namespace sorvane::training
