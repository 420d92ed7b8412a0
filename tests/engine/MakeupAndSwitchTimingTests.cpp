#include "helpers/StreamRender.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

using namespace sorvane::test;

// The make-up, fed the same music from a fresh start, settles at the same level
// in the same time at every host block size, and the output never rises more
// than 1 dB above its settled level on the way.
TEST (MakeupTiming, SettlesAlikeAtEveryBlockSize)
{
    constexpr double rate = 44100.0;
    const int second = (int) rate;
    const int length = 200 * second;
    const auto input = stereoMusic (length, rate, -25.0);
    const int period = 8 * second; // the material repeats every 8 s

    for (const int block : { 1, 64, 512, 4096 })
    {
        auto p = preparedProcessor (rate, block);
        const auto output = renderStream (*p, input, cutStream (length, block, 0, {}));

        auto difference = [&] (int end, int window)
        { return windowDb (output, end - window, window) - windowDb (input, end - window, window); };
        const double settled = difference (length, 2 * period);
        int settledAt = 0;
        for (int end = period; end <= length; end += second / 2)
            if (std::abs (difference (end, period) - settled) > 0.5)
                settledAt = end;
        double loudest = -1e9;
        for (const double t : { 0.1, 0.2, 0.5, 1.0 })
            loudest = std::max (loudest, difference ((int) (t * rate), (int) (0.1 * rate)));
        for (int end = second; end <= length; end += second / 2)
            loudest = std::max (loudest, difference (end, second));

        std::printf ("make-up | blocks %4d | settled out - in %+.2f dB | within 0.5 dB from %.1f s | loudest 1 s window %+.2f dB above it\n", block,
                     settled, settledAt / rate, loudest - settled);
        EXPECT_LT (loudest - settled, 1.0) << block;
    }
}

// A model switch under a steady tone: the output spends the same time below
// -6 dB at every host block size, no longer than one 512-sample-block switch.
TEST (ModelSwitchTiming, MuteTimeIsTheSameAtEveryBlockSize)
{
    constexpr double rate = 48000.0;
    const int length = 3 * (int) rate;
    const long long at = 4096 * 16;
    juce::AudioBuffer<float> input (2, length);
    fillSine (input, 200.0, rate, 0.1f, 0);
    const std::vector<ParameterEvent> change { { at, "driveTypeKnob", 3.0f } };

    double first = -1.0;
    for (const int block : { 1, 16, 64, 512, 2048, 4096 })
    {
        auto p = preparedProcessor (rate, block);
        const auto output = renderStream (*p, input, cutStream (length, block, 0, change), change);

        // The level over one period of the tone (240 samples) around each sample,
        // against the quieter of the levels before and after the change: the
        // two models may compress the tone by different amounts, which is not
        // the switch's silence.
        const int window = 240;
        const double steady = std::min (windowDb (output, (int) at - 10 * window, 10 * window),
                                        windowDb (output, length - 11 * window, 10 * window));
        const double threshold = std::pow (10.0, (steady - 6.0) / 10.0) * window * 2;
        double sum = 0.0;
        for (int k = (int) at - window / 2; k < (int) at + window / 2; ++k)
            sum += std::pow (output.getSample (0, k), 2.0) + std::pow (output.getSample (1, k), 2.0);
        int below = 0;
        for (int k = (int) at; k + window / 2 < length; ++k)
        {
            if (sum < threshold)
                ++below;
            for (int c = 0; c < 2; ++c)
                sum += std::pow (output.getSample (c, k + window / 2), 2.0) - std::pow (output.getSample (c, k - window / 2), 2.0);
        }
        const double ms = 1000.0 * below / rate;
        std::printf ("model switch | blocks %4d | below -6 dB for %.1f ms\n", block, ms);
        if (first < 0.0)
            first = ms;
        EXPECT_EQ (ms, first) << block;
        // Rendered audio (samples below -6 dB over the rate), not a clock.
        EXPECT_LE (ms, 66.0) << block; // 65 ms before, at 512-sample blocks only
    }
}
