#pragma once

#include "helpers/ModelFixture.h"
#include "helpers/ProcessorFixture.h"

#include <cmath>
#include <initializer_list>
#include <utility>

namespace sorvane::test
{
/** Sets a parameter to a plain (not normalised) value, as the host would. */
inline void setValue (GuipluginAudioProcessor& p, const char* id, float value)
{
    auto& param = parameter (p, id);
    param.setValueNotifyingHost (param.convertTo0to1 (value));
}

inline void setValues (GuipluginAudioProcessor& p, std::initializer_list<std::pair<const char*, float>> values)
{
    for (const auto& [id, value] : values)
        setValue (p, id, value);
}

/** Settings under which the block's output is the processed path alone, with no equaliser. */
inline void isolateProcessedPath (GuipluginAudioProcessor& p)
{
    setValues (p, { { "AGButton", 0.0f }, { "drymixKnob", 100.0f }, { "outPKnob", 1.0f }, { "EXPButton", 0.0f }, { "LPHPButton", 0.0f }, { "LFButton", 0.0f }, { "LMButton", 0.0f }, { "HMButton", 0.0f }, { "HFButton", 0.0f } });
}

/** Replaces every loaded model with small fixture models, so exact results do not depend on training. */
inline void loadFixtureModels (GuipluginAudioProcessor& p, unsigned seed = 11)
{
    for (int slot = 0; slot < sorvane::kNumTrainedModels; ++slot)
    {
        const auto doc = ReferenceLstm (1, seed + (unsigned) slot).toJson();
        p.modelsLeft[(size_t) slot].load_json (doc);
        p.modelsRight[(size_t) slot].load_json (doc);
    }
}

/** A prepared stereo processor on the heap. */
inline std::unique_ptr<GuipluginAudioProcessor> preparedProcessor (double rate, int block)
{
    auto p = makeProcessor();
    p->setRateAndBufferSizeDetails (rate, block);
    p->prepareToPlay (rate, block);
    return p;
}

/** The same music-like signal on every channel. */
inline void fillWithSignal (juce::AudioBuffer<float>& buffer, unsigned seed = 3)
{
    const auto s = testSignal (buffer.getNumSamples(), seed);
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        buffer.copyFrom (c, 0, s.data(), buffer.getNumSamples());
}

inline bool allSamplesNormal (const juce::AudioBuffer<float>& buffer)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int k = 0; k < buffer.getNumSamples(); ++k)
        {
            const float v = buffer.getSample (c, k);
            if (! std::isfinite (v) || (v != 0.0f && std::fpclassify (v) == FP_SUBNORMAL))
                return false;
        }
    return true;
}

inline bool identical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;
    for (int c = 0; c < a.getNumChannels(); ++c)
        if (std::memcmp (a.getReadPointer (c), b.getReadPointer (c), sizeof (float) * (size_t) a.getNumSamples()) != 0)
            return false;
    return true;
}
} // namespace sorvane::test
