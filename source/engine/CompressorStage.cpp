// The processor's compressor stage (trim, drive, level windows, the model at
// the host rate or oversampled, the fixed filters), the compression needle
// and the power-off path.
#include "PluginProcessor.h"

#include <cmath>

using sorvane::BlockParameters;

namespace
{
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

void GuipluginAudioProcessor::runPowerOffPath() noexcept
{
    needleRestRamp.setTargetValue (1.0f);
    needleValue.store (needleRestRamp.getNextValue());

    for (auto* level : { &levelLeft, &levelRight })
    {
        level->rms.store (0.0f);
        level->peak.store (0.0f);
    }
}

void GuipluginAudioProcessor::runModels (float* channel0, float* channel1, int numSamples, float drive) noexcept
{
    float* channels[] = { channel0, channel1 };
    for (size_t c = 0; c < 2; ++c)
    {
        if (channels[c] == nullptr)
            continue;
        if (modelConditioned)
            activeModels[c]->process (channels[c], drive, channels[c], numSamples);
        else
            activeModels[c]->process (channels[c], channels[c], numSamples);
    }
}

void GuipluginAudioProcessor::runModelStage (juce::AudioBuffer<float>& buffer, juce::dsp::AudioBlock<float>& block,
                                             const BlockParameters& params) noexcept
{
    const int n = buffer.getNumSamples();
    const int numChannels = buffer.getNumChannels();
    const bool modelRuns = modelIsActive();

    if (params.ultraButton)
    {
        auto dryBlock = juce::dsp::AudioBlock<float> (dryBuffer).getSubsetChannelBlock (0, (size_t) numChannels).getSubBlock (0, (size_t) n);
        auto up = modelOversampler->processSamplesUp (block);
        dryOversampler->processSamplesUp (dryBlock);

        if (modelRuns)
            runModels (up.getChannelPointer (0), numChannels > 1 ? up.getChannelPointer (1) : nullptr,
                       (int) up.getNumSamples(), params.driveKnob);

        // The dry path passes the same filters, so both stay aligned.
        modelOversampler->processSamplesDown (block);
        dryOversampler->processSamplesDown (dryBlock);
    }
    else if (modelRuns)
    {
        runModels (buffer.getWritePointer (0), numChannels > 1 ? buffer.getWritePointer (1) : nullptr, n, params.driveKnob);
    }
}

void GuipluginAudioProcessor::runCompressorStage (juce::AudioBuffer<float>& buffer, const BlockParameters& params) noexcept
{
    const int n = buffer.getNumSamples();
    const int numChannels = buffer.getNumChannels();
    driveGain.setGainLinear (params.DriveButton ? params.driveKnob : 1.0f);
    inputTrimGain.setGainDecibels (params.intrimKnob);

    // An empty block still moves the needle; there is nothing to filter.
    if (n > 0 && numChannels > 0)
    {
        juce::dsp::AudioBlock<float> block (buffer);
        juce::dsp::ProcessContextReplacing<float> context (block);
        inputTrimGain.process (context);
        driveGain.process (context);

        feedWindow (modelInputWindow, buffer);

        if (params.DriveButton)
            runModelStage (buffer, block, params);

        postModelHighPass.process (context);
        postModelLowPass.process (context);
    }

    feedWindow (modelOutputWindow, buffer);
    updateNeedle();
}

void GuipluginAudioProcessor::updateNeedle() noexcept
{
    const double a = juce::jmax (modelInputWindow.rms(), 0.001f);
    const double b = juce::jmax (modelOutputWindow.rms(), 0.001f);
    const double r = b / std::pow (a, 3.2);
    const double d = juce::jmax (20.0 * std::log10 (r), -100.0);

    // A negative d has no real power, and a non-number must never reach the editor.
    if (! (d >= 0.0))
    {
        needleValue.store (1.0f);
        return;
    }

    const float x = juce::jmin ((float) std::pow (d / 81.0, (double) needleExponent), 1.0f);
    const float next = juce::jmin (needleSmoothing * needleValue.load() + 0.1f * x, 1.0f);
    needleValue.store (std::isfinite (next) ? next : 1.0f);
}
