#pragma once

#include "measurements.h"
#include "../../../source/model/CompressorDesign.h"

#include <array>
#include <functional>
#include <limits>
#include <string>
#include <vector>

// What a model is judged by, measured the same way by the trainer (its own
// forward pass) and by the evaluator (the plug-in's runtime and oversamplers):
// the probes, the metrics per drive, the targets and how misses are told.
namespace sorvane::training
{
// Drive knob settings the models are judged at: the default, two between, the top.
constexpr std::array<double, 4> evaluationDrives { 0.1496, 0.3, 0.5782, 1.0 };
constexpr int numDrives = static_cast<int> (evaluationDrives.size());
// Model-input levels: programme peaks up to +3 dBFS with the input trim at +12 dB, times the drive.
constexpr double lowestLevelDb = -60.0;
constexpr double highestProgrammeDb = sorvane::CompressorDesign::trainedPeakDb;

struct DriveMetrics
{
    double staticMeanDb = 0.0, staticWorstDb = 0.0; // |model - reference| steady gain over the levels this drive reaches
    double attackMs = 0.0, refAttackMs = 0.0;       // area time constants of a 40 dB step up to a 0 dBFS programme
    double releaseMs = 0.0, refReleaseMs = 0.0;     // and back down
    double jumpDb = 0.0;                            // most the gain sits above the reference's in the 30 ms after drops of 12, 24 and 40 dB
    double thdQuietDb = 0.0;                        // THD+N of a 1 kHz sine at -30 dBFS programme
    double thdLoudDb = 0.0;                         // and at 0 dBFS programme
    double driftDb = 0.0;                           // how far the gain moves from 2 s to 40 s of a steady tone (-30, -18, 0 dBFS programme)
    double heldErrorDb = 0.0;                       // |model - reference| gain after those 40 s
    double onsetThdDb = 0.0;                        // THD+N 0.25-0.75 s after a -30 dBFS programme onset that follows 3 s of silence
    double freshThdDb = 0.0;                        // THD+N over the first 2 s of a fresh instance on a -30 dBFS programme tone

    // Evaluator only (not stored, not trained for): the model stage as the
    // plug-in runs it, see measureAsPlugin. In the evaluator onsetThdDb and
    // freshThdDb above are the plug-in's: after a rest, and from the end of
    // the start-up rise.
    static constexpr double none = std::numeric_limits<double>::quiet_NaN();
    double onsetBareThdDb = none; // the bare model after 3 s of zeros from zero
    double onsetGapDb = none;     // most |plug-in - bare model| after 0.7 s and 3 s of silence
    double freshBareThdDb = none; // the bare model's first 2 s from zero
    double lawKneeRiseDb = none;  // staircase: largest output rise for a 2 dB step below the law's region
    double lawRiseDb = none;      // and in it, inside the trained range
    double lawTopRiseDb = none;   // and above the trained range
    double lawErrorDb = none;     // |model - reference| output above the trained range
};

struct Metrics
{
    double esr = 0.0;         // held-out material
    double belowGainDb = 0.0; // worst |gain| with the model input below the knee (-60..-30 dBFS, and -30 dBFS programme at each drive)
    static constexpr double none = std::numeric_limits<double>::quiet_NaN();
    double aliasDbc = none, refAliasDbc = none;           // 15 kHz at 0 dBFS, Drive 1.0, at the host rate
    double aliasUltraDbc = none, refAliasUltraDbc = none; // the same through the 2x stage
    double heldBelowGainDb = 0.0;                         // |gain| after 40 s at -30 dBFS programme, every drive (below the knee)
    double boostDb = 0.0;                                 // most gain the model adds at any level of the steady probes
    double orderDb = none;                                // limit slots: most the gain sits above the compress twin's (a stand-in
                                                          // for it in the trainer: the compress reference) at or above the threshold
    double topRatio = none;                               // limit slots: input rise over output rise from +6 to +12 dBFS
    std::vector<double> staticGainsDb;                    // the model's steady gain at each staticGridLevels() (not stored)
    // Evaluator only (not stored, not trained for): the gain trace on music at
    // the defaults against the reference's, see gainTraceAgreement.
    double musicCorrelation = none, musicRmsDb = none;
    std::array<DriveMetrics, numDrives> drives {};
};

struct Targets
{
    static constexpr double maxEsr = 0.02;
    static constexpr double maxStaticMeanDb = 0.75;
    static constexpr double maxStaticWorstDb = 3.0;
    static constexpr double maxTimeFactor = 1.5;
    static constexpr double maxJumpDb = 3.0;
    static constexpr double maxBelowGainDb = 0.3;
    static constexpr double maxThdQuietDb = -60.0;
    static constexpr double maxThdLoudDb = -40.0;
    static constexpr double maxAliasDbc = -30.0;
    static constexpr double maxAliasUltraDbc = -50.0;
    static constexpr double maxDriftDb = 0.5;
    static constexpr double maxHeldErrorDb = maxStaticWorstDb;
    static constexpr double maxHeldBelowGainDb = 0.5;
    static constexpr double maxBoostDb = 0.3;
    // A limit setting reduces at least as much as its compress twin; this
    // much is the resolution of the reading, not a licence.
    static constexpr double maxOrderDb = 0.1;
    static constexpr double minTopRatio = 10.0;
    static constexpr double maxOnsetThdDb = -50.0;
    static constexpr double maxFreshThdDb = -40.0;
    // The model stage as the plug-in runs it (evaluator only).
    static constexpr double maxOnsetGapDb = 1.0;
    static constexpr double maxLawRiseDb = 1.2;
    // Below the law's region a step raises the output by at most the step
    // itself; a hundredth of a dB over it is the resolution of the reading.
    static constexpr double maxLawKneeRiseDb = 2.0 + 0.01;
    static constexpr double maxLawErrorDb = 3.0;
    // Music at the defaults (reported, not trained for).
    static constexpr double minMusicCorrelation = 0.97;
    static constexpr double maxMusicRmsDb = 0.2;
};

// The probes and their readings, one by one (the plug-in's tests use them too).
// Every probe starts from a cleared state.

// 1 kHz sine held for 2 s at `levelDb` at the processor's input.
Signal steadySine (double fs, double levelDb);
// Steady gain (dB, energy) and THD+N (dB) over its last 0.25 s.
double steadyGainDb (const Signal& in, const Signal& out, double fs);
double steadyThdDb (const Signal& out, double fs);

// A sine of exactly round(fs / 3000) samples per period that steps up by
// `stepDb` to `loudDb`, holds, and drops back by `dropDb` (the timing probe
// steps by 40 dB both ways; the jump probes drop by 12 or 24 dB).
struct StepProbe
{
    Signal signal;
    int period = 0, up = 0, down = 0;
};
StepProbe timingProbe (int slot, double fs, double loudDb);
StepProbe dropProbe (double fs, double loudDb, double dropDb);
// The probes the release jump is read on: the timing probe (its 40 dB drop),
// then drops of 12 and 24 dB.
std::vector<StepProbe> jumpProbes (int slot, double fs, double loudDb);

// Area time constants (ms) of the attack after `up` and the release after `down`.
struct StepTimes
{
    double attackMs = 0.0, releaseMs = 0.0;
};
StepTimes stepTimes (int slot, double fs, const StepProbe& probe, const Signal& out);
// Most the model's gain (one-period windows) sits above the reference's from
// one period to 30 ms after the drop.
double jumpAboveReferenceDb (double fs, const StepProbe& probe, const Signal& model, const Signal& reference);

// Steady 1 kHz tones held for 40 s at these programme levels (times the
// drive at the model input; -30 dBFS is below the knee at every drive).
constexpr double heldProgrammesDb[] = { -30.0, -18.0, 0.0 };
Signal heldTone (double fs, double levelDb);
// Over 0.25 s windows from 2 s to the end: how far the gain moves (highest
// window minus lowest) and its highest window, in dB.
struct HeldReading
{
    double spreadDb = 0.0, highestDb = -1e9;
};
HeldReading readHeld (const Signal& in, const Signal& out, double fs);
// THD+N (dB) of a fresh instance over the first 2 s of a held tone.
double freshThdDb (const Signal& out, double fs);

// Digital silence, then the 1 kHz tone at `levelDb` for 1 s; THD+N (dB)
// 0.25-0.75 s after its onset.
constexpr double onsetSilenceSeconds = 3.0;
Signal onsetProbe (double fs, double levelDb);
double onsetThdDb (const Signal& out, double fs);

// After a rest (0.5 s of silence or more) the plug-in starts its models from
// their settled state, however long the silence: onsets are read after both.
constexpr double restOnsetSilencesSeconds[] = { 0.7, 3.0 };
Signal onsetProbe (double fs, double levelDb, double silenceSeconds);
double onsetThdDb (const Signal& out, double fs, double silenceSeconds);

// The law: a 1 kHz staircase at the plug-in's input from -30 to +60 dBFS in
// 2 dB steps, each held long enough to settle (0.2 s, the first 1 s), with the
// input trim at 0 and at +12 dB. Each step's output level is its RMS over the
// step's last 40 ms.
constexpr double lawFromDb = -30.0, lawToDb = 60.0, lawStepDb = 2.0;
constexpr double lawTrimsDb[] = { 0.0, 12.0 };
// Model-input levels from here up are the law's region: 6 dB above the threshold.
constexpr double lawRegionDb = CompressorDesign::thresholdDb + 6.0;
// `offsetDb` is the input trim plus the drive in dB: the staircase as it reaches the model.
Signal lawStaircase (double fs, double offsetDb);
struct LawReading
{
    double kneeRiseDb = -1e9, riseDb = -1e9, topRiseDb = -1e9, errorDb = 0.0;
};
// The step a rise is counted at is the level it lands on (at the model's input).
LawReading readLaw (double fs, double offsetDb, const Signal& model, const Signal& reference);

// A limit slot's top slope: input rise over output rise between these
// model-input levels, from the steady gains there (capped at 1000).
constexpr double topFromDb = 6.0, topToDb = 12.0;
double topRatio (double gainFromDb, double gainToDb);

// A short song at the default drive's model input: programme peaks of -1 dBFS.
Signal musicAtDefaults (double fs);
// Gain traces of the model and the reference in 10 ms windows (energy ratio,
// dB; windows whose input is below -70 dBFS skipped): their correlation and
// the RMS of their difference (dB).
struct TraceAgreement
{
    double correlation = 0.0, rmsDb = 0.0;
};
TraceAgreement gainTraceAgreement (const Signal& in, const Signal& model, const Signal& reference, double fs);

// One way the plug-in runs a slot: a host rate, with or without the 2x stage.
struct Context
{
    double hostRate = 44100.0;
    bool ultra = false;
};
std::vector<Context> contextsOf (int slot);
std::string describeContext (const Context& c);

// A processor at the host rate, from a cleared state for every signal.
using Runner = std::function<std::vector<Signal> (const std::vector<Signal>& inputs)>;

Metrics measure (int slot, const Context& context, const Runner& model, const Runner& reference);

// The evaluator's model stage as the plug-in runs it (with `measure` run on
// `plugin`): the plug-in's way, from the settled state, resting on silence;
// the bare model from zero; and a fresh instance as heard from the end of its
// start-up rise (its output starts there). Fills the evaluator-only readings,
// and the onsets and fresh figure with the plug-in's.
struct PluginRunners
{
    Runner plugin, bare, fresh, reference;
};
void measureAsPlugin (const Context& context, const PluginRunners& runners, Metrics& m);

// The static grid's levels (dBFS into the model) and the steady gains a
// measurement read there, for comparing a limit slot with its compress twin.
std::vector<double> staticGridLevels();
// Most `limitGains` sit above `compressGains` at or above the threshold (dB).
double orderAboveTwinDb (const std::vector<double>& limitGains, const std::vector<double>& compressGains);

// The worse of two contexts' measurements, field by field.
Metrics worstOf (const Metrics& a, const Metrics& b);

bool timeWithinFactor (double model, double reference);
// How far a time is from the reference's, either way (>= 1).
double timeFactor (double model, double reference);
bool passes (const Metrics& m);
// 0 when every target is met, else the sum of the misses, each in a unit that
// makes the usual misses of similar size (dB, log-factors).
double shortfall (const Metrics& m);
// How far the plainly wrong results go past their limits, in dB: drift on a
// held tone, quiet input squeezed after 40 s, boost, and less reduction than
// the compress twin. 0 when there are none.
double faultExcessDb (const Metrics& m);
// Whether a round measuring `a` is the better one to keep than one measuring
// `b`: fewer faults first (a round must not trade one for quality), then the
// lower shortfall; a tie keeps `a`.
bool keepsBetter (const Metrics& a, const Metrics& b);
// "pass", or each miss and by how much in plain words.
std::string misses (const Metrics& m);

// Flat form for checkpoints.
std::vector<double> toValues (const Metrics& m);
Metrics fromValues (const std::vector<double>& v); // throws on a size mismatch
} // namespace sorvane::training
