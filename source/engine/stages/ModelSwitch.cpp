#include "ModelSwitch.h"

#include <algorithm>
#include <cmath>

namespace sorvane
{
float switchStepGain (int countdown) noexcept
{
    constexpr float pi = juce::MathConstants<float>::pi;
    constexpr auto swap = static_cast<float> (kSwapCountdown);
    if (countdown > kSwapCountdown)
        return (1.0f + std::cos ((2.0f * swap - (float) countdown) * pi / swap)) / 2.0f;
    return (1.0f - std::cos ((swap - (float) countdown) * pi / swap)) / 2.0f;
}

namespace
{
/** A choice as the reselection check keeps it: the drive type as the whole model number it selects. */
ModelChoice seenAs (const ModelChoice& choice) noexcept
{
    return { choice.ultra, (float) (int) choice.driveType, choice.ratio, choice.attack };
}
} // namespace

ModelSwitch::ModelSwitch (ModelArray& channel0Models, ModelArray& channel1Models) noexcept
    : models0 (channel0Models), models1 (channel1Models)
{
}

void ModelSwitch::RecurrentState::captureFrom (const RT_LSTM& model) noexcept
{
    hidden1 = model.model1.hidden;
    cell1 = model.model1.cell;
    hidden2 = model.model2.hidden;
    cell2 = model.model2.cell;
    previousParameter = model.prev_param;
}

void ModelSwitch::RecurrentState::restoreInto (RT_LSTM& model) const noexcept
{
    model.model1.hidden = hidden1;
    model.model1.cell = cell1;
    model.model2.hidden = hidden2;
    model.model2.cell = cell2;
    model.prev_param = previousParameter;
}

void ModelSwitch::prepare (double rate, int newTickLength, int numChannels, const ModelChoice& choice)
{
    sampleRate = rate;
    tickLength = std::max (newTickLength, 1);

    snapshot.setSize (std::max (numChannels, 1), tickLength, false, false, true);
    snapshot.clear();

    // A model that was not in use still holds whatever its last use left: a
    // preparation starts every model as after silence.
    settleAllModels();
    warmupRunning = false;

    const int slot = modelSlotFor (choice, sampleRate);
    if (slot == kNoModelSlot)
        return;

    select (slot);
    countdown = 0;
    activeModels = selectedModels;
    modelConditioned = activeModels[0]->input_size >= 2;
}

void ModelSwitch::settleActiveModels() noexcept
{
    for (auto* model : activeModels)
        if (model != nullptr)
            model->settle();
}

void ModelSwitch::settleAllModels() noexcept
{
    for (auto* models : { &models0, &models1 })
        for (auto& model : *models)
        {
            model.settle();
            model.prev_param = 0.0f;
        }

    // A warm-up under way starts again from the settled state.
    warmupStepsDone = 0;
    if (warmupRunning)
        for (size_t c = 0; c < 2; ++c)
        {
            warmupState[c].captureFrom (*selectedModels[c]);
            warmupState[c].previousParameter = warmupDrive;
        }
}

void ModelSwitch::adoptChoice (const ModelChoice& choice) noexcept
{
    lastSeen = seenAs (choice);
    reselectPending = false;
    crossfadeActive = false;
    crossfadePosition = 0;
    tickIsCrossfade = false;
    warmupRunning = false;
    countdown = 0;
}

void ModelSwitch::select (int slot) noexcept
{
    selectedModels = { &models0[(size_t) slot], &models1[(size_t) slot] };
    modelsSelected = true;
}

void ModelSwitch::beginTick (const ModelChoice& choice, float drive) noexcept
{
    // Settings compare with what the previous powered tick saw (off and 0 at
    // first); the drive type counts as the whole model number it selects.
    if (choice.ultra != lastSeen.ultra || (int) choice.driveType != (int) lastSeen.driveType || choice.ratio != lastSeen.ratio
        || choice.attack != lastSeen.attack)
    {
        lastSeen = seenAs (choice);
        reselectPending = true;
    }

    if (reselectPending)
    {
        const int slot = modelSlotFor (choice, sampleRate);
        if (slot != kNoModelSlot)
        {
            const bool wasActive = modelsSelected && activeModels[0] != nullptr;
            select (slot);
            if (wasActive)
            {
                crossfadeActive = true;
                crossfadePosition = 0;
            }
            countdown = kSwitchCountdownStart;
            startWarmup (drive);
        }
        // A rate without models is not retried until a setting changes again.
        reselectPending = false;
    }

    tickIsCrossfade = crossfadeActive;
}

void ModelSwitch::process (juce::AudioBuffer<float>& piece, int tickPosition) noexcept
{
    if (tickIsCrossfade)
    {
        crossfade (piece, tickPosition);
        return;
    }

    if (countdown <= 0)
        return;

    applyCountdownGain (piece, tickPosition);

    // The warm-up runs in even steps over the ticks of countdown 8 to 6.
    if (warmupRunning && countdown >= kSwapCountdown)
    {
        const long long spanDone = (long long) (kSwitchCountdownStart - countdown) * tickLength + tickPosition + piece.getNumSamples();
        const long long span = (long long) kWarmupTicks * tickLength;
        warmUpTo ((int) ((long long) kWarmupSteps * spanDone / span));
    }
}

void ModelSwitch::crossfade (juce::AudioBuffer<float>& piece, int tickPosition) noexcept
{
    if (! crossfadeActive)
        return; // ended earlier in this tick: the rest of it stays as it is

    juce::ignoreUnused (tickPosition);
    const int length = std::min (kCrossfadeLength - crossfadePosition, piece.getNumSamples());
    const int channels = std::min (piece.getNumChannels(), snapshot.getNumChannels());
    for (int c = 0; c < channels; ++c)
    {
        auto* x = piece.getWritePointer (c);
        const auto* old = snapshot.getReadPointer (c);
        for (int k = 0; k < length; ++k)
        {
            // Ticks shorter than the crossfade read the snapshot again from its start.
            const int position = crossfadePosition + k;
            const float t = (float) position / (float) kCrossfadeLength;
            x[k] = t * x[k] + (1.0f - t) * old[position % tickLength];
        }
    }

    crossfadePosition += length;
    if (crossfadePosition >= kCrossfadeLength)
    {
        crossfadeActive = false;
        crossfadePosition = 0;
    }
}

void ModelSwitch::applyCountdownGain (juce::AudioBuffer<float>& piece, int tickPosition) noexcept
{
    const int n = piece.getNumSamples();

    auto ramp = [&] (float from, float to)
    {
        const float step = (to - from) / (float) tickLength;
        for (int c = 0; c < piece.getNumChannels(); ++c)
        {
            auto* x = piece.getWritePointer (c);
            for (int k = 0; k < n; ++k)
                x[k] *= from + (float) (tickPosition + k) * step;
        }
    };

    switch (countdown)
    {
        case kSwapCountdown:
        {
            // The old models' last output, kept for the next switch's crossfade.
            const int channels = std::min (piece.getNumChannels(), snapshot.getNumChannels());
            for (int c = 0; c < channels; ++c)
                snapshot.copyFrom (c, tickPosition, piece, c, 0, std::min (n, tickLength - tickPosition));
            piece.clear();
            break;
        }
        case kSwapCountdown - 1:
            ramp (0.0f, switchStepGain (kSwapCountdown - 1));
            break;
        case 1:
            ramp (switchStepGain (1), 1.0f);
            break;
        default:
            piece.applyGain (switchStepGain (countdown));
            break;
    }
}

void ModelSwitch::endTick() noexcept
{
    if (tickIsCrossfade || countdown <= 0)
        return;

    if (countdown == kSwapCountdown)
        finishSwap();

    --countdown;
}

void ModelSwitch::startWarmup (float drive) noexcept
{
    // Only the models' recurrent state is kept from the warm-up's passes.
    const double w = juce::MathConstants<double>::twoPi * kWarmupHz / sampleRate;
    for (auto& channel : warmupBuffer)
        for (int k = 0; k < kWarmupLength; ++k)
            channel[(size_t) k] = (float) (kWarmupAmplitude * std::sin ((double) k * w));

    warmupRunning = selectedModels[0] != nullptr && selectedModels[1] != nullptr;
    warmupStepsDone = 0;
    warmupDrive = drive;
    warmupConditioned = warmupRunning && selectedModels[0]->input_size >= 2;
    if (! warmupRunning)
        return;

    for (size_t c = 0; c < 2; ++c)
    {
        warmupState[c].captureFrom (*selectedModels[c]);
        warmupState[c].previousParameter = drive; // no ramp into the warm-up's drive
    }
}

void ModelSwitch::warmUpTo (int stepsWanted) noexcept
{
    stepsWanted = std::min (stepsWanted, kWarmupSteps);
    if (stepsWanted <= warmupStepsDone)
        return;

    for (size_t c = 0; c < 2; ++c)
    {
        // The model may be running live (a switch to the models in use): its own
        // state steps aside while the warm-up's state is stepped.
        auto& model = *selectedModels[c];
        RecurrentState live;
        live.captureFrom (model);
        warmupState[c].restoreInto (model);

        for (int step = warmupStepsDone; step < stepsWanted;)
        {
            const int k = step % kWarmupLength;
            const int length = std::min (kWarmupLength - k, stepsWanted - step);
            auto* x = warmupBuffer[c].data() + k;
            if (warmupConditioned)
                model.process (x, warmupDrive, x, length);
            else
                model.process (x, x, length);
            juce::FloatVectorOperations::multiply (x, kWarmupPassGain, length);
            step += length;
        }

        warmupState[c].captureFrom (model);
        live.restoreInto (model);
    }

    warmupStepsDone = stepsWanted;
}

void ModelSwitch::finishSwap() noexcept
{
    if (warmupRunning)
    {
        warmUpTo (kWarmupSteps);
        for (size_t c = 0; c < 2; ++c)
            warmupState[c].restoreInto (*selectedModels[c]);
        warmupRunning = false;
    }

    activeModels = selectedModels;
    if (activeModels[0] != nullptr)
        modelConditioned = activeModels[0]->input_size >= 2;
}
} // namespace sorvane
