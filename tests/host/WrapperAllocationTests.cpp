#include "helpers/AllocationCounter.h"
#include "host/HostedState.h"

#include <gtest/gtest.h>

// A host whose allocator the plug-in shares (as pluginval's allocation test
// arranges) sees no allocation from the plug-in's wrappers in a block.
using namespace sorvane::test;

class WrapperAllocation : public ::testing::TestWithParam<int>
{};

TEST_P (WrapperAllocation, ProcessingABlockAllocatesNothing)
{
    if (! allocationCountingAvailable())
        GTEST_SKIP() << "allocation counting is not available in this build";

    const auto format = hostedFormats()[(size_t) GetParam()];
    auto pluginFormat = format.make();
    auto instance = openHosted (*pluginFormat, format.fileOrIdentifier, 48000.0, 256);
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (48000.0, 256);

    juce::AudioBuffer<float> block (2, 256);
    juce::MidiBuffer midi;
    const auto processOne = [&]
    {
        for (int c = 0; c < 2; ++c)
            for (int s = 0; s < 256; ++s)
                block.setSample (c, s, 0.25f * std::sin ((float) s * 0.1f));
        instance->processBlock (block, midi);
    };

    for (int i = 0; i < 20; ++i) // past the fade-in, the model switch and the first LV2 messages
        processOne();

    ScopedAllocationCounter counter;
    for (int i = 0; i < 50; ++i)
        processOne();

    EXPECT_EQ (counter.count(), 0u) << format.label;
    instance->releaseResources();
}

INSTANTIATE_TEST_SUITE_P (Formats, WrapperAllocation, ::testing::Values (0, 1),
                          [] (const auto& info)
                          { return std::string (info.param == 0 ? "VST3" : "LV2"); });
