/*
 * Measures a processor's output against a probe: energy gain over a span or a sliding window, an
 * area time constant read from a gain trace, a least-squares THD+N, and the strongest spectral
 * line that is not the sine, a harmonic or DC. Energies are floored at 1e-30, so silence gives a
 * finite dB figure rather than an infinity. The alias measure windows the signal's tail and runs
 * it through the private radix-2 FFT.
 */
#include "measurements.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <stdexcept>

namespace sorvane::training
{
namespace
{
constexpr double twoPi = 6.283185307179586;

// In-place iterative radix-2 FFT with the forward sign and no scaling; n must be a power of two.
void fft (std::vector<std::complex<double>>& a)
{
    const size_t n = a.size();
    // Bit-reversal reordering: for n = 8, j runs 4, 2, 6, 1, 5, 3, 7 as i runs 1 to 7, so a[1]
    // swaps with a[4] and a[3] with a[6].
    for (size_t i = 1, j = 0; i < n; ++i)
    {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap (a[i], a[j]);
    }
    // Each pass merges butterflies of length len, with twiddle w = e^(-2*pi*i/len) advanced by
    // repeated multiplication.
    for (size_t len = 2; len <= n; len <<= 1)
    {
        const std::complex<double> w (std::cos (twoPi / static_cast<double> (len)), -std::sin (twoPi / static_cast<double> (len)));
        for (size_t i = 0; i < n; i += len)
        {
            std::complex<double> wk (1.0, 0.0);
            for (size_t k = 0; k < len / 2; ++k)
            {
                const auto u = a[i + k], v = a[i + k + len / 2] * wk;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                wk *= w;
            }
        }
    }
}
} // namespace

double amplitudeOf (double dbfs)
{
    // dB to linear: -20 gives 0.1, -6.02 about 0.5.
    return std::pow (10.0, dbfs / 20.0);
}

double gainDb (const Signal& in, const Signal& out, int from, int to)
{
    double si = 0.0, so = 0.0;
    // from is clamped at 0; to must not pass the end of either signal. With out = in/2 the energy
    // ratio is 0.25, -6.02 dB; both silent gives 0 dB.
    for (int k = std::max (0, from); k < to; ++k)
    {
        si += static_cast<double> (in[static_cast<size_t> (k)]) * in[static_cast<size_t> (k)];
        so += static_cast<double> (out[static_cast<size_t> (k)]) * out[static_cast<size_t> (k)];
    }
    return 10.0 * std::log10 (std::max (so, 1e-30) / std::max (si, 1e-30));
}

std::vector<double> gainTrace (const Signal& in, const Signal& out, int window)
{
    const size_t n = in.size();
    std::vector<double> trace (n, 0.0);
    double si = 0.0, so = 0.0;
    // Running sums over (k - window, k]: the newest sample is added and the one that left is
    // subtracted, so each entry costs O(1).
    for (size_t k = 0; k < n; ++k)
    {
        si += static_cast<double> (in[k]) * in[k];
        so += static_cast<double> (out[k]) * out[k];
        if (k >= static_cast<size_t> (window))
        {
            const size_t old = k - static_cast<size_t> (window);
            si -= static_cast<double> (in[old]) * in[old];
            so -= static_cast<double> (out[old]) * out[old];
        }
        trace[k] = 10.0 * std::log10 (std::max (so, 1e-30) / std::max (si, 1e-30));
    }
    // The first window-1 entries cover partial windows and take the first full window's value; a
    // signal shorter than the window takes its last value everywhere.
    for (size_t k = 0; k + 1 < std::min (n, static_cast<size_t> (window)); ++k)
        trace[k] = trace[std::min (n, static_cast<size_t> (window)) - 1];
    return trace;
}

double areaTimeConstant (const std::vector<double>& traceDb, int start, int end, double from, double to, double fs)
{
    // Each sample adds its distance from the final level as a fraction of the step: 1 at from, 0
    // at to. From -10 dB to 0 dB, a trace at -10 for 441 samples then 0, fs 44100: area 441, 0.01
    // s.
    const double step = from - to;
    if (std::abs (step) < 1e-9)
        return 0.0;
    double area = 0.0;
    for (int k = start; k < end; ++k)
        area += (traceDb[static_cast<size_t> (k)] - to) / step;
    return std::max (0.0, area / fs);
}

double thdPlusNoiseDb (const Signal& out, int from, int to, double frequency, double fs)
{
    // Least squares of DC + sin + cos: over whole periods the three are orthogonal.
    const int n = to - from;
    double s = 0.0, c = 0.0, dc = 0.0;
    for (int k = from; k < to; ++k)
    {
        // Phase uses the absolute sample index, so the fit holds wherever the span sits; to must
        // exceed from.
        const double p = twoPi * frequency * k / fs, v = out[static_cast<size_t> (k)];
        s += v * std::sin (p);
        c += v * std::cos (p);
        dc += v;
    }
    // 2/n turns the projections into sine and cosine amplitudes, exact over whole periods.
    s *= 2.0 / n;
    c *= 2.0 / n;
    dc /= n;
    double residual = 0.0;
    for (int k = from; k < to; ++k)
    {
        const double p = twoPi * frequency * k / fs;
        const double e = out[static_cast<size_t> (k)] - dc - s * std::sin (p) - c * std::cos (p);
        residual += e * e;
    }
    // Energy of the fitted sine over n samples, amplitude^2/2 times n; a residual of 1% of it
    // reads -20 dB.
    const double fundamental = 0.5 * (s * s + c * c) * n;
    return 10.0 * std::log10 (std::max (residual, 1e-30) / std::max (fundamental, 1e-30));
}

double strongestAliasDbc (const Signal& out, double frequency, double fs, int length)
{
    // The FFT needs a power of two, and the analysed tail must fit in the signal.
    if (length <= 0 || (length & (length - 1)) != 0 || static_cast<size_t> (length) > out.size())
        throw std::invalid_argument ("strongestAliasDbc: length must be a power of two within the signal");
    std::vector<std::complex<double>> a (static_cast<size_t> (length));
    // Only the last length samples are analysed.
    const size_t offset = out.size() - static_cast<size_t> (length);
    for (int k = 0; k < length; ++k)
    {
        const double x = twoPi * k / length;
        // Four-term Blackman-Harris window.
        const double w = 0.35875 - 0.48829 * std::cos (x) + 0.14128 * std::cos (2 * x) - 0.01168 * std::cos (3 * x);
        a[static_cast<size_t> (k)] = w * out[offset + static_cast<size_t> (k)];
    }
    fft (a);
    const int bins = length / 2;
    const double binHz = fs / length;
    // Two bins of margin beyond the main lobe on each side.
    constexpr int lobe = 6; // the window's main lobe is 4 bins wide on each side
    std::vector<bool> excluded (static_cast<size_t> (bins), false);
    const auto exclude = [&] (double hz)
    {
        const int centre = static_cast<int> (std::lround (hz / binHz));
        for (int b = std::max (0, centre - lobe); b <= std::min (bins - 1, centre + lobe); ++b)
            excluded[static_cast<size_t> (b)] = true;
    };
    exclude (0.0);
    // Worked case: fs 44100, length 16384, 15 kHz: a bin is about 2.69 Hz, the sine sits at bin
    // 5573 and 30 kHz is above Nyquist, so only bins 0-6 and 5567-5579 are excluded.
    for (int h = 1; h * frequency < fs / 2.0; ++h)
        exclude (h * frequency);
    const int f0 = static_cast<int> (std::lround (frequency / binHz));
    double fundamental = 0.0, strongest = 1e-30;
    // Bins up to just below Nyquist: the peak within the lobe round f0 is the fundamental; every
    // other bin not excluded competes for strongest, which starts at the 1e-30 floor.
    for (int b = 0; b < bins; ++b)
    {
        const double p = std::norm (a[static_cast<size_t> (b)]);
        if (std::abs (b - f0) <= lobe)
            fundamental = std::max (fundamental, p);
        else if (! excluded[static_cast<size_t> (b)])
            strongest = std::max (strongest, p);
    }
    return 10.0 * std::log10 (strongest / std::max (fundamental, 1e-30));
}
} // namespace sorvane::training
