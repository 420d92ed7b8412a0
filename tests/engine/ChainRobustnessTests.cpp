/*
 * Drives the whole processor with conditions that a host or a broken source can produce, and
 * checks that the output stays finite and recovers. The cases are every rate from 8 kHz to 384 kHz
 * with block sizes that change each block, hostile input followed by music, non-numbers written
 * into every raw parameter, and junk followed by a new preparation. Levels are compared by
 * windowDb against instances fed silence or left fresh. Two helpers check the peak and that the
 * output stage's make-up measurement and gain are finite.
 */
#include "engine/ParameterTable.h"
#include "helpers/StreamRender.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <random>

using namespace sorvane::test;

namespace
{
// getMagnitude gives the largest absolute sample of a channel, so this is the peak over all
// channels.
float peakOf (const juce::AudioBuffer<float>& b)
{
    float peak = 0.0f;
    for (int c = 0; c < b.getNumChannels(); ++c)
        peak = std::max (peak, b.getMagnitude (c, 0, b.getNumSamples()));
    return peak;
}

bool makeupIsFinite (const GuipluginAudioProcessor& p)
{
    return p.outputStages.makeup.isFinite() && std::isfinite (p.outputStages.makeupGain.getGainLinear());
}
} // namespace

// The fixed filters are stable at every rate the host may pick, and blocks of
// any length from 1 to 8192, changing every block, leave the output finite
// and bounded and the make-up measurement finite.
TEST (ChainRobustness, EveryRateWithBlocksChangingEveryBlock)
{
    for (const double rate : { 8000.0, 11025.0, 22050.0, 32000.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0, 352800.0, 384000.0 })
        for (const float ultra : { 0.0f, 1.0f })
        {
            SCOPED_TRACE (juce::String (rate) + " Hz, ultra " + juce::String (ultra));
            auto p = makeProcessor();
            setValues (*p, { { "ultraButton", ultra }, { "LPHPButton", 1.0f }, { "EXPButton", 1.0f }, { "drymixKnob", 70.0f } });
            // Preparing for 8192 samples lets the random cutting below deliver blocks anywhere
            // from 1 up to 8192 samples.
            p->setRateAndBufferSizeDetails (rate, 8192);
            p->prepareToPlay (rate, 8192);

            const int length = (int) (1.5 * rate);
            const auto input = stereoMusic (length, rate, -18.0);
            // A fixed size of 0 asks for random block sizes. Seeding with the rate gives each rate
            // its own repeatable cutting.
            const auto output = renderStream (*p, input, cutStream (length, 0, 8192, {}, (unsigned) rate));
            ASSERT_TRUE (allSamplesNormal (output));
            EXPECT_LT (peakOf (output), 4.0f);
            // The last half second must still be above -40 dB, so a filter that stayed finite but
            // went silent also fails.
            EXPECT_GT (windowDb (output, length - (int) rate / 2, (int) rate / 2), -40.0) << "still passing sound";
            EXPECT_TRUE (makeupIsFinite (*p));
            EXPECT_TRUE (std::isfinite (p->needleValue.load()));
        }
}

// Hostile input, then music: within 5 s the output is back within 1 dB of an
// instance that had silence instead.
TEST (ChainRobustness, HostileInputLeavesNoTraceAfterFiveSeconds)
{
    constexpr double rate = 44100.0;
    const int second = (int) rate;
    const float huge = std::numeric_limits<float>::max();
    struct Hostile
    {
        const char* name;
        std::function<float (int)> sample;
    };
    // -6 dB music scaled by 4 (about +12 dB) gives the "+12 dBFS music" case below.
    const auto loud = musicLike (10 * second, rate, -6.0);
    const Hostile cases[] = {
        { "DC at +1", [] (int)
          { return 1.0f; } },
        { "full-scale square", [] (int k)
          { return (k / 220) % 2 ? 1.0f : -1.0f; } },
        { "+12 dBFS music", [&loud] (int k)
          { return 4.0f * loud[(size_t) k]; } },
        { "+/-FLT_MAX", [huge] (int k)
          { return k % 2 ? huge : -huge; } },
    };

    const auto music = stereoMusic (10 * second, rate, -20.0);
    // Each run is 20 s: ten seconds of hostile input (or silence for the reference), then ten
    // seconds of the same music.
    auto run = [&] (const Hostile* hostile)
    {
        auto p = preparedProcessor (rate, 512);
        juce::AudioBuffer<float> input (2, 20 * second);
        input.clear();
        for (int k = 0; k < 10 * second; ++k)
            for (int c = 0; c < 2; ++c)
            {
                input.setSample (c, k, hostile != nullptr ? hostile->sample (k) : 0.0f);
                input.setSample (c, 10 * second + k, music.getSample (c, k));
            }
        auto output = renderStream (*p, input, cutStream (input.getNumSamples(), 512, 0, {}));
        EXPECT_TRUE (makeupIsFinite (*p));
        return output;
    };

    const auto reference = run (nullptr);
    for (const auto& hostile : cases)
    {
        const auto output = run (&hostile);
        ASSERT_TRUE (allSamplesNormal (output)) << hostile.name;
        double worst = 0.0;
        // Seconds 15 to 19 are 5 to 10 s after the music starts. The worst one-second level
        // difference against the reference must stay under 1 dB.
        for (int s = 15; s < 20; ++s)
            worst = std::max (worst, std::abs (windowDb (output, s * second, second) - windowDb (reference, s * second, second)));
        std::printf ("hostile input | %-18s | largest difference 5-10 s after it: %.3f dB\n", hostile.name, worst);
        EXPECT_LT (worst, 1.0) << hostile.name;
    }
}

// Whatever the parameter tree holds (a restored state can carry anything),
// the chain reads finite values inside each range; and a non-number that
// gets into a state anyway is gone at the next tick, without a preparation.
TEST (ChainRobustness, NonNumbersNeverStayInTheChain)
{
    const float bad[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(), 1e30f, -1e30f };
    for (const float value : bad)
    {
        auto p = preparedProcessor (48000, 512);
        // Every raw parameter gets the same bad value. readBlockParameters must then map each to a
        // finite value inside its range, with drive kept between 0.1496 and 1.
        for (auto* raw : p->rawParameters)
            raw->store (value);
        const auto params = sorvane::readBlockParameters (p->rawParameters);
        const float* asFloats[] = { &params.intrimKnob, &params.outtrimKnob, &params.drymixKnob, &params.driveKnob, &params.outPKnob,
                                    &params.driveTypeKnob, &params.lpKnob, &params.hpKnob, &params.LFFreqKnob, &params.HFFreqKnob,
                                    &params.LFKnob, &params.HFKnob, &params.LMKnob, &params.HMKnob, &params.LMFreqKnob,
                                    &params.HMFreqKnob, &params.expLKnob, &params.expHKnob };
        for (const auto* v : asFloats)
            ASSERT_TRUE (std::isfinite (*v)) << value;
        EXPECT_GE (params.driveKnob, 0.1496f);
        EXPECT_LE (params.driveKnob, 1.0f);

        const auto input = stereoMusic (48000, 48000, -20.0);
        // A second of music is rendered with the bad values still stored, checking both the output
        // and the make-up measurement.
        const auto output = renderStream (*p, input, cutStream (48000, 512, 0, {}));
        EXPECT_TRUE (allSamplesNormal (output)) << value;
        EXPECT_TRUE (makeupIsFinite (*p)) << value;
    }

    // A non-number planted in a running model's state.
    auto p = preparedProcessor (48000, 512);
    // 282 blocks of 512 are 144384 samples, just over three seconds at 48 kHz, so the window
    // checked at the end (96000 to 144000) fits inside.
    const auto input = stereoMusic (512 * 282, 48000, -20.0);
    juce::AudioBuffer<float> output (input);
    juce::MidiBuffer midi;
    for (int start = 0; start < input.getNumSamples(); start += 512)
    {
        if (start == 48000)
            p->modelSwitch.activeModel (0)->model1.hidden (3) = std::numeric_limits<float>::quiet_NaN();
        // The block views the output buffer's channels in place, so output ends up holding the
        // processed stream.
        juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), 2, start, 512);
        p->processBlock (block, midi);
        ASSERT_TRUE (allSamplesNormal (block)) << "nothing non-finite leaves the plug-in, block at " << start;
    }
    EXPECT_GT (windowDb (output, 2 * 48000, 48000), -40.0) << "the chain recovered by itself";
}

// After hostile input, hostile parameters and a planted fault, a new
// preparation gives an instance that sounds like a fresh one.
TEST (ChainRobustness, PreparationAfterAFaultGivesACleanInstance)
{
    for (const double rate : { 48000.0, 384000.0 })
    {
        auto faulty = preparedProcessor (rate, 512);
        juce::AudioBuffer<float> junk (2, 512);
        juce::MidiBuffer midi;
        // The junk cycles per block through FLT_MAX, DC at 1.0 and NaN, while outPKnob alternates
        // between NaN and 2.0.
        for (int b = 0; b < 400; ++b)
        {
            for (int k = 0; k < 512; ++k)
                for (int c = 0; c < 2; ++c)
                    junk.setSample (c, k, b % 3 == 0 ? std::numeric_limits<float>::max() : (b % 3 == 1 ? 1.0f : std::nanf ("")));
            faulty->rawParameters[sorvane::index (sorvane::Param::outPKnob)]->store (b % 2 ? std::nanf ("") : 2.0f);
            faulty->processBlock (junk, midi);
        }
        // outPKnob goes back to 1.0 before preparing, so the faulty and fresh instances render
        // with the same settings.
        faulty->rawParameters[sorvane::index (sorvane::Param::outPKnob)]->store (1.0f);
        faulty->prepareToPlay (rate, 512);
        // Preparation must reset the make-up level difference to exactly zero.
        EXPECT_EQ (faulty->outputStages.makeup.levelDifferenceDb, 0.0f);

        auto fresh = preparedProcessor (rate, 512);
        const int length = (int) (2.0 * rate);
        const auto input = stereoMusic (length, rate, -20.0);
        const auto a = renderStream (*faulty, input, cutStream (length, 512, 0, {}));
        const auto b = renderStream (*fresh, input, cutStream (length, 512, 0, {}));
        // Only the second half is compared, within 0.1 dB, so the start-up of both instances is
        // left out.
        EXPECT_NEAR (windowDb (a, length / 2, length / 2), windowDb (b, length / 2, length / 2), 0.1) << rate;
    }
}
