/*
 * Runs the end of the chain: the make-up measurement, then wet, output and make-up gains on the
 * processed buffer, the dry path added back, optional stereo width and the output trim. prepare
 * must run before process, as it sets the ramp lengths and the sample rate that chooses the
 * high-rate make-up.
 */
#include "OutputStages.h"

#include <algorithm>

namespace sorvane
{
namespace
{
// Works on the first numChannels channels and numSamples samples only, through a block built on
// the buffer's write pointers.
void applyGain (juce::dsp::Gain<float>& gain, juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept
{
    if (numChannels <= 0 || numSamples <= 0)
        return;

    juce::dsp::AudioBlock<float> block (buffer.getArrayOfWritePointers(), static_cast<size_t> (numChannels),
                                        static_cast<size_t> (numSamples));
    gain.process (juce::dsp::ProcessContextReplacing<float> (block));
}
} // namespace

void OutputStages::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;

    for (auto* gain : { &outputTrimGain, &dryGain, &makeupGain })
    {
        gain->setRampDurationSeconds (kGainRampSeconds);
        gain->prepare (spec);
    }
    outputGain.setRampDurationSeconds (kOutputGainRampSeconds);
    outputGain.prepare (spec);

    width.prepare (spec.sampleRate, static_cast<int> (spec.maximumBlockSize));
}

void OutputStages::release() noexcept
{
    width.release();
}

void OutputStages::process (juce::AudioBuffer<float>& buffer, const juce::AudioBuffer<float>& receivedBlockCopy,
                            juce::AudioBuffer<float>& dryBuffer, int numOutputChannels, const OutputSettings& s,
                            float highRateMakeupOffsetDb) noexcept
{
    const int numChannels = buffer.getNumChannels();
    const int numSamples = buffer.getNumSamples();

    // Make-up: measure, then aim the gain.
    makeup.measure (receivedBlockCopy, buffer, std::min (numChannels, receivedBlockCopy.getNumChannels()),
                    std::min (numSamples, receivedBlockCopy.getNumSamples()), s.driveOn ? s.drive : 1.0f);
    // The high-rate make-up applies in ultra mode, or when prepared at exactly kHighRate.
    const AutoMakeup::Settings makeupSettings { s.drive, s.autoGainOn, s.ultraOn || sampleRate == kHighRate, highRateMakeupOffsetDb };
    makeupGain.setGainDecibels (makeup.currentGainDb (makeupSettings));

    // Gains and the sum of the two paths.
    dryGain.setGainLinear (1.0f - s.dryMixPercent / 100.0f);
    // At a dry mix of 30 percent, the dry gain is 0.7 and the wet gain 0.3.
    outputGain.setGainLinear (s.outputLevel);
    wetGain.setGainLinear (s.dryMixPercent / 100.0f);
    outputTrimGain.setGainDecibels (s.outputTrimDb);

    applyGain (wetGain, buffer, numChannels, numSamples);
    applyGain (outputGain, buffer, numChannels, numSamples);
    // Make-up is applied only with the drive on, as is the measurement, which is given a drive of
    // 1 when it is off.
    if (s.driveOn)
        applyGain (makeupGain, buffer, numChannels, numSamples);

    const int drySamples = std::min (numSamples, dryBuffer.getNumSamples());
    applyGain (dryGain, dryBuffer, dryBuffer.getNumChannels(), drySamples);
    // The dry buffer, after its own gain, is summed into the channels both buffers have; width and
    // trim then act on the sum.
    for (int ch = 0; ch < std::min (numChannels, dryBuffer.getNumChannels()); ++ch)
        buffer.addFrom (ch, 0, dryBuffer, ch, 0, drySamples);

    if (s.widthOn && numOutputChannels >= 2)
        width.process (buffer);

    applyGain (outputTrimGain, buffer, numChannels, numSamples);
}
} // namespace sorvane
