#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sorvane::training
{
enum class MaterialMix
{
    standard,       // recipes 1 and 2, and the held-out set
    withQuietOnsets // also quiet tones after up to 3 s of silence
};

// Synthetic programme material: bursts, transients, sweeps, modulated noise,
// stepped sines, music-like mixes and gaps, each piece at its own peak level
// (model input -60..+15 dBFS, a fifth of it below the knee).
std::vector<float> generateMaterial (std::uint64_t seed, double sampleRate, double seconds, MaterialMix mix = MaterialMix::standard);

// One long passage at a steady level: a held tone (or two), a music-like mix
// or coloured noise, sometimes after a stretch of silence. Slow drift of a
// model's state only costs loss over passages this long.
std::vector<float> generateSteadyPassage (std::uint64_t seed, double sampleRate, size_t samples);

// A short song (drums, bass, pad, lead; a break without drums) mastered to
// peaks of -1 dBFS: music as a listener plays it, not training material.
std::vector<float> generateSongLikeMix (double sampleRate, double seconds);
} // namespace sorvane::training
