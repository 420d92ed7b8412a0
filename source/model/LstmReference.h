#pragma once

#include "LstmKernel.h"
#include "LstmModel.h"

namespace sorvane
{
/** The plain Eigen form of the model, one sample at a time: the yardstick the
    fast kernels are checked and timed against. */
inline void runReference (LstmModel<1>& model, const float* in, float* out, int n) noexcept
{
    Eigen::Matrix<float, 1, 1> x;
    for (int k = 0; k < n; ++k)
    {
        const float sample = in[k];
        x (0) = sample;
        out[k] = model.forward (x) + sample;
    }
}

inline void runReference (LstmModel<2>& model, const float* in, float* out, int n, float paramBase, float paramStep) noexcept
{
    Eigen::Matrix<float, 2, 1> x;
    for (int k = 0; k < n; ++k)
    {
        const float sample = in[k];
        x << sample, paramBase + (float) (k + 1) * paramStep;
        out[k] = model.forward (x) + sample;
    }
}

/** The model as the fast kernels see it. */
template <int NumInputs>
LstmStepData stepDataOf (LstmModel<NumInputs>& model) noexcept
{
    return { model.inputWeights.data(), model.recurrentWeights.data(), model.bias.data(),
             model.denseWeights.data(), model.denseBias, model.hidden.data(), model.cell.data() };
}
} // namespace sorvane
