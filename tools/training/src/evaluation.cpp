#include "evaluation.h"

#include "dataset.h"
#include "reference_compressor.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace sorvane::training
{
namespace
{
constexpr double twoPi = 6.283185307179586;
constexpr double probeFrequency = 1000.0;
constexpr double staticSeconds = 2.0;
constexpr double quietDb = -40.0;
constexpr double burstFrequency = 3000.0; // short window for the 0.5 ms attack
constexpr double burstStart = 0.5, burstEnd = 1.5, burstTotal = 4.0;

double evaluationRate (int slot)
{
    const RateFamily f = settingForSlot (slot).family;
    return familyRate (f, numRates (f) - 1);
}

Eigen::MatrixXf runModel (const LstmParameters& p, const Eigen::MatrixXf& x)
{
    LstmSegment seg (static_cast<int> (x.rows()), static_cast<int> (x.cols()));
    LstmState state (static_cast<int> (x.cols()));
    Eigen::MatrixXf y;
    seg.forward (p, x, state, y);
    return y;
}

Eigen::MatrixXf runReference (int slot, double fs, const Eigen::MatrixXf& x)
{
    Eigen::MatrixXf y (x.rows(), x.cols());
    for (int b = 0; b < x.cols(); ++b)
    {
        ReferenceCompressor ref (settingForSlot (slot), fs);
        for (int k = 0; k < x.rows(); ++k)
            y (k, b) = ref.processSample (x (k, b));
    }
    return y;
}

// Time from `start` until the gain, measured over a sliding window ending at each
// sample, has moved 63% of the way from `from` dB to `to` dB and stays there for
// another window (a model's gain ripples more than the reference's).
double crossingMs (const Eigen::VectorXf& in, const Eigen::VectorXf& out, int start, int end, double from, double to, double fs,
                   double windowSeconds)
{
    const double level = from + (to - from) * (1.0 - std::exp (-1.0));
    const int window = std::max (2, static_cast<int> (std::lround (windowSeconds * fs)));
    const auto beyond = [&] (int k) {
        const double g = steadyGainDb (in.data(), out.data(), k - window, k);
        return (to < from && g <= level) || (to > from && g >= level);
    };
    for (int k = start + window; k + window < end; ++k)
    {
        bool stays = true;
        for (int j = k; j <= k + window && stays; j += std::max (1, window / 4))
            stays = beyond (j);
        if (stays)
            return 1000.0 * (k - start) / fs;
    }
    return 1000.0 * (end - start) / fs;
}

struct BurstTimes
{
    double attackMs, releaseMs;
};

BurstTimes burstTimes (const Eigen::VectorXf& in, const Eigen::VectorXf& out, double fs)
{
    const int s0 = static_cast<int> (burstStart * fs), s1 = static_cast<int> (burstEnd * fs), n = static_cast<int> (in.size());
    const double before = steadyGainDb (in.data(), out.data(), s0 - static_cast<int> (0.2 * fs), s0);
    const double compressed = steadyGainDb (in.data(), out.data(), s1 - static_cast<int> (0.1 * fs), s1);
    const double after = steadyGainDb (in.data(), out.data(), n - static_cast<int> (0.3 * fs), n);
    // One probe period for the attack (0.5 ms at the fastest); 2 ms for releases of 60 ms and more.
    return { crossingMs (in, out, s0, s1, before, compressed, fs, 1.0 / burstFrequency),
             crossingMs (in, out, s1, n, compressed, after, fs, 0.002) };
}
} // namespace

double steadyGainDb (const float* in, const float* out, int from, int to)
{
    double si = 0.0, so = 0.0;
    for (int k = from; k < to; ++k)
    {
        si += static_cast<double> (in[k]) * in[k];
        so += static_cast<double> (out[k]) * out[k];
    }
    return 10.0 * std::log10 (std::max (so, 1e-30) / std::max (si, 1e-30));
}

bool timeWithinFactor (double model, double reference)
{
    return model <= reference * Targets::maxTimeFactor && model >= reference / Targets::maxTimeFactor;
}

bool passes (const Metrics& m)
{
    return m.esr <= Targets::maxEsr && m.staticMeanDb <= Targets::maxStaticMeanDb && timeWithinFactor (m.attackMs, m.refAttackMs)
           && timeWithinFactor (m.releaseMs, m.refReleaseMs);
}

double shortfall (const Metrics& m)
{
    const auto timeMiss = [] (double model, double reference) {
        return std::max (0.0, std::abs (std::log (std::max (model, 1e-3) / reference)) - std::log (Targets::maxTimeFactor));
    };
    return std::max (0.0, std::log (m.esr / Targets::maxEsr)) + std::max (0.0, m.staticMeanDb - Targets::maxStaticMeanDb)
           + timeMiss (m.attackMs, m.refAttackMs) + timeMiss (m.releaseMs, m.refReleaseMs);
}

Metrics evaluate (int slot, const LstmParameters& params)
{
    Metrics m;
    {
        const Dataset d = buildHeldOut (slot);
        const Eigen::MatrixXf y = runModel (params, d.input);
        const Eigen::ArrayXXd e = (y - d.target).cast<double>().array();
        m.esr = e.square().sum() / d.sumSquares;
        m.lbEsr = (d.balance.cast<double>().array() * e.square()).sum() / d.sumBalancedSquares;
    }

    const double fs = evaluationRate (slot);
    const double w = twoPi * probeFrequency / fs;
    {
        std::vector<double> levels;
        for (double l = -48.0; l <= 3.0 + 1e-9; l += 3.0)
            levels.push_back (l);
        const int n = static_cast<int> (staticSeconds * fs);
        Eigen::MatrixXf x (n, static_cast<int> (levels.size()));
        for (int b = 0; b < x.cols(); ++b)
            for (int k = 0; k < n; ++k)
                x (k, b) = static_cast<float> (std::pow (10.0, levels[static_cast<size_t> (b)] / 20.0) * std::sin (w * k));
        const Eigen::MatrixXf y = runModel (params, x), r = runReference (slot, fs, x);
        const int from = n - static_cast<int> (0.25 * fs);
        double sum = 0.0;
        for (int b = 0; b < x.cols(); ++b)
        {
            const double err = std::abs (steadyGainDb (x.col (b).data(), y.col (b).data(), from, n)
                                         - steadyGainDb (x.col (b).data(), r.col (b).data(), from, n));
            sum += err;
            m.staticWorstDb = std::max (m.staticWorstDb, err);
        }
        m.staticMeanDb = sum / static_cast<double> (x.cols());
    }
    {
        const int n = static_cast<int> (burstTotal * fs);
        Eigen::MatrixXf x (n, 1);
        for (int k = 0; k < n; ++k)
        {
            const double t = k / fs;
            const double a = (t >= burstStart && t < burstEnd) ? 1.0 : std::pow (10.0, quietDb / 20.0);
            x (k, 0) = static_cast<float> (a * std::sin (twoPi * burstFrequency * k / fs));
        }
        const Eigen::MatrixXf y = runModel (params, x), r = runReference (slot, fs, x);
        const BurstTimes model = burstTimes (x.col (0), y.col (0), fs);
        const BurstTimes ref = burstTimes (x.col (0), r.col (0), fs);
        m.attackMs = model.attackMs;
        m.releaseMs = model.releaseMs;
        m.refAttackMs = ref.attackMs;
        m.refReleaseMs = ref.releaseMs;
    }
    return m;
}
} // namespace sorvane::training
