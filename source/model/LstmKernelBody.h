#pragma once

// The LSTM step written once over a small vector-operations type. Each unit
// that includes this defines its own operations type in an unnamed namespace,
// so every instantiation stays private to that unit and its instruction set.

#include "LstmKernel.h"

namespace sorvane::kernel
{
constexpr int kUnits = 40;
constexpr int kRows = 4 * kUnits;
constexpr int kAccumulatorsPerPass = 10; // fits the register file with room for loads

/** exp (x) for every lane: Cephes' range reduction and polynomial (about 1 ulp).
    Arguments are clamped to +-87.3, so results stay finite and their reciprocals
    never meet an infinity. */
template <typename Ops>
typename Ops::V vectorExp (typename Ops::V x) noexcept
{
    using V = typename Ops::V;
    x = Ops::max (Ops::min (x, Ops::set (87.3f)), Ops::set (-87.3f));

    const V n = Ops::floor (Ops::fma (x, Ops::set (1.44269504088896341f), Ops::set (0.5f)));
    x = Ops::fma (n, Ops::set (-0.693359375f), x);
    x = Ops::fma (n, Ops::set (2.12194440e-4f), x);

    V y = Ops::set (1.9875691500e-4f);
    y = Ops::fma (y, x, Ops::set (1.3981999507e-3f));
    y = Ops::fma (y, x, Ops::set (8.3334519073e-3f));
    y = Ops::fma (y, x, Ops::set (4.1665795894e-2f));
    y = Ops::fma (y, x, Ops::set (1.6666665459e-1f));
    y = Ops::fma (y, x, Ops::set (5.0000001201e-1f));
    y = Ops::fma (y, Ops::mul (x, x), Ops::add (x, Ops::set (1.0f)));
    return Ops::mul (y, Ops::exp2Integer (n));
}

template <typename Ops>
typename Ops::V vectorSigmoid (typename Ops::V x) noexcept
{
    const auto one = Ops::set (1.0f);
    return Ops::reciprocal (Ops::add (one, vectorExp<Ops> (Ops::sub (Ops::set (0.0f), x))));
}

template <typename Ops>
typename Ops::V vectorTanh (typename Ops::V x) noexcept
{
    const auto one = Ops::set (1.0f);
    const auto e = vectorExp<Ops> (Ops::add (x, x));
    const auto r = Ops::reciprocal (Ops::add (e, one));
    return Ops::sub (one, Ops::add (r, r));
}

template <typename Ops, int NumInputs>
void runLstm (const LstmStepData& d, const float* in, float* out, int n, float paramBase, float paramStep) noexcept
{
    using V = typename Ops::V;
    constexpr int W = Ops::width;
    constexpr int vectorsPerGate = kUnits / W;
    constexpr int passes = kRows / W / kAccumulatorsPerPass;
    static_assert (kUnits % W == 0 && (kRows / W) % kAccumulatorsPerPass == 0, "lanes must tile the gates");

    alignas (64) float h[kUnits];
    alignas (64) float c[kUnits];
    alignas (64) float z[kRows];
    for (int u = 0; u < kUnits; ++u)
    {
        h[u] = d.hidden[u];
        c[u] = d.cell[u];
    }

    for (int k = 0; k < n; ++k)
    {
        const float sample = in[k];
        const V x0 = Ops::set (sample);
        const V x1 = Ops::set (paramBase + (float) (k + 1) * paramStep);

        for (int r = 0; r < kRows; r += W)
        {
            V acc = Ops::fma (Ops::load (d.inputWeights + r), x0, Ops::load (d.bias + r));
            if constexpr (NumInputs == 2)
                acc = Ops::fma (Ops::load (d.inputWeights + kRows + r), x1, acc);
            Ops::store (z + r, acc);
        }

        // z += W_hh h, column by column, a block of rows at a time held in registers.
        for (int pass = 0; pass < passes; ++pass)
        {
            const int firstRow = pass * kAccumulatorsPerPass * W;
            V acc[kAccumulatorsPerPass];
#pragma GCC unroll 16
            for (int a = 0; a < kAccumulatorsPerPass; ++a)
                acc[a] = Ops::load (z + firstRow + a * W);

            for (int j = 0; j < kUnits; ++j)
            {
                const V hj = Ops::set (h[j]);
                const float* column = d.recurrentWeights + j * kRows + firstRow;
#pragma GCC unroll 16
                for (int a = 0; a < kAccumulatorsPerPass; ++a)
                    acc[a] = Ops::fma (Ops::load (column + a * W), hj, acc[a]);
            }

#pragma GCC unroll 16
            for (int a = 0; a < kAccumulatorsPerPass; ++a)
                Ops::store (z + firstRow + a * W, acc[a]);
        }

        V y = Ops::set (0.0f);
        for (int v = 0; v < vectorsPerGate; ++v)
        {
            const int u = v * W;
            const V i = vectorSigmoid<Ops> (Ops::load (z + u));
            const V f = vectorSigmoid<Ops> (Ops::load (z + kUnits + u));
            const V g = vectorTanh<Ops> (Ops::load (z + 2 * kUnits + u));
            const V o = vectorSigmoid<Ops> (Ops::load (z + 3 * kUnits + u));
            const V cv = Ops::fma (f, Ops::load (c + u), Ops::mul (i, g));
            const V hv = Ops::mul (o, vectorTanh<Ops> (cv));
            Ops::store (c + u, cv);
            Ops::store (h + u, hv);
            y = Ops::fma (Ops::load (d.denseWeights + u), hv, y);
        }

        out[k] = Ops::sum (y) + d.denseBias + sample;
    }

    for (int u = 0; u < kUnits; ++u)
    {
        d.hidden[u] = h[u];
        d.cell[u] = c[u];
    }
}

template <typename Ops>
void run (const LstmStepData& d, int numInputs, const float* in, float* out, int n, float paramBase, float paramStep) noexcept
{
    if (numInputs == 2)
        runLstm<Ops, 2> (d, in, out, n, paramBase, paramStep);
    else
        runLstm<Ops, 1> (d, in, out, n, paramBase, paramStep);
}
} // namespace sorvane::kernel
