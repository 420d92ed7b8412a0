#include "signal_generator.h"

#include "random.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace sorvane::training
{
namespace
{
constexpr double twoPi = 6.283185307179586;

// Model-input peaks: programme peaks with the input trim (up to +12 dB) times
// the whole drive range (0.1496, the default, is 16.5 dB below Drive 1.0) span
// -60..+15 dBFS. A fifth stays below the knee, where the model must add nothing.
constexpr double lowestPeakDb = -60.0, kneeStartDb = -27.0, highestPeakDb = 15.0;

double pickPeakDb (Random& r)
{
    if (r.chance (0.2))
        return r.uniform (lowestPeakDb, kneeStartDb);
    return r.uniform (kneeStartDb, highestPeakDb);
}

// One-pole filtered noise; the colour varies from dark to bright.
struct ColouredNoise
{
    ColouredNoise (Random& r, double fs)
    {
        const double cutoff = r.logUniform (200.0, 0.45 * fs);
        a = std::exp (-twoPi * cutoff / fs);
        highPass = r.chance (0.3);
    }
    double next (Random& r)
    {
        const double w = r.noise();
        state = a * state + (1.0 - a) * w;
        return highPass ? w - state : state;
    }
    double a = 0.0, state = 0.0;
    bool highPass = false;
};

double envelope (double t, double duration, double attack, double release)
{
    if (t < attack)
        return t / attack;
    const double untilEnd = duration - t;
    if (untilEnd < release)
        return std::max (0.0, untilEnd / release);
    return 1.0;
}

void noiseBurst (Random& r, double fs, std::vector<double>& out)
{
    ColouredNoise n (r, fs);
    const double dur = static_cast<double> (out.size()) / fs;
    const double att = r.logUniform (0.0002, 0.2 * dur), rel = r.logUniform (0.001, 0.5 * dur);
    for (size_t k = 0; k < out.size(); ++k)
        out[k] = n.next (r) * envelope (static_cast<double> (k) / fs, dur, att, rel);
}

void toneBurst (Random& r, double fs, std::vector<double>& out)
{
    const double f = r.logUniform (30.0, std::min (18000.0, 0.42 * fs));
    const double dur = static_cast<double> (out.size()) / fs;
    const double att = r.logUniform (0.0001, 0.3 * dur), rel = r.logUniform (0.001, 0.5 * dur);
    const double phase = r.uniform (0.0, twoPi);
    const double harmonic = r.uniform (0.0, 0.5);
    for (size_t k = 0; k < out.size(); ++k)
    {
        const double t = static_cast<double> (k) / fs;
        const double p = twoPi * f * t + phase;
        out[k] = (std::sin (p) + harmonic * std::sin (2.0 * p)) * envelope (t, dur, att, rel);
    }
}

void drumHits (Random& r, double fs, std::vector<double>& out)
{
    const double interval = r.uniform (0.08, 0.7);
    const double decay = r.logUniform (0.015, 0.4);
    const double body = r.logUniform (45.0, 250.0);
    const double noiseMix = r.uniform (0.0, 1.0);
    ColouredNoise n (r, fs);
    double sinceHit = 1e9, accent = 1.0, phase = 0.0;
    const size_t step = static_cast<size_t> (interval * fs);
    for (size_t k = 0; k < out.size(); ++k)
    {
        if (k % std::max<size_t> (step, 1) == 0)
        {
            sinceHit = 0.0;
            accent = r.uniform (0.3, 1.0);
            phase = 0.0;
        }
        const double env = accent * std::exp (-sinceHit / decay) * std::min (1.0, sinceHit * fs / 8.0 + 0.2);
        phase += twoPi * body * (1.0 + 2.0 * std::exp (-sinceHit / 0.01)) / fs;
        out[k] = env * ((1.0 - noiseMix) * std::sin (phase) + noiseMix * n.next (r));
        sinceHit += 1.0 / fs;
    }
}

void sweep (Random& r, double fs, std::vector<double>& out)
{
    const double f0 = r.logUniform (20.0, 2000.0), f1 = r.logUniform (50.0, std::min (20000.0, 0.45 * fs));
    const double dur = static_cast<double> (out.size()) / fs;
    double phase = 0.0;
    for (size_t k = 0; k < out.size(); ++k)
    {
        const double t = static_cast<double> (k) / fs;
        phase += twoPi * f0 * std::pow (f1 / f0, t / dur) / fs;
        out[k] = std::sin (phase);
    }
}

void modulatedNoise (Random& r, double fs, std::vector<double>& out)
{
    ColouredNoise n (r, fs);
    const double rate = r.logUniform (0.3, 25.0), depth = r.uniform (0.3, 1.0);
    const double phase = r.uniform (0.0, twoPi);
    for (size_t k = 0; k < out.size(); ++k)
    {
        const double m = 1.0 - depth * 0.5 * (1.0 + std::sin (twoPi * rate * static_cast<double> (k) / fs + phase));
        out[k] = n.next (r) * m;
    }
}

// Sine whose level jumps between plateaus: teaches the static curve and the timing.
void steppedSine (Random& r, double fs, std::vector<double>& out)
{
    const double f = r.logUniform (60.0, 5000.0);
    double gain = 1.0, phase = 0.0;
    size_t nextStep = 0;
    for (size_t k = 0; k < out.size(); ++k)
    {
        if (k == nextStep)
        {
            gain = std::pow (10.0, r.uniform (-50.0, 0.0) / 20.0);
            nextStep = k + static_cast<size_t> (r.logUniform (0.02, 1.5) * fs);
        }
        phase += twoPi * f / fs;
        out[k] = gain * std::sin (phase);
    }
}

void musicMix (Random& r, double fs, std::vector<double>& out)
{
    std::vector<double> drums (out.size());
    drumHits (r, fs, drums);
    const double noteLength = r.uniform (0.1, 0.6);
    const double drumGain = r.uniform (0.0, 1.0), bassGain = r.uniform (0.0, 1.0), padGain = r.uniform (0.0, 0.7);
    ColouredNoise hiss (r, fs);
    double bassF = 0.0, padF = 0.0, pb = 0.0, pp = 0.0, pp2 = 0.0, sinceNote = 0.0;
    const size_t noteSamples = static_cast<size_t> (noteLength * fs);
    for (size_t k = 0; k < out.size(); ++k)
    {
        if (k % std::max<size_t> (noteSamples, 1) == 0)
        {
            bassF = 55.0 * std::pow (2.0, r.integer (0, 24) / 12.0);
            padF = 220.0 * std::pow (2.0, r.integer (0, 24) / 12.0);
            sinceNote = 0.0;
        }
        pb += twoPi * bassF / fs;
        pp += twoPi * padF / fs;
        pp2 += twoPi * padF * 1.498 / fs;
        const double bassEnv = std::exp (-sinceNote / 0.3) * std::min (1.0, sinceNote / 0.005);
        out[k] = drumGain * drums[k] + bassGain * bassEnv * std::sin (pb)
                 + padGain * 0.5 * (std::sin (pp) + std::sin (pp2)) + 0.02 * hiss.next (r);
        sinceNote += 1.0 / fs;
    }
}

// One source switching between a loud level and a quieter continuation: every
// drop is a release the model must hold on material that carries on (after a
// 60 ms release only a few dozen milliseconds of each drop show the recovery).
void loudThenQuiet (Random& r, double fs, std::vector<double>& out)
{
    ColouredNoise n (r, fs);
    const bool tonal = r.chance (0.6);
    const double f = r.logUniform (60.0, std::min (8000.0, 0.4 * fs));
    double phase = r.uniform (0.0, twoPi), gain = 1.0, target = 1.0;
    bool loud = false;
    size_t nextSwitch = 0;
    const double smoothing = 1.0 - std::exp (-1.0 / (r.logUniform (0.0001, 0.005) * fs));
    for (size_t k = 0; k < out.size(); ++k)
    {
        if (k == nextSwitch)
        {
            loud = ! loud;
            target = loud ? 1.0 : std::pow (10.0, -r.uniform (6.0, 45.0) / 20.0);
            nextSwitch = k + static_cast<size_t> ((loud ? r.logUniform (0.02, 0.8) : r.logUniform (0.05, 1.5)) * fs);
        }
        gain += smoothing * (target - gain);
        phase += twoPi * f / fs;
        out[k] = gain * (tonal ? std::sin (phase) : n.next (r));
    }
}

// Held tones at a steady level: bass shows the gain ripple of a fast
// compressor, bright tones at high level what the model adds besides the
// reference's (aliasing); sometimes with a second tone.
void sustainedTone (Random& r, double fs, std::vector<double>& out)
{
    const double band = r.uniform();
    const double top = std::min (18000.0, 0.42 * fs);
    const double f = band < 0.45 ? r.logUniform (30.0, 160.0) : band < 0.7 ? r.logUniform (160.0, 3000.0)
                                                                           : r.logUniform (3000.0, top);
    const double second = r.chance (0.3) ? r.logUniform (30.0, top) : 0.0;
    const double mix = r.uniform (0.1, 0.7);
    const double fade = r.logUniform (0.0005, 0.02);
    const double phase = r.uniform (0.0, twoPi);
    const double dur = static_cast<double> (out.size()) / fs;
    for (size_t k = 0; k < out.size(); ++k)
    {
        const double t = static_cast<double> (k) / fs;
        const double v = std::sin (twoPi * f * t + phase) + (second > 0.0 ? mix * std::sin (twoPi * second * t) : 0.0);
        out[k] = v * envelope (t, dur, fade, fade);
    }
}

void gap (Random& r, double, std::vector<double>& out)
{
    const double floorLevel = r.chance (0.5) ? 0.0 : 1e-4;
    for (auto& v : out)
        v = floorLevel * r.noise();
}

// Silence, then a quiet held tone: the model's state moves from the silent
// equilibrium to the tone's, and must not distort or squeeze on the way.
void quietOnset (Random& r, double fs, std::vector<double>& out)
{
    const double f = r.logUniform (60.0, std::min (5000.0, 0.42 * fs));
    const double harmonic = r.chance (0.3) ? r.uniform (0.0, 0.3) : 0.0;
    const size_t silence = std::min (out.size(), static_cast<size_t> (r.uniform (0.3, 0.6) * static_cast<double> (out.size())));
    const double fade = r.chance (0.5) ? 0.0 : r.logUniform (0.0005, 0.02);
    const double phase = r.uniform (0.0, twoPi);
    std::fill (out.begin(), out.begin() + static_cast<std::ptrdiff_t> (silence), 0.0);
    for (size_t k = silence; k < out.size(); ++k)
    {
        const double t = static_cast<double> (k - silence) / fs;
        const double p = twoPi * f * t + phase;
        out[k] = (std::sin (p) + harmonic * std::sin (2.0 * p)) * (fade > 0.0 ? std::min (1.0, t / fade) : 1.0);
    }
}

using Generator = void (*) (Random&, double, std::vector<double>&);

// The piece types in their draw order; a mix gives each its weight. The
// held-out mix keeps the order and weights it has always had, so its seeds
// still make the same material.
constexpr Generator generators[] = { noiseBurst, toneBurst, drumHits, sweep, modulatedNoise, steppedSine, musicMix, gap, loudThenQuiet,
                                     sustainedTone, quietOnset };
constexpr size_t stepped = 5, mix = 6, silence = 7, loudQuiet = 8, sustained = 9, onset = 10;
// Stepped sines, tone bursts and loud/quiet switching carry most of the attack and release episodes.
constexpr double standardWeights[] = { 1.0, 1.5, 1.2, 0.6, 0.8, 2.5, 1.5, 0.4, 2.5, 1.5 };
constexpr double onsetWeights[] = { 1.0, 1.5, 1.2, 0.6, 0.8, 2.5, 1.5, 0.4, 2.5, 1.5, 1.2 };

double pieceSeconds (Random& r, size_t type)
{
    if (type == onset)
        return r.uniform (1.5, 5.0); // up to 3 s of silence before the tone
    return r.logUniform (0.05, type == stepped || type == mix || type == loudQuiet || type == sustained ? 4.0 : 2.0);
}

double piecePeakDb (Random& r, size_t type)
{
    // Loud/quiet switching only teaches releases when the loud part compresses
    // (at the default drive a 0 dBFS programme reaches the model at -16.5 dBFS).
    if (type == loudQuiet)
        return r.uniform (-20.0, highestPeakDb);
    // Mostly below the knee, where the onset must stay clean; sometimes into it.
    if (type == onset)
        return r.chance (0.75) ? r.uniform (-50.0, kneeStartDb) : r.uniform (kneeStartDb, 0.0);
    return pickPeakDb (r);
}

double peakOf (const std::vector<double>& v)
{
    double peak = 0.0;
    for (double x : v)
        peak = std::max (peak, std::abs (x));
    return peak;
}
} // namespace

std::vector<float> generateMaterial (std::uint64_t seed, double sampleRate, double seconds, MaterialMix mixKind)
{
    const bool withOnsets = mixKind == MaterialMix::withQuietOnsets;
    const double* weights = withOnsets ? onsetWeights : standardWeights;
    const size_t types = withOnsets ? std::size (onsetWeights) : std::size (standardWeights);
    double totalWeight = 0.0;
    for (size_t t = 0; t < types; ++t)
        totalWeight += weights[t];

    Random r (seed * 0x2545F4914F6CDD1Dull + 12345);
    const size_t total = static_cast<size_t> (seconds * sampleRate);
    std::vector<float> result;
    result.reserve (total);
    std::vector<double> piece;
    while (result.size() < total)
    {
        double pick = r.uniform() * totalWeight;
        size_t type = 0;
        while (type + 1 < types && pick >= weights[type])
            pick -= weights[type++];

        const double dur = pieceSeconds (r, type);
        piece.assign (std::max<size_t> (static_cast<size_t> (dur * sampleRate), 1), 0.0);
        generators[type](r, sampleRate, piece);

        const double peak = peakOf (piece);
        const double peakDb = piecePeakDb (r, type);
        const double gain = peak > 1e-12 && type != silence ? std::pow (10.0, peakDb / 20.0) / peak : 1.0;
        for (double v : piece)
        {
            if (result.size() >= total)
                break;
            result.push_back (static_cast<float> (v * gain));
        }
    }
    return result;
}

std::vector<float> generateSteadyPassage (std::uint64_t seed, double sampleRate, size_t samples)
{
    Random r (seed * 0x9E3779B97F4A7C15ull + 777);
    // A third start at once, as a fresh instance meets its first tone; the rest
    // after up to 3 s of silence or a faint floor.
    const size_t lead = r.chance (0.33) ? 0 : std::min (samples, static_cast<size_t> (r.uniform (0.2, 3.0) * sampleRate));
    const double floorLevel = r.chance (0.5) ? 0.0 : 1e-4;
    std::vector<double> body (samples - lead, 0.0);
    const double kind = r.uniform();
    if (kind < 0.45)
        sustainedTone (r, sampleRate, body);
    else if (kind < 0.7)
        musicMix (r, sampleRate, body);
    else
    {
        ColouredNoise n (r, sampleRate);
        for (double& v : body)
            v = n.next (r);
    }
    // Levels at the model's input: below the knee (where a drifting model
    // squeezes), around the threshold, and high enough for the limiter's top.
    const double band = r.uniform();
    const double peakDb = band < 0.35 ? r.uniform (-50.0, kneeStartDb) : band < 0.7 ? r.uniform (kneeStartDb, 0.0)
                                                                                    : r.uniform (0.0, highestPeakDb);
    const double peak = peakOf (body);
    const double gain = peak > 1e-12 ? std::pow (10.0, peakDb / 20.0) / peak : 0.0;
    const double fade = r.chance (0.5) ? 0.0 : r.logUniform (0.0005, 0.02);

    std::vector<float> out;
    out.reserve (samples);
    for (size_t k = 0; k < lead; ++k)
        out.push_back (static_cast<float> (floorLevel * r.noise()));
    for (size_t k = 0; k < body.size(); ++k)
    {
        const double t = static_cast<double> (k) / sampleRate;
        out.push_back (static_cast<float> (body[k] * gain * (fade > 0.0 ? std::min (1.0, t / fade) : 1.0)));
    }
    return out;
}

namespace
{
// A short song at 120 bpm in bars of 2 s: kick, snare, hi-hats, a bass line,
// a pad and a lead over four chords, arranged as intro, verse, chorus, a
// break without drums and a last chorus.
struct SongSection
{
    double drums, bass, pad, lead;
};

SongSection sectionOfBar (int bar)
{
    if (bar < 2)
        return { 0.0, 0.0, 0.8, 0.0 }; // intro: pad (and hi-hats)
    if (bar < 6)
        return { 0.8, 0.8, 0.5, 0.0 }; // verse
    if (bar < 10)
        return { 1.0, 1.0, 0.7, 0.6 }; // chorus
    if (bar < 11)
        return { 0.0, 0.6, 0.6, 0.0 }; // break: the drums stop
    return { 1.0, 1.0, 0.7, 0.6 };
}

double semitones (double base, int steps)
{
    return base * std::pow (2.0, steps / 12.0);
}
} // namespace

std::vector<float> generateSongLikeMix (double sampleRate, double seconds)
{
    constexpr double barSeconds = 2.0, beatSeconds = 0.5;
    constexpr int chordRoots[] = { 0, 8, 3, 10 };                   // A minor, F, C, G
    constexpr int leadSteps[] = { 12, 15, 17, 19, 22, 19, 17, 15 }; // minor pentatonic over A
    Random r (0x50A9);
    ColouredNoise snareNoise (r, sampleRate), hatNoise (r, sampleRate);
    snareNoise.a = std::exp (-twoPi * 6000.0 / sampleRate);
    snareNoise.highPass = false;
    hatNoise.a = std::exp (-twoPi * 7000.0 / sampleRate);
    hatNoise.highPass = true;

    const size_t total = static_cast<size_t> (seconds * sampleRate);
    std::vector<double> mix (total);
    double kickPhase = 0.0, bassPhase = 0.0, leadPhase = 0.0, padPhase[3] = {};
    for (size_t k = 0; k < total; ++k)
    {
        const double t = static_cast<double> (k) / sampleRate;
        const int bar = static_cast<int> (t / barSeconds);
        const SongSection s = sectionOfBar (bar);
        const int root = chordRoots[bar % 4];
        const bool minor = bar % 4 == 0;
        const double inBar = t - bar * barSeconds, inBeat = std::fmod (inBar, beatSeconds);
        const int beat = static_cast<int> (inBar / beatSeconds);
        const double inEighth = std::fmod (inBar, beatSeconds / 2.0);

        // Kick on beats 1 and 3: a falling sine with a click.
        const double sinceKick = beat % 2 == 0 ? inBeat : inBeat + beatSeconds;
        kickPhase += twoPi * (50.0 + 110.0 * std::exp (-sinceKick / 0.02)) / sampleRate;
        const double kick = std::exp (-sinceKick / 0.15) * std::sin (kickPhase) + (sinceKick < 0.002 ? 0.3 * r.noise() : 0.0);
        // Snare on beats 2 and 4, hi-hats on every eighth (accented on the beat).
        const double sinceSnare = beat % 2 == 1 ? inBeat : inBeat + beatSeconds;
        const double snare = std::exp (-sinceSnare / 0.12) * 0.6 * snareNoise.next (r)
                             + std::exp (-sinceSnare / 0.05) * 0.4 * std::sin (twoPi * 190.0 * sinceSnare);
        const double hat = std::exp (-inEighth / 0.025) * (inBeat < beatSeconds / 2.0 ? 0.35 : 0.2) * hatNoise.next (r);
        // Bass: eighth notes on the chord's root, four harmonics of a saw.
        bassPhase += twoPi * semitones (55.0, root) / sampleRate;
        double bass = 0.0;
        for (int h = 1; h <= 4; ++h)
            bass += std::sin (h * bassPhase) / h;
        bass *= std::min (1.0, inEighth / 0.005) * (0.4 + 0.6 * std::exp (-inEighth / 0.1));
        // Pad: the chord's triad, swelling in over each bar.
        const int third = minor ? 3 : 4;
        const int voices[] = { root, root + third, root + 7 };
        double pad = 0.0;
        for (int v = 0; v < 3; ++v)
        {
            padPhase[v] += twoPi * semitones (220.0, voices[v]) / sampleRate;
            pad += std::sin (padPhase[v]) + 0.3 * std::sin (2.0 * padPhase[v]);
        }
        pad *= std::min (1.0, inBar / 0.3) / 3.0;
        // Lead: a quarter-note figure of plucked notes.
        leadPhase += twoPi * semitones (440.0, leadSteps[(bar * 4 + beat) % 8]) / sampleRate;
        const double lead = std::exp (-inBeat / 0.2) * std::min (1.0, inBeat / 0.003) * (std::sin (leadPhase) + 0.4 * std::sin (3.0 * leadPhase));

        mix[k] = s.drums * (kick + snare) + hat * (s.drums > 0.0 || bar < 2 ? 1.0 : 0.0) + 0.5 * s.bass * bass + 0.4 * s.pad * pad
                 + 0.25 * s.lead * lead + 0.002 * r.noise();
    }
    // Mastered as records are: the drum peaks rounded off by a soft clipper
    // (peak to RMS about 10 dB), then peaks of -1 dBFS.
    const double drive = 2.0 / std::max (peakOf (mix), 1e-12);
    for (double& v : mix)
        v = std::tanh (drive * v);
    const double gain = std::pow (10.0, -1.0 / 20.0) / std::max (peakOf (mix), 1e-12);
    std::vector<float> out (total);
    for (size_t k = 0; k < total; ++k)
        out[k] = static_cast<float> (mix[k] * gain);
    return out;
}
} // namespace sorvane::training
