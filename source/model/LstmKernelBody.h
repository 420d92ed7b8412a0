#pragma once

// The LSTM step written once over a small vector-operations type. Each unit
// that includes this defines its own operations type in an unnamed namespace,
// so every instantiation stays private to that unit and its instruction set.
//
// An operations type Ops provides:
//  - V, width (floats per V), and the arithmetic used below;
//  - Cell: the operations that update the cells (Ops itself, or its half
//    width when one vector holds two gates of a block);
//  - Passes: how many blocks each pass over the recurrent weights sums at a
//    time; each pass's blocks are finished (gates, cells, hidden values) while
//    the next pass's multiply-adds run;
//  - sumsInFlight: how many independent multiply-add chains keep the units
//    busy (units x latency); a pass with fewer rows sums each row in two
//    chains, even and odd columns.

#include "LstmKernel.h"
#include "LstmLayout.h"

#include <cstddef>
#include <utility>

namespace sorvane::kernel
{
/** 2^(k x) lane-wise, for k x within [-126, 126]: the whole part n by rounding
    against a large constant, whose low bits then hold n + 127, ready to become
    the exponent of 2^n; the fraction through a degree-5 minimax polynomial
    (relative error about 1.1e-7). */
template <typename Ops>
typename Ops::V exp2Of (typename Ops::V x, typename Ops::V k) noexcept
{
    using V = typename Ops::V;
    const V magic = Ops::set (12583039.0f); // 1.5 * 2^23 + 127
    const V big = Ops::fma (x, k, magic);
    const V n = Ops::sub (big, magic);
    const V f = Ops::fms (x, k, n); // k x - n, rounded once

    V p = Ops::set (1.326472731e-3f);
    p = Ops::fma (p, f, Ops::set (9.671512991e-3f));
    p = Ops::fma (p, f, Ops::set (5.550733581e-2f));
    p = Ops::fma (p, f, Ops::set (2.402224243e-1f));
    p = Ops::fma (p, f, Ops::set (6.931470037e-1f));
    p = Ops::fma (p, f, Ops::set (1.0f));
    return Ops::mul (p, Ops::powerOfTwoFromLowBits (big));
}

constexpr float kLog2e = 1.44269504088896341f;

/** 1 / (1 + e^-x). Beyond |x| = 87 the result is 0 or 1 to float precision anyway. */
template <typename Ops>
typename Ops::V vectorSigmoid (typename Ops::V x) noexcept
{
    const auto one = Ops::set (1.0f);
    x = Ops::max (Ops::min (x, Ops::set (87.0f)), Ops::set (-87.0f));
    return Ops::div (one, Ops::add (one, exp2Of<Ops> (x, Ops::set (-kLog2e))));
}

/** 1 - 2 / (1 + e^2x). Beyond |x| = 9 the result is -1 or 1 to float precision anyway. */
template <typename Ops>
typename Ops::V vectorTanh (typename Ops::V x) noexcept
{
    const auto one = Ops::set (1.0f);
    x = Ops::max (Ops::min (x, Ops::set (9.0f)), Ops::set (-9.0f));
    return Ops::sub (one, Ops::div (Ops::set (2.0f), Ops::add (one, exp2Of<Ops> (x, Ops::set (2.0f * kLog2e)))));
}

/** c = f c + i g, h = o tanh (c) for one vector of units, and their share of the dense output. */
template <typename Ops>
inline void updateCells (typename Ops::V i, typename Ops::V f, typename Ops::V g, typename Ops::V o,
                         float* c, float* h, const float* dense, typename Ops::V& y) noexcept
{
    const auto cv = Ops::fma (f, Ops::load (c), Ops::mul (i, g));
    const auto hv = Ops::mul (o, vectorTanh<Ops> (cv));
    Ops::store (c, cv);
    Ops::store (h, hv);
    y = Ops::fma (Ops::load (dense), hv, y);
}

/** Finishes the units of one block from its summed gate rows z (kBlockRows floats). */
template <typename Ops>
inline void finishBlock (const float* z, float* c, float* h, const float* dense, typename Ops::Cell::V& y) noexcept
{
    constexpr int W = Ops::width;
    if constexpr (W == 2 * kBlockUnits)
    {
        // One vector holds the input and forget gates, the other the cell and output
        // gates: tanh (x) = 1 - 2 / (1 + e^2x) and sigmoid (x) = 0 - (-1) / (1 + e^-x)
        // put both halves of the second through one evaluation.
        using Half = typename Ops::Cell;
        const auto inputForget = vectorSigmoid<Ops> (Ops::load (z));
        const auto zc = Ops::max (Ops::min (Ops::load (z + W), Ops::halves (9.0f, 87.0f)), Ops::halves (-9.0f, -87.0f));
        const auto e = exp2Of<Ops> (zc, Ops::halves (2.0f * kLog2e, -kLog2e));
        const auto cellOutput = Ops::sub (Ops::halves (1.0f, 0.0f),
                                          Ops::div (Ops::halves (2.0f, -1.0f), Ops::add (Ops::set (1.0f), e)));
        updateCells<Half> (Ops::lower (inputForget), Ops::upper (inputForget),
                           Ops::lower (cellOutput), Ops::upper (cellOutput), c, h, dense, y);
    }
    else
    {
        static_assert (kBlockUnits % W == 0, "lanes must tile a gate");
        for (int u = 0; u < kBlockUnits; u += W)
            updateCells<Ops> (vectorSigmoid<Ops> (Ops::load (z + u)),
                              vectorSigmoid<Ops> (Ops::load (z + kBlockUnits + u)),
                              vectorTanh<Ops> (Ops::load (z + 2 * kBlockUnits + u)),
                              vectorSigmoid<Ops> (Ops::load (z + 3 * kBlockUnits + u)),
                              c + u, h + u, dense + u, y);
    }
}

/** The passes of one step: pass p sums the gate rows of blocks [first (p), first (p) + blocks[p]). */
template <int... Blocks>
struct PassPlan
{
    static constexpr int count = sizeof...(Blocks);
    static constexpr int blocks[sizeof...(Blocks)] = { Blocks... };
    static constexpr int first (int pass) noexcept
    {
        int f = 0;
        for (int p = 0; p < pass; ++p)
            f += blocks[p];
        return f;
    }
    static_assert ((Blocks + ...) == kNumBlocks, "the passes must cover every block once");
};

template <int... Blocks>
PassPlan<Blocks...> planOf (std::integer_sequence<int, Blocks...>);

/** What one step works on. Blocks are finished at the start of the pass after
    the one that summed them; the last pass's blocks at the start of the next
    step's first pass, so their hidden values go to that step's input. */
struct StepBuffers
{
    float* hIn;  // this step's hidden input: the previous step's output
    float* hOut; // this step's hidden output
    float* z;    // gate sums waiting to be finished
    float* c;
};

/** Finishes `count` blocks from `first` on, their hidden values into h. */
template <typename Ops>
inline void finishBlocks (const LstmStepData& d, const StepBuffers& b, float* h, int first, int count,
                          typename Ops::Cell::V& y) noexcept
{
    for (int block = first; block < first + count; ++block)
    {
        const int unit = block * kBlockUnits;
        finishBlock<Ops> (b.z + block * kBlockRows, b.c + unit, h + unit, d.denseWeights + unit, y);
    }
}

template <typename Ops, std::size_t Chains, std::size_t Count>
inline void accumulateColumns (typename Ops::V (&acc)[Chains][Count], const LstmStepData& d, const float* hIn,
                               int firstRow) noexcept
{
    constexpr int W = Ops::width;
    for (int j = 0; j < kHiddenSize; j += (int) Chains)
    {
#pragma GCC unroll 4
        for (std::size_t ch = 0; ch < Chains; ++ch)
        {
            const int column = j + (int) ch;
            const auto hj = Ops::set (hIn[column]);
            const float* weights = d.recurrentWeights + column * kGateRows + firstRow;
#pragma GCC unroll 16
            for (std::size_t a = 0; a < Count; ++a)
                acc[ch][a] = Ops::fma (Ops::load (weights + (int) a * W), hj, acc[ch][a]);
        }
    }
}

/** Pass `Pass` of a step: first finishes the blocks the previous pass left in
    z (in the first pass, those of the previous step, when there is one), then
    sums its own blocks' gate rows in registers and leaves them in z. The
    finishing goes first so that its long chains of dependent operations run
    while this pass's multiply-adds keep the units busy. Returns true when it
    finished the previous step. */
template <typename Ops, int NumInputs, typename Plan, int Pass>
inline bool runPass (const LstmStepData& d, const StepBuffers& b, bool hasPending,
                     typename Ops::V x0, typename Ops::V x1, typename Ops::Cell::V& y) noexcept
{
    constexpr int W = Ops::width;
    constexpr int firstBlock = Plan::first (Pass);
    constexpr int count = Plan::blocks[Pass] * kBlockRows / W;
    constexpr int chains = count < Ops::sumsInFlight ? 2 : 1;
    constexpr auto rows = (std::size_t) count;
    constexpr auto sums = (std::size_t) chains;
    constexpr int firstRow = firstBlock * kBlockRows;
    constexpr int pendingPass = Pass == 0 ? Plan::count - 1 : Pass - 1;
    static_assert (kBlockRows % W == 0 && kHiddenSize % chains == 0, "lanes must tile the blocks");

    // In the first pass these are the last blocks of the previous step, whose
    // hidden values this very pass reads.
    if (Pass != 0 || hasPending)
        finishBlocks<Ops> (d, b, Pass == 0 ? b.hIn : b.hOut, Plan::first (pendingPass), Plan::blocks[pendingPass], y);

    typename Ops::V acc[sums][rows];
#pragma GCC unroll 16
    for (int a = 0; a < count; ++a)
    {
        const int r = firstRow + a * W;
        acc[0][a] = Ops::fma (Ops::load (d.inputWeights + r), x0, Ops::load (d.bias + r));
        if constexpr (NumInputs == 2)
            acc[0][a] = Ops::fma (Ops::load (d.inputWeights + kGateRows + r), x1, acc[0][a]);
        for (int ch = 1; ch < chains; ++ch)
            acc[ch][a] = Ops::set (0.0f);
    }

    accumulateColumns<Ops, sums, rows> (acc, d, b.hIn, firstRow);

#pragma GCC unroll 16
    for (int a = 0; a < count; ++a)
    {
        for (int ch = 1; ch < chains; ++ch)
            acc[0][a] = Ops::add (acc[0][a], acc[ch][a]);
        Ops::store (b.z + firstRow + a * W, acc[0][a]);
    }

    return Pass == 0 && hasPending;
}

template <typename Ops, int NumInputs, typename Plan, int... Pass>
inline bool runStep (std::integer_sequence<int, Pass...>, const LstmStepData& d, const StepBuffers& b, bool hasPending,
                     typename Ops::V x0, typename Ops::V x1, typename Ops::Cell::V& y, float& finishedOutput) noexcept
{
    bool finished = false;
    auto pass = [&] (auto index)
    {
        if (runPass<Ops, NumInputs, Plan, decltype (index)::value> (d, b, hasPending, x0, x1, y))
        {
            finished = true;
            finishedOutput = Ops::Cell::sum (y) + d.denseBias;
            y = Ops::Cell::set (0.0f);
        }
    };
    (pass (std::integral_constant<int, Pass>()), ...);
    return finished;
}

template <typename Ops, int NumInputs>
void runLstm (const LstmStepData& d, const float* in, float* out, int n, float paramBase, float paramStep) noexcept
{
    using Plan = decltype (planOf (typename Ops::Passes()));
    using Passes = std::make_integer_sequence<int, Plan::count>;
    if (n <= 0)
        return;

    // Each step reads one hidden vector while its passes write the other.
    alignas (64) float h[2][kHiddenSize];
    alignas (64) float c[kHiddenSize];
    alignas (64) float z[kGateRows];
    for (int u = 0; u < kHiddenSize; ++u)
    {
        h[0][u] = d.hidden[u];
        c[u] = d.cell[u];
    }

    auto y = Ops::Cell::set (0.0f);
    float previousSample = 0.0f;
    for (int k = 0; k < n; ++k)
    {
        const float sample = in[k];
        const auto x0 = Ops::set (sample);
        const auto x1 = Ops::set (paramBase + (float) (k + 1) * paramStep);
        const StepBuffers b { h[k % 2], h[1 - k % 2], z, c };

        float finished = 0.0f;
        if (runStep<Ops, NumInputs, Plan> (Passes(), d, b, k > 0, x0, x1, y, finished))
            out[k - 1] = finished + previousSample; // the sample is read before its output is written
        previousSample = sample;
    }

    // The last step's last blocks, which no next step finishes.
    const StepBuffers last { h[(n - 1) % 2], h[n % 2], z, c };
    finishBlocks<Ops> (d, last, last.hOut, Plan::first (Plan::count - 1), Plan::blocks[Plan::count - 1], y);
    out[n - 1] = Ops::Cell::sum (y) + d.denseBias + previousSample;

    for (int u = 0; u < kHiddenSize; ++u)
    {
        d.hidden[u] = h[n % 2][u];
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
