// The processor's model choice: immediate selection at preparation, the
// reselection check at a block start, and the switch step after the
// compressor stage (crossfade, fades, warm-up and swap).
#include "ModelSlotRule.h"
#include "PluginProcessor.h"

#include <cmath>

using sorvane::BlockParameters;

namespace
{
sorvane::ModelChoice choiceOf (bool ultra, float driveType, bool ratio, bool attack) noexcept
{
    return { ultra, driveType, ratio, attack };
}

// Scales every sample of every channel by the one gain.
void multiplyBlock (juce::AudioBuffer<float>& buffer, float gain) noexcept
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        juce::FloatVectorOperations::multiply (buffer.getWritePointer (c), gain, buffer.getNumSamples());
}

// Sample k of every channel gets from + k (to - from) / N.
void rampBlock (juce::AudioBuffer<float>& buffer, float from, float to) noexcept
{
    // An empty piece is left alone, which keeps the step from dividing by zero.
    const int n = buffer.getNumSamples();
    if (n == 0)
        return;

    // The ramp stops one step short of to: with from 0, to 1 and 4 samples, the gains are 0, 0.25,
    // 0.5 and 0.75.
    const float step = (to - from) / (float) n;
    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        auto* x = buffer.getWritePointer (c);
        for (int k = 0; k < n; ++k)
            x[k] *= from + (float) k * step;
    }
}
} // namespace

// At preparation, reads the raw settings and, if the rate has models, makes that slot active at
// once with no crossfade or countdown; with no slot the previous selection stays.
void GuipluginAudioProcessor::selectModelsImmediately()
{
    using sorvane::Param;
    const auto choice = choiceOf (rawValue (Param::ultraButton) != 0.0f, rawValue (Param::driveTypeKnob),
                                  rawValue (Param::TYPEButton) != 0.0f, rawValue (Param::ATKButton) != 0.0f);
    const int slot = sorvane::modelSlotFor (choice, preparedSampleRate);
    if (slot == sorvane::kNoModelSlot)
        return;

    selectedModels = { &modelsLeft[(size_t) slot], &modelsRight[(size_t) slot] };
    modelSwitchCountdown.store (0);
    activeModels = selectedModels;
    // A model with two or more inputs also takes the drive, which runModel and the warm-up then
    // pass.
    modelConditioned = activeModels[0]->input_size >= 2;
    modelsSelected = true;
}

// Runs at a block start: any setting that differs from its stored copy marks a reselection, and a
// pending one selects the new slot and starts the countdown at 8.
void GuipluginAudioProcessor::checkModelReselection (const BlockParameters& params) noexcept
{
    if (params.ultraButton != lastUltraMode.load())
    {
        lastUltraMode.store (params.ultraButton);
        modelReselectPending.store (true);
    }
    if (params.driveTypeKnob != (float) lastDriveType.load())
    {
        lastDriveType.store (std::isfinite (params.driveTypeKnob) ? (int) params.driveTypeKnob : 0);
        modelReselectPending.store (true);
    }
    if (params.TYPEButton != lastRatio.load())
    {
        lastRatio.store (params.TYPEButton);
        modelReselectPending.store (true);
    }
    if (params.ATKButton != lastAttack.load())
    {
        lastAttack.store (params.ATKButton);
        modelReselectPending.store (true);
    }

    if (! modelReselectPending.load())
        return;

    const auto choice = choiceOf (params.ultraButton, params.driveTypeKnob, params.TYPEButton, params.ATKButton);
    const int slot = sorvane::modelSlotFor (choice, preparedSampleRate);
    if (slot != sorvane::kNoModelSlot)
    {
        selectedModels = { &modelsLeft[(size_t) slot], &modelsRight[(size_t) slot] };
        // With models already active a crossfade is armed; applyModelSwitchStep runs it to its end
        // before any countdown step, blending in the snapshot kept at the last swap.
        if (modelsSelected && activeModels[0] != nullptr)
        {
            crossfadeActive = true;
            crossfadePosition = 0;
        }
        modelSwitchCountdown.store (sorvane::kSwitchCountdownStart);
        modelsSelected = true;
    }
    // A rate without models is not retried until a setting changes again.
    modelReselectPending.store (false);
}

// Called once per piece after the compressor stage: a running crossfade takes the whole call,
// otherwise one countdown step is applied and the countdown drops by one.
void GuipluginAudioProcessor::applyModelSwitchStep (juce::AudioBuffer<float>& buffer, const BlockParameters& params) noexcept
{
    const int n = buffer.getNumSamples();

    if (crossfadeActive)
    {
        const int length = juce::jmin (sorvane::kCrossfadeLength - crossfadePosition, n, oldModelSnapshot.getNumSamples());
        const int channels = juce::jmin (buffer.getNumChannels(), oldModelSnapshot.getNumChannels());
        for (int c = 0; c < channels; ++c)
        {
            auto* x = buffer.getWritePointer (c);
            const auto* old = oldModelSnapshot.getReadPointer (c);
            for (int k = 0; k < length; ++k)
            {
                // The weight rises linearly over 512 samples: at position 256 the new and old
                // outputs count half each.
                const float t = (float) (crossfadePosition + k) / (float) sorvane::kCrossfadeLength;
                x[k] = t * x[k] + (1.0f - t) * old[k];
            }
        }

        // Blocks never exceed the snapshot (longer ones are cut into pieces).
        crossfadePosition += length;
        if (crossfadePosition >= sorvane::kCrossfadeLength)
        {
            crossfadeActive = false;
            crossfadePosition = 0;
        }
        return;
    }

    // Zero or below means no switch is running.
    const int countdown = modelSwitchCountdown.load();
    if (countdown <= 0)
        return;

    switch (countdown)
    {
        // Swap step: the current output is kept as the snapshot, the piece goes silent, and the
        // new models are warmed up with this tick's drive and become active.
        case 6:
        {
            const int channels = juce::jmin (buffer.getNumChannels(), oldModelSnapshot.getNumChannels());
            const int length = juce::jmin (n, oldModelSnapshot.getNumSamples());
            for (int c = 0; c < channels; ++c)
                oldModelSnapshot.copyFrom (c, 0, buffer, c, 0, length);

            buffer.clear();
            warmUpSelectedModels (params.driveKnob);

            activeModels = selectedModels;
            if (activeModels[0] != nullptr)
                modelConditioned = activeModels[0]->input_size >= 2;

            // Acts on the next block only: the first block the new models process.
            setPostModelHighPass (highPassAtSwitch);
            break;
        }
        // The first piece from the new models rises from 0 to 0.067, and the normal high-pass is
        // set back for the pieces after it.
        case 5:
            setPostModelHighPass (highPassNormal);
            rampBlock (buffer, 0.0f, sorvane::switchStepGain (5));
            break;
        // The last step rises from 0.933 to 1, so the output is at full gain once the countdown
        // reaches 0.
        case 1:
            rampBlock (buffer, sorvane::switchStepGain (1), 1.0f);
            break;
        // Steps 8 and 7 scale the old models' output to 0.25 and 0.067; steps 4, 3 and 2 hold
        // 0.25, 0.5 and 0.75.
        default:
            multiplyBlock (buffer, sorvane::switchStepGain (countdown));
            break;
    }

    // Decremented after the step, so the next piece gets the following step.
    modelSwitchCountdown.fetch_sub (1);
}

// Needs both selected models; the sine is written afresh into both channels, and each pass runs on
// the previous pass's halved output.
void GuipluginAudioProcessor::warmUpSelectedModels (float drive) noexcept
{
    if (selectedModels[0] == nullptr || selectedModels[1] == nullptr)
        return;

    // A 100 Hz sine at -60 dBFS, run five times with the output halved each
    // pass: only the models' recurrent state is kept.
    const double w = juce::MathConstants<double>::twoPi * 100.0 / preparedSampleRate;
    for (auto& channel : warmupBuffer)
        for (int k = 0; k < kWarmupLength; ++k)
            channel[(size_t) k] = (float) (0.001 * std::sin ((double) k * w));

    for (int pass = 0; pass < 5; ++pass)
    {
        for (size_t c = 0; c < 2; ++c)
        {
            auto* x = warmupBuffer[c].data();
            if (modelConditioned)
                selectedModels[c]->process (x, drive, x, kWarmupLength);
            else
                selectedModels[c]->process (x, x, kWarmupLength);
            juce::FloatVectorOperations::multiply (x, 0.5f, kWarmupLength);
        }
    }
}

void GuipluginAudioProcessor::setPostModelHighPass (const sorvane::BiquadCoefficients& c) noexcept
{
    // Assigning into the shared coefficient object keeps its storage: no allocation.
    *postModelHighPass.state = c;
}
