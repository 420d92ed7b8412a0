#include "helpers/ChainFixture.h"

#include <gtest/gtest.h>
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
            setValues (*p, { { "ultraButton", highQuality ? 1.0f : 0.0f }, { "EXPButton", 1.0f }, { "LPHPButton", 1.0f },
                             { "LFKnob", 6.0f }, { "drymixKnob", 50.0f } });

            juce::AudioBuffer<float> buffer (2, 256);
            juce::MidiBuffer midi;
            for (int block = 0; block < 20; ++block)
            {
                fillWithSignal (buffer, (unsigned) block);
                if (block == 5)
                    buffer.setSample (block % 2, 17, value);
                p->processBlock (buffer, midi);

                ASSERT_TRUE (allSamplesNormal (buffer)) << "block " << block;
                EXPECT_TRUE (std::isfinite (p->levelLeft.rms.load()) && std::isfinite (p->levelLeft.peak.load()));
                EXPECT_TRUE (std::isfinite (p->needleValue.load()));
            }
            EXPECT_GT (buffer.getMagnitude (0, 256), 0.0f);
        }
}

TEST (NonFiniteInput, PowerOffPassesTheBlockUntouched)
{
    auto p = preparedProcessor (44100.0, 64);
    setValue (*p, "powerButton", 0.0f);

    juce::AudioBuffer<float> buffer (2, 64);
    fillWithSignal (buffer);
    buffer.setSample (1, 3, std::numeric_limits<float>::quiet_NaN());
    juce::AudioBuffer<float> original (buffer);

    juce::MidiBuffer midi;
    p->processBlock (buffer, midi);
    EXPECT_TRUE (identical (buffer, original));
}
