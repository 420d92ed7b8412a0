/*
 * Checks the 33 host-visible parameters one by one against the golden table, covering ID, name,
 * label, category, type, range and default. It also checks that the processor's raw-value array
 * points at the same storage the value-tree state returns, and that the drive range stops above
 * zero.
 */
#include "helpers/GoldenParameters.h"
#include "helpers/ProcessorFixture.h"

#include <gtest/gtest.h>

TEST (ParameterLayout, HostSeesThirtyThreeParametersInOrderWithTheirAttributes)
{
    auto processor = sorvane::test::makeProcessor();
    const auto& params = processor->getParameters();
    ASSERT_EQ (params.size(), 33);

    for (int i = 0; i < params.size(); ++i)
    {
        const auto& e = sorvane::test::kGoldenParameters[i];
        SCOPED_TRACE (e.id);
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        ASSERT_NE (ranged, nullptr);

        EXPECT_EQ (ranged->getParameterID(), e.id);
        EXPECT_EQ (ranged->getName (100), e.name);
        // The label is expected to equal the parameter ID.
        EXPECT_EQ (ranged->getLabel(), e.id);
        EXPECT_EQ (ranged->getVersionHint(), 0);
        EXPECT_EQ (ranged->getCategory(), juce::AudioProcessorParameter::genericParameter);

        const bool isBool = dynamic_cast<juce::AudioParameterBool*> (ranged) != nullptr;
        EXPECT_EQ (isBool, e.isBool);

        const auto& range = ranged->getNormalisableRange();
        if (! e.isBool)
        {
            EXPECT_FLOAT_EQ (range.start, e.start);
            EXPECT_FLOAT_EQ (range.end, e.end);
            EXPECT_FLOAT_EQ (range.interval, e.interval);
            EXPECT_FLOAT_EQ (range.skew, 1.0f);
            EXPECT_FALSE (range.symmetricSkew);
        }

        EXPECT_FLOAT_EQ (range.convertFrom0to1 (ranged->getDefaultValue()), e.def);
        EXPECT_FLOAT_EQ (processor->valueTreeState->getRawParameterValue (e.id)->load(), e.def);
        // rawParameters must be indexed in host order, so index i reaches the same atomic as ID
        // e.id.
        EXPECT_EQ (processor->rawParameters[(size_t) i], processor->valueTreeState->getRawParameterValue (e.id));
    }
}

TEST (ParameterLayout, DriveNeverReachesZero)
{
    auto processor = sorvane::test::makeProcessor();
    auto& drive = sorvane::test::parameter (*processor, "driveKnob");
    // A normalised value of 0 is the bottom of the drive range, which must read 0.1496 rather than
    // 0.
    drive.setValueNotifyingHost (0.0f);
    EXPECT_FLOAT_EQ (processor->valueTreeState->getRawParameterValue ("driveKnob")->load(), 0.1496f);
}
