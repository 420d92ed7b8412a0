/*
 * Checks that turning each continuous knob does not add steps (zipper noise) to the output. For
 * each knob a fresh processor renders 6 s of a 48 kHz stereo 200 Hz tone, with one parameter event
 * at 3 s moving the knob from its start value to its target. The largest sample-to-sample step
 * over the 2 s from the turn is compared with the steady steps before it and after it has settled.
 */
#include "helpers/StreamRender.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace sorvane::test;

namespace zipperTests
{
namespace
{
constexpr double kRate = 48000.0;

// Takes the largest absolute difference between neighbouring samples over all channels in [start,
// end); start is clamped to 1 so k - 1 stays in range. At the input, a 0.1-amplitude 200 Hz tone
// steps at most about 0.1 × 2π × 200 / 48000 ≈ 0.0026.
double largestStep (const juce::AudioBuffer<float>& b, int start, int end)
{
    double largest = 0.0;
    for (int c = 0; c < b.getNumChannels(); ++c)
        for (int k = std::max (start, 1); k < end; ++k)
            largest = std::max (largest, (double) std::abs (b.getSample (c, k) - b.getSample (c, k - 1)));
    return largest;
}
} // namespace

// A continuous knob turned under a steady 200 Hz tone: the largest
// sample-to-sample step after the turn stays within twice the tone's own
// largest step (before the turn or once settled, whichever is larger).
TEST (Zipper, NoContinuousKnobSteps)
{
    // setUp sets other parameters before the turn so the knob has an audible effect, for example a
    // band's gain raised before its frequency knob moves.
    struct Knob
    {
        const char* id;
        float from, to;
        std::vector<std::pair<const char*, float>> setUp;
    };
    const Knob knobs[] = {
        { "drymixKnob", 100.0f, 0.0f, {} },
        { "driveKnob", 0.1496f, 1.0f, {} },
        { "outPKnob", 1.0f, 0.2f, {} },
        { "intrimKnob", 0.0f, 12.0f, {} },
        { "outtrimKnob", 0.0f, -12.0f, {} },
        { "LFKnob", 0.0f, 16.0f, {} },
        { "HFKnob", 0.0f, -16.0f, { { "HFFreqKnob", 0.0f } } },
        { "LMKnob", 0.0f, 10.0f, {} },
        { "HMKnob", 0.0f, -10.0f, { { "HMFreqKnob", 0.0f } } },
        { "hpKnob", 20.0f, 110.0f, { { "LPHPButton", 1.0f } } },
        { "lpKnob", 20000.0f, 8000.0f, { { "LPHPButton", 1.0f } } },
        { "LFFreqKnob", 1.0f, 2.0f, { { "LFKnob", 12.0f } } },
        { "HFFreqKnob", 2.0f, 0.0f, { { "HFKnob", 12.0f } } },
        { "LMFreqKnob", 1.0f, 2.0f, { { "LMKnob", 10.0f } } },
        { "HMFreqKnob", 2.0f, 0.0f, { { "HMKnob", 10.0f } } },
        { "expLKnob", 0.5f, 1.0f, { { "EXPButton", 1.0f } } },
        { "expHKnob", 0.5f, 0.0f, { { "EXPButton", 1.0f } } },
    };

    const int second = (int) kRate;
    std::printf ("zipper | knob          | from -> to        | steady step | largest step after the turn | ratio\n");
    for (const auto& knob : knobs)
    {
        auto p = makeProcessor();
        // Set before prepareToPlay, so the render begins at the start value instead of gliding to
        // it.
        setValue (*p, knob.id, knob.from);
        for (const auto& [id, value] : knob.setUp)
            setValue (*p, id, value);
        p->setRateAndBufferSizeDetails (kRate, 512);
        p->prepareToPlay (kRate, 512);

        // A stereo tone: the right channel a quarter period behind, so the width has a side signal.
        juce::AudioBuffer<float> input (2, 6 * second);
        for (int k = 0; k < input.getNumSamples(); ++k)
        {
            const double phase = juce::MathConstants<double>::twoPi * 200.0 * k / kRate;
            input.setSample (0, k, 0.1f * (float) std::sin (phase));
            input.setSample (1, k, 0.1f * (float) std::sin (phase - juce::MathConstants<double>::halfPi));
        }
        const std::vector<ParameterEvent> turn { { 3 * second, knob.id, knob.to } };
        const auto output = renderStream (*p, input, cutStream (input.getNumSamples(), 512, 0, turn), turn);

        // Taking the larger window keeps a knob that changes the level, such as outPKnob going
        // from 1.0 to 0.2, judged against the louder side.
        const double steady = std::max (largestStep (output, 2 * second, 3 * second), largestStep (output, 5 * second, 6 * second));
        const double after = largestStep (output, 3 * second, 5 * second);
        std::printf ("zipper | %-13s | %7.4g -> %-7.4g | %11.5f | %27.5f | %.2f\n", knob.id, knob.from, knob.to, steady, after, after / steady);
        // A steady step of 0.0026, for example, allows at most 0.0052 after the turn.
        EXPECT_LE (after, 2.0 * steady) << knob.id;
    }
}
} // namespace zipperTests
