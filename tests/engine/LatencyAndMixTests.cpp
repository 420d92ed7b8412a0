#include "helpers/StreamRender.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace sorvane::test;

namespace latencyAndMixTests
{
namespace
{
/** Index of the largest magnitude in channel 0 from start on. */
int peakPosition (const juce::AudioBuffer<float>& b, int start)
{
    int best = start;
    for (int k = start; k < b.getNumSamples(); ++k)
        if (std::abs (b.getSample (0, k)) > std::abs (b.getSample (0, best)))
            best = k;
    return best;
}

/** Where the post-model low-pass's own impulse response peaks. */
int lowPassPeakDelay (double rate)
{
    sorvane::ChainBiquad lowPass;
    lowPass.prepare (1);
    lowPass.setCoefficients (sorvane::butterworthLowPass (rate, sorvane::kPostModelLowPassHz));
    juce::AudioBuffer<float> impulse (1, 16);
    impulse.clear();
    impulse.setSample (0, 0, 1.0f);
    lowPass.process (impulse, 16);
    return peakPosition (impulse, 0);
}

/** Models whose weights are all zero: with the skip connection the output is the input. */
void loadPassThroughModels (GuipluginAudioProcessor& p)
{
    ReferenceLstm zero (1);
    for (auto* rows : { &zero.wih, &zero.whh, &zero.w })
        for (auto& row : *rows)
            std::fill (row.begin(), row.end(), 0.0);
    for (auto* v : { &zero.bih, &zero.bhh, &zero.b })
        std::fill (v->begin(), v->end(), 0.0);
    const auto doc = zero.toJson();
    for (int slot = 0; slot < sorvane::kNumTrainedModels; ++slot)
    {
        p.modelsLeft[(size_t) slot].load_json (doc);
        p.modelsRight[(size_t) slot].load_json (doc);
    }
}
} // namespace

// An impulse comes out at the reported latency on every road: with the
// high-quality mode off and on, with the drive off, with the power off, and
// on the dry path alone; the latency stays the same when a switch moves.
TEST (Latency, ImpulsePeakSitsAtTheReportedLatencyOnEveryRoad)
{
    struct Road
    {
        const char* name;
        std::vector<std::pair<const char*, float>> values;
    };
    const Road roads[] = {
        { "wet", { { "drymixKnob", 100.0f } } },
        { "wet, high quality", { { "drymixKnob", 100.0f }, { "ultraButton", 1.0f } } },
        { "dry", { { "drymixKnob", 0.0f } } },
        { "dry, high quality", { { "drymixKnob", 0.0f }, { "ultraButton", 1.0f } } },
        { "half, high quality", { { "drymixKnob", 50.0f }, { "ultraButton", 1.0f } } },
        { "drive off, high quality", { { "DriveButton", 0.0f }, { "ultraButton", 1.0f } } },
        { "power off", { { "powerButton", 0.0f } } },
        { "power off, high quality", { { "powerButton", 0.0f }, { "ultraButton", 1.0f } } },
    };
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        std::printf ("latency | %.0f Hz |", rate);
        int reported = -1;
        for (const auto& road : roads)
        {
            auto p = makeProcessor();
            setValues (*p, { { "AGButton", 0.0f }, { "LFButton", 0.0f }, { "HFButton", 0.0f }, { "LMButton", 0.0f }, { "HMButton", 0.0f } });
            for (const auto& [id, value] : road.values)
                setValue (*p, id, value);
            p->setRateAndBufferSizeDetails (rate, 256);
            p->prepareToPlay (rate, 256);
            if (reported >= 0)
            {
                EXPECT_EQ (p->getLatencySamples(), reported) << "the latency never depends on a switch";
            }
            reported = p->getLatencySamples();

            const int at = (int) rate; // past every start-up fade
            juce::AudioBuffer<float> input (2, at + 4096);
            input.clear();
            input.setSample (0, at, 0.5f);
            input.setSample (1, at, 0.5f);
            const auto output = renderStream (*p, input, cutStream (input.getNumSamples(), 256, 0, {}));
            // The wet path adds the fixed 20 kHz low-pass's own peak delay (a sample at 96 kHz).
            const bool wetOnly = p->rawValue (sorvane::Param::drymixKnob) == 100.0f && p->rawValue (sorvane::Param::powerButton) != 0.0f;
            const int peak = peakPosition (output, at - 64);
            std::printf (" %s %+d |", road.name, peak - at);
            EXPECT_EQ (peak - at, reported + (wetOnly ? lowPassPeakDelay (rate) : 0)) << road.name << " at " << rate << " Hz";
        }
        std::printf (" reported %d\n", reported);
        EXPECT_EQ (reported > 0, rate <= 48000.0);
    }
}

// Wet and dry add in phase: half of each, with pass-through models so that
// the wet path is the input itself, gives the input back, on every road.
TEST (Latency, WetAndDryStayAlignedAtHalfMix)
{
    for (const double rate : { 44100.0, 96000.0 })
        for (const float ultra : { 0.0f, 1.0f })
        {
            auto p = makeProcessor();
            loadPassThroughModels (*p);
            setValues (*p, { { "AGButton", 0.0f }, { "drymixKnob", 50.0f }, { "ultraButton", ultra }, { "driveKnob", 1.0f } });
            p->setRateAndBufferSizeDetails (rate, 512);
            p->prepareToPlay (rate, 512);
            const int length = (int) (2.0 * rate);
            const auto input = stereoMusic (length, rate, -30.0);
            const auto output = renderStream (*p, input, cutStream (length, 512, 0, {}));

            // The wet path: the input through the fixed 7 Hz and 20 kHz filters and the
            // make-up, which without autogain is 10^(-1.87813 / 20) at drive 1.
            // In the high-quality mode both paths pass the same up- and down-sampling
            // filters, which then carry the delay.
            juce::AudioBuffer<float> source (input);
            int latency = p->getLatencySamples();
            if (ultra != 0.0f && latency > 0)
            {
                juce::dsp::Oversampling<float> oversampler (2, 1, juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple, true, false);
                oversampler.initProcessing (512);
                for (int start = 0; start < length; start += 512)
                {
                    juce::dsp::AudioBlock<float> block (source.getArrayOfWritePointers(), 2, (size_t) start, (size_t) std::min (512, length - start));
                    oversampler.processSamplesUp (block);
                    oversampler.processSamplesDown (block);
                }
                latency = 0;
            }
            juce::AudioBuffer<float> wetPath (source);
            sorvane::ChainBiquad highPass, lowPass;
            highPass.prepare (2);
            lowPass.prepare (2);
            highPass.setCoefficients (sorvane::butterworthHighPass (rate, sorvane::kPostModelHighPassHz));
            lowPass.setCoefficients (sorvane::butterworthLowPass (rate, sorvane::kPostModelLowPassHz));
            highPass.process (wetPath, length);
            lowPass.process (wetPath, length);
            const float wet = 0.5f * std::pow (10.0f, -1.87813f / 20.0f);

            double error = 0.0, signal = 0.0;
            for (int k = length / 2; k < length; ++k)
            {
                const float expected = 0.5f * source.getSample (0, k - latency) + wet * wetPath.getSample (0, k - latency);
                error += std::pow (output.getSample (0, k) - expected, 2.0);
                signal += (double) expected * expected;
            }
            // Off by one sample, the two paths would leave an error near -20 dB.
            std::printf ("half mix alignment | %.0f Hz | ultra %d | error %.1f dB\n", rate, (int) ultra, 10.0 * std::log10 (error / signal));
            EXPECT_LT (10.0 * std::log10 (error / signal), -60.0) << rate << " Hz, ultra " << ultra;
        }
}

namespace
{
/** Gain in dB at each frequency: a steady sine through the processor, measured over whole periods. */
std::vector<double> responseDb (GuipluginAudioProcessor& p, double rate, const std::vector<double>& frequencies)
{
    std::vector<double> gains;
    juce::MidiBuffer midi;
    long long n = 0;
    for (const double f : frequencies)
    {
        const int settle = (int) (0.25 * rate), measure = (int) (std::round (std::max (8.0, 0.05 * f) * rate / f));
        juce::AudioBuffer<float> block (2, settle + measure);
        fillSine (block, f, rate, 0.003f, n); // -50 dBFS: far below the models' threshold
        const juce::AudioBuffer<float> input (block);
        for (int start = 0; start < block.getNumSamples(); start += 512)
        {
            juce::AudioBuffer<float> piece (block.getArrayOfWritePointers(), 2, start, std::min (512, block.getNumSamples() - start));
            p.processBlock (piece, midi);
        }
        n += block.getNumSamples();
        gains.push_back (dbOf (rmsOf (block.getReadPointer (0, settle), measure) / rmsOf (input.getReadPointer (0, settle), measure)));
    }
    return gains;
}
} // namespace

// The wet path keeps the input's polarity: half wet, half dry is flat, with the
// default switches, with every equaliser band off and with the drive off.
TEST (Mix, HalfWetHalfDryIsFlat)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<const char*, float>> values;
    };
    const Case cases[] = {
        { "defaults", {} },
        { "every band off", { { "LFButton", 0.0f }, { "HFButton", 0.0f }, { "LMButton", 0.0f }, { "HMButton", 0.0f } } },
        { "drive off", { { "DriveButton", 0.0f } } },
    };
    std::vector<double> frequencies;
    for (double f = 100.0; f <= 16000.0; f *= std::pow (2.0, 1.0 / 3.0))
        frequencies.push_back (f);

    for (const auto& c : cases)
    {
        auto p = makeProcessor();
        setValue (*p, "drymixKnob", 50.0f);
        for (const auto& [id, value] : c.values)
            setValue (*p, id, value);
        p->setRateAndBufferSizeDetails (48000, 512);
        p->prepareToPlay (48000, 512);
        responseDb (*p, 48000, { 1000.0, 1000.0, 1000.0, 1000.0 }); // past the start-up

        const auto gains = responseDb (*p, 48000, frequencies);
        const auto [low, high] = std::minmax_element (gains.begin(), gains.end());
        std::printf ("half mix | %-15s | %.2f to %.2f dB from 100 Hz to 16 kHz\n", c.name, *low, *high);
        EXPECT_LT (*high - *low, 1.5) << c.name;
    }
}
} // namespace latencyAndMixTests
