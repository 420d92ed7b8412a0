#pragma once

#include <Eigen/Dense>

#include <cstdint>
#include <functional>

namespace sorvane::training
{
constexpr int hiddenSize = 40;
constexpr int gateRows = 4 * hiddenSize; // PyTorch order: input, forget, cell candidate, output

// All trainable values of the one-input LSTM + dense + residual model in one
// flat vector, so the optimiser and the checkpoint see a single array.
// Layout: W_ih (160), W_hh (160 x 40, column-major), bias (160), dense weights (40), dense bias (1).
struct LstmParameters
{
    static constexpr int wIhOffset = 0;
    static constexpr int wHhOffset = wIhOffset + gateRows;
    static constexpr int biasOffset = wHhOffset + gateRows * hiddenSize;
    static constexpr int linOffset = biasOffset + gateRows;
    static constexpr int linBiasOffset = linOffset + hiddenSize;
    static constexpr int count = linBiasOffset + 1;

    LstmParameters() : values (Eigen::VectorXf::Zero (count)) {}

    Eigen::Map<Eigen::Matrix<float, gateRows, 1>> wIh() { return Eigen::Map<Eigen::Matrix<float, gateRows, 1>> (values.data() + wIhOffset); }
    Eigen::Map<Eigen::Matrix<float, gateRows, hiddenSize>> wHh() { return Eigen::Map<Eigen::Matrix<float, gateRows, hiddenSize>> (values.data() + wHhOffset); }
    Eigen::Map<Eigen::Matrix<float, gateRows, 1>> bias() { return Eigen::Map<Eigen::Matrix<float, gateRows, 1>> (values.data() + biasOffset); }
    Eigen::Map<Eigen::Matrix<float, 1, hiddenSize>> wLin() { return Eigen::Map<Eigen::Matrix<float, 1, hiddenSize>> (values.data() + linOffset); }
    float& bLin() { return values[linBiasOffset]; }

    Eigen::Map<const Eigen::Matrix<float, gateRows, 1>> wIh() const { return Eigen::Map<const Eigen::Matrix<float, gateRows, 1>> (values.data() + wIhOffset); }
    Eigen::Map<const Eigen::Matrix<float, gateRows, hiddenSize>> wHh() const { return Eigen::Map<const Eigen::Matrix<float, gateRows, hiddenSize>> (values.data() + wHhOffset); }
    Eigen::Map<const Eigen::Matrix<float, gateRows, 1>> bias() const { return Eigen::Map<const Eigen::Matrix<float, gateRows, 1>> (values.data() + biasOffset); }
    Eigen::Map<const Eigen::Matrix<float, 1, hiddenSize>> wLin() const { return Eigen::Map<const Eigen::Matrix<float, 1, hiddenSize>> (values.data() + linOffset); }
    float bLin() const { return values[linBiasOffset]; }

    // PyTorch's uniform(-1/sqrt(H), 1/sqrt(H)) with the forget-gate bias raised
    // so the cells start with long memory, and a quiet dense layer so training
    // starts near "pass the input through".
    void initialise (std::uint64_t seed, float forgetBias);

    // The same, but with forget-gate biases spread over time scales from 2 to
    // `maxMemorySamples` ("chrono" initialisation: b_f = log(u), b_i = -b_f,
    // u log-uniform), so some cells can hold a one-second release from the start.
    void initialiseChrono (std::uint64_t seed, double maxMemorySamples);

    Eigen::VectorXf values;
};

// Recurrent state of a batch of independent streams (one column each).
struct LstmState
{
    explicit LstmState (int batch = 1) : h (Eigen::MatrixXf::Zero (hiddenSize, batch)), c (Eigen::MatrixXf::Zero (hiddenSize, batch)) {}
    Eigen::MatrixXf h, c;
};

// Loss of a segment's outputs y (T x B); writes dLoss/dy into dy (T x B, sized by the caller).
using SegmentLoss = std::function<double (const Eigen::MatrixXf& y, Eigen::MatrixXf& dy)>;

// sum_tb w (y - target)^2; target and weight must outlive the returned loss.
SegmentLoss squaredErrorLoss (const Eigen::MatrixXf& target, const Eigen::MatrixXf& weight);

// Runs and differentiates the model over a segment of T steps for B streams.
// Inputs, targets and loss weights are T x B, column-major (stream b at column b).
// The streams are processed in chunks that fill the CPU's vector lanes (16 with
// AVX-512, 8 with AVX, else 4; a last partial chunk is padded with silent streams),
// so every gate row of a chunk is one vector and the recurrent products are
// broadcast multiply-adds. ReferenceLstmSegment is the plain formulation it matches.
class LstmSegment
{
public:
    LstmSegment (int steps, int batch);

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
    void packWeights (const LstmParameters& p);

    int steps, batch, chunks;
    // Weights reordered in the order the kernels read them.
    Eigen::VectorXf forwardWeights, backwardWeights;
    // Per chunk, lanes innermost: the activated gates of every step (160 rows) and
    // the cells (40 rows, with the initial state), newest first; the initial h.
    Eigen::VectorXf gates, cells, initialHidden;
    Eigen::VectorXf laneInputs, laneOutputs; // per chunk, T x lanes
    Eigen::MatrixXf outputs, dOutputs;       // T x B
    Eigen::VectorXf h, c;                    // the state of one chunk, now and next
    // Backward scratch: dLoss/d of h and c carried to the step before, tanh of the
    // cells; dLoss/d of the gate inputs and the inputs of a block of steps, and the
    // weight gradients (160 x (40 + 2): W_hh, W_ih, bias) summed over blocks.
    Eigen::VectorXf dhNext, dcNext, tanhCells, dzBlock, inputBlock, gradLin;
    Eigen::MatrixXf gradInputs;
};
} // namespace sorvane::training
