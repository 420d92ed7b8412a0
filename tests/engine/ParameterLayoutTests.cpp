#include "helpers/ProcessorFixture.h"

#include <gtest/gtest.h>

namespace
{
struct Expected
{
    const char* id;
    const char* name;
    bool isBool;
    float start, end, interval, def;
};

// What the host must see, written out independently of the code's own table.
const Expected kExpected[] = {
    { "intrimKnob", "Input Adj", false, -12, 12, 0.1f, 0 },
    { "outtrimKnob", "Output Adj", false, -12, 12, 0.1f, 0 },
    { "drymixKnob", "Dry Mix", false, 0, 100, 0.001f, 100 },
    { "driveKnob", "Drive", false, 0.1496f, 1, 0.0001f, 0.1496f },
    { "outPKnob", "Output", false, 0, 2, 0.0001f, 1 },
    { "driveTypeKnob", "Drive Type", false, 0, 4, 1, 2 },
    { "lpKnob", "Low Pass", false, 8000, 20000, 0.1f, 20000 },
    { "hpKnob", "High Pass Filter", false, 20, 110, 0.1f, 20 },
    { "LFFreqKnob", "Low Shelf Freq", false, 0, 2, 1, 1 },
    { "HFFreqKnob", "High Shelf Freq", false, 0, 2, 1, 2 },
    { "LFKnob", "Low Shelf Filter", false, -16, 16, 0.001f, 0 },
    { "HFKnob", "High Shelf Filter", false, -16, 16, 0.001f, 0 },
    { "LMKnob", "Low Mids Gain", false, -10, 10, 0.001f, 0 },
    { "HMKnob", "High Mids Gain", false, -10, 10, 0.001f, 0 },
    { "LMQKnob", "Low Mids Bandwidth", false, 0.1f, 1, 0.001f, 0.55f },
    { "HMQKnob", "High Mids Bandwidth", false, 0.1f, 1, 0.001f, 0.1f },
    { "LMFreqKnob", "Low Mids Freq", false, 0, 6, 1, 1 },
    { "HMFreqKnob", "High Mids Freq", false, 0, 6, 1, 2 },
    { "expLKnob", "LowBand Expander", false, 0, 1, 0.0001f, 0.5f },
    { "expHKnob", "HighBand Expander", false, 0, 1, 0.0001f, 0.5f },
    { "ultraButton", "Ultra Mode", true, 0, 1, 1, 0 },
    { "powerButton", "Power Switch", true, 0, 1, 1, 1 },
    { "DriveButton", "Drive On/Off", true, 0, 1, 1, 1 },
    { "LPHPButton", "LP/HP OnOff", true, 0, 1, 1, 0 },
    { "HFButton", "HF Switch", true, 0, 1, 1, 1 },
    { "EXPButton", "Stereo Exp On/Off", true, 0, 1, 1, 0 },
    { "LFButton", "LF Switch", true, 0, 1, 1, 1 },
    { "HMButton", "HM Switch", true, 0, 1, 1, 1 },
    { "LMButton", "LM Switch", true, 0, 1, 1, 1 },
    { "ATKButton", "Attack", true, 0, 1, 1, 1 },
    { "TYPEButton", "RATIO", true, 0, 1, 1, 0 },
    { "AGButton", "AUTOGAIN", true, 0, 1, 1, 1 },
    { "PREPOSTButton", "EQ pre post", true, 0, 1, 1, 1 },
};
} // namespace

TEST (ParameterLayout, HostSeesThirtyThreeParametersInOrderWithTheirAttributes)
{
    auto processor = sorvane::test::makeProcessor();
    const auto& params = processor->getParameters();
    ASSERT_EQ (params.size(), 33);

    for (int i = 0; i < params.size(); ++i)
    {
        const auto& e = kExpected[i];
        SCOPED_TRACE (e.id);
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        ASSERT_NE (ranged, nullptr);

        EXPECT_EQ (ranged->getParameterID(), e.id);
        EXPECT_EQ (ranged->getName (100), e.name);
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
        EXPECT_EQ (processor->rawParameters[(size_t) i], processor->valueTreeState->getRawParameterValue (e.id));
    }
}

TEST (ParameterLayout, DriveNeverReachesZero)
{
    auto processor = sorvane::test::makeProcessor();
    auto& drive = sorvane::test::parameter (*processor, "driveKnob");
    drive.setValueNotifyingHost (0.0f);
    EXPECT_FLOAT_EQ (processor->valueTreeState->getRawParameterValue ("driveKnob")->load(), 0.1496f);
}
