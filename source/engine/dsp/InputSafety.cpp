/*
 * Marks a sample as faulty when any channel exceeds kInputLimit or is not finite, and turns the
 * stream into runs for InputFaultGate: next decides each run's kind and length, and shapeOutput
 * silences and fades a muted run's output. next must be called in sample order, since holdLeft and
 * lastWasFaulty carry from run to run and across blocks.
 */
#include "InputSafety.h"

#include <algorithm>

namespace sorvane
{
namespace
{
// Written so that a NaN fails the comparison too.
bool isFaulty (float x) noexcept { return ! (std::abs (x) <= kInputLimit); }

bool anyChannelFaulty (const juce::AudioBuffer<float>& buffer, int k) noexcept
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        if (isFaulty (buffer.getReadPointer (c)[k]))
            return true;
    return false;
}

/** The first sample in [from, end) at which a channel is faulty, or end. */
int firstFaulty (const juce::AudioBuffer<float>& buffer, int from, int end) noexcept
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        const float* x = buffer.getReadPointer (c);
        // Each channel narrows end to its own first fault, so the result is the earliest fault
        // across all channels.
        end = (int) (std::find_if (x + from, x + end, isFaulty) - x);
    }
    return end;
}
} // namespace

void InputFaultGate::prepare (double sampleRate) noexcept
{
    // Example at 44.1 kHz: the hold is 882 samples and the fade is ceil (220.5) = 221; the fade
    // never exceeds the hold.
    holdSamples = (int) std::ceil (kFaultHoldSeconds * sampleRate);
    fadeSamples = std::min ((int) std::ceil (kFaultFadeSeconds * sampleRate), holdSamples);
    holdLeft = 0;
    lastWasFaulty = false;
}

InputFaultGate::Run InputFaultGate::next (const juce::AudioBuffer<float>& buffer, int from, int numSamples) noexcept
{
    Run run;
    if (anyChannelFaulty (buffer, from))
    {
        int end = from + 1;
        while (end < numSamples && anyChannelFaulty (buffer, end))
            ++end;
        run.length = end - from;
        run.faulty = true;
        // starts is true only for the first faulty run after clean samples, and each faulty run
        // refills the whole hold.
        run.starts = ! lastWasFaulty;
        lastWasFaulty = true;
        holdLeft = holdSamples;
        return run;
    }

    lastWasFaulty = false;
    run.length = firstFaulty (buffer, from, numSamples) - from;
    if (holdLeft > 0)
    {
        run.holdLeft = holdLeft;
        // A held run ends where the hold does, so the run after it is plain audio.
        run.length = std::min (run.length, holdLeft);
        holdLeft -= run.length;
    }
    return run;
}

void InputFaultGate::shapeOutput (juce::AudioBuffer<float>& part, const Run& run) const noexcept
{
    if (! run.muted())
        return;

    const int n = part.getNumSamples();
    // Sample k of the run has holdLeft - k samples of the hold left, itself included.
    const int silent = run.faulty ? n : std::clamp (run.holdLeft - fadeSamples, 0, n);
    for (int c = 0; c < part.getNumChannels(); ++c)
    {
        float* x = part.getWritePointer (c);
        std::fill (x, x + silent, 0.0f);
        for (int k = silent; k < n; ++k)
            x[k] *= 1.0f - (float) (run.holdLeft - k) / (float) (fadeSamples + 1);
    }
}
} // namespace sorvane
