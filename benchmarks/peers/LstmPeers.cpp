// Built three times (see benchmarks/CMakeLists.txt), once per instruction set,
// each into its own library; SORVANE_PEERS names the function that hands the
// table out.
#include "LstmPeers.h"
#include "model/LstmModel.h"

#include <immintrin.h>

#include <algorithm>
#include <chrono>
#include <memory>

namespace
{
using sorvane::kBlockRows;
using sorvane::kBlockUnits;
using sorvane::kGateRows;
using sorvane::kHiddenSize;

/** The RTNeural way: gate rows f, i, o, c, one matrix over the input, the
    hidden state and a constant 1 for the bias. */
struct RtneuralStyleModel
{
    // One row per gate unit and columns [x, h, 1], so a single product gives every gate's
    // pre-activation with its bias included. Rows are grouped f, i, o, c, each kHiddenSize long.
    Eigen::Matrix<float, kGateRows, kHiddenSize + 2> combined;
    // The trailing 1 is set once in create; step only overwrites x and h.
    Eigen::Matrix<float, kHiddenSize + 2, 1> extended;
    Eigen::Matrix<float, kGateRows, 1> gates;
    Eigen::Matrix<float, kHiddenSize, 1> c, h, dense;
    float denseBias = 0.0f;

    // The f, i, o grouping lets head<3 * kHiddenSize> cover exactly the sigmoid gates, computed in
    // one pass as 1 / (1 + exp(-g)). tanh goes only to the candidate block.
    float step (float x) noexcept
    {
        extended (0) = x;
        extended.template segment<kHiddenSize> (1) = h;
        gates.noalias() = combined * extended;

        const auto fio = (1.0f + (-gates.template head<3 * kHiddenSize>().array()).exp()).inverse().eval();
        const auto candidate = gates.template tail<kHiddenSize>().array().tanh();
        // c is updated before h, because h uses the new cell state.
        c.array() = fio.template segment<kHiddenSize> (0) * c.array() + fio.template segment<kHiddenSize> (kHiddenSize) * candidate;
        h.array() = fio.template segment<kHiddenSize> (2 * kHiddenSize) * c.array().tanh();
        return dense.dot (h) + denseBias;
    }

    EIGEN_MAKE_ALIGNED_OPERATOR_NEW
};

// Both models hold the same weights, so the two runners differ only in how the step is written.
// The aligned operator new is there because both hold fixed-size Eigen members.
struct Models
{
    sorvane::LstmModel<1> plain;
    RtneuralStyleModel rtneural;

    EIGEN_MAKE_ALIGNED_OPERATOR_NEW
};

// The plain model takes the weights verbatim; the RTNeural-style one gets them rearranged. The
// caller owns the result and frees it only through destroy.
void* create (const float* inputWeights, const float* recurrentWeights, const float* bias, const float* denseWeights, float denseBias)
{
    auto models = std::make_unique<Models>();
    auto& p = models->plain;
    std::copy (inputWeights, inputWeights + kGateRows, p.inputWeights.data());
    std::copy (recurrentWeights, recurrentWeights + kGateRows * kHiddenSize, p.recurrentWeights.data());
    std::copy (bias, bias + kGateRows, p.bias.data());
    std::copy (denseWeights, denseWeights + kHiddenSize, p.denseWeights.data());
    p.denseBias = denseBias;

    // From the runtime's block order to rows f, i, o, c of 40 units each.
    auto& r = models->rtneural;
    const int gateOrder[] = { 1, 0, 3, 2 }; // PyTorch's i, f, g, o by their place in f, i, o, c
    for (int row = 0; row < kGateRows; ++row)
    {
        // Runtime rows come in blocks of kBlockRows, each holding kBlockUnits units of every gate
        // in turn. For example, were kBlockUnits 8 and kBlockRows 32, row 45 would be gate 13 / 8
        // = 1 and unit 1 * 8 + 5 = 13.
        const int gate = (row % kBlockRows) / kBlockUnits;
        const int unit = (row / kBlockRows) * kBlockUnits + row % kBlockUnits;
        const int to = gateOrder[gate] * kHiddenSize + unit;
        r.combined (to, 0) = inputWeights[row];
        for (int j = 0; j < kHiddenSize; ++j)
            r.combined (to, 1 + j) = recurrentWeights[j * kGateRows + row];
        r.combined (to, kHiddenSize + 1) = bias[row];
    }
    // State zero: x and h start at 0, and the constant 1 multiplies the bias column.
    r.extended.setZero();
    r.extended (kHiddenSize + 1) = 1.0f;
    r.c.setZero();
    r.h.setZero();
    std::copy (denseWeights, denseWeights + kHiddenSize, r.dense.data());
    r.denseBias = denseBias;
    return models.release();
}

void destroy (void* models) { delete static_cast<Models*> (models); }

// The input is added back to the output, as in runRtneuralStyle, so both runners return the same
// sum. x is a 1 x 1 matrix because forward takes a vector.
void runPlain (void* models, const float* in, float* out, int n)
{
    auto& model = static_cast<Models*> (models)->plain;
    Eigen::Matrix<float, 1, 1> x;
    for (int k = 0; k < n; ++k)
    {
        x (0) = in[k];
        out[k] = model.forward (x) + in[k];
    }
}

void runRtneuralStyle (void* models, const float* in, float* out, int n)
{
    auto& model = static_cast<Models*> (models)->rtneural;
    for (int k = 0; k < n; ++k)
        out[k] = model.step (in[k]) + in[k];
}

#if defined(__AVX512F__)
using Vector = __m512;
// Float lanes in one vector for the instruction set this build was compiled for.
constexpr int lanes = 16;
Vector multiplyAdd (Vector a, Vector b, Vector c) { return _mm512_fmadd_ps (a, b, c); }
Vector splat (float v) { return _mm512_set1_ps (v); }
#elif defined(__AVX2__) && defined(__FMA__)
using Vector = __m256;
constexpr int lanes = 8;
Vector multiplyAdd (Vector a, Vector b, Vector c) { return _mm256_fmadd_ps (a, b, c); }
Vector splat (float v) { return _mm256_set1_ps (v); }
#else
using Vector = __m128;
constexpr int lanes = 4;
// Without FMA this is a multiply and then an add, still counted as one multiply-add.
Vector multiplyAdd (Vector a, Vector b, Vector c) { return _mm_add_ps (_mm_mul_ps (a, b), c); }
Vector splat (float v) { return _mm_set1_ps (v); }
#endif

// Counts whole-vector multiply-adds, not lanes: 12 * 20000 = 240000 of them. If the best run took
// 60 us, the result would be 4.0.
double multiplyAddsPerNanosecond()
{
    // Twelve independent chains cover the latency of every unit; the best of many
    // short runs is the least disturbed one.
    constexpr long iterations = 20000;
    double best = 1e30;
    for (int run = 0; run < 100; ++run)
    {
        Vector a[12];
        for (int i = 0; i < 12; ++i)
            a[i] = splat (0.999f + 0.0001f * (float) i);
        const Vector m = splat (0.9999f);
        const auto start = std::chrono::steady_clock::now();
        for (long k = 0; k < iterations; ++k)
        {
            for (int i = 0; i < 12; ++i)
                a[i] = multiplyAdd (a[i], m, m);
            // The empty asm makes the compiler treat each vector as read and changed, so it can
            // neither drop the loop nor merge iterations.
            asm volatile(""
                         : "+x"(a[0]), "+x"(a[1]), "+x"(a[2]), "+x"(a[3]), "+x"(a[4]), "+x"(a[5]),
                           "+x"(a[6]), "+x"(a[7]), "+x"(a[8]), "+x"(a[9]), "+x"(a[10]), "+x"(a[11]));
        }
        best = std::min (best, std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count());
    }
    return 12.0 * (double) iterations / (best * 1e9);
}

const sorvane::bench::LstmPeers peers { SORVANE_PEERS_ISA, lanes, create, destroy, runPlain, runRtneuralStyle,
                                        multiplyAddsPerNanosecond };
} // namespace

// This accessor is the one symbol the library exports; every other symbol stays hidden.
__attribute__ ((visibility ("default"))) const sorvane::bench::LstmPeers& sorvane::bench::SORVANE_PEERS()
{
    return peers;
}
