#pragma once

#include <vector>

// Analysis of one probe signal and a processor's answer to it: gain traces in
// dB, area time constants, THD+N and the strongest alias. Plain C++ so that the
// trainer and the evaluator that runs the plug-in's runtime measure alike.
namespace sorvane::training
{
using Signal = std::vector<float>;

// Energy ratio out/in in dB over samples [from, to).
double gainDb (const Signal& in, const Signal& out, int from, int to);

// Gain in dB over a sliding window of `window` samples ending at each sample
// (entries before the first full window repeat the first value). With a window
// of exactly one period of a sine probe the trace has no ripple of its own.
std::vector<double> gainTrace (const Signal& in, const Signal& out, int window);

// Area time constant in seconds of a change from `from` dB to `to` dB that
// starts at sample `start`: the area between the trace and its final value over
// [start, end), divided by the size of the step. For an exponential it is the
// time constant; a gain that snaps part of the way and creeps the rest gives a
// short one, so it cannot pass by landing on a threshold by chance.
double areaTimeConstant (const std::vector<double>& traceDb, int start, int end, double from, double to, double fs);

// THD+N in dB of a sine of `frequency` in out[from, to): everything but DC and
// the fitted fundamental, relative to the fundamental. The span should hold a
// whole number of periods.
double thdPlusNoiseDb (const Signal& out, int from, int to, double frequency, double fs);

// Strongest spectral component in dBc that is neither the sine of `frequency`,
// one of its harmonics below Nyquist, nor DC: Blackman-Harris window over the
// last `length` (a power of two) samples.
double strongestAliasDbc (const Signal& out, double frequency, double fs, int length);

// Amplitude of a level in dBFS.
double amplitudeOf (double dbfs);
} // namespace sorvane::training
