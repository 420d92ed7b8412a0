#include "model_table.h"

#include "slot_table.h"

#include <cmath>
#include <cstdio>
#include <sstream>

namespace sorvane::training
{
namespace
{
std::string format (const char* f, double a, double b = 0.0)
{
    char s[64];
    std::snprintf (s, sizeof (s), f, a, b);
    return s;
}

std::string aliasCell (double model, double reference)
{
    return std::isnan (model) ? "-" : format ("%.0f (%.0f)", model, reference);
}

const char* const header = R"(# Trained models

Written by `sorvane_evaluate` on %s from the model files in `resources/models`, run through the
plug-in's own runtime (`RT_LSTM`, in blocks of 512) wherever the plug-in runs them: the 44.1 kHz
family at 44.1 kHz, the 48 kHz family at 48 kHz, the high-rate family at 88.2 and 96 kHz and inside
"ultraButton"'s 2x oversampling at 44.1 and 48 kHz (`juce::dsp::Oversampling`, one half-band
equiripple FIR stage, set up as the plug-in sets it up). Each figure is the worst of those rates.
The reference compressor runs in the same place, through the same oversampling.

The model input is the programme times the input trim times the drive. Drives: 0.1496 (the
default, 16.5 dB below Drive 1.0), 0.3, 0.5782 and 1.0. "0 dBFS programme" below is 0 dBFS times
the drive at the model input.

- Static curve: 1 kHz sine at model-input levels -60..+15 dBFS in 3 dB steps, gain over the last
  0.25 s of 2 s; per drive the levels that drive can reach (a +3 dBFS programme peak with the input
  trim at +12 dB, times the drive); mean and worst |model - reference| in dB. Gain below threshold:
  the worst |gain| from -60 to -30 dBFS and at -30 dBFS programme at each drive, where the
  reference is at unity.
- Attack and release: a sine of exactly one period in round(rate / 3000) samples, 40 dB below the
  0 dBFS programme, then at it for 1 s, then back down. Gain in dB over a sliding one-period window;
  the time constant is the area between that gain and its final value divided by the size of the
  step (for an exponential, its time constant; a gain that snaps most of the way and creeps the
  rest shows as fast), over 10 times the nominal attack (at least 30 ms) and 5 times the nominal
  release; the final value is the mean of the span's last fifth (attack) or tenth (release).
- Release jump: the most the model's gain sits above the reference's between one period and
  30 ms after drops of 12, 24 and 40 dB from the 0 dBFS programme.
- THD+N: 1 kHz sine at -30 and at 0 dBFS programme: everything but DC and the fitted fundamental
  over the last 0.25 s, relative to the fundamental.
- Aliasing: 15 kHz sine at 0 dBFS into the model (Drive 1.0): the strongest component that is
  neither the sine, one of its harmonics below Nyquist, nor DC (Blackman-Harris window, about
  0.3 s); with the reference's figure in the same place in brackets.
- ESR: 8 x 5 s of held-out material (seeds the training never uses) at each rate.

Targets, at every drive: ESR <= %.2f; static mean <= %.2f dB and worst <= %.0f dB; attack and
release within x%.1f of the reference; release jump <= %.0f dB; gain below threshold within %.1f dB;
THD+N <= %.0f dB at -30 dBFS and <= %.0f dB at 0 dBFS; aliasing <= %.0f dBc (<= %.0f dBc with Ultra).

"weights": own checkpoint, or the slot whose weights a slot without one carries. Training minutes:
all training of these weights, and in brackets the part on the current recipe (%d).
)";
} // namespace

std::string formatSources (const std::vector<ModelSource>& sources)
{
    std::string t = "# slot\tweights of slot\ttrain minutes\trecipe\tminutes on recipe\n";
    for (size_t slot = 0; slot < sources.size(); ++slot)
    {
        const ModelSource& s = sources[slot];
        char row[160];
        std::snprintf (row, sizeof (row), "%zu\t%d\t%.1f\t%d\t%.1f\n", slot, s.weightsOf, s.trainMinutes, s.recipe, s.recipeMinutes);
        t += row;
    }
    return t;
}

std::vector<ModelSource> parseSources (const std::string& text)
{
    std::vector<ModelSource> sources (numSlots);
    std::istringstream is (text);
    std::string line;
    while (std::getline (is, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream row (line);
        int slot = -1;
        ModelSource s;
        if ((row >> slot >> s.weightsOf >> s.trainMinutes >> s.recipe >> s.recipeMinutes) && slot >= 0 && slot < numSlots)
            sources[static_cast<size_t> (slot)] = s;
    }
    return sources;
}

std::string modelTable (const std::vector<Metrics>& metrics, const std::vector<ModelSource>& sources, int currentRecipe,
                        const std::string& stamp)
{
    using T = Targets;
    char head[6000];
    std::snprintf (head, sizeof (head), header, stamp.c_str(), T::maxEsr, T::maxStaticMeanDb, T::maxStaticWorstDb, T::maxTimeFactor,
                   T::maxJumpDb, T::maxBelowGainDb, T::maxThdQuietDb, T::maxThdLoudDb, T::maxAliasDbc, T::maxAliasUltraDbc, currentRecipe);
    std::string t = head;

    t += "\n## Per slot\n\n| slot | setting | weights | training min (recipe) | ESR | gain below threshold dB | alias dBc (ref) "
         "| alias with Ultra dBc (ref) | result |\n|---|---|---|---|---|---|---|---|---|\n";
    int passed = 0;
    std::string missList;
    for (int slot = 0; slot < static_cast<int> (metrics.size()); ++slot)
    {
        const Metrics& m = metrics[static_cast<size_t> (slot)];
        const ModelSource& s = sources[static_cast<size_t> (slot)];
        const std::string weights = s.weightsOf == slot ? "own" : s.weightsOf < 0 ? "untrained" : "slot " + std::to_string (s.weightsOf);
        const std::string training = s.recipe == currentRecipe ? format ("%.0f (%.0f)", s.trainMinutes, s.recipeMinutes)
                                                               : format ("%.0f (0)", s.trainMinutes);
        const bool ok = passes (m);
        passed += ok ? 1 : 0;
        if (! ok)
            missList += "- slot " + std::to_string (slot) + ": " + misses (m) + "\n";
        char row[512];
        std::snprintf (row, sizeof (row), "| %02d | %s | %s | %s | %.4f | %.2f | %s | %s | %s |\n", slot, describeSlot (slot).c_str(),
                       weights.c_str(), training.c_str(), m.esr, m.belowGainDb, aliasCell (m.aliasDbc, m.refAliasDbc).c_str(),
                       aliasCell (m.aliasUltraDbc, m.refAliasUltraDbc).c_str(), ok ? "pass" : "miss");
        t += row;
    }

    t += "\n## Per slot and drive\n\n| slot | drive | static mean / worst dB | attack ms (ref) | release ms (ref) | jump dB "
         "| THD+N dB at -30 / 0 dBFS |\n|---|---|---|---|---|---|---|\n";
    for (int slot = 0; slot < static_cast<int> (metrics.size()); ++slot)
        for (int d = 0; d < numDrives; ++d)
        {
            const DriveMetrics& x = metrics[static_cast<size_t> (slot)].drives[static_cast<size_t> (d)];
            char row[400];
            std::snprintf (row, sizeof (row), "| %02d | %g | %.2f / %.2f | %.2f (%.2f) | %.0f (%.0f) | %+.1f | %.0f / %.0f |\n", slot,
                           evaluationDrives[static_cast<size_t> (d)], x.staticMeanDb, x.staticWorstDb, x.attackMs, x.refAttackMs,
                           x.releaseMs, x.refReleaseMs, x.jumpDb, x.thdQuietDb, x.thdLoudDb);
            t += row;
        }

    t += "\n" + std::to_string (passed) + " of " + std::to_string (metrics.size()) + " slots meet every target.\n";
    if (! missList.empty())
        t += "\n## What misses, and by how much\n\n" + missList;
    return t;
}
} // namespace sorvane::training
