/*
 * Builds, once per dataset, per-sample weights that fold a level-balanced, emphasis-weighted
 * squared error and a plain ESR into one weighted squared error, then scores model output segments
 * against the dataset's targets. The constructor normalises each term by totals over the data and
 * counts the active gain windows. operator() adds a gain term for every active window of a
 * segment: the squared dB difference between output and target power. It returns the loss and
 * writes dLoss/dy.
 */
#include "loss.h"

#include <cmath>

namespace sorvane::training
{
namespace
{
constexpr double activePower = 1e-7;             // windows quieter than -70 dB carry no gain term
constexpr double powerFloor = 1e-9;              // keeps the dB of near-silent windows finite
constexpr double dbPerNeper = 4.342944819032518; // 10 / ln 10
} // namespace

// window is gainWindowSeconds at the data rate, and at least two samples: 0.001 s at 48000 Hz
// gives 48.
EpochLoss::EpochLoss (const Dataset& d, int segmentLength, const LossConfig& config)
    : data (d), segment (segmentLength), window (std::max (2, static_cast<int> (std::lround (config.gainWindowSeconds * d.rate))))
{
    // Integer division, so rows past the last whole segment take no part in the normalisation or
    // the window count.
    const int segments = static_cast<int> (d.input.rows()) / segment;
    const Eigen::ArrayXXf emphasis = 1.0f + static_cast<float> (config.unityWeight) * d.unity.array()
                                     + static_cast<float> (config.heldWeight) * d.held.array()
                                     + static_cast<float> (config.risingWeight) * d.rising.array();
    const Eigen::ArrayXXf balanced = d.balance.array() * emphasis;
    const double sumBalanced = (balanced.cast<double>() * d.target.cast<double>().array().square()).sum();
    // With a zero output, the balanced term sums to exactly `segments` over the data, one per
    // segment. The plain term is scaled the same way, relative to d.sumSquares.
    weight = (balanced * static_cast<float> (segments / sumBalanced) + static_cast<float> (config.plainWeight * segments / d.sumSquares)).matrix();

    // Each window's share of the gain term: 1 + the weights of its held and rising fractions.
    windowEmphasis = (1.0 + config.heldWeight * d.held.cast<double>().array() + config.risingWeight * d.rising.cast<double>().array()).matrix();
    double activeWindows = 0.0;
    for (int s = 0; s < segments; ++s)
        for (int w = 0; (w + 1) * window <= segment; ++w)
            for (int b = 0; b < d.input.cols(); ++b)
                activeWindows += active (s * segment + w * window, b) ? 1.0 : 0.0;
    // Spreads gainWeight per segment over the active windows. The floor of one window keeps an
    // all-silent input from dividing by zero.
    windowScale = config.gainWeight * segments / std::max (1.0, activeWindows);
}

bool EpochLoss::active (int row, int b) const
{
    // Compares the window's mean input power, per sample, with activePower.
    return data.input.col (b).segment (row, window).squaredNorm() > activePower * window;
}

double EpochLoss::operator() (int row, const Eigen::MatrixXf& y, Eigen::MatrixXf& dy) const
{
    const int T = static_cast<int> (y.rows());
    const Eigen::MatrixXf& w = weight;
    const Eigen::ArrayXXf e = (y - data.target.middleRows (row, T)).array();
    dy = 2.0f * w.middleRows (row, T).array() * e;
    double loss = (w.middleRows (row, T).array() * e.square()).cast<double>().sum();

    // The floor scales with the window, so it amounts to 1e-9 of mean power per sample.
    const double floor = powerFloor * window;
    for (int b = 0; b < y.cols(); ++b)
        for (int start = 0; start + window <= T; start += window)
        {
            // Windows start at row + start and fall on the constructor's grid when row is a
            // multiple of the segment length. A trailing part shorter than a window is skipped.
            if (! active (row + start, b))
                continue;
            const auto out = y.col (b).segment (start, window);
            const double so = out.cast<double>().squaredNorm() + floor;
            const double st = data.target.col (b).segment (row + start, window).cast<double>().squaredNorm() + floor;
            // Example: output power twice the target's gives about 3.01 dB, which adds scale times
            // 9.06 to the loss.
            const double errorDb = dbPerNeper * std::log (so / st);
            const double scale = windowScale * windowEmphasis.col (b).segment (row + start, window).mean();
            loss += scale * errorDb * errorDb;
            // d(errorDb)/d(y_k) = dbPerNeper * 2 y_k / so
            dy.col (b).segment (start, window) += static_cast<float> (scale * 2.0 * errorDb * dbPerNeper * 2.0 / so) * out;
        }
    return loss;
}
} // namespace sorvane::training
