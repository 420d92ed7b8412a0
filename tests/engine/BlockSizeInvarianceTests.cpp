#include "helpers/StreamRender.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace sorvane::test;

// The same 10 s stream, with a model switch at a fixed sample, through fresh
// instances fed in blocks of every size (1 sample up to larger than any tick,
// and random sizes up to twice the prepared size): the output is the same
// sample for sample.
TEST (BlockSizeInvariance, EveryCuttingGivesTheSameSamples)
{
    struct Cutting
    {
        int prepared;
        int fixed;
    };
    const Cutting cuttings[] = { { 512, 512 }, { 1, 1 }, { 16, 16 }, { 64, 64 }, { 4096, 4096 }, { 512, 0 } };

    for (const double rate : { 44100.0, 48000.0, 96000.0 })
        for (const float ultra : { 0.0f, 1.0f })
        {
            SCOPED_TRACE (juce::String (rate) + " Hz, ultra " + juce::String (ultra));
            const int length = (int) (10.0 * rate);
            const auto input = stereoMusic (length, rate, -25.0);
            const std::vector<ParameterEvent> events { { 4096 * 32, "driveTypeKnob", 3.0f } };

            juce::AudioBuffer<float> reference;
            for (const auto& c : cuttings)
            {
                auto p = makeProcessor();
                setValue (*p, "ultraButton", ultra);
                p->setRateAndBufferSizeDetails (rate, c.prepared);
                p->prepareToPlay (rate, c.prepared);
                const auto cuts = cutStream (length, c.fixed, 2 * c.prepared, events, 7);
                const auto output = renderStream (*p, input, cuts, events);
                ASSERT_TRUE (allSamplesNormal (output));
                ASSERT_EQ (p->modelSwitch.activeModel (0), &p->modelsLeft[(size_t) sorvane::modelSlotFor ({ ultra != 0.0f, 3.0f, false, true }, rate)]);

                if (reference.getNumSamples() == 0)
                {
                    reference.makeCopyOf (output);
                    continue;
                }
                const float largest = largestDifference (reference, output);
                std::printf ("block-size invariance | %.0f Hz | ultra %d | blocks %s | largest difference %g\n", rate, (int) ultra,
                             c.fixed > 0 ? juce::String (c.fixed).toRawUTF8() : "random", (double) largest);
                EXPECT_TRUE (identical (reference, output)) << "blocks " << c.fixed << ": largest difference " << largest;
            }
        }
}

// Input held far beyond the models' range at the hottest settings, so the
// range guards hold, fall and recover throughout: the same sample for sample
// however the host cuts the stream.
TEST (BlockSizeInvariance, GuardedHotInputGivesTheSameSamples)
{
    constexpr double rate = 48000.0;
    const int length = (int) (3.0 * rate);
    auto input = stereoMusic (length, rate, 0.0);
    for (int c = 0; c < 2; ++c)
        for (int k = length / 3; k < 2 * length / 3; ++k)
            input.setSample (c, k, input.getSample (c, k) * 30.0f); // a passage 30 dB hotter

    for (const float ultra : { 0.0f, 1.0f })
    {
        juce::AudioBuffer<float> reference;
        for (const int block : { 512, 1, 37, 4096 })
        {
            auto p = makeProcessor();
            setValues (*p, { { "ultraButton", ultra }, { "driveKnob", 1.0f }, { "intrimKnob", 12.0f } });
            p->setRateAndBufferSizeDetails (rate, block);
            p->prepareToPlay (rate, block);
            const auto output = renderStream (*p, input, cutStream (length, block, block, {}));
            ASSERT_TRUE (allSamplesNormal (output));
            if (reference.getNumSamples() == 0)
            {
                reference.makeCopyOf (output);
                continue;
            }
            EXPECT_TRUE (identical (reference, output)) << "ultra " << ultra << ", blocks " << block << ": largest difference "
                                                        << largestDifference (reference, output);
        }
    }
}
