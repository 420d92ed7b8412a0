#pragma once

#include <Eigen/Core>

namespace sorvane
{
/** Sizes of the drive model: one LSTM layer of 40 units and one dense output unit. */
constexpr int kHiddenSize = 40;
constexpr int kGateRows = 4 * kHiddenSize;

/**
    A fixed-size LSTM layer followed by a dense 40 -> 1 unit, computing the
    PyTorch LSTM (gate rows i, f, g, o; one bias = b_ih + b_hh).

    Everything lives inside the object: nothing is allocated per sample.
*/
template <int NumInputs>
class LstmModel
{
public:
    using InputVector = Eigen::Matrix<float, NumInputs, 1>;
    using InputWeights = Eigen::Matrix<float, kGateRows, NumInputs>;
    using RecurrentWeights = Eigen::Matrix<float, kGateRows, kHiddenSize>;
    using GateVector = Eigen::Matrix<float, kGateRows, 1>;
    using HiddenVector = Eigen::Matrix<float, kHiddenSize, 1>;

    LstmModel() { clearWeights(); reset(); }

    void clearWeights()
    {
        inputWeights.setZero();
        recurrentWeights.setZero();
        bias.setZero();
        denseWeights.setZero();
        denseBias = 0.0f;
    }

    void reset()
    {
        hidden.setZero();
        cell.setZero();
    }

    /** One time step; returns the dense output (without the residual input). */
    float forward (const InputVector& x) noexcept
    {
        gates.noalias() = inputWeights * x;
        gates.noalias() += recurrentWeights * hidden;
        gates += bias;

        auto sigmoid = [] (auto v) { return (1.0f + (-v).exp()).inverse(); };

        const auto i = sigmoid (gates.template segment<kHiddenSize> (0).array());
        const auto f = sigmoid (gates.template segment<kHiddenSize> (kHiddenSize).array());
        const auto g = gates.template segment<kHiddenSize> (2 * kHiddenSize).array().tanh();
        const auto o = sigmoid (gates.template segment<kHiddenSize> (3 * kHiddenSize).array());

        cell.array() = f * cell.array() + i * g;
        hidden.array() = o * cell.array().tanh();

        return denseWeights.dot (hidden) + denseBias;
    }

    // Cache-line aligned: the fast kernels read whole vectors, and a vector
    // split across two lines costs about a tenth of the step.
    alignas (64) InputWeights inputWeights;
    alignas (64) RecurrentWeights recurrentWeights;
    alignas (64) GateVector bias;
    alignas (64) HiddenVector denseWeights;
    float denseBias = 0.0f;

    HiddenVector hidden;
    HiddenVector cell;

    EIGEN_MAKE_ALIGNED_OPERATOR_NEW

private:
    GateVector gates;
};

} // namespace sorvane
