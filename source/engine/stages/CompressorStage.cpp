/*
 * Runs each piece of a control tick in place through input trim, drive, the drive models and the
 * fixed filters after them. prepare builds filters, oversamplers and ramps for the rate. beginTick
 * stores the tick's settings and models once per tick, chooses the road, sets up the range guards
 * and aims the gains. process then takes each piece with its position in the tick, and endTick
 * keeps the drive that conditioned models ramp from next. The dry buffer goes through a second
 * oversampler built the same way, so it keeps the model path's delay; clearSignal and settleSignal
 * reset and then settle the signal states.
 */
#include "CompressorStage.h"

#include <algorithm>

namespace sorvane
{
namespace
{
std::unique_ptr<juce::dsp::Oversampling<float>> makeOversampler (int numChannels, double sampleRate, int maximumBlockSize)
{
    // 2x at rates up to 48 kHz; above, one pass-through stage.
    const size_t order = sampleRate <= 48000.0 ? 1 : 0;
    // Built with maximum quality and without integer latency, so the reported latency can hold a
    // fraction.
    auto oversampler = std::make_unique<juce::dsp::Oversampling<float>> (
        (size_t) numChannels, order, juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple, true, false);
    // Sized for blocks of maximumBlockSize samples, the tick length here, so no piece may be
    // longer than a tick.
    oversampler->initProcessing ((size_t) maximumBlockSize);
    return oversampler;
}
} // namespace

void CompressorStage::prepare (double rate, int newTickLength, int numChannels, float drive)
{
    sampleRate = rate;
    tickLength = newTickLength;
    const juce::dsp::ProcessSpec spec { sampleRate, (juce::uint32) tickLength, (juce::uint32) numChannels };

    highPassNormal = butterworthHighPass (sampleRate, kPostModelHighPassHz);
    highPassAtSwitch = butterworthHighPass (sampleRate, kSwitchHighPassHz);
    postModelHighPass.prepare (numChannels);
    postModelHighPass.setCoefficients (highPassNormal);
    postModelLowPass.prepare (numChannels);
    postModelLowPass.setCoefficients (butterworthLowPass (sampleRate, kPostModelLowPassHz));

    modelOversampler = makeOversampler (numChannels, sampleRate, tickLength);
    dryOversampler = makeOversampler (numChannels, sampleRate, tickLength);
    oversampled = false;

    inputTrimGain.prepare (spec);
    inputTrimGain.setRampDurationSeconds (kGainRampSeconds); // also snaps the value to its target
    driveGain.reset (sampleRate, kGainRampSeconds);          // likewise
    // One entry per tick sample; applyDrive writes one for each sample of a piece.
    driveValues.assign ((size_t) tickLength, 0.0f);
    settleScratch.setSize (numChannels, tickLength, false, false, true);

    needle.prepare (sampleRate);
    // The first tick's conditioned ramp starts from the drive in force now.
    previousDrive = drive;

    for (auto& guard : guards)
        guard.reset();
    // A guard rate of 0 matches no real model rate, so the first configureGuards always sets the
    // guards up.
    guardSlot = kNoModelSlot;
    guardRate = 0.0;
}

int CompressorStage::getLatencySamples() const noexcept
{
    return modelOversampler != nullptr ? (int) modelOversampler->getLatencyInSamples() : 0;
}

void CompressorStage::release() noexcept
{
    postModelHighPass.reset();
    postModelLowPass.reset();
    for (auto& guard : guards)
        guard.reset();
    needle.release();
}

void CompressorStage::clearSignal() noexcept
{
    postModelHighPass.reset();
    postModelLowPass.reset();
    // Dereferences both oversamplers: prepare must have run first.
    modelOversampler->reset();
    dryOversampler->reset();
    for (auto& guard : guards)
        guard.reset();
}

void CompressorStage::settleSignal() noexcept
{
    if (! tick.driveOn || ! models.any())
        return;

    // At most two channels, matching the two model pointers.
    const int numChannels = std::min (settleScratch.getNumChannels(), 2);
    std::array<double, 2> silentOutput {};
    for (int c = 0; c < numChannels; ++c)
        silentOutput[(size_t) c] = models.channels[(size_t) c]->silentOutput();

    if (oversampled)
    {
        // One tick of the silent output through the down-sampler fills it (the
        // up-sampler takes silence, as at rest).
        settleScratch.clear();
        juce::dsp::AudioBlock<float> block (settleScratch);
        auto up = modelOversampler->processSamplesUp (block);
        for (int c = 0; c < (int) up.getNumChannels(); ++c)
            up.getSingleChannelBlock ((size_t) c).fill (c < numChannels ? (float) silentOutput[(size_t) c] : 0.0f);
        modelOversampler->processSamplesDown (block);
        // The down-sampler's last output sample of the tick is taken as its settled level for each
        // channel.
        for (int c = 0; c < numChannels; ++c)
            silentOutput[(size_t) c] = settleScratch.getSample (c, tickLength - 1);
    }

    // Only the high-pass is settled; the low-pass keeps the state clearSignal left it in.
    for (int c = 0; c < numChannels; ++c)
        postModelHighPass.settleOn (c, silentOutput[(size_t) c]);
}

void CompressorStage::configureGuards() noexcept
{
    // At 44.1 kHz on the oversampled road the models run at 88.2 kHz; above 48 kHz the factor is 1
    // and the rate stays.
    const double modelRate = oversampled ? sampleRate * (double) modelOversampler->getOversamplingFactor() : sampleRate;
    // Reconfigures only on a change of setting or rate, so the guards keep their state from tick
    // to tick.
    if (models.slot == guardSlot && modelRate == guardRate)
        return;

    guardSlot = models.slot;
    guardRate = modelRate;
    for (auto& guard : guards)
        guard.configure (guardSlot, guardRate);
}

void CompressorStage::beginTick (const Settings& s, const DriveModels& m, bool newModels) noexcept
{
    tick = s;
    models = m;
    needle.setExponent (s.inputTrimDb, s.drive, s.limitRatio);

    // The oversamplers held still while the road bypassed them: what they kept is stale.
    const bool road = s.highQuality && s.driveOn;
    // Reset only on the tick the road turns on; while it stays on they run without a break.
    if (road && ! oversampled)
    {
        modelOversampler->reset();
        dryOversampler->reset();
    }
    oversampled = road;
    configureGuards();

    // Only the first tick after a swap uses the switch design; the next beginTick brings the
    // normal one back.
    postModelHighPass.setCoefficients (newModels ? highPassAtSwitch : highPassNormal);
    driveGain.setTargetValue (s.driveOn ? s.drive : 1.0f);
    inputTrimGain.setGainDecibels (s.inputTrimDb);
}

void CompressorStage::process (juce::AudioBuffer<float>& buffer, juce::AudioBuffer<float>& dryBuffer, int tickPosition) noexcept
{
    const int n = buffer.getNumSamples();
    const int numChannels = buffer.getNumChannels();
    // An empty piece does nothing, and the needle's windows are not fed.
    if (n == 0 || numChannels == 0)
        return;

    juce::dsp::AudioBlock<float> block (buffer);
    inputTrimGain.process (juce::dsp::ProcessContextReplacing<float> (block));
    applyDrive (buffer);
    // The needle's input window gets the signal after trim and drive, as the models receive it.
    needle.feedInput (buffer);

    if (modelsAtRest)
    {
        // At rest the buffer leaves with trim and drive applied but no model or filters, and the
        // output window still takes it.
        needle.feedOutput (buffer);
        return;
    }

    if (tick.driveOn && oversampled)
    {
        auto dryBlock = juce::dsp::AudioBlock<float> (dryBuffer).getSubsetChannelBlock (0, (size_t) numChannels).getSubBlock (0, (size_t) n);
        auto up = modelOversampler->processSamplesUp (block);
        // Both up-samplers run even without models, so the latency stays the same whether models
        // are active or not.
        dryOversampler->processSamplesUp (dryBlock);

        if (models.any())
            runModels (up, numChannels, tickPosition, (int) modelOversampler->getOversamplingFactor());

        // The dry path passes the same filters, so both stay aligned.
        modelOversampler->processSamplesDown (block);
        dryOversampler->processSamplesDown (dryBlock);
    }
    else if (tick.driveOn && models.any())
    {
        runModels (block, numChannels, tickPosition, 1);
    }

    // Both fixed filters run on every road except rest, drive off included.
    postModelHighPass.process (buffer, n);
    postModelLowPass.process (buffer, n);
    needle.feedOutput (buffer);
}

void CompressorStage::applyDrive (juce::AudioBuffer<float>& buffer) noexcept
{
    const int n = buffer.getNumSamples();
    // Recorded per piece for pieceDriveValues.
    driveMovedInPiece = driveGain.isSmoothing();
    if (! driveMovedInPiece)
    {
        // A steady drive scales the piece by one gain; driveValues is then not rewritten.
        buffer.applyGain (0, n, driveGain.getTargetValue());
        return;
    }

    for (int k = 0; k < n; ++k)
    {
        const float d = driveGain.getNextValue();
        driveValues[(size_t) k] = d;
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            buffer.getWritePointer (c)[k] *= d;
    }
}

void CompressorStage::runModels (juce::dsp::AudioBlock<float>& block, int numChannels, int tickPosition, int samplesPerTickSample) noexcept
{
    const int n = (int) block.getNumSamples();
    const float to = tick.drive;
    const float from = previousDrive;

    for (int c = 0; c < std::min (numChannels, 2); ++c)
    {
        auto& model = *models.channels[(size_t) c];
        float* const x = block.getChannelPointer ((size_t) c);

        // The guard hands the lambda parts of x; part - x is each part's offset within the block.
        guards[(size_t) c].process (x, n, [&] (float* part, int length)
                                    {
            if (! models.conditioned)
            {
                model.process (part, part, length);
            }
            else if (from == to)
            {
                model.prev_param = to;
                model.process (part, to, part, length);
            }
            else
            {
                // Conditioned models take the drive as a second input, ramped over
                // the tick from the previous tick's value; computed per sample from
                // the tick position, so any cutting of the tick gives the same values.
                const int span = tickLength * samplesPerTickSample;
                const int start = tickPosition * samplesPerTickSample + (int) (part - x);
                for (int k = 0; k < length; ++k)
                {
                    // Example: tick 512 at 2x gives span 1024; from 0.2 to 0.6 at tick position
                    // 256 the first sample gets 0.2 + 513 x 0.4 / 1024, about 0.4004, and the
                    // tick's last sample reaches 0.6 exactly.
                    const float drive = from + (float) (start + k + 1) * (to - from) / (float) span;
                    model.prev_param = drive;
                    // One sample per call, so each sample meets its own drive.
                    model.process (part + k, drive, part + k, 1);
                }
            } });
    }
}
} // namespace sorvane
