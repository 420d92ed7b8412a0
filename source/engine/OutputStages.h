#pragma once

#include "AutoMakeup.h"
#include "StereoWidth.h"

#include <juce_dsp/juce_dsp.h>

namespace sorvane
{
/** The block's values for the output stages, read once per block. */
struct OutputSettings
{
    float dryMixPercent = 100.0f; // wet share: 100 fully processed, 0 fully dry
    float outputLevel = 1.0f;     // linear, processed path only
    float outputTrimDb = 0.0f;
    float drive = 0.1496f;        // raw drive value
    bool driveOn = true;
    bool autoGainOn = true;
    bool ultraOn = false;
    bool widthOn = false;
};

/**
    After the compressor and the equaliser: the make-up measurement and gain,
    wet, output, make-up and dry gains with the sum of the two paths, the
    stereo width and the output trim.
*/
class OutputStages
{
public:
    static constexpr double kGainRampSeconds = 0.1;
    static constexpr double kOutputGainRampSeconds = 0.3;
    static constexpr double kHighRate = 96000.0; // the make-up offset applies here as in the high-quality mode

    /** Gains ramped and snapped to their targets (the wet gain is never prepared:
        it takes every target at once), width storage and ramps. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    void release() noexcept;

    /** receivedBlockCopy: the block as received; dryBuffer: the dry path, at least as
        many channels as the buffer. The buffer has passed the compressor, equaliser
        and model switch. */
    void process (juce::AudioBuffer<float>& buffer, const juce::AudioBuffer<float>& receivedBlockCopy,
                  juce::AudioBuffer<float>& dryBuffer, int numOutputChannels, const OutputSettings& settings,
                  float highRateMakeupOffsetDb) noexcept;

    AutoMakeup makeup;
    StereoWidth width;

    juce::dsp::Gain<float> outputTrimGain, dryGain, wetGain, outputGain, makeupGain;

    double sampleRate = 0.0;
};
} // namespace sorvane
