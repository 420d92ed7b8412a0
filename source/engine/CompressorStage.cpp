// The processor's compressor stage (trim, drive, level windows, the model at
// the host rate or oversampled, the fixed filters), the compression needle
// and the power-off tick.
#include "PluginProcessor.h"

#include <cmath>

namespace
{
// Feeds every sample of every channel into the one window, channel after channel, so its RMS mixes
// both channels of the piece.
void feedWindow (RunningRmsWindow& window, const juce::AudioBuffer<float>& buffer) noexcept
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        const auto* x = buffer.getReadPointer (c);
        for (int k = 0; k < buffer.getNumSamples(); ++k)
            window.addSample (x[k]);
    }
}
} // namespace

void GuipluginAudioProcessor::runPowerOffTick() noexcept
{
    // While the plug-in is off, the needle steps toward 1 once per tick and the editor reads that
    // step; both meter sides read zero.
    needleRestRamp.setTargetValue (1.0f);
    needleValue.store (needleRestRamp.getNextValue());

    for (auto* level : { &levelLeft, &levelRight })
    {
        level->rms.store (0.0f);
        level->peak.store (0.0f);
    }
}

// Unconditioned models take only the audio; conditioned ones also get the drive, and prev_param is
// set to the same drive before each call.
void GuipluginAudioProcessor::runModel (RT_LSTM& model, float* samples, int numSamples, int samplesPerTickSample) noexcept
{
    if (! modelSwitch.isConditioned())
    {
        model.process (samples, samples, numSamples);
        return;
    }

    // Conditioned models take the drive as a second input, ramped over the tick
    // from the previous tick's value; computed per sample from the tick
    // position, so any cutting of the tick gives the same values.
    const float to = tickParams.driveKnob;
    const float from = previousTickDrive;
    if (from == to)
    {
        model.prev_param = to;
        model.process (samples, to, samples, numSamples);
        return;
    }

    const int span = tick.length * samplesPerTickSample;
    const int start = tick.position * samplesPerTickSample;
    for (int k = 0; k < numSamples; ++k)
    {
        // Counted in model-rate samples: at 2x and a 512-sample tick, span is 1024; with from 0.2
        // and to 0.6, the last sample (start + k = 1023) gets 0.2 + 1024 x 0.4 / 1024 = 0.6.
        const float drive = from + (float) (start + k + 1) * (to - from) / (float) span;
        model.prev_param = drive;
        model.process (samples + k, drive, samples + k, 1);
    }
}

void GuipluginAudioProcessor::runModels (float* channel0, float* channel1, int numSamples, int samplesPerTickSample) noexcept
{
    float* channels[] = { channel0, channel1 };
    for (int c = 0; c < 2; ++c)
        if (channels[c] != nullptr)
            runModel (*modelSwitch.activeModel (c), channels[c], numSamples, samplesPerTickSample);
}

// Oversampled ticks pass the dry buffer up and down through its own oversampler even when no model
// runs; at the host rate the models work in place on the buffer.
void GuipluginAudioProcessor::runModelStage (juce::AudioBuffer<float>& buffer, juce::dsp::AudioBlock<float>& block) noexcept
{
    const int n = buffer.getNumSamples();
    const int numChannels = buffer.getNumChannels();
    const bool modelRuns = modelSwitch.modelIsActive();

    if (tickOversampled)
    {
        auto dryBlock = juce::dsp::AudioBlock<float> (dryBuffer).getSubsetChannelBlock (0, (size_t) numChannels).getSubBlock (0, (size_t) n);
        auto up = modelOversampler->processSamplesUp (block);
        dryOversampler->processSamplesUp (dryBlock);

        if (modelRuns)
            runModels (up.getChannelPointer (0), numChannels > 1 ? up.getChannelPointer (1) : nullptr, (int) up.getNumSamples(),
                       (int) modelOversampler->getOversamplingFactor());

        // The dry path passes the same filters, so both stay aligned.
        modelOversampler->processSamplesDown (block);
        dryOversampler->processSamplesDown (dryBlock);
    }
    else if (modelRuns)
    {
        runModels (buffer.getWritePointer (0), numChannels > 1 ? buffer.getWritePointer (1) : nullptr, n, 1);
    }
}

// Order: input trim, drive, input window, model stage when the drive button is on, fixed filters,
// output window. An empty buffer returns before any state moves.
void GuipluginAudioProcessor::runCompressorStage (juce::AudioBuffer<float>& buffer) noexcept
{
    const int n = buffer.getNumSamples();
    const int numChannels = buffer.getNumChannels();
    if (n == 0 || numChannels == 0)
        return;

    juce::dsp::AudioBlock<float> block (buffer);
    juce::dsp::ProcessContextReplacing<float> context (block);
    inputTrimGain.process (context);

    // While the drive ramps, each sample's drive is kept in driveValues and driveMovedInPiece is
    // set for use after this call; otherwise the target gain is applied in one call.
    driveMovedInPiece = driveGain.isSmoothing();
    if (driveMovedInPiece)
    {
        for (int k = 0; k < n; ++k)
        {
            const float d = driveGain.getNextValue();
            driveValues[(size_t) k] = d;
            for (int c = 0; c < numChannels; ++c)
                buffer.getWritePointer (c)[k] *= d;
        }
    }
    else
    {
        buffer.applyGain (0, n, driveGain.getTargetValue());
    }

    feedWindow (modelInputWindow, buffer);

    if (tickParams.DriveButton)
        runModelStage (buffer, block);

    postModelHighPass.process (buffer, n);
    postModelLowPass.process (buffer, n);

    feedWindow (modelOutputWindow, buffer);
}

void GuipluginAudioProcessor::updateNeedle() noexcept
{
    const double a = juce::jmax (modelInputWindow.rms(), 0.001f);
    const double b = juce::jmax (modelOutputWindow.rms(), 0.001f);
    // Output RMS against input RMS raised to 3.2, in dB, each floored at 0.001: input and output
    // 0.1 give r = 0.1 / 0.1^3.2 = 10^2.2, so d = 44 dB.
    const double r = b / std::pow (a, 3.2);
    const double d = juce::jmax (20.0 * std::log10 (r), -100.0);

    // A negative d has no real power, and a non-number must never reach the editor.
    if (! (d >= 0.0))
    {
        needleValue.store (1.0f);
        return;
    }

    const float x = juce::jmin ((float) std::pow (d / 81.0, (double) needleExponent), 1.0f);
    // One-pole smoothing: the stored value is scaled by needleSmoothing and 0.1 of the new target
    // is added, capped at 1.
    const float next = juce::jmin (needleSmoothing * needleValue.load() + 0.1f * x, 1.0f);
    needleValue.store (std::isfinite (next) ? next : 1.0f);
}
