/*
 * Applies the output half of the chain to each piece of a tick. beginTick copies the settings and
 * sets gain targets. process then runs in a fixed order: it measures dry against wet for the
 * make-up, applies the wet and output gains, applies the make-up gain and drive shape when drive
 * is on, adds the scaled dry signal, applies stereo width, and finally applies the output trim.
 * endTick closes the make-up measurement for the tick. prepare must come first, because it sets
 * the gains' ramp times and sizes the make-up and width stages.
 */
#include "OutputStages.h"

#include <algorithm>
#include <cmath>

namespace sorvane
{
namespace
{
// Does nothing for empty input. Only the first numChannels channels are wrapped, so any other
// channels keep their level.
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

    // The wet gain ramps like the dry one: a turn of the mix knob must not click.
    for (auto* gain : { &outputTrimGain, &dryGain, &wetGain, &makeupGain })
    {
        gain->setRampDurationSeconds (kGainRampSeconds);
        gain->prepare (spec);
    }
    outputGain.setRampDurationSeconds (kOutputGainRampSeconds);
    outputGain.prepare (spec);

    makeup.prepare (spec.sampleRate, static_cast<int> (spec.maximumBlockSize), static_cast<int> (spec.numChannels));
    width.prepare (spec.sampleRate, static_cast<int> (spec.maximumBlockSize));
}

void OutputStages::snapGains() noexcept
{
    // reset makes each gain jump to its current target, with no ramp left to run.
    for (auto* gain : { &outputTrimGain, &dryGain, &wetGain, &outputGain, &makeupGain })
        gain->reset();
    width.snapRamps();
}

void OutputStages::release() noexcept
{
    width.release();
}

void OutputStages::beginTick (const OutputSettings& s) noexcept
{
    tick = s;

    // This gain ramps the make-up without its drive shape, which follows the drive per sample.
    const AutoMakeup::Settings makeupSettings { s.drive, s.autoGainOn, s.ultraOn || sampleRate == kHighRate };
    // Uses the level difference the make-up has measured so far, so this gain follows earlier
    // pieces, not the coming one.
    makeupGain.setGainDecibels (AutoMakeup::rampedTermDb (makeup.levelDifferenceDb, makeupSettings));

    // dryMixPercent sets the wet share. For example, 30 gives a dry gain of 0.7 and a wet gain of
    // 0.3, which always sum to 1.
    dryGain.setGainLinear (1.0f - s.dryMixPercent / 100.0f);
    outputGain.setGainLinear (s.outputLevel);
    wetGain.setGainLinear (s.dryMixPercent / 100.0f);
    outputTrimGain.setGainDecibels (s.outputTrimDb);
}

void OutputStages::applyDriveShape (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples, const float* driveValues) const noexcept
{
    // With no per-sample drive values, one gain from the tick's drive covers every channel of the
    // buffer.
    if (driveValues == nullptr)
    {
        buffer.applyGain (0, numSamples, AutoMakeup::driveShape (tick.drive, tick.autoGainOn));
        return;
    }

    for (int i = 0; i < numSamples; ++i)
    {
        const float g = AutoMakeup::driveShape (driveValues[i], tick.autoGainOn);
        for (int ch = 0; ch < numChannels; ++ch)
            buffer.getWritePointer (ch)[i] *= g;
    }
}

void OutputStages::process (juce::AudioBuffer<float>& buffer, juce::AudioBuffer<float>& dryBuffer, int numOutputChannels,
                            const float* driveValues) noexcept
{
    const int numChannels = buffer.getNumChannels();
    const int numSamples = buffer.getNumSamples();

    // The make-up sees both signals before any gain in this piece touches them, so its measurement
    // ignores the mix and level settings.
    makeup.addPiece (dryBuffer, buffer, std::min (numChannels, dryBuffer.getNumChannels()), numSamples);

    applyGain (wetGain, buffer, numChannels, numSamples);
    applyGain (outputGain, buffer, numChannels, numSamples);
    if (tick.driveOn)
    {
        applyGain (makeupGain, buffer, numChannels, numSamples);
        applyDriveShape (buffer, numChannels, numSamples, driveValues);
    }

    // Only the samples and channels that both buffers share are scaled and summed.
    const int drySamples = std::min (numSamples, dryBuffer.getNumSamples());
    applyGain (dryGain, dryBuffer, dryBuffer.getNumChannels(), drySamples);
    for (int ch = 0; ch < std::min (numChannels, dryBuffer.getNumChannels()); ++ch)
        buffer.addFrom (ch, 0, dryBuffer, ch, 0, drySamples);

    if (tick.widthOn && numOutputChannels >= 2)
        width.process (buffer);

    // The trim comes last, so it scales the mixed and widened signal as a whole.
    applyGain (outputTrimGain, buffer, numChannels, numSamples);
}

void OutputStages::endTick (int numChannels, bool measurementCounts) noexcept
{
    // Converts decibels to linear, so -6 dB gives about 0.501. The make-up gets this times the
    // drive only when drive is on.
    const float trim = std::pow (10.0f, tick.inputTrimDb / 20.0f);
    makeup.endTick (numChannels, measurementCounts, trim * (tick.driveOn ? tick.drive : 1.0f));
}
} // namespace sorvane
