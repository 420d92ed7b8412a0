/*
 * Checks that non-finite host samples neither poison later output nor disturb the power-off path.
 * One NaN or infinity goes into otherwise normal blocks, with the high-quality mode off and on,
 * and every later block, the level meters and the needle must stay finite. With the power off, the
 * processed stream must match the input bit for bit once shifted by the reported latency.
 */
#include "helpers/ChainFixture.h"

#include <gtest/gtest.h>
#include <cstring>
#include <limits>

using namespace sorvane::test;

// One bad sample from the host must not leave the filters, the models or the
// make-up measurement broken for the rest of the session.
TEST (NonFiniteInput, DoesNotPoisonLaterBlocks)
{
    const float bad[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity() };

    for (const bool highQuality : { false, true })
        for (const float value : bad)
        {
            SCOPED_TRACE (juce::String (value) + (highQuality ? " HQ" : ""));
            auto p = preparedProcessor (48000.0, 256);
            setValues (*p, { { "ultraButton", highQuality ? 1.0f : 0.0f }, { "EXPButton", 1.0f }, { "LPHPButton", 1.0f }, { "LFKnob", 6.0f }, { "drymixKnob", 50.0f } });

            juce::AudioBuffer<float> buffer (2, 256);
            juce::MidiBuffer midi;
            for (int block = 0; block < 20; ++block)
            {
                fillWithSignal (buffer, (unsigned) block);
                // Only block 5 is poisoned, on channel 1 (5 % 2) at sample 17, so blocks 0 to 4
                // give a clean baseline and blocks 6 to 19 show recovery.
                if (block == 5)
                    buffer.setSample (block % 2, 17, value);
                p->processBlock (buffer, midi);

                ASSERT_TRUE (allSamplesNormal (buffer)) << "block " << block;
                EXPECT_TRUE (std::isfinite (p->levelLeft.rms.load()) && std::isfinite (p->levelLeft.peak.load()));
                EXPECT_TRUE (std::isfinite (p->needleValue.load()));
            }
            // The last block must still carry signal, so turning the output into silence does not
            // pass.
            EXPECT_GT (buffer.getMagnitude (0, 256), 0.0f);
        }
}

TEST (NonFiniteInput, PowerOffPassesTheBlockUntouchedButDelayed)
{
    // Delayed by the reported latency like every other road, otherwise bit for bit.
    auto p = preparedProcessor (44100.0, 64);
    setValue (*p, "powerButton", 0.0f);
    const int latency = p->getLatencySamples();
    ASSERT_GT (latency, 0);

    juce::AudioBuffer<float> input (2, 64 * 4);
    fillWithSignal (input);
    input.setSample (1, 3, std::numeric_limits<float>::quiet_NaN());
    input.setSample (0, 70, std::numeric_limits<float>::infinity());
    juce::AudioBuffer<float> output (input);

    juce::MidiBuffer midi;
    for (int start = 0; start < output.getNumSamples(); start += 64)
    {
        // Each 64-sample block refers to a slice of output's own memory, so processing rewrites
        // the whole stream in place.
        juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), 2, start, 64);
        p->processBlock (block, midi);
    }
    for (int c = 0; c < 2; ++c)
        for (int k = latency; k < output.getNumSamples(); ++k)
            ASSERT_EQ (std::memcmp (output.getReadPointer (c, k), input.getReadPointer (c, k - latency), sizeof (float)), 0) << c << ", " << k;
}
