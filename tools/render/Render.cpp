// Renders the same 10 s stream through the processor and writes raw floats:
// channel 0, channel 1, then per block the needle, peaks and RMS, then the
// latency. The stream is cut into blocks of changing size, changes parameters
// (model switches among them) at fixed samples and is prepared again midway,
// so most of the chain's roads are taken. "compare A B" prints the largest
// difference between two renders. Build: CMakeLists.txt beside this file.
#include "engine/PluginProcessor.h"
#include "helpers/SignalHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Each event is one scheduled change: a time in seconds, a parameter ID, and a value in the
// parameter's own units, which setParam maps to 0..1.
struct Event
{
    double seconds;
    const char* id;
    float value;
};

// Events that share a time are applied together, in listed order, before the block that starts at
// that sample.
const Event kEvents[] = {
    { 1.0, "driveKnob", 0.45f },
    { 1.0, "LPHPButton", 1.0f },
    { 1.0, "hpKnob", 60.0f },
    { 1.0, "lpKnob", 12000.0f },
    { 2.5, "EXPButton", 1.0f },
    { 2.5, "expLKnob", 0.2f },
    { 2.5, "expHKnob", 0.9f },
    { 2.5, "LMKnob", 4.0f },
    { 2.5, "HFKnob", -3.0f },
    { 3.3, "driveKnob", 0.8f },
    { 4.0, "driveTypeKnob", 4.0f },
    { 4.0, "TYPEButton", 1.0f }, // a model switch
    { 6.0, "PREPOSTButton", 0.0f },
    { 6.0, "drymixKnob", 70.0f },
    { 6.0, "outtrimKnob", -2.0f },
    { 6.0, "intrimKnob", 3.0f },
    { 7.0, "ATKButton", 0.0f }, // another switch
    { 7.5, "AGButton", 0.0f },
    { 7.5, "outPKnob", 1.3f },
    { 9.0, "DriveButton", 0.0f },
    { 9.5, "powerButton", 0.0f },
};
constexpr double kResetSeconds = 8.0; // a host reset while prepared: the pre-roll runs

// The ID is searched among the ranged parameters on every call. An unknown ID ends the program
// with status 2 instead of rendering without that change.
void setParam (GuipluginAudioProcessor& p, const char* id, float value)
{
    for (auto* param : p.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (param); ranged != nullptr && ranged->getParameterID() == id)
        {
            ranged->setValueNotifyingHost (ranged->convertTo0to1 (value));
            return;
        }
    std::fprintf (stderr, "no parameter %s\n", id);
    std::exit (2);
}

/** The tests' music-like material under a slow swell, so the compressor
    works at several levels. */
std::vector<float> music (int n, double rate, unsigned seed)
{
    auto out = sorvane::test::musicLike (n, rate, -14.0, seed);
    // The gain swings between 0.25 and 1.0 at 0.15 Hz: at i = 0 the sine is 0 and the factor is
    // 0.625, and one cycle takes about 6.7 seconds.
    for (int i = 0; i < n; ++i)
        out[(size_t) i] *= (float) (0.25 + 0.75 * (0.5 + 0.5 * std::sin (juce::MathConstants<double>::twoPi * 0.15 * i / rate)));
    return out;
}

int render (double rate, bool ultra, const std::string& path)
{
    auto p = std::make_unique<GuipluginAudioProcessor>();
    // ultraButton is set before the first prepare, so every prepare sees it.
    setParam (*p, "ultraButton", ultra ? 1.0f : 0.0f);
    const int maxBlock = 1024;
    p->setRateAndBufferSizeDetails (rate, maxBlock);
    p->prepareToPlay (rate, maxBlock);
    p->prepareToPlay (rate, maxBlock); // prepared again: the pre-roll runs

    // The whole stream sits in one buffer that is processed in place, so after the loop it holds
    // the output written below.
    const int total = (int) (10.0 * rate);
    juce::AudioBuffer<float> buffer (2, total);
    // Different seeds give the two channels different material.
    const auto l = music (total, rate, 17), r = music (total, rate, 29);
    buffer.copyFrom (0, 0, l.data(), total);
    buffer.copyFrom (1, 0, r.data(), total);

    std::vector<float> meters;
    juce::MidiBuffer midi;
    // A fixed-seed linear congruential generator makes the block sizes repeat exactly between
    // runs, so two renders can be compared bit for bit.
    unsigned lcg = 12345u;
    const long long reset = (long long) (kResetSeconds * rate);
    for (long long pos = 0; pos < total;)
    {
        // Events fire when their sample equals pos. The cutting further down makes sure a block
        // starts on each event's sample.
        for (const auto& e : kEvents)
            if ((long long) (e.seconds * rate) == pos)
                setParam (*p, e.id, e.value);
        // At the reset position, parameters are set before the processor is prepared again.
        if (pos == reset)
            p->prepareToPlay (rate, maxBlock);

        lcg = lcg * 1664525u + 1013904223u;
        // Bits 8 and up of the generator give a length from 1 to 1024, which is then clipped to
        // what remains of the stream.
        long long len = 1 + (long long) ((lcg >> 8) % (unsigned) maxBlock);
        len = std::min<long long> (len, total - pos);
        // Blocks are cut so no event or reset falls strictly inside one. At 48 kHz, a block at
        // 47000 with length 1024 becomes 1000 long, so the 1-second events fire at 48000.
        for (const auto& e : kEvents)
        {
            const long long at = (long long) (e.seconds * rate);
            if (at > pos && at < pos + len)
                len = at - pos;
        }
        if (reset > pos && reset < pos + len)
            len = reset - pos;

        // The block wraps the big buffer's channel pointers at offset pos, so processing writes
        // straight into the stream.
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, (int) pos, (int) len);
        p->processBlock (block, midi);
        // Five meter values are stored per block in a fixed order, which is why the count printed
        // below divides by 5.
        meters.insert (meters.end(), { p->needleValue.load(), p->levelLeft.peak.load(), p->levelLeft.rms.load(),
                                       p->levelRight.peak.load(), p->levelRight.rms.load() });
        pos += len;
    }

    // File layout: all of channel 0, all of channel 1, the meter values block by block, and
    // finally one float holding the latency.
    FILE* f = std::fopen (path.c_str(), "wb");
    if (f == nullptr)
        return 1;
    for (int c = 0; c < 2; ++c)
        std::fwrite (buffer.getReadPointer (c), sizeof (float), (size_t) total, f);
    std::fwrite (meters.data(), sizeof (float), meters.size(), f);
    const float latency = (float) p->getLatencySamples();
    std::fwrite (&latency, sizeof (float), 1, f);
    std::fclose (f);

    double peak = 0.0;
    for (int c = 0; c < 2; ++c)
        peak = std::max (peak, (double) buffer.getMagnitude (c, 0, total));
    std::printf ("%s: %d samples, %zu blocks, latency %d, peak %.4f\n", path.c_str(), total, meters.size() / 5,
                 p->getLatencySamples(), peak);
    return 0;
}

std::vector<float> readFloats (const char* path)
{
    std::vector<float> data;
    if (FILE* f = std::fopen (path, "rb"))
    {
        float chunk[4096];
        // Reads 4096 floats at a time until fread returns 0. A file that cannot be opened yields
        // an empty vector.
        for (size_t n; (n = std::fread (chunk, sizeof (float), 4096, f)) > 0;)
            data.insert (data.end(), chunk, chunk + n);
        std::fclose (f);
    }
    return data;
}

/** 0 when the two renders hold the same bits. */
int compare (const char* a, const char* b)
{
    const auto x = readFloats (a), y = readFloats (b);
    // An empty first file counts as a difference even when both are empty.
    if (x.empty() || x.size() != y.size())
    {
        std::printf ("%s: %zu values, %s: %zu values\n", a, x.size(), b, y.size());
        return 1;
    }
    size_t differing = 0, first = 0;
    double largest = 0.0;
    for (size_t i = 0; i < x.size(); ++i)
        if (std::memcmp (&x[i], &y[i], sizeof (float)) != 0)
        {
            if (differing++ == 0)
                first = i;
            largest = std::max (largest, std::abs ((double) x[i] - (double) y[i]));
        }
    if (differing == 0)
        std::printf ("identical: %zu values\n", x.size());
    else
        std::printf ("%zu of %zu values differ, the first at %zu, by up to %g\n", differing, x.size(), first, largest);
    return differing == 0 ? 0 : 1;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc == 4 && std::string (argv[1]) == "compare")
        return compare (argv[2], argv[3]);
    if (argc < 2 || argc > 3)
    {
        std::fprintf (stderr, "usage: %s PREFIX [RATE]   (48 and 44.1 kHz unless a rate is given)\n"
                              "       %s compare A B\n",
                      argv[0], argv[0]);
        return 2;
    }
    const std::string prefix = argv[1];

    // A home of its own, so the processor's preset folder is an empty one.
    char home[] = "/tmp/sorvane-render-home-XXXXXX";
    // mkdtemp replaces the X's in place. HOME is set before the JUCE initialiser and any processor
    // exist.
    if (mkdtemp (home) == nullptr)
        return 1;
    setenv ("HOME", home, 1);

    juce::ScopedJuceInitialiser_GUI gui;
    int failures = 0;
    std::vector<double> rates { 48000.0, 44100.0 };
    // A rate given on the command line replaces both default rates.
    if (argc > 2)
        rates = { std::atof (argv[2]) };
    for (double rate : rates)
        for (bool ultra : { false, true })
            failures += render (rate, ultra, prefix + "-" + std::to_string ((int) rate) + (ultra ? "-ultra" : "-plain") + ".f32");
    // The exit status is the number of renders whose output file could not be opened.
    return failures;
}
