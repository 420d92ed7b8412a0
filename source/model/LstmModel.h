#pragma once

#include "LstmLayout.h"

#include <Eigen/Core>

namespace sorvane
{
/**
    A fixed-size LSTM layer followed by a dense 40 -> 1 unit, computing the
    PyTorch LSTM (gates i, f, g, o; one bias = b_ih + b_hh), with its gate rows
    in the block order of storedGateRow. Hidden and cell values keep the
    plain unit order.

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

    LstmModel()
    {
        clearWeights();
        reset();
    }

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

    /** The state the model settles into on silence (zero when its file gives none). */
    void settle()
    {
        hidden = settledHidden;
        cell = settledCell;
    }

    /** One time step in plain Eigen; returns the dense output (without the residual input). */
    float forward (const InputVector& x) noexcept
    {
        gates.noalias() = inputWeights * x;
        gates.noalias() += recurrentWeights * hidden;
        gates += bias;

        // One gate of every block: 8 units by 5 blocks, a block's rows apart.
        using Gate = Eigen::Map<const Eigen::Matrix<float, kBlockUnits, kNumBlocks>, 0, Eigen::OuterStride<kBlockRows>>;
        using Units = Eigen::Map<Eigen::Matrix<float, kBlockUnits, kNumBlocks>>;
        auto gate = [this] (int g)
        { return Gate (gates.data() + g * kBlockUnits).array(); };
        auto sigmoid = [] (auto v)
        { return (1.0f + (-v).exp()).inverse(); };

        const auto i = sigmoid (gate (0));
        const auto f = sigmoid (gate (1));
        const auto g = gate (2).tanh();
        const auto o = sigmoid (gate (3));

        Units c (cell.data()), h (hidden.data());
        c.array() = f * c.array() + i * g;
        h.array() = o * c.array().tanh();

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
    HiddenVector settledHidden = HiddenVector::Zero();
    HiddenVector settledCell = HiddenVector::Zero();

    EIGEN_MAKE_ALIGNED_OPERATOR_NEW

private:
    GateVector gates;
};

} // namespace sorvane
