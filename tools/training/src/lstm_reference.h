#pragma once

#include "lstm_model.h"

namespace sorvane::training
{
// The plain Eigen formulation of LstmSegment, one matrix product per step: the
// yardstick its vectorised kernel is checked and timed against.
// Inputs, targets and loss weights are T x B, column-major (stream b at column b).
class ReferenceLstmSegment
{
public:
    ReferenceLstmSegment (int steps, int batch);

    // Forward only; advances the state; outputs are T x B.
    void forward (const LstmParameters& p, const Eigen::MatrixXf& x, LstmState& state, Eigen::MatrixXf& y);

    using LossFunction = SegmentLoss;

    // Forward with caches, the loss, and its gradient into `grad` (added to what
    // it holds). Backpropagation stops at the segment start; the state moves on.
    double forwardBackward (const LstmParameters& p, const Eigen::MatrixXf& x, const LossFunction& loss, LstmState& state,
                            Eigen::VectorXf& grad);

    // The same with the loss sum_tb w (y - target)^2.
    double forwardBackward (const LstmParameters& p, const Eigen::MatrixXf& x, const Eigen::MatrixXf& target,
                            const Eigen::MatrixXf& weight, LstmState& state, Eigen::VectorXf& grad);

private:
    void step (const LstmParameters& p, const Eigen::MatrixXf& x, int t, const Eigen::MatrixXf& hPrev,
               const Eigen::MatrixXf& cPrev, Eigen::Ref<Eigen::MatrixXf> gates, Eigen::Ref<Eigen::MatrixXf> c,
               Eigen::Ref<Eigen::MatrixXf> tanhC, Eigen::Ref<Eigen::MatrixXf> h);

    int steps, batch;
    Eigen::MatrixXf z;
    Eigen::MatrixXf gates;             // 160 x (B*T), activated
    Eigen::MatrixXf cells;             // 40 x (B*(T+1)), block 0 is the initial state
    Eigen::MatrixXf hidden;            // 40 x (B*(T+1))
    Eigen::MatrixXf tanhCells;         // 40 x (B*T)
    Eigen::MatrixXf outputs, dOutputs; // T x B
};
} // namespace sorvane::training
