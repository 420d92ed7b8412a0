/*
 * Turns evaluation results into text: the Markdown model report, a generated C++ header of the
 * figures slots reach where they miss a test target, and the tab-separated table of where each
 * slot's weights come from, with its parser. The report is a printf-filled introduction, a
 * per-slot table, a per-slot-and-drive table, a count per target and a list of misses. Readings
 * are per slot and per drive, with NaN for one not taken; worse() and worstDrive() pick worst
 * figures and skip NaN. The Reading and TargetSummary tables pair each target from Targets with a
 * function that pulls its figure from a slot's Metrics.
 */
#include "model_table.h"

#include "slot_table.h"

#include "../../../source/model/ModelRangeGuard.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>

namespace sorvane::training
{
namespace
{
// Formats up to two doubles into at most 63 characters; a format with one placeholder ignores b,
// and integers must arrive as doubles.
std::string format (const char* f, double a, double b = 0.0)
{
    char s[64];
    std::snprintf (s, sizeof (s), f, a, b);
    return s;
}

// NaN means the slot has no alias reading; otherwise model and reference in whole dB, as in -93
// (-101).
std::string aliasCell (double model, double reference)
{
    return std::isnan (model) ? "-" : format ("%.0f (%.0f)", model, reference);
}

// A reading only some slots have (limit slots, the evaluator's own).
std::string optionalCell (const char* f, double value)
{
    return std::isnan (value) ? "-" : format (f, value);
}

// The higher of two readings; a missing one (NaN) gives way.
double worse (double a, double b)
{
    // Worked cases: worse(NaN, 3) is 3, worse(2, 3) is 3, and worse(NaN, NaN) stays NaN.
    return std::isnan (a) ? b : std::isnan (b) ? a
                                               : std::max (a, b);
}

// printf format for the report's introduction: its %s, the guard ceiling and every target
// placeholder must keep the order and types of modelTable's snprintf arguments, ending with %d for
// the recipe, and a literal percent sign would need doubling.
const char* const header = R"(# Trained models

Written by `sorvane_evaluate` on %s from the model files in `resources/models`, run through the
plug-in's own runtime (`RT_LSTM`, in control ticks of 512 samples at 44.1 and 48 kHz, 1024 at 88.2
and 96 kHz) wherever the plug-in runs them: the 44.1 kHz family at 44.1 kHz, the 48 kHz family at
48 kHz, the high-rate family at 88.2 and 96 kHz and inside "ultraButton"'s 2x oversampling at 44.1
and 48 kHz (`juce::dsp::Oversampling`, one half-band equiripple FIR stage, set up as the plug-in
sets it up). Each figure is the worst of those rates. The reference compressor runs in the same
place, through the same oversampling.

The model stage runs as the plug-in runs it: inside its range guard (`ModelRangeGuard`, for the
slot at the model's rate: above %+.0f dBFS peak into the model it takes the excess off the model's
input and gives back after the model what the setting's ratio lets through; idle below),
starting every probe from the state the model settles into on silence (`RT_LSTM::settle()`), and
at rest after 0.5 s of digital silence (the model is settled and not stepped; the next sound
starts from the settled state).
Below the guard's ceiling, where it is idle, this changes only a probe's first moments. The
"bare model" figures run the model alone from a zero state, as the behaviour tests run it.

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
- Held tones: 1 kHz sine for 40 s at -30, -18 and 0 dBFS programme from a fresh instance. Drift:
  highest minus lowest gain over 0.25 s windows from 2 s to 40 s; error after 40 s: |model -
  reference| over the last 0.25 s; gain below threshold after 40 s: that error at -30 dBFS
  programme (below the knee at every drive, where the reference is at unity).
- Boost: the most gain the model adds, over the static curve and the held tones' windows.
- The law: a 1 kHz staircase at the plug-in's input from -30 to +60 dBFS in 2 dB steps of 0.2 s
  (the first, after silence, 1 s), with the input trim at 0 and at +12 dB (model input = input + trim + drive, in dB); each step's
  output level is its RMS over the step's last 40 ms. Per drive, the worst of both trims: the
  largest output rise for a step that lands below -18 dBFS into the model (6 dB above the -24 dBFS
  threshold); for one that lands from -18 to +15 dBFS (inside the trained range); for one above
  +15 dBFS; and above +15 dBFS the largest |model - reference| output level. The reference's rise
  above the knee is 0.5 dB at 4:1 and 0.1 dB at 20:1.
- Onsets: THD+N 0.25-0.75 s after a -30 dBFS programme tone starts after digital silence. The
  plug-in's figure is the worse of 0.7 s and 3 s of silence (both end in a rest: the tone starts
  from the settled state); the bare model's runs 3 s of zeros from zero; the gap is the larger
  |plug-in - bare| of the two.
- Fresh instance: a prepared plug-in's first tick starts a model switch: a 512-sample crossfade
  from silence, then the countdown 8 to 1, one step per control tick (the models run from their
  settled state and take the switch's warm-up state at the swap, after countdown 6), so the
  start-up rise lasts 9 ticks (4608 samples at 44.1 and 48 kHz, 9216 at 88.2 and 96 kHz). THD+N
  over the 2 s from the end of that rise, on the -30 dBFS programme tone that starts with the
  instance. In brackets the bare model's first 2 s from zero.
- Ratio order (limit slots): the most the limit slot's steady gain sits above its compress twin's
  model (same rate and stage) on the static curve at or above the -24 dBFS threshold: every level
  any drive reaches. Top slope: input rise over output rise from +6 to +12 dBFS into the model.
- Music at the defaults: a 24 s song (drums, bass, pad, lead, a bar without drums; mastered to
  peaks of -1 dBFS, about 10 dB above its RMS) times the default drive. Gain traces of model and
  reference in 10 ms windows (energy ratio; windows whose input is below -70 dBFS skipped): their
  correlation and the RMS of their difference. Every slot is read; the plug-in's default setting
  (fast attack, compress, recovery 2) runs slots 02, 22 and 42. Reported, not trained for, and not
  part of "result".

Targets, at every drive: ESR <= %.2f; static mean <= %.2f dB and worst <= %.0f dB; attack and
release within x%.1f of the reference; release jump <= %.0f dB; gain below threshold within %.1f dB;
THD+N <= %.0f dB at -30 dBFS and <= %.0f dB at 0 dBFS; aliasing <= %.0f dBc (<= %.0f dBc with Ultra);
drift <= %.1f dB; error after 40 s <= %.0f dB, and below threshold within %.1f dB; boost at most
%.1f dB; a limit slot's gain at most %.1f dB above its compress twin's; top slope at least %.0f:1;
THD+N <= %.0f dB after an onset and <= %.0f dB for a fresh instance; after a rest the onset within
%.0f dB of the bare model's. The law: a 2 dB step raises the output by at most %.1f dB from -18 dBFS
into the model up (inside the trained range too, where the models are as trained: any miss is
listed), by at most the step (%.0f dB) below, and above +15 dBFS the output stays within %.0f dB of
the reference's. Music: correlation at least %.2f, RMS difference <= %.1f dB.

"weights": own checkpoint, or the slot whose weights a slot carries: a slot without a checkpoint,
or one listed in carried_weights.tsv, whose own training (at least an hour on the current recipe)
still left it drifting, boosting, squeezing quiet input or reducing less than its compress twin;
it carries the nearest sound sibling of the same family, attack and ratio with a shorter recovery.
Training minutes: all training of the slot's own weights (for a carried slot, the weights set
aside), and in brackets the part on the current recipe (%d).
)";

// Drive readings 1.2, NaN and 0.8 give 1.2; all NaN, or no drives, give NaN.
template <typename Field>
double worstDrive (const Metrics& m, Field field)
{
    // Drives without a reading give way; none at all is no reading.
    double w = -std::numeric_limits<double>::infinity();
    for (const DriveMetrics& d : m.drives)
        if (! std::isnan (field (d)))
            w = std::max (w, field (d));
    return w == -std::numeric_limits<double>::infinity() ? std::numeric_limits<double>::quiet_NaN() : w;
}
} // namespace

// Builds a C++ header with one map per Reading, from slot to the bound it reaches, listing only
// slots that miss; bare must hold an entry for every slot in metrics, and sources is indexed by
// slot.
std::string missesHeader (const std::vector<Metrics>& metrics, const std::vector<Metrics>& bare, const std::vector<ModelSource>& sources)
{
    using T = Targets;
    // One test target: the map name and its comment, the target value, how to read the figure from
    // a slot's Metrics, and two flags.
    struct Reading
    {
        const char* name;
        const char* comment;
        double target;
        // A plain function pointer, so each lambda in the table must be captureless.
        double (*of) (const Metrics&);
        bool atLeast = false;    // the target is a least value
        bool plugInOnly = false; // read as the plug-in runs the model only
    };
    // Readings of limit slots only; the others meet them.
    static const auto limitOnly = [] (double v, double met)
    { return std::isnan (v) ? met : v; };
    // The tests check the default drive (front) and Drive 1.0 (back).
    static const auto timing = [] (const DriveMetrics& d)
    {
        // The worse of a drive's attack and release factors. limitOnly and timing are static, so
        // the captureless lambdas below can use them and still convert to a function pointer.
        return std::max (timeFactor (d.attackMs, d.refAttackMs), timeFactor (d.releaseMs, d.refReleaseMs));
    };
    // front() and back() of drives are read, so every Metrics needs at least one drive. For
    // orderDb and topRatio, the NaN of a slot that is not a limit slot becomes -1e9 or 1e9, which
    // meets the target, so such slots stay out of those maps.
    const Reading readings[] = {
        { "timeFactor", "attack or release against the reference's, either way", T::maxTimeFactor,
          [] (const Metrics& m)
          { return std::max (timing (m.drives.front()), timing (m.drives.back())); } },
        { "jumpDb", "gain above the reference's after a level drop, dB", T::maxJumpDb,
          [] (const Metrics& m)
          { return std::max (m.drives.front().jumpDb, m.drives.back().jumpDb); } },
        { "belowGainDb", "|gain| below threshold, dB", T::maxBelowGainDb, [] (const Metrics& m)
          { return m.belowGainDb; } },
        { "thdQuietDb", "THD+N at -30 dBFS programme, dB", T::maxThdQuietDb,
          [] (const Metrics& m)
          { return std::max (m.drives.front().thdQuietDb, m.drives.back().thdQuietDb); } },
        { "hotGainDb", "steady gain against the reference's up to +15 dBFS at Drive 1.0, dB", T::maxStaticWorstDb,
          [] (const Metrics& m)
          { return m.drives.back().staticWorstDb; } },
        { "thdLoudDb", "THD+N at 0 dBFS, Drive 1.0, dB", T::maxThdLoudDb, [] (const Metrics& m)
          { return m.drives.back().thdLoudDb; } },
        { "driftDb", "how far the gain moves from 2 s to 40 s of a held tone, dB", T::maxDriftDb,
          [] (const Metrics& m)
          { return std::max (m.drives.front().driftDb, m.drives.back().driftDb); } },
        { "heldBelowGainDb", "|gain| after 40 s at -30 dBFS programme, dB", T::maxHeldBelowGainDb, [] (const Metrics& m)
          { return m.heldBelowGainDb; } },
        { "boostDb", "most gain added at any level, dB", T::maxBoostDb, [] (const Metrics& m)
          { return m.boostDb; } },
        { "orderDb", "limit slot's gain above its compress twin's at or above the threshold, dB", T::maxOrderDb,
          [] (const Metrics& m)
          { return limitOnly (m.orderDb, -1e9); } },
        { "topRatio", "limit slot's top slope from +6 to +12 dBFS (a least value)", T::minTopRatio,
          [] (const Metrics& m)
          { return limitOnly (m.topRatio, 1e9); },
          true },
        { "onsetThdDb", "THD+N 0.25-0.75 s after a -30 dBFS programme onset, dB", T::maxOnsetThdDb,
          [] (const Metrics& m)
          { return std::max (m.drives.front().onsetThdDb, m.drives.back().onsetThdDb); } },
        { "freshThdDb", "THD+N over a fresh instance's first 2 s at -30 dBFS programme (bare: from zero), dB", T::maxFreshThdDb,
          [] (const Metrics& m)
          { return std::max (m.drives.front().freshThdDb, m.drives.back().freshThdDb); } },
        // The model stage as the plug-in runs it, at every drive.
        { "onsetGapDb", "|plug-in - bare model| THD+N after a -30 dBFS programme onset after a rest, dB", T::maxOnsetGapDb,
          [] (const Metrics& m)
          { return worstDrive (m, [] (const DriveMetrics& d)
                               { return d.onsetGapDb; }); },
          false, true },
        { "startupThdDb", "THD+N over 2 s from the end of a fresh instance's start-up rise, dB", T::maxFreshThdDb,
          [] (const Metrics& m)
          { return worstDrive (m, [] (const DriveMetrics& d)
                               { return d.freshThdDb; }); },
          false, true },
        { "lawKneeRiseDb", "output rise for a 2 dB step landing below -18 dBFS into the model, dB", T::maxLawKneeRiseDb,
          [] (const Metrics& m)
          { return worstDrive (m, [] (const DriveMetrics& d)
                               { return d.lawKneeRiseDb; }); },
          false, true },
        { "lawRiseDb", "output rise for a 2 dB step landing from -18 to +15 dBFS into the model, dB", T::maxLawRiseDb,
          [] (const Metrics& m)
          { return worstDrive (m, [] (const DriveMetrics& d)
                               { return d.lawRiseDb; }); },
          false, true },
        { "lawTopRiseDb", "output rise for a 2 dB step landing above +15 dBFS into the model, dB", T::maxLawRiseDb,
          [] (const Metrics& m)
          { return worstDrive (m, [] (const DriveMetrics& d)
                               { return d.lawTopRiseDb; }); },
          false, true },
        { "lawErrorDb", "|model - reference| output level above +15 dBFS into the model, dB", T::maxLawErrorDb,
          [] (const Metrics& m)
          { return worstDrive (m, [] (const DriveMetrics& d)
                               { return d.lawErrorDb; }); },
          false, true },
    };
    // The generated header opens with this comment, its include and the namespace.
    std::string t = "// Written by sorvane_evaluate together with tools/training/MODELS.md: where an\n"
                    "// embedded model misses a target of its behaviour tests, what it reaches\n"
                    "// instead (the worst of the rates it runs at, and of the model run as the\n"
                    "// plug-in runs it and run bare from zero; rounded up, a least value\n"
                    "// rounded down).\n#pragma once\n\n#include <map>\n\n"
                    "namespace sorvane::test::reached\n{\n";
    for (const Reading& r : readings)
    {
        // Each map is named after its reading and preceded by its comment.
        t += "// " + std::string (r.comment) + "\ninline const std::map<int, double> " + r.name + " {";
        int count = 0;
        for (size_t slot = 0; slot < metrics.size(); ++slot)
        {
            // The tests run the model bare from zero; the plug-in runs it otherwise.
            const double asPlugin = r.of (metrics[slot]), asBare = r.plugInOnly ? asPlugin : r.of (bare[slot]);
            // For an upper bound the larger figure; for a least value, negating twice gives the
            // smaller, so 3.5 and 4.0 give 3.5.
            const double measured = r.atLeast ? -worse (-asPlugin, -asBare) : worse (asPlugin, asBare);
            // A NaN fails both comparisons, so a slot with no reading at all falls through and is
            // listed.
            if (r.atLeast ? measured >= r.target : measured <= r.target)
                continue;
            // No reading at all counts as far off.
            const double v = std::isfinite (measured) ? measured : r.atLeast ? 0.0
                                                                             : 999.0;
            // Room for the last digits a kernel change may move.
            const double room = 0.02 * std::abs (v) + 0.05;
            // Rounded outward to one decimal: v = -38.3 gives room 0.816 and bound -37.4; a least
            // value of 3.0 gives room 0.11 and bound 2.8.
            const double bound = r.atLeast ? std::floor ((v - room) * 10.0) / 10.0 : std::ceil ((v + room) * 10.0) / 10.0;
            char entry[48];
            // Eight entries to a line, each line indented four spaces; the comma after the last
            // entry is valid in a C++ braced initialiser.
            std::snprintf (entry, sizeof (entry), "%s{ %zu, %.1f }", count++ % 8 == 0 ? "\n    " : " ", slot, bound);
            t += entry;
            t += ",";
        }
        // A map with no entries comes out as { }.
        t += count > 0 ? "\n};\n\n" : " };\n\n";
    }
    t += "// slots that ship a sibling's weights (a shorter recovery's), and the sibling\ninline const std::map<int, int> carriedFrom {";
    int carried = 0;
    // Only slots that carry another slot's weights are listed; a negative weightsOf (untrained in
    // the report) or the slot's own index is left out.
    for (size_t slot = 0; slot < sources.size(); ++slot)
        if (sources[slot].weightsOf >= 0 && sources[slot].weightsOf != static_cast<int> (slot))
            t += (carried++ % 8 == 0 ? "\n    { " : " { ") + std::to_string (slot) + ", " + std::to_string (sources[slot].weightsOf) + " },";
    t += carried > 0 ? "\n};\n\n" : " };\n\n";
    // Closes the namespace opened in the header's opening text.
    return t + "} // namespace sorvane::test::reached\n";
}

namespace
{
// Each target, the worst reading of a slot over every drive, and how it is told.
struct TargetSummary
{
    const char* name;
    const char* format; // of a reading
    // In the same units as the reading it bounds.
    double limit;
    // The slot's worst figure for this target, NaN where it was not taken.
    double (*worst) (const Metrics&);
    bool atLeast = false; // the limit is a least value
};

// Rows in report order: per-drive figures take the worst drive through worstDrive, slot-wide ones
// are read directly, and NaN marks a slot not measured for that target.
const TargetSummary targetSummaries[] = {
    { "ESR", "%.3f", Targets::maxEsr, [] (const Metrics& m)
      { return m.esr; } },
    { "static mean", "%.2f dB", Targets::maxStaticMeanDb,
      [] (const Metrics& m)
      { return worstDrive (m, [] (const DriveMetrics& d)
                           { return d.staticMeanDb; }); } },
    { "static worst", "%.1f dB", Targets::maxStaticWorstDb,
      [] (const Metrics& m)
      { return worstDrive (m, [] (const DriveMetrics& d)
                           { return d.staticWorstDb; }); } },
    { "attack (factor either way)", "x%.2f", Targets::maxTimeFactor,
      [] (const Metrics& m)
      { return worstDrive (m, [] (const DriveMetrics& d)
                           { return timeFactor (d.attackMs, d.refAttackMs); }); } },
    { "release (factor either way)", "x%.2f", Targets::maxTimeFactor,
      [] (const Metrics& m)
      { return worstDrive (m, [] (const DriveMetrics& d)
                           { return timeFactor (d.releaseMs, d.refReleaseMs); }); } },
    { "release jump", "+%.1f dB", Targets::maxJumpDb,
      [] (const Metrics& m)
      { return worstDrive (m, [] (const DriveMetrics& d)
                           { return d.jumpDb; }); } },
    { "gain below threshold", "%.2f dB", Targets::maxBelowGainDb, [] (const Metrics& m)
      { return m.belowGainDb; } },
    { "THD+N at -30 dBFS", "%.0f dB", Targets::maxThdQuietDb,
      [] (const Metrics& m)
      { return worstDrive (m, [] (const DriveMetrics& d)
                           { return d.thdQuietDb; }); } },
    { "THD+N at 0 dBFS", "%.0f dB", Targets::maxThdLoudDb,
      [] (const Metrics& m)
      { return worstDrive (m, [] (const DriveMetrics& d)
                           { return d.thdLoudDb; }); } },
    { "aliasing", "%.0f dBc", Targets::maxAliasDbc, [] (const Metrics& m)
      { return m.aliasDbc; } },
    { "aliasing with Ultra", "%.0f dBc", Targets::maxAliasUltraDbc, [] (const Metrics& m)
      { return m.aliasUltraDbc; } },
    { "drift over 40 s", "%.2f dB", Targets::maxDriftDb,
      [] (const Metrics& m)
      { return worstDrive (m, [] (const DriveMetrics& d)
                           { return d.driftDb; }); } },
    { "error after 40 s", "%.1f dB", Targets::maxHeldErrorDb,
      [] (const Metrics& m)
      { return worstDrive (m, [] (const DriveMetrics& d)
                           { return d.heldErrorDb; }); } },
    { "gain below threshold after 40 s", "%.2f dB", Targets::maxHeldBelowGainDb, [] (const Metrics& m)
      { return m.heldBelowGainDb; } },
    { "boost", "%+.2f dB", Targets::maxBoostDb, [] (const Metrics& m)
      { return m.boostDb; } },
    { "limit above its compress twin", "%+.2f dB", Targets::maxOrderDb, [] (const Metrics& m)
      { return m.orderDb; } },
    { "top slope (limit)", "%.1f:1", Targets::minTopRatio, [] (const Metrics& m)
      { return m.topRatio; },
      true },
    { "THD+N after an onset", "%.0f dB", Targets::maxOnsetThdDb,
      [] (const Metrics& m)
      { return worstDrive (m, [] (const DriveMetrics& d)
                           { return d.onsetThdDb; }); } },
    { "THD+N of a fresh instance", "%.0f dB", Targets::maxFreshThdDb,
      [] (const Metrics& m)
      { return worstDrive (m, [] (const DriveMetrics& d)
                           { return d.freshThdDb; }); } },
    { "onset after a rest against the bare model", "%.1f dB", Targets::maxOnsetGapDb,
      [] (const Metrics& m)
      { return worstDrive (m, [] (const DriveMetrics& d)
                           { return d.onsetGapDb; }); } },
    { "law: rise for a 2 dB step below -18 dBFS", "%.2f dB", Targets::maxLawKneeRiseDb,
      [] (const Metrics& m)
      { return worstDrive (m, [] (const DriveMetrics& d)
                           { return d.lawKneeRiseDb; }); } },
    { "law: rise for a 2 dB step from -18 to +15 dBFS", "%.2f dB", Targets::maxLawRiseDb,
      [] (const Metrics& m)
      { return worstDrive (m, [] (const DriveMetrics& d)
                           { return d.lawRiseDb; }); } },
    { "law: rise for a 2 dB step above +15 dBFS", "%.2f dB", Targets::maxLawRiseDb,
      [] (const Metrics& m)
      { return worstDrive (m, [] (const DriveMetrics& d)
                           { return d.lawTopRiseDb; }); } },
    { "law: off the reference above +15 dBFS", "%.1f dB", Targets::maxLawErrorDb,
      [] (const Metrics& m)
      { return worstDrive (m, [] (const DriveMetrics& d)
                           { return d.lawErrorDb; }); } },
    { "music: gain trace correlation", "%.3f", Targets::minMusicCorrelation, [] (const Metrics& m)
      { return m.musicCorrelation; },
      true },
    { "music: gain trace RMS difference", "%.2f dB", Targets::maxMusicRmsDb, [] (const Metrics& m)
      { return m.musicRmsDb; } },
};

// How many slots meet each target, and the worst misses.
std::string summaryByTarget (const std::vector<Metrics>& metrics)
{
    std::string t = "\n## Per target\n\n| target | limit | slots meeting it | worst slots |\n|---|---|---|---|\n";
    for (const TargetSummary& target : targetSummaries)
    {
        // Misses as (reading, slot) pairs, so sorting orders them by reading and then by slot.
        std::vector<std::pair<double, int>> missed;
        int measured = 0;
        for (int slot = 0; slot < static_cast<int> (metrics.size()); ++slot)
        {
            const double v = target.worst (metrics[static_cast<size_t> (slot)]);
            if (std::isnan (v))
                continue; // not measured where this slot runs
            ++measured;
            // NaN readings were skipped above, so here they count neither as met nor as missed,
            // unlike in missesHeader.
            if (target.atLeast ? v < target.limit : v > target.limit)
                missed.emplace_back (v, slot);
        }
        // Worst first: ascending for a least value, descending otherwise through reverse
        // iterators.
        if (target.atLeast)
            std::sort (missed.begin(), missed.end());
        else
            std::sort (missed.rbegin(), missed.rend());
        std::string worst;
        // At most four of the worst slots are named.
        for (size_t i = 0; i < std::min<size_t> (missed.size(), 4); ++i)
        {
            // A time constant of zero or less (a gain that never moves past its final value) reads as a huge factor.
            const double v = missed[i].first;
            // Factor formats start with 'x'; a factor of 1000 or more prints as x>1000. The slot
            // goes through format as a double, hence %02.0f.
            worst += (i > 0 ? ", " : "") + format ("slot %02.0f ", missed[i].second) + (v < 1e3 || target.format[0] != 'x' ? format (target.format, v) : "x>1000");
        }
        // The limit prints in the reading's own format; slots meeting it are those measured minus
        // those missed.
        t += std::string ("| ") + target.name + " | " + (target.atLeast ? "at least " : "") + format (target.format, target.limit) + " | "
             + std::to_string (measured - static_cast<int> (missed.size())) + " of " + std::to_string (measured) + " | "
             + (worst.empty() ? "-" : worst) + " |\n";
    }
    return t;
}
} // namespace

std::string formatSources (const std::vector<ModelSource>& sources)
{
    // Tab-separated with a header line starting with '#', which parseSources skips, so the text
    // reads back; minutes keep one decimal.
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
    // One entry per slot; a slot no line names keeps a default ModelSource.
    std::vector<ModelSource> sources (numSlots);
    std::istringstream is (text);
    std::string line;
    while (std::getline (is, line))
    {
        // Blank lines and lines starting with '#' are skipped.
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream row (line);
        int slot = -1;
        ModelSource s;
        // A line that fails to read all five fields, or names a slot outside [0, numSlots), is
        // dropped; a slot named twice keeps its last line.
        if ((row >> slot >> s.weightsOf >> s.trainMinutes >> s.recipe >> s.recipeMinutes) && slot >= 0 && slot < numSlots)
            sources[static_cast<size_t> (slot)] = s;
    }
    return sources;
}

// sources must hold an entry for every slot in metrics, and each Metrics numDrives drives.
std::string modelTable (const std::vector<Metrics>& metrics, const std::vector<ModelSource>& sources, int currentRecipe,
                        const std::string& stamp)
{
    using T = Targets;
    // Room for the filled-in introduction; snprintf cuts off anything longer.
    char head[10000];
    std::snprintf (head, sizeof (head), header, stamp.c_str(), kGuardCeilingDb, T::maxEsr, T::maxStaticMeanDb, T::maxStaticWorstDb, T::maxTimeFactor,
                   T::maxJumpDb, T::maxBelowGainDb, T::maxThdQuietDb, T::maxThdLoudDb, T::maxAliasDbc, T::maxAliasUltraDbc, T::maxDriftDb,
                   T::maxHeldErrorDb, T::maxHeldBelowGainDb, T::maxBoostDb, T::maxOrderDb, T::minTopRatio, T::maxOnsetThdDb,
                   T::maxFreshThdDb, T::maxOnsetGapDb, T::maxLawRiseDb, T::maxLawKneeRiseDb, T::maxLawErrorDb, T::minMusicCorrelation, T::maxMusicRmsDb, currentRecipe);
    std::string t = head;

    t += "\n## Per slot\n\n| slot | setting | weights | training min (recipe) | ESR | gain below threshold dB (2 s / 40 s) "
         "| boost dB | above compress twin dB | top slope | music corr / RMS dB | alias dBc (ref) | alias with Ultra dBc (ref) "
         "| result |\n|---|---|---|---|---|---|---|---|---|---|---|---|---|\n";
    int passed = 0;
    std::string missList;
    for (int slot = 0; slot < static_cast<int> (metrics.size()); ++slot)
    {
        const Metrics& m = metrics[static_cast<size_t> (slot)];
        const ModelSource& s = sources[static_cast<size_t> (slot)];
        // weightsOf equal to the slot's own index means own weights, negative means untrained,
        // anything else names the slot carried from.
        const std::string weights = s.weightsOf == slot ? "own" : s.weightsOf < 0 ? "untrained"
                                                                                  : "slot " + std::to_string (s.weightsOf);
        // Minutes on the recipe count only when the slot's recorded recipe is currentRecipe;
        // otherwise the bracket shows 0.
        const std::string training = s.recipe == currentRecipe ? format ("%.0f (%.0f)", s.trainMinutes, s.recipeMinutes)
                                                               : format ("%.0f (0)", s.trainMinutes);
        // passes() decides the result column; a miss adds a line of misses() text to the list
        // printed at the end.
        const bool ok = passes (m);
        passed += ok ? 1 : 0;
        if (! ok)
            missList += "- slot " + std::to_string (slot) + ": " + misses (m) + "\n";
        // No music reading prints '-' and hides the RMS difference with it.
        const std::string music = std::isnan (m.musicCorrelation) ? "-" : format ("%.3f / %.2f", m.musicCorrelation, m.musicRmsDb);
        char row[640];
        // Arguments must match the placeholders in order, and the table's column count; a longer
        // row is cut at the buffer's size.
        std::snprintf (row, sizeof (row), "| %02d | %s | %s | %s | %.4f | %.2f / %.2f | %+.2f | %s | %s | %s | %s | %s | %s |\n", slot,
                       describeSlot (slot).c_str(), weights.c_str(), training.c_str(), m.esr, m.belowGainDb, m.heldBelowGainDb, m.boostDb,
                       optionalCell ("%+.2f", m.orderDb).c_str(), optionalCell ("%.1f:1", m.topRatio).c_str(),
                       music.c_str(),
                       aliasCell (m.aliasDbc, m.refAliasDbc).c_str(), aliasCell (m.aliasUltraDbc, m.refAliasUltraDbc).c_str(),
                       ok ? "pass" : "miss");
        t += row;
    }

    t += "\n## Per slot and drive\n\n| slot | drive | static mean / worst dB | attack ms (ref) | release ms (ref) | jump dB "
         "| THD+N dB at -30 / 0 dBFS | drift dB | error after 40 s dB | onset THD+N dB: plug-in / bare (gap) "
         "| fresh THD+N dB (bare) | law rise dB: below / in / above trained | law off ref dB "
         "|\n|---|---|---|---|---|---|---|---|---|---|---|---|---|\n";
    // One row per slot and drive, drive d labelled with evaluationDrives[d] through %g.
    for (int slot = 0; slot < static_cast<int> (metrics.size()); ++slot)
        for (int d = 0; d < numDrives; ++d)
        {
            // Missing readings go through optionalCell and print '-'.
            const DriveMetrics& x = metrics[static_cast<size_t> (slot)].drives[static_cast<size_t> (d)];
            char row[640];
            std::snprintf (row, sizeof (row),
                           "| %02d | %g | %.2f / %.2f | %.2f (%.2f) | %.0f (%.0f) | %+.1f | %.0f / %.0f | %.2f | %.2f | %.0f / %s (%s) | %.0f (%s) "
                           "| %s / %s / %s | %s |\n",
                           slot, evaluationDrives[static_cast<size_t> (d)], x.staticMeanDb, x.staticWorstDb, x.attackMs, x.refAttackMs,
                           x.releaseMs, x.refReleaseMs, x.jumpDb, x.thdQuietDb, x.thdLoudDb, x.driftDb, x.heldErrorDb, x.onsetThdDb,
                           optionalCell ("%.0f", x.onsetBareThdDb).c_str(), optionalCell ("%.1f", x.onsetGapDb).c_str(), x.freshThdDb,
                           optionalCell ("%.0f", x.freshBareThdDb).c_str(), optionalCell ("%.2f", x.lawKneeRiseDb).c_str(),
                           optionalCell ("%.2f", x.lawRiseDb).c_str(), optionalCell ("%.2f", x.lawTopRiseDb).c_str(),
                           optionalCell ("%.1f", x.lawErrorDb).c_str());
            t += row;
        }

    // The pass count covers every slot in metrics, followed by the per-target table and, if any
    // slot missed, the list of misses.
    t += "\n" + std::to_string (passed) + " of " + std::to_string (metrics.size()) + " slots meet every target.\n";
    t += summaryByTarget (metrics);
    if (! missList.empty())
        t += "\n## What misses, and by how much\n\n" + missList;
    return t;
}
} // namespace sorvane::training
