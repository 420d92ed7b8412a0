/*
 * Builds probe signals for one slot and sample-rate context, runs them through a model and a
 * reference, and reduces the outputs to Metrics that decide whether a model is kept or passes.
 * measure puts every probe into one batch, remembers the index where each kind of probe begins,
 * and reads each output back by those offsets, so the order probes are pushed and the order they
 * are read must stay in step. measureAsPlugin then adds the law staircase, onset-after-rest and
 * fresh-instance readings to an existing Metrics. worstOf merges the Metrics of several contexts,
 * shortfall and faultExcessDb score them against Targets, and toValues and fromValues flatten a
 * fixed subset of fields in a fixed order.
 */
#include "slot_metrics.h"

#include "reference_compressor.h"
#include "signal_generator.h"
#include "slot_table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <utility>

namespace sorvane::training
{
namespace
{
constexpr double twoPi = 6.283185307179586;
constexpr double staticFrequency = 1000.0;
constexpr double staticSeconds = 2.0, staticTailSeconds = 0.25; // whole periods of 1 kHz at every rate
// Static grid levels at or below this count toward belowGainDb, the gain error below the knee.
constexpr double belowKneeDb = -30.0;
// The quiet programme level of the THD, held-tone and onset probes; every drive adds its own dB on
// top.
constexpr double quietProgrammeDb = -30.0;
// The timing probe sits this far below its loud level before and after the loud stretch.
constexpr double stepDb = 40.0;
constexpr double jumpDropsDb[] = { 12.0, 24.0 }; // and the 40 dB step of the timing probe
// Window after a step down in which the model's gain may not rise above the reference's by more
// than the jump target.
constexpr double jumpSeconds = 0.030;
// A full-scale tone at this frequency, held 1 s, is the only probe the alias reading uses.
constexpr double aliasFrequency = 15000.0;
// Steady tones long enough for slow drift, read in windows from 2 s on.
constexpr double heldSeconds = 40.0, driftFromSeconds = 2.0, driftWindowSeconds = 0.25;
// measure picks out the quiet held tone by comparing each held level with quietProgrammeDb, so the
// first held level must equal it.
static_assert (heldProgrammesDb[0] == quietProgrammeDb);
// A quiet tone after silence, read 0.25-0.75 s after its onset; and a fresh
// instance's first seconds on the quiet held tone.
constexpr double onsetToneSeconds = 1.0, onsetFromSeconds = 0.25, onsetToSeconds = 0.75;
constexpr double freshSeconds = 2.0;
// A fresh instance's tone: long enough for its start-up rise and the 2 s read after it.
constexpr double freshToneSeconds = 3.0;
// The law's staircase: each step held long enough for the slow attack to
// settle many times over, read over its last 40 ms (whole periods at every rate).
constexpr double lawStepSeconds = 0.2, lawReadSeconds = 0.04;
// The first step follows silence: held longer, so that the onset has settled
// too before the first rise is read.
constexpr double lawFirstStepSeconds = 1.0;
// Music: a song long enough for its sections, gain read in 10 ms windows.
constexpr double musicSeconds = 24.0, traceWindowSeconds = 0.010, traceFloorDb = -70.0;
// Eight streams of generated material, 5 s each; ESR is summed over these alone.
constexpr int heldOutStreams = 8;
constexpr double heldOutSeconds = 5.0;
// Each seed is this base plus 1000 per rate family plus the stream index, so every family gets its
// own fixed set of streams and the same streams on every run.
constexpr std::uint64_t heldOutSeedBase = 0x5EED0000DEAD0000ull;

// A linear drive factor in dB: a drive of 2.0 gives about 6.02 dB, added to every programme level
// probed at that drive.
double driveDb (int d)
{
    return 20.0 * std::log10 (evaluationDrives[static_cast<size_t> (d)]);
}

// Builds consecutive segments of one sine; the phase runs from the sample count of the whole
// signal, so level changes between segments jump without a phase break. Each segment is rounded to
// whole samples, e.g. 0.3 s at 44.1 kHz is 13230 samples.
Signal sine (double fs, double frequency, std::initializer_list<std::pair<double, double>> segments)
{
    Signal s;
    for (const auto& [seconds, levelDb] : segments)
    {
        const double a = amplitudeOf (levelDb);
        const size_t n = static_cast<size_t> (std::lround (seconds * fs));
        for (size_t k = 0; k < n; ++k)
            s.push_back (static_cast<float> (a * std::sin (twoPi * frequency * static_cast<double> (s.size()) / fs)));
    }
    return s;
}

// The timing probe's tone: exactly `period` samples per cycle, so a window of
// one period measures a steady sine without ripple.
int probePeriod (double fs)
{
    // Rounds to whole samples per cycle, so the probe's true frequency is fs / period: 44.1 kHz
    // gives 14.7, rounded to 15, a 2940 Hz tone; 48 kHz gives exactly 16.
    return static_cast<int> (std::lround (fs / 3000.0));
}

// The spans the area time constants integrate over: long enough for the
// reference to settle within 1%, short enough that a slow creep of a model's
// gain long after the step does not swamp the area. The final value is the
// mean of the span's last fifth (attack) or tenth (release).
double attackSpanSeconds (int slot)
{
    using D = CompressorDesign;
    // Ten attack time constants of the slot's attack speed, never shorter than 30 ms.
    return std::max (0.030, 10.0 * (settingForSlot (slot).fastAttack ? D::fastAttackSeconds : D::slowAttackSeconds));
}

double releaseSpanSeconds (int slot)
{
    using D = CompressorDesign;
    const int recovery = settingForSlot (slot).recovery;
    // Five release time constants; recovery setting 4 uses the slow auto release, other settings
    // index releaseSeconds.
    return 5.0 * (recovery == 4 ? D::autoSlowReleaseSeconds : D::releaseSeconds[recovery]);
}

// The timing probe holds its quiet level 0.5 s, then its loud level 1 s, then the quiet level
// again for the release span.
constexpr double settleBeforeStepSeconds = 0.5, stepHeldSeconds = 1.0;

// Rounds to the nearest sample, the same rounding sine uses per segment, so indices computed here
// land on segment edges.
int samplesOf (double seconds, double fs)
{
    return static_cast<int> (std::lround (seconds * fs));
}

std::vector<double> staticLevels()
{
    std::vector<double> l;
    // A 3 dB grid from lowestLevelDb up to highestProgrammeDb inclusive; the 1e-9 keeps the top
    // level despite rounding in the repeated addition.
    for (double v = lowestLevelDb; v <= highestProgrammeDb + 1e-9; v += 3.0)
        l.push_back (v);
    return l;
}

int aliasLength (double fs)
{
    // Smallest power of two reaching 0.3 s of samples: 44.1 kHz needs 13230, giving 16384; 96 kHz
    // needs 28800, giving 32768.
    int n = 1;
    while (n < 0.3 * fs)
        n <<= 1;
    return n;
}

double timeError (double model, double reference)
{
    // The absolute log ratio, so twice as slow and half as fast both give ln 2, about 0.693; both
    // times are floored at 1e-6 so a zero or negative time stays finite.
    return std::abs (std::log (std::max (model, 1e-6) / std::max (reference, 1e-6)));
}

// The higher (worse) and the lower of two readings; a missing one (NaN) gives way.
double worse (double a, double b)
{
    if (std::isnan (a))
        return b;
    if (std::isnan (b))
        return a;
    return std::max (a, b);
}

double lesser (double a, double b)
{
    // Negating both turns the higher into the lower while NaN still gives way: lesser (3, NaN) is
    // 3 and lesser (3, 5) is 3.
    return -worse (-a, -b);
}
} // namespace

Signal steadySine (double fs, double levelDb)
{
    // Two seconds of the 1 kHz tone at one level, long enough for the gain to settle before the
    // tail read.
    return sine (fs, staticFrequency, { { staticSeconds, levelDb } });
}

double steadyGainDb (const Signal& in, const Signal& out, double fs)
{
    // Gain over the last 0.25 s only, after attack and release have settled; the output is read at
    // the input's indices.
    return gainDb (in, out, static_cast<int> (in.size()) - static_cast<int> (std::lround (staticTailSeconds * fs)), static_cast<int> (in.size()));
}

double steadyThdDb (const Signal& out, double fs)
{
    const int n = static_cast<int> (out.size());
    // THD+N over the same settled last 0.25 s.
    return thdPlusNoiseDb (out, n - static_cast<int> (std::lround (staticTailSeconds * fs)), n, staticFrequency, fs);
}

Signal heldTone (double fs, double levelDb)
{
    return sine (fs, staticFrequency, { { heldSeconds, levelDb } });
}

HeldReading readHeld (const Signal& in, const Signal& out, double fs)
{
    HeldReading r;
    // readHeld takes 0.25 s windows from 2 s on, whole windows only: a 40 s tone gives 152
    // windows. The spread between the lowest and highest window gain is the drift.
    double lowest = 1e9;
    const int window = samplesOf (driftWindowSeconds, fs);
    for (int from = samplesOf (driftFromSeconds, fs); from + window <= static_cast<int> (in.size()); from += window)
    {
        const double g = gainDb (in, out, from, from + window);
        lowest = std::min (lowest, g);
        r.highestDb = std::max (r.highestDb, g);
    }
    r.spreadDb = r.highestDb - lowest;
    return r;
}

double freshThdDb (const Signal& out, double fs)
{
    // Reads the first 2 s from sample 0, so the instance's start-up rise is inside the
    // measurement.
    return thdPlusNoiseDb (out, 0, samplesOf (freshSeconds, fs), staticFrequency, fs);
}

Signal onsetProbe (double fs, double levelDb)
{
    // Uses the default onset silence; measureAsPlugin passes its own rest lengths to the other
    // overload.
    return onsetProbe (fs, levelDb, onsetSilenceSeconds);
}

double onsetThdDb (const Signal& out, double fs)
{
    return onsetThdDb (out, fs, onsetSilenceSeconds);
}

Signal onsetProbe (double fs, double levelDb, double silenceSeconds)
{
    // Silence, then a 1 s tone whose phase starts at zero at the onset.
    Signal s (static_cast<size_t> (samplesOf (silenceSeconds, fs)), 0.0f);
    const Signal tone = sine (fs, staticFrequency, { { onsetToneSeconds, levelDb } });
    s.insert (s.end(), tone.begin(), tone.end());
    return s;
}

double onsetThdDb (const Signal& out, double fs, double silenceSeconds)
{
    const int onset = samplesOf (silenceSeconds, fs);
    // Reads 0.25 to 0.75 s after the onset, the same span at every silence length, so readings
    // after different rests compare directly.
    return thdPlusNoiseDb (out, onset + samplesOf (onsetFromSeconds, fs), onset + samplesOf (onsetToSeconds, fs), staticFrequency, fs);
}

Signal lawStaircase (double fs, double offsetDb)
{
    Signal s;
    // Steps from lawFromDb to lawToDb by lawStepDb, each shifted by offsetDb; the first step is
    // held 1 s, the rest 0.2 s, with the phase running on across steps.
    for (double level = lawFromDb; level <= lawToDb + 1e-9; level += lawStepDb)
    {
        const double a = amplitudeOf (level + offsetDb);
        const int length = samplesOf (level == lawFromDb ? lawFirstStepSeconds : lawStepSeconds, fs);
        for (int k = 0; k < length; ++k)
            s.push_back (static_cast<float> (a * std::sin (twoPi * staticFrequency * static_cast<double> (s.size()) / fs)));
    }
    return s;
}

LawReading readLaw (double fs, double offsetDb, const Signal& model, const Signal& reference)
{
    const int first = samplesOf (lawFirstStepSeconds, fs), step = samplesOf (lawStepSeconds, fs), read = samplesOf (lawReadSeconds, fs);
    // Mean square over the last 40 ms of step i, which ends at first + i * step: at 48 kHz, step 2
    // is read from sample 65280 to 67200. Silence floors at -300 dB rather than minus infinity.
    const auto levelDb = [first, step, read] (const Signal& out, int i)
    {
        double energy = 0.0;
        const int end = first + i * step;
        for (int k = end - read; k < end; ++k)
            energy += static_cast<double> (out[static_cast<size_t> (k)]) * out[static_cast<size_t> (k)];
        return 10.0 * std::log10 (std::max (energy / read, 1e-30));
    };
    LawReading r;
    double previous = levelDb (model, 0);
    // Stops at the last step that both outputs fully contain.
    for (int i = 1; first + i * step <= static_cast<int> (std::min (model.size(), reference.size())); ++i)
    {
        // The nominal input level of step i, including the trim and drive offset.
        const double input = lawFromDb + offsetDb + i * lawStepDb;
        const double out = levelDb (model, i);
        const double rise = out - previous;
        previous = out;
        // Each rise is the output's level change over one step, filed by the step's input level:
        // below lawRegionDb, up to the trained peak, or above it, where the error against the
        // reference is also taken. A region no step falls in keeps its starting value, which
        // measureAsPlugin reads as no reading when it is below -1e8.
        if (input < lawRegionDb)
            r.kneeRiseDb = std::max (r.kneeRiseDb, rise);
        else if (input <= CompressorDesign::trainedPeakDb + 1e-9)
            r.riseDb = std::max (r.riseDb, rise);
        else
        {
            r.topRiseDb = std::max (r.topRiseDb, rise);
            r.errorDb = std::max (r.errorDb, std::abs (out - levelDb (reference, i)));
        }
    }
    return r;
}

double topRatio (double gainFromDb, double gainToDb)
{
    // Output rise is the input span plus the change in gain: a span of 6 dB over which gain falls
    // 5.4 dB gives an output rise of 0.6 dB and a ratio of 10.
    const double outputRise = topToDb - topFromDb + gainToDb - gainFromDb;
    // An output that does not rise counts as 1000:1, the cap that also bounds very small rises.
    return outputRise > 0.0 ? std::min (1000.0, (topToDb - topFromDb) / outputRise) : 1000.0;
}

Signal musicAtDefaults (double fs)
{
    // The 24 s song, mastered to -1 dBFS peaks, scaled linearly by the first evaluation drive.
    Signal s = generateSongLikeMix (fs, musicSeconds);
    const auto drive = static_cast<float> (evaluationDrives.front());
    for (float& x : s)
        x *= drive;
    return s;
}

TraceAgreement gainTraceAgreement (const Signal& in, const Signal& model, const Signal& reference, double fs)
{
    const int window = samplesOf (traceWindowSeconds, fs);
    // Windows with input mean square below that of a -70 dBFS amplitude are skipped, so silence
    // and fades do not feed meaningless gains into the comparison.
    const double floor = amplitudeOf (traceFloorDb) * amplitudeOf (traceFloorDb) * window;
    std::vector<double> a, b;
    for (int from = 0; from + window <= static_cast<int> (in.size()); from += window)
    {
        double energy = 0.0;
        for (int k = from; k < from + window; ++k)
            energy += static_cast<double> (in[static_cast<size_t> (k)]) * in[static_cast<size_t> (k)];
        if (energy < floor)
            continue;
        a.push_back (gainDb (in, model, from, from + window));
        b.push_back (gainDb (in, reference, from, from + window));
    }
    // An empty trace divides by 1, giving means of zero instead of dividing by zero.
    const double n = static_cast<double> (std::max<size_t> (a.size(), 1));
    double meanA = 0.0, meanB = 0.0;
    for (size_t i = 0; i < a.size(); ++i)
    {
        meanA += a[i] / n;
        meanB += b[i] / n;
    }
    double ab = 0.0, aa = 0.0, bb = 0.0, diff = 0.0;
    for (size_t i = 0; i < a.size(); ++i)
    {
        ab += (a[i] - meanA) * (b[i] - meanB);
        aa += (a[i] - meanA) * (a[i] - meanA);
        bb += (b[i] - meanB) * (b[i] - meanB);
        diff += (a[i] - b[i]) * (a[i] - b[i]);
    }
    // Returns the Pearson correlation of the two gain traces in dB, and their RMS difference in
    // dB; a flat trace makes the numerator zero and the floored denominator keeps the correlation
    // at 0.
    return { ab / std::sqrt (std::max (aa * bb, 1e-30)), std::sqrt (diff / n) };
}

StepProbe timingProbe (int slot, double fs, double loudDb)
{
    StepProbe p;
    p.period = probePeriod (fs);
    // The tone has whole samples per cycle so a one-period gain window reads it without ripple; up
    // and down index the start and end of the loud stretch, e.g. 22050 and 66150 at 44.1 kHz.
    p.signal = sine (fs, fs / p.period, { { settleBeforeStepSeconds, loudDb - stepDb }, { stepHeldSeconds, loudDb }, { releaseSpanSeconds (slot), loudDb - stepDb } });
    p.up = static_cast<int> (std::lround (settleBeforeStepSeconds * fs));
    p.down = p.up + static_cast<int> (std::lround (stepHeldSeconds * fs));
    return p;
}

StepProbe dropProbe (double fs, double loudDb, double dropDb)
{
    StepProbe p;
    p.period = probePeriod (fs);
    // A shorter probe for the smaller drops: 0.3 s quiet, 0.6 s loud, 0.3 s quiet.
    p.signal = sine (fs, fs / p.period, { { 0.3, loudDb - dropDb }, { 0.6, loudDb }, { 0.3, loudDb - dropDb } });
    p.up = static_cast<int> (std::lround (0.3 * fs));
    p.down = p.up + static_cast<int> (std::lround (0.6 * fs));
    return p;
}

std::vector<StepProbe> jumpProbes (int slot, double fs, double loudDb)
{
    // The timing probe comes first and the drops follow in jumpDropsDb order; measure relies on
    // that order, reading timing from the first probe of each drive.
    std::vector<StepProbe> probes { timingProbe (slot, fs, loudDb) };
    for (double drop : jumpDropsDb)
        probes.push_back (dropProbe (fs, loudDb, drop));
    return probes;
}

StepTimes stepTimes (int slot, double fs, const StepProbe& probe, const Signal& out)
{
    // A gain trace windowed over one period of the probe's tone.
    const std::vector<double> trace = gainTrace (probe.signal, out, probe.period);
    const auto mean = [&trace] (int from, int to)
    {
        double sum = 0.0;
        for (int k = from; k < to; ++k)
            sum += trace[static_cast<size_t> (k)];
        return sum / std::max (1, to - from);
    };
    const int up = probe.up, down = probe.down, end = static_cast<int> (probe.signal.size());
    const int attackEnd = up + static_cast<int> (std::lround (attackSpanSeconds (slot) * fs));
    // Settled gains: 0.1 s before each edge, the last fifth of the attack span, and the last tenth
    // of what follows the step down. With a 30 ms attack span at 48 kHz the attack end value is
    // the mean of the last 288 of 1440 samples.
    const double before = mean (up - static_cast<int> (0.1 * fs), up);
    const double attacked = mean (attackEnd - (attackEnd - up) / 5, attackEnd);
    const double held = mean (down - static_cast<int> (0.1 * fs), down);
    const double released = mean (end - (end - down) / 10, end);
    // Area time constants for the attack from the step up and the release from the step down,
    // scaled by 1000 into the millisecond fields.
    return { 1000.0 * areaTimeConstant (trace, up, attackEnd, before, attacked, fs),
             1000.0 * areaTimeConstant (trace, down, end, held, released, fs) };
}

double jumpAboveReferenceDb (double fs, const StepProbe& probe, const Signal& model, const Signal& reference)
{
    const std::vector<double> a = gainTrace (probe.signal, model, probe.period), b = gainTrace (probe.signal, reference, probe.period);
    double worst = -1e9;
    // Compares the traces from one period after the step down to 30 ms after it: at 48 kHz,
    // samples down + 16 to down + 1440. The largest excess of model over reference gain is kept.
    for (int k = probe.down + probe.period; k < probe.down + static_cast<int> (jumpSeconds * fs); ++k)
        worst = std::max (worst, a[static_cast<size_t> (k)] - b[static_cast<size_t> (k)]);
    return worst;
}

std::vector<Context> contextsOf (int slot)
{
    // The rate family decides which host rates and Ultra settings a slot is measured in; the
    // high-rate family covers 88.2 and 96 kHz plain and 44.1 and 48 kHz with Ultra.
    switch (settingForSlot (slot).family)
    {
        case RateFamily::rate44k: return { { 44100.0, false } };
        case RateFamily::rate48k: return { { 48000.0, false } };
        case RateFamily::highRate: return { { 88200.0, false }, { 96000.0, false }, { 44100.0, true }, { 48000.0, true } };
    }
    return {};
}

std::string describeContext (const Context& c)
{
    char s[64];
    // Gives, e.g., "44.1 kHz Ultra" or "96 kHz".
    std::snprintf (s, sizeof (s), "%g kHz%s", c.hostRate / 1000.0, c.ultra ? " Ultra" : "");
    return s;
}

Metrics measure (int slot, const Context& context, const Runner& model, const Runner& reference)
{
    const double fs = context.hostRate;
    std::vector<Signal> probes;

    // Steady 1 kHz sines: the static grid, then per drive -30 and 0 dBFS programme.
    const std::vector<double> levels = staticLevels();
    for (double l : levels)
        probes.push_back (steadySine (fs, l));
    // From here two probes per drive, quiet then 0 dBFS programme; the readings below find them at
    // thdFirst + 2 * d and the next index.
    const size_t thdFirst = probes.size();
    for (int d = 0; d < numDrives; ++d)
        for (double programme : { quietProgrammeDb, 0.0 })
            probes.push_back (steadySine (fs, programme + driveDb (d)));

    // Per drive: a 40 dB step up to 0 dBFS programme and back (timing, and the
    // 40 dB jump), then shorter probes with drops of 12 and 24 dB.
    std::vector<StepProbe> steps;
    for (int d = 0; d < numDrives; ++d)
        for (StepProbe& p : jumpProbes (slot, fs, driveDb (d)))
            steps.push_back (std::move (p));
    // Step probes follow drive by drive, stepsPerDrive at a time, in the order jumpProbes returns
    // them.
    const size_t stepFirst = probes.size();
    for (const StepProbe& p : steps)
        probes.push_back (p.signal);
    const size_t aliasIndex = probes.size();
    probes.push_back (sine (fs, aliasFrequency, { { 1.0, 0.0 } }));

    // Per drive: 40 s held tones at each held programme level, then a quiet onset.
    constexpr size_t heldPerDrive = std::size (heldProgrammesDb);
    // Held tones follow drive by drive, heldPerDrive at a time, in heldProgrammesDb order.
    const size_t heldFirst = probes.size();
    for (int d = 0; d < numDrives; ++d)
        for (double programme : heldProgrammesDb)
            probes.push_back (heldTone (fs, programme + driveDb (d)));
    const size_t onsetFirst = probes.size();
    for (int d = 0; d < numDrives; ++d)
        probes.push_back (onsetProbe (fs, quietProgrammeDb + driveDb (d)));

    const size_t heldOutFirst = probes.size();
    const auto family = static_cast<std::uint64_t> (settingForSlot (slot).family);
    for (int b = 0; b < heldOutStreams; ++b)
        probes.push_back (generateMaterial (heldOutSeedBase + std::uint64_t { 1000 } * family + static_cast<std::uint64_t> (b), fs, heldOutSeconds));

    // Each runner gets the whole batch at once; its outputs are indexed exactly like probes.
    const std::vector<Signal> y = model (probes), r = reference (probes);

    Metrics m;
    {
        // ESR is the error energy between model and reference over the reference energy, summed
        // over all held-out streams together; the floor keeps a silent reference from dividing by
        // zero.
        double num = 0.0, den = 0.0;
        for (size_t i = heldOutFirst; i < probes.size(); ++i)
            for (size_t k = 0; k < probes[i].size(); ++k)
            {
                const double e = static_cast<double> (y[i][k]) - r[i][k];
                num += e * e;
                den += static_cast<double> (r[i][k]) * r[i][k];
            }
        m.esr = num / std::max (den, 1e-30);
    }

    std::vector<double> staticError (levels.size());
    m.staticGainsDb.resize (levels.size());
    for (size_t i = 0; i < levels.size(); ++i)
    {
        m.staticGainsDb[i] = steadyGainDb (probes[i], y[i], fs);
        staticError[i] = std::abs (m.staticGainsDb[i] - steadyGainDb (probes[i], r[i], fs));
        // The static grid occupies the first levels.size() probes, so probe index and level index
        // coincide.
        if (levels[i] <= belowKneeDb)
            m.belowGainDb = std::max (m.belowGainDb, staticError[i]);
        // The largest static gain, so any level where the model adds gain raises boostDb above
        // zero.
        m.boostDb = std::max (m.boostDb, m.staticGainsDb[i]);
    }
    // Only limit slots get a top ratio; other slots leave the field as Metrics sets it.
    if (settingForSlot (slot).limit)
    {
        const auto at = [&levels, &m] (double level)
        { return m.staticGainsDb[static_cast<size_t> (std::find (levels.begin(), levels.end(), level) - levels.begin())]; };
        m.topRatio = topRatio (at (topFromDb), at (topToDb));
    }

    constexpr size_t stepsPerDrive = 1 + std::size (jumpDropsDb);
    for (size_t d = 0; d < static_cast<size_t> (numDrives); ++d)
    {
        DriveMetrics& dm = m.drives[d];
        // A drive's static readings cover grid levels up to the highest programme level plus that
        // drive's dB, e.g. up to +6 dBFS for a 6 dB drive when the highest programme level is 0
        // dBFS.
        const double reach = highestProgrammeDb + driveDb (static_cast<int> (d));
        int count = 0;
        for (size_t i = 0; i < levels.size(); ++i)
            if (levels[i] <= reach + 1e-9)
            {
                dm.staticMeanDb += staticError[i];
                dm.staticWorstDb = std::max (dm.staticWorstDb, staticError[i]);
                ++count;
            }
        dm.staticMeanDb /= std::max (1, count);
        const size_t quiet = thdFirst + 2 * d; // below the knee at every drive
        dm.thdQuietDb = steadyThdDb (y[quiet], fs);
        // The quiet THD probe sits below the knee at every drive, so its gain error also counts
        // toward belowGainDb.
        m.belowGainDb = std::max (m.belowGainDb, std::abs (steadyGainDb (probes[quiet], y[quiet], fs) - steadyGainDb (probes[quiet], r[quiet], fs)));
        dm.thdLoudDb = steadyThdDb (y[thdFirst + 2 * d + 1], fs);

        const size_t first = d * stepsPerDrive;
        const size_t t = stepFirst + first;
        const StepTimes modelTimes = stepTimes (slot, fs, steps[first], y[t]), refTimes = stepTimes (slot, fs, steps[first], r[t]);
        dm.attackMs = modelTimes.attackMs;
        dm.releaseMs = modelTimes.releaseMs;
        dm.refAttackMs = refTimes.attackMs;
        dm.refReleaseMs = refTimes.releaseMs;
        // Starts far below any reading so the maximum over the timing probe and both drop probes
        // wins.
        dm.jumpDb = -1e9;
        for (size_t j = 0; j < stepsPerDrive; ++j)
            dm.jumpDb = std::max (dm.jumpDb, jumpAboveReferenceDb (fs, steps[first + j], y[t + j], r[t + j]));

        for (size_t j = 0; j < heldPerDrive; ++j)
        {
            const size_t i = heldFirst + d * heldPerDrive + j;
            const HeldReading held = readHeld (probes[i], y[i], fs);
            dm.driftDb = std::max (dm.driftDb, held.spreadDb);
            m.boostDb = std::max (m.boostDb, held.highestDb);
            const double error = std::abs (steadyGainDb (probes[i], y[i], fs) - steadyGainDb (probes[i], r[i], fs));
            dm.heldErrorDb = std::max (dm.heldErrorDb, error);
            // The quiet held tone also gives the held below-knee gain error and the THD+N of its
            // first 2 s.
            if (heldProgrammesDb[j] == quietProgrammeDb)
            {
                m.heldBelowGainDb = std::max (m.heldBelowGainDb, error);
                dm.freshThdDb = freshThdDb (y[i], fs);
            }
        }
        dm.onsetThdDb = onsetThdDb (y[onsetFirst + d], fs);
    }

    // Both outputs are read over aliasLength samples; the result goes into the Ultra or plain
    // field by context, so one context fills one pair and worstOf combines the contexts.
    const double alias = strongestAliasDbc (y[aliasIndex], aliasFrequency, fs, aliasLength (fs));
    const double refAlias = strongestAliasDbc (r[aliasIndex], aliasFrequency, fs, aliasLength (fs));
    (context.ultra ? m.aliasUltraDbc : m.aliasDbc) = alias;
    (context.ultra ? m.refAliasUltraDbc : m.refAliasDbc) = refAlias;
    return m;
}

void measureAsPlugin (const Context& context, const PluginRunners& runners, Metrics& m)
{
    // Probes are laid out drive by drive: every trim's staircase first, then after all of them
    // every rest length's onset probe.
    const double fs = context.hostRate;
    std::vector<Signal> probes;
    std::vector<double> offsets;
    for (int d = 0; d < numDrives; ++d)
        for (double trim : lawTrimsDb)
        {
            offsets.push_back (trim + driveDb (d));
            probes.push_back (lawStaircase (fs, offsets.back()));
        }
    const size_t onsetFirst = probes.size();
    for (int d = 0; d < numDrives; ++d)
        for (double silence : restOnsetSilencesSeconds)
            probes.push_back (onsetProbe (fs, quietProgrammeDb + driveDb (d), silence));
    // The plugin and reference runners each get the batch once; the bare and fresh runners below
    // get their own single probes.
    const std::vector<Signal> y = runners.plugin (probes), r = runners.reference (probes);

    constexpr size_t trims = std::size (lawTrimsDb), silences = std::size (restOnsetSilencesSeconds);
    for (size_t d = 0; d < static_cast<size_t> (numDrives); ++d)
    {
        DriveMetrics& dm = m.drives[d];
        LawReading law;
        for (size_t t = 0; t < trims; ++t)
        {
            const size_t i = d * trims + t;
            const LawReading here = readLaw (fs, offsets[i], y[i], r[i]);
            law.kneeRiseDb = std::max (law.kneeRiseDb, here.kneeRiseDb);
            law.riseDb = std::max (law.riseDb, here.riseDb);
            law.topRiseDb = std::max (law.topRiseDb, here.topRiseDb);
            law.errorDb = std::max (law.errorDb, here.errorDb);
        }
        // A region no step reaches at this drive has no reading.
        const auto reading = [] (double v)
        { return v > -1e8 ? v : DriveMetrics::none; };
        dm.lawKneeRiseDb = reading (law.kneeRiseDb);
        dm.lawRiseDb = reading (law.riseDb);
        dm.lawTopRiseDb = reading (law.topRiseDb);
        // The reference error is read only above the trained peak, so it exists only when the top
        // rise does.
        dm.lawErrorDb = std::isnan (dm.lawTopRiseDb) ? DriveMetrics::none : law.errorDb;

        // The bare model on the default onset probe gives the baseline the plugin's onsets after
        // each rest are compared with.
        const std::vector<Signal> bare = runners.bare ({ onsetProbe (fs, quietProgrammeDb + driveDb (static_cast<int> (d))) });
        dm.onsetBareThdDb = onsetThdDb (bare[0], fs);
        // Both fields are maxima over the rest lengths, overwriting the onset reading measure
        // made.
        dm.onsetThdDb = -1e9;
        dm.onsetGapDb = 0.0;
        for (size_t j = 0; j < silences; ++j)
        {
            const double plugin = onsetThdDb (y[onsetFirst + d * silences + j], fs, restOnsetSilencesSeconds[j]);
            dm.onsetThdDb = std::max (dm.onsetThdDb, plugin);
            dm.onsetGapDb = std::max (dm.onsetGapDb, std::abs (plugin - dm.onsetBareThdDb));
        }

        // A 3 s quiet tone for the fresh plugin instance and for the bare model, overwriting the
        // fresh reading measure made.
        const std::vector<Signal> tone { sine (fs, staticFrequency, { { freshToneSeconds, quietProgrammeDb + driveDb (static_cast<int> (d)) } }) };
        dm.freshThdDb = freshThdDb (runners.fresh (tone)[0], fs);
        dm.freshBareThdDb = freshThdDb (runners.bare (tone)[0], fs);
    }
}

Metrics worstOf (const Metrics& a, const Metrics& b)
{
    // Combines readings from two contexts, keeping the worse of each; lower is worse for topRatio
    // and musicCorrelation, higher for the rest.
    Metrics m;
    m.esr = std::max (a.esr, b.esr);
    m.belowGainDb = std::max (a.belowGainDb, b.belowGainDb);
    // Fields a context may leave as NaN use worse, so a reading missing in one context does not
    // hide the other's.
    m.aliasDbc = worse (a.aliasDbc, b.aliasDbc);
    m.refAliasDbc = worse (a.refAliasDbc, b.refAliasDbc);
    m.aliasUltraDbc = worse (a.aliasUltraDbc, b.aliasUltraDbc);
    m.refAliasUltraDbc = worse (a.refAliasUltraDbc, b.refAliasUltraDbc);
    m.heldBelowGainDb = std::max (a.heldBelowGainDb, b.heldBelowGainDb);
    m.boostDb = std::max (a.boostDb, b.boostDb);
    m.orderDb = worse (a.orderDb, b.orderDb);
    m.topRatio = lesser (a.topRatio, b.topRatio);
    // Static gains are taken from the first argument as they are.
    m.staticGainsDb = a.staticGainsDb;
    m.musicCorrelation = lesser (a.musicCorrelation, b.musicCorrelation);
    m.musicRmsDb = worse (a.musicRmsDb, b.musicRmsDb);
    for (size_t d = 0; d < m.drives.size(); ++d)
    {
        const DriveMetrics &x = a.drives[d], &y = b.drives[d];
        DriveMetrics& z = m.drives[d];
        z.staticMeanDb = std::max (x.staticMeanDb, y.staticMeanDb);
        z.staticWorstDb = std::max (x.staticWorstDb, y.staticWorstDb);
        // Attack and release keep the model and reference pair from the context whose log ratio
        // misses further, so the ratio misses reports stays consistent; equal misses keep the
        // first.
        const bool attackX = timeError (x.attackMs, x.refAttackMs) >= timeError (y.attackMs, y.refAttackMs);
        z.attackMs = attackX ? x.attackMs : y.attackMs;
        z.refAttackMs = attackX ? x.refAttackMs : y.refAttackMs;
        const bool releaseX = timeError (x.releaseMs, x.refReleaseMs) >= timeError (y.releaseMs, y.refReleaseMs);
        z.releaseMs = releaseX ? x.releaseMs : y.releaseMs;
        z.refReleaseMs = releaseX ? x.refReleaseMs : y.refReleaseMs;
        z.jumpDb = std::max (x.jumpDb, y.jumpDb);
        z.thdQuietDb = std::max (x.thdQuietDb, y.thdQuietDb);
        z.thdLoudDb = std::max (x.thdLoudDb, y.thdLoudDb);
        z.driftDb = std::max (x.driftDb, y.driftDb);
        z.heldErrorDb = std::max (x.heldErrorDb, y.heldErrorDb);
        z.onsetThdDb = std::max (x.onsetThdDb, y.onsetThdDb);
        z.freshThdDb = std::max (x.freshThdDb, y.freshThdDb);
        z.onsetBareThdDb = worse (x.onsetBareThdDb, y.onsetBareThdDb);
        z.onsetGapDb = worse (x.onsetGapDb, y.onsetGapDb);
        z.freshBareThdDb = worse (x.freshBareThdDb, y.freshBareThdDb);
        z.lawKneeRiseDb = worse (x.lawKneeRiseDb, y.lawKneeRiseDb);
        z.lawRiseDb = worse (x.lawRiseDb, y.lawRiseDb);
        z.lawTopRiseDb = worse (x.lawTopRiseDb, y.lawTopRiseDb);
        z.lawErrorDb = worse (x.lawErrorDb, y.lawErrorDb);
    }
    return m;
}

std::vector<double> staticGridLevels()
{
    return staticLevels();
}

double orderAboveTwinDb (const std::vector<double>& limitGains, const std::vector<double>& compressGains)
{
    const std::vector<double> levels = staticLevels();
    double worst = -1e9;
    // Stops at the shortest of the three vectors and compares only grid levels at or above the
    // threshold. A positive result means the limit slot reduces less than its compress twin; no
    // level gives -1e9.
    for (size_t i = 0; i < levels.size() && i < limitGains.size() && i < compressGains.size(); ++i)
        if (levels[i] >= CompressorDesign::thresholdDb)
            worst = std::max (worst, limitGains[i] - compressGains[i]);
    return worst;
}

bool timeWithinFactor (double model, double reference)
{
    // With a factor of 2, a 10 ms reference accepts model times from 5 to 20 ms, both ends
    // included.
    return model <= reference * Targets::maxTimeFactor && model >= reference / Targets::maxTimeFactor;
}

double timeFactor (double model, double reference)
{
    // The factor by which the times differ either way: 20 ms against 10 ms and 5 ms against 10 ms
    // both give 2.
    return std::exp (timeError (model, reference));
}

namespace
{
// How far a reading is past its limit; no reading counts as none.
double over (double v, double limit)
{
    // Only the amount past the limit counts; a reading under it adds nothing.
    return std::isnan (v) ? 0.0 : std::max (0.0, v - limit);
}
} // namespace

double faultExcessDb (const Metrics& m)
{
    using T = Targets;
    // Sums only the held below-knee gain, boost, order and per-drive drift excesses, which
    // keepsBetter ranks first.
    double s = over (m.heldBelowGainDb, T::maxHeldBelowGainDb) + over (m.boostDb, T::maxBoostDb) + over (m.orderDb, T::maxOrderDb);
    for (const DriveMetrics& d : m.drives)
        s += over (d.driftDb, T::maxDriftDb);
    return s;
}

bool keepsBetter (const Metrics& a, const Metrics& b)
{
    // Below a hundredth of a dB the readings are noise.
    constexpr double faultNoiseDb = 0.01;
    const double fa = faultExcessDb (a), fb = faultExcessDb (b);
    // Fault excess decides unless the two differ by 0.01 dB or less; then the lower shortfall
    // wins, and a tie keeps the first.
    if (std::abs (fa - fb) > faultNoiseDb)
        return fa < fb;
    return shortfall (a) <= shortfall (b);
}

double shortfall (const Metrics& m)
{
    using T = Targets;
    const auto timeMiss = [] (double model, double reference)
    { return std::max (0.0, timeError (model, reference) - std::log (T::maxTimeFactor)); };
    // Terms are weighted misses against Targets: an ESR twice its target adds ln 2, about 0.69,
    // and a top ratio half its minimum adds the same. The ratio is floored at 0.001 so the
    // logarithm stays finite.
    double s = std::max (0.0, std::log (m.esr / T::maxEsr)) + 3.0 * over (m.belowGainDb, T::maxBelowGainDb)
               + 0.1 * over (m.aliasDbc, T::maxAliasDbc) + 0.1 * over (m.aliasUltraDbc, T::maxAliasUltraDbc)
               // a limiter that boosts, squeezes quiet input or reduces less than its compress twin is plainly wrong
               + 3.0 * over (m.heldBelowGainDb, T::maxHeldBelowGainDb) + 3.0 * over (m.boostDb, T::maxBoostDb)
               + 3.0 * over (m.orderDb, T::maxOrderDb)
               + (std::isnan (m.topRatio) ? 0.0 : std::max (0.0, std::log (T::minTopRatio / std::max (m.topRatio, 1e-3))));
    for (const DriveMetrics& d : m.drives)
        s += over (d.staticMeanDb, T::maxStaticMeanDb) + 0.25 * over (d.staticWorstDb, T::maxStaticWorstDb)
             + timeMiss (d.attackMs, d.refAttackMs) + timeMiss (d.releaseMs, d.refReleaseMs) + 0.3 * over (d.jumpDb, T::maxJumpDb)
             + 0.1 * over (d.thdQuietDb, T::maxThdQuietDb) + 0.1 * over (d.thdLoudDb, T::maxThdLoudDb)
             + 2.0 * over (d.driftDb, T::maxDriftDb) + 0.25 * over (d.heldErrorDb, T::maxHeldErrorDb)
             + 0.1 * over (d.onsetThdDb, T::maxOnsetThdDb) + 0.1 * over (d.freshThdDb, T::maxFreshThdDb)
             // the evaluator's own readings (none in the trainer)
             + over (d.onsetGapDb, T::maxOnsetGapDb) + over (d.lawKneeRiseDb, T::maxLawKneeRiseDb) + over (d.lawRiseDb, T::maxLawRiseDb)
             + over (d.lawTopRiseDb, T::maxLawRiseDb) + 0.25 * over (d.lawErrorDb, T::maxLawErrorDb);
    return s;
}

bool passes (const Metrics& m)
{
    // Every term of shortfall is clamped at zero, so only a model missing no target gives exactly
    // 0.
    return shortfall (m) == 0.0;
}

std::string misses (const Metrics& m)
{
    using T = Targets;
    // Appends one formatted miss to a list separated by `separator`.
    const auto note = [] (std::string& list, const char* separator, const char* format, double value)
    {
        char text[120];
        std::snprintf (text, sizeof (text), format, value);
        // The separator goes only between entries, never before the first.
        list += (list.empty() ? "" : separator) + std::string (text);
    };
    std::string s;
    if (m.esr > T::maxEsr)
        note (s, "; ", "ESR %.3f", m.esr);
    if (m.belowGainDb > T::maxBelowGainDb)
        note (s, "; ", "gain below threshold off by %.2f dB", m.belowGainDb);
    if (m.aliasDbc > T::maxAliasDbc)
        note (s, "; ", "alias %.0f dBc", m.aliasDbc);
    if (m.aliasUltraDbc > T::maxAliasUltraDbc)
        note (s, "; ", "alias with Ultra %.0f dBc", m.aliasUltraDbc);
    if (m.heldBelowGainDb > T::maxHeldBelowGainDb)
        note (s, "; ", "gain below threshold after 40 s off by %.2f dB", m.heldBelowGainDb);
    if (m.boostDb > T::maxBoostDb)
        note (s, "; ", "adds %.2f dB of gain", m.boostDb);
    if (m.orderDb > T::maxOrderDb)
        note (s, "; ", "reduces %.2f dB less than its compress twin", m.orderDb);
    // A NaN top ratio compares false and adds no note.
    if (m.topRatio < T::minTopRatio)
        note (s, "; ", "top slope %.1f:1", m.topRatio);
    for (int d = 0; d < numDrives; ++d)
    {
        const DriveMetrics& x = m.drives[static_cast<size_t> (d)];
        std::string here;
        if (x.staticMeanDb > T::maxStaticMeanDb)
            note (here, ", ", "static mean %.2f dB", x.staticMeanDb);
        if (x.staticWorstDb > T::maxStaticWorstDb)
            note (here, ", ", "static worst %.1f dB", x.staticWorstDb);
        if (! timeWithinFactor (x.attackMs, x.refAttackMs))
            note (here, ", ", "attack x%.2f", x.attackMs / x.refAttackMs);
        if (! timeWithinFactor (x.releaseMs, x.refReleaseMs))
            note (here, ", ", "release x%.2f", x.releaseMs / x.refReleaseMs);
        if (x.jumpDb > T::maxJumpDb)
            note (here, ", ", "release jump +%.1f dB", x.jumpDb);
        if (x.thdQuietDb > T::maxThdQuietDb)
            note (here, ", ", "THD+N at -30 dBFS %.0f dB", x.thdQuietDb);
        if (x.thdLoudDb > T::maxThdLoudDb)
            note (here, ", ", "THD+N at 0 dBFS %.0f dB", x.thdLoudDb);
        if (x.driftDb > T::maxDriftDb)
            note (here, ", ", "drift %.2f dB over 40 s", x.driftDb);
        if (x.heldErrorDb > T::maxHeldErrorDb)
            note (here, ", ", "gain after 40 s off by %.1f dB", x.heldErrorDb);
        if (x.onsetThdDb > T::maxOnsetThdDb)
            note (here, ", ", "THD+N after an onset %.0f dB", x.onsetThdDb);
        if (x.freshThdDb > T::maxFreshThdDb)
            note (here, ", ", "THD+N of a fresh instance %.0f dB", x.freshThdDb);
        if (x.onsetGapDb > T::maxOnsetGapDb)
            note (here, ", ", "onset after a rest %.1f dB off the bare model's", x.onsetGapDb);
        if (x.lawKneeRiseDb > T::maxLawKneeRiseDb)
            note (here, ", ", "output rises %.2f dB for a 2 dB step below -18 dBFS", x.lawKneeRiseDb);
        if (x.lawRiseDb > T::maxLawRiseDb)
            note (here, ", ", "output rises %.2f dB for a 2 dB step up to +15 dBFS", x.lawRiseDb);
        if (x.lawTopRiseDb > T::maxLawRiseDb)
            note (here, ", ", "output rises %.2f dB for a 2 dB step above +15 dBFS", x.lawTopRiseDb);
        if (x.lawErrorDb > T::maxLawErrorDb)
            note (here, ", ", "%.1f dB off the reference above +15 dBFS", x.lawErrorDb);
        // A drive's misses are listed only if it has any, after a "Drive" header, e.g. "Drive 2:
        // static mean 0.40 dB".
        if (! here.empty())
        {
            note (s, "; ", "Drive %g: ", evaluationDrives[static_cast<size_t> (d)]);
            s += here;
        }
    }
    // An empty list means every target was met.
    return s.empty() ? "pass" : s;
}

namespace
{
// The stored fields, in their stored order.
constexpr double Metrics::*metricFields[] = { &Metrics::esr, &Metrics::belowGainDb, &Metrics::aliasDbc,
                                              &Metrics::refAliasDbc, &Metrics::aliasUltraDbc, &Metrics::refAliasUltraDbc,
                                              &Metrics::heldBelowGainDb, &Metrics::boostDb, &Metrics::orderDb, &Metrics::topRatio };
// Each drive's stored fields follow the metrics fields, in this order for every drive in turn.
constexpr double DriveMetrics::*driveFields[] = { &DriveMetrics::staticMeanDb, &DriveMetrics::staticWorstDb, &DriveMetrics::attackMs,
                                                  &DriveMetrics::refAttackMs, &DriveMetrics::releaseMs, &DriveMetrics::refReleaseMs,
                                                  &DriveMetrics::jumpDb, &DriveMetrics::thdQuietDb, &DriveMetrics::thdLoudDb,
                                                  &DriveMetrics::driftDb, &DriveMetrics::heldErrorDb, &DriveMetrics::onsetThdDb,
                                                  &DriveMetrics::freshThdDb };
// Ten metrics fields plus thirteen per drive; fromValues rejects any other count.
constexpr size_t valueCount = std::size (metricFields) + numDrives * std::size (driveFields);
} // namespace

std::vector<double> toValues (const Metrics& m)
{
    std::vector<double> v;
    for (auto field : metricFields)
        v.push_back (m.*field);
    for (const DriveMetrics& d : m.drives)
        for (auto field : driveFields)
            v.push_back (d.*field);
    return v;
}

Metrics fromValues (const std::vector<double>& v)
{
    // A vector of the wrong length is rejected rather than read into the wrong fields.
    if (v.size() != valueCount)
        throw std::invalid_argument ("metrics: unexpected number of values");
    Metrics m;
    size_t i = 0;
    // Reads back in the same table order toValues writes; fields not in the tables keep Metrics'
    // initial values.
    for (auto field : metricFields)
        m.*field = v[i++];
    for (DriveMetrics& d : m.drives)
        for (auto field : driveFields)
            d.*field = v[i++];
    return m;
}
} // namespace sorvane::training
