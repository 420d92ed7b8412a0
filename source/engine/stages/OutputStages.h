#pragma once

#include "AutoMakeup.h"
#include "StereoWidth.h"
#include "../dsp/LinearRamp.h"

#include <juce_dsp/juce_dsp.h>

namespace sorvane
{
/** The tick's values for the output stages, read once per tick. */
struct OutputSettings
{
    float dryMixPercent = 100.0f; // wet share: 100 fully processed, 0 fully dry
    float outputLevel = 1.0f;     // linear, processed path only
    float outputTrimDb = 0.0f;
    float inputTrimDb = 0.0f; // taken back out of the make-up measurement
    float drive = 0.1496f;    // raw drive value
    bool driveOn = true;
    bool autoGainOn = true;
    bool ultraOn = false;
    bool widthOn = false;
};

/**
    After the compressor and the equaliser: the make-up measurement and gain,
    wet, output, make-up and dry gains with the sum of the two paths, the
    stereo width and the output trim. Targets are set once per control tick;
    every gain ramps per sample.
*/
class OutputStages
{
public:
    static constexpr double kHighRate = 96000.0; // the make-up offset applies here as in the high-quality mode

    /** spec.maximumBlockSize is the control tick's length. Gains ramped and
        snapped to their targets, make-up measurement cleared, width storage
        and ramps. Allocates. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    void release() noexcept;

    /** Every gain and both widths at their targets at once. */
    void snapGains() noexcept;

    /** Gain targets for the tick (the make-up from the measurement so far). */
    void beginTick (const OutputSettings& settings) noexcept;

    /** One piece of the tick. dryBuffer: the dry path, aligned with the
        processed one and at least as many channels as the buffer. driveValues:
        the drive applied to each sample of the piece (null: the tick's drive
        value, steady), which the make-up's drive term follows. */
    void process (juce::AudioBuffer<float>& buffer, juce::AudioBuffer<float>& dryBuffer, int numOutputChannels,
                  const float* driveValues = nullptr) noexcept;

    /** Tick end: the make-up measurement takes the tick, unless fades ran in it. */
    void endTick (int numChannels, bool measurementCounts) noexcept;

    AutoMakeup makeup;
    StereoWidth width;

    juce::dsp::Gain<float> outputTrimGain, dryGain, wetGain, outputGain, makeupGain;

    double sampleRate = 0.0;

private:
    OutputSettings tick;

    void applyDriveShape (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples, const float* driveValues) const noexcept;
};
} // namespace sorvane
