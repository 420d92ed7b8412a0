/*
 * Opens a fresh instance of the built VST3 or LV2 binary for each render and checks two things.
 * First, a three-second stereo signal must come out sample-for-sample identical whether it is fed
 * in prepared-size blocks, 64-sample blocks, 1000-sample blocks or randomly sized ones, with a
 * drive-type change at the same sample each time. Second, for each of three modes, a single
 * impulse must peak exactly the reported latency later. Both tests take an index into
 * builtFormats() as their parameter.
 */
#include "HostedPlugin.h"

#include <cmath>
#include <random>

// Through the built VST3 and LV2 binaries, as a host runs them: the output
// does not depend on how the host cuts the stream into blocks, and an impulse
// comes out at the latency the plug-in reports, in every mode.

namespace
{
using namespace sorvane::host;

// Sample rate passed to openBuilt and prepareToPlay; music() also uses it to turn a sample index
// into seconds.
constexpr double kRate = 48000.0;
// Block size the instances are prepared with; every cutting below returns at most this many
// samples.
constexpr int kPrepared = 1024;

// Builds the same stereo stream on every run: 110 Hz and 277 Hz tones gated four times a second,
// plus noise added on the left and subtracted on the right so the channels differ.
juce::AudioBuffer<float> music (int numSamples)
{
    juce::AudioBuffer<float> b (2, numSamples);
    unsigned noise = 12345u;
    for (int k = 0; k < numSamples; ++k)
    {
        const double t = k / kRate;
        // Time within the current quarter-second beat; for example, t = 0.3 s gives beat = 0.05.
        const double beat = std::fmod (t, 0.25);
        // Ramps linearly to 1 over the first 2.5 ms (beat * 400 reaches 1 at 0.0025 s), then
        // decays as exp(-6 * beat); at beat = 0.05 the envelope is about 0.74.
        const double envelope = std::min (1.0, beat * 400.0) * std::exp (-beat * 6.0);
        // Linear congruential step with a fixed seed; unsigned arithmetic wraps modulo 2^32, and
        // the step relies on that.
        noise = noise * 1664525u + 1013904223u;
        // Scales the top 24 bits into [0, 1) and centres them, giving noise in [-0.5, 0.5).
        const double white = (double) (noise >> 8) / (double) (1u << 24) - 0.5;
        const double x = envelope * (std::sin (juce::MathConstants<double>::twoPi * 110.0 * t) + 0.5 * std::sin (juce::MathConstants<double>::twoPi * 277.0 * t));
        b.setSample (0, k, (float) (0.1 * x + 0.02 * white));
        b.setSample (1, k, (float) (0.1 * x - 0.02 * white));
    }
    return b;
}

/** Runs the stream through a fresh instance in blocks from nextLength; at
    sample changeAt (a block boundary in every cutting) the drive type moves,
    which switches models. */
juce::AudioBuffer<float> render (const PluginFormatCase& formatCase, const juce::AudioBuffer<float>& input, const std::function<int()>& nextLength,
                                 int changeAt)
{
    // Creates a new format object and instance on each call, so every cutting starts from the same
    // fresh state with no filter history from an earlier render.
    auto format = formatCase.make();
    auto instance = openBuilt (*format, formatCase.fileOrIdentifier, kRate, kPrepared);
    if (instance == nullptr)
        return {};
    instance->prepareToPlay (kRate, kPrepared);

    // Processes a copy of the input in place; each block below is a view onto this buffer's
    // channel pointers.
    juce::AudioBuffer<float> output (input);
    juce::MidiBuffer midi;
    for (int start = 0; start < output.getNumSamples();)
    {
        int length = std::min (nextLength(), output.getNumSamples() - start);
        // Shortens a block that would straddle changeAt, so the change always falls on a block
        // start. With 1000-sample cutting, the block starting at 65000 becomes 536 samples long
        // and the next one starts at 65536.
        if (start < changeAt && start + length > changeAt)
            length = changeAt - start;
        // Only one block can start exactly at changeAt, so the drive type changes once per render,
        // at the same sample in every cutting.
        if (start == changeAt)
            parameterNamed (*instance, "Drive Type")->setValueNotifyingHost (0.75f);
        juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), 2, start, length);
        instance->processBlock (block, midi);
        start += length;
    }
    instance->releaseResources();
    return output;
}
} // namespace

class HostedChain : public ::testing::TestWithParam<int>
{};

TEST_P (HostedChain, BlockSizeDoesNotChangeTheOutput)
{
    const auto formatCase = builtFormats()[(size_t) GetParam()];
    SCOPED_TRACE (formatCase.label);
    // 3 s at 48 kHz is 144000 samples.
    const auto input = music ((int) (3.0 * kRate));
    // 65536 is a multiple of both 64 and 1024, so those cuttings reach it naturally; render cuts
    // the others to it.
    const int changeAt = 4096 * 16;

    // Reference render, fed in uniform prepared-size blocks.
    const auto reference = render (
        formatCase, input, []
        { return kPrepared; },
        changeAt);
    ASSERT_EQ (reference.getNumSamples(), input.getNumSamples());
    // Requires at least one left-channel sample to differ from the input by more than 0.01, so a
    // plug-in that passed audio through untouched cannot make the equality checks below pass
    // trivially.
    float processed = 0.0f;
    for (int k = 0; k < input.getNumSamples(); ++k)
        processed = std::max (processed, std::abs (reference.getSample (0, k) - input.getSample (0, k)));
    ASSERT_GT (processed, 0.01f) << "the plug-in processed the stream";

    // Fixed seed, so the random cutting repeats on every run; the lambda captures the generator by
    // reference and draws a fresh size in [1, 1024] for each block.
    std::mt19937 rng (5);
    std::uniform_int_distribution<int> size (1, kPrepared);
    const std::function<int()> cuttings[] = { []
                                              { return 64; },
                                              []
                                              { return 1000; },
                                              [&]
                                              { return size (rng); } };
    for (const auto& cutting : cuttings)
    {
        const auto output = render (formatCase, input, cutting, changeAt);
        float largest = 0.0f;
        for (int c = 0; c < 2; ++c)
            for (int k = 0; k < input.getNumSamples(); ++k)
                largest = std::max (largest, std::abs (output.getSample (c, k) - reference.getSample (c, k)));
        // Exact equality: any difference at all between cuttings fails the test.
        EXPECT_EQ (largest, 0.0f);
    }
}

TEST_P (HostedChain, ImpulseComesOutAtTheReportedLatency)
{
    const auto formatCase = builtFormats()[(size_t) GetParam()];
    SCOPED_TRACE (formatCase.label);
    struct Mode
    {
        const char* name;
        const char* parameter;
        float value;
    };
    // Each mode sets at most one parameter before preparing; a null parameter name leaves every
    // parameter at its default.
    const Mode modes[] = { { "defaults", nullptr, 0.0f }, { "high quality", "Ultra Mode", 1.0f }, { "power off", "Power Switch", 0.0f } };

    for (const auto& mode : modes)
    {
        // A fresh instance for each mode, so one mode's parameter value does not carry into the
        // next mode.
        auto format = formatCase.make();
        auto instance = openBuilt (*format, formatCase.fileOrIdentifier, kRate, 512);
        ASSERT_NE (instance, nullptr);
        if (mode.parameter != nullptr)
            parameterNamed (*instance, mode.parameter)->setValueNotifyingHost (mode.value);
        // JUCE's VST3 host reads the latency before it activates the plug-in, so
        // it learns the value of a first preparation only at the next one.
        instance->prepareToPlay (kRate, 512);
        instance->releaseResources();
        instance->prepareToPlay (kRate, 512);

        // 512 * 94 = 48128 samples, about 1.003 s at 48 kHz.
        const int at = 512 * 94; // about a second in, past every start-up fade
        // Leaves 4096 samples after the impulse for the delayed peak to land in; at + 4096 = 52224
        // is 102 whole blocks of 512.
        juce::AudioBuffer<float> buffer (2, at + 4096);
        buffer.clear();
        buffer.setSample (0, at, 0.5f);
        buffer.setSample (1, at, 0.5f);
        juce::MidiBuffer midi;
        for (int start = 0; start < buffer.getNumSamples(); start += 512)
        {
            juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, start, 512);
            instance->processBlock (block, midi);
        }

        // The search starts 64 samples before the impulse, so an early peak is still found and
        // fails the equality check. Only a strictly larger magnitude moves peak, so ties keep the
        // earliest sample.
        int peak = at - 64;
        for (int k = peak; k < buffer.getNumSamples(); ++k)
            if (std::abs (buffer.getSample (0, k)) > std::abs (buffer.getSample (0, peak)))
                peak = k;
        EXPECT_GT (instance->getLatencySamples(), 0);
        EXPECT_EQ (peak - at, instance->getLatencySamples()) << mode.name;
        instance->releaseResources();
    }
}

// Values 0 and 1 select the VST3 and LV2 entries of builtFormats(); the lambda gives each instance
// a readable test name.
INSTANTIATE_TEST_SUITE_P (Formats, HostedChain, ::testing::Values (0, 1),
                          [] (const auto& info)
                          { return std::string (info.param == 0 ? "VST3" : "LV2"); });
