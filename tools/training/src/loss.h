#pragma once

#include "dataset.h"

namespace sorvane::training
{
struct LossConfig
{
    // Extra level-balanced weight where the reference leaves the signal untouched:
    // below threshold the residual must stay at zero (gain, distortion).
    double unityWeight = 10.0;
    // Extra weight (both terms) where the reference holds a reduction the input
    // no longer asks for: the start of every release, where models jumped back.
    double heldWeight = 4.0;
    // The same where the reference's reduction still lags what the input asks
    // for: every attack, whose first milliseconds models made too slow.
    double risingWeight = 4.0;
    // Weight of the squared dB error of the gain over short windows, against the
    // reference's gain over the same windows: 1 dB RMS counts like a
    // level-balanced ESR of this much.
    double gainWeight = 0.03;
    double gainWindowSeconds = 0.001;
    double plainWeight = 1.0; // plain ESR, the held-out figure
};

// The loss of one epoch's segments: level-balanced squared error (each sample
// relative to the quieter half of its 20 ms neighbourhood, so releases count),
// plain ESR, and the gain term, each normalised so that a segment's share is
// of order one.
class EpochLoss
{
public:
    EpochLoss (const Dataset& d, int segmentLength, const LossConfig& config);

    // Loss of the segment that starts at `row`, for model outputs y; writes dLoss/dy.
    double operator() (int row, const Eigen::MatrixXf& y, Eigen::MatrixXf& dy) const;

private:
    bool active (int row, int b) const;

    const Dataset& data;
    int segment, window;
    Eigen::MatrixXf weight;
    Eigen::MatrixXd windowEmphasis;
    double windowScale = 0.0;
};
} // namespace sorvane::training
