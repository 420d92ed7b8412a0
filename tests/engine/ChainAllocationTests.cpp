#include "helpers/AllocationCounter.h"
#include "helpers/ChainFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>

using namespace sorvane::test;

TEST (ChainAllocation, CounterSeesAllocationsOnItsThreadOnly)
{
    if (! allocationCountingAvailable())
        GTEST_SKIP() << "allocation counting is not available in this build";

    ScopedAllocationCounter counter;
    auto* volatile viaNew = new int (3);
    delete viaNew;
    EXPECT_GE (counter.count(), 1u) << "operator new";

    const auto afterNew = counter.count();
    void* volatile viaMalloc = std::malloc (100);
    std::free (viaMalloc);
    EXPECT_GE (counter.count(), afterNew + 1) << "malloc";

    const auto afterMalloc = counter.count();
    juce::AudioBuffer<float> buffer (2, 64);
    buffer.setSize (2, 4096);
    EXPECT_GE (counter.count(), afterMalloc + 2) << "JUCE heap blocks";

    const auto beforeThread = counter.count();
    std::thread ([]
                 {
        for (int i = 0; i < 100; ++i)
            auto v = std::make_unique<std::vector<float>> (1000); })
        .join();
    EXPECT_LT (counter.count(), beforeThread + 100) << "another thread's allocations are not counted";
}

// Rates x blocks x modes, with the whole chain on: the block never allocates, and
// music-like input, with faults in it now and then, never gives NaN, infinity
// or denormals.
TEST (ChainAllocation, ProcessBlockNeitherAllocatesNorProducesNonNumbers)
{
    struct Block
    {
        int prepared;
        int delivered;
    };
    const Block blocks[] = { { 1, 1 }, { 64, 64 }, { 512, 512 }, { 1024, 1024 }, { 256, 256 * 3 + 17 } /* oversized */, { 512, 0 } };

    for (const double rate : { 32000.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 })
        for (const auto& block : blocks)
            for (const float ultra : { 0.0f, 1.0f })
            {
                SCOPED_TRACE (juce::String (rate) + " Hz, block " + juce::String (block.delivered) + ", ultra " + juce::String (ultra));
                auto p = makeProcessor();
                setValues (*p, { { "ultraButton", ultra }, { "driveKnob", 0.8f }, { "TYPEButton", 1.0f } });
                // Every equaliser band (the 16 kHz band and 20 kHz low-pass reach half of the
                // lowest rate), the width stage and a dry share on.
                setValues (*p, { { "LPHPButton", 1.0f }, { "EXPButton", 1.0f }, { "LFKnob", 12.0f }, { "LMKnob", -10.0f }, { "HMKnob", 10.0f }, { "HFKnob", 16.0f }, { "HFFreqKnob", 2.0f }, { "lpKnob", 20000.0f }, { "expLKnob", 1.0f }, { "expHKnob", 0.0f }, { "drymixKnob", 60.0f } });
                p->prepareToPlay (rate, block.prepared);

                juce::AudioBuffer<float> buffer (2, juce::jmax (1, block.delivered));
                juce::MidiBuffer midi;
                // Enough audio to run a whole model switch and then some.
                const int blocksToRun = (512 + block.delivered - 1) / juce::jmax (1, block.delivered) + 12;
                std::size_t allocations = 0;
                for (int b = 0; b < blocksToRun; ++b)
                {
                    fillWithSignal (buffer, (unsigned) b);
                    if (b % 3 == 1) // a fault starts, and the states are cleared
                        buffer.setSample (b % 2, block.delivered / 2, b % 2 != 0 ? std::numeric_limits<float>::quiet_NaN() : 1.0e30f);
                    juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, 0, block.delivered);
                    {
                        ScopedAllocationCounter counter;
                        p->processBlock (view, midi);
                        allocations += counter.count();
                    }
                    ASSERT_TRUE (allSamplesNormal (view)) << "block " << b;
                }
                EXPECT_EQ (allocations, 0u);
                EXPECT_TRUE (std::isfinite (p->needleValue.load()));
            }
}
