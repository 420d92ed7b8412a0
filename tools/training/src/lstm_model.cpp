/*
 * Trains a one-input LSTM with a dense output and a residual path on the CPU. It initialises the
 * flat parameter vector and runs the model forward, or forward and backward, over a segment for
 * many streams at once. Streams are grouped into chunks of `lanes`, so each vector holds one value
 * per stream, and the recurrent products become broadcast multiply-adds against weights that
 * packWeights reorders into the kernels' reading order. forwardBackward runs each chunk forward
 * while streaming activated gates and cells into caches, and hands the outputs to the loss
 * callback. It then walks each chunk backwards in time and batches up to 16 steps of gate
 * gradients into one matrix product.
 */
#include "lstm_model.h"

#include "random.h"

#include <cmath>
#include <cstring>

#if defined(__SSE__)
 #include <immintrin.h>
#endif

namespace sorvane::training
{
void LstmParameters::initialise (std::uint64_t seed, float forgetBias)
{
    Random r (seed);
    // k = 1/sqrt(40), about 0.158. Every value, biases and dense layer included, is drawn from
    // [-k, k] before the overrides below.
    const double k = 1.0 / std::sqrt (static_cast<double> (hiddenSize));
    for (int i = 0; i < count; ++i)
        values[i] = static_cast<float> (r.uniform (-k, k));
    // Rows 40 to 79 are the forget gate in the order input, forget, cell candidate, output.
    bias().segment<hiddenSize> (hiddenSize).setConstant (forgetBias);
    // Scales the dense weights to a tenth, so with bLin zero the first outputs are the input plus
    // a small dense term.
    wLin() *= 0.1f;
    bLin() = 0.0f;
}

void LstmParameters::initialiseChrono (std::uint64_t seed, double maxMemorySamples)
{
    initialise (seed, 0.0f);
    // A separately seeded generator for the time scales. The uniform values from initialise stay,
    // except the two bias rows set below.
    Random r (seed ^ 0xC4A0ull);
    for (int u = 0; u < hiddenSize; ++u)
    {
        // sigmoid(ln u) = u / (1 + u), so the forget gate starts at 1 - 1/(1 + u): u = 2 gives
        // 2/3, and u = 1000 gives about 0.999 per step.
        const double forget = std::log (r.logUniform (2.0, maxMemorySamples));
        bias()[hiddenSize + u] = static_cast<float> (forget);
        // sigmoid(-ln u) = 1/(1 + u), so cells with long memory start with a small input gate.
        bias()[u] = static_cast<float> (-forget);
    }
}

namespace
{
// Streams ride in the vector lanes: one chunk of streams fills a register.
#if defined(__AVX512F__)
constexpr int lanes = 16;
constexpr bool manyRegisters = true; // 32 vector registers
#elif defined(__AVX__)
constexpr int lanes = 8;
constexpr bool manyRegisters = false;
#else
constexpr int lanes = 4;
constexpr bool manyRegisters = false;
#endif
using Lanes = float __attribute__ ((vector_size (lanes * sizeof (float))));

constexpr int H = hiddenSize, G = gateRows;
constexpr int stateSize = H * lanes; // h or c of one chunk at one step, unit-major
// One step's 160 activated gates for one chunk: gate-major, then unit, with lanes innermost.
constexpr int gateSize = G * lanes;

// Register blocking: hidden units per block of the forward product (4 gate rows
// each) and of the backward product.
constexpr int forwardUnits = manyRegisters ? 5 : 2;
// The accumulators hold the four gates of forwardUnits units: 8 vectors without AVX-512, 20 with
// it.
constexpr int forwardRows = 4 * forwardUnits;
constexpr int backwardUnits = manyRegisters ? 20 : 10;
// Both block sizes must divide 40, so the block loops cover every unit exactly once.
static_assert (H % forwardUnits == 0 && H % backwardUnits == 0);

// The weight gradients are one matrix product per block of steps: the dz rows
// of the block's steps side by side times their inputs (h, then x and 1 for the
// input weights and the bias).
constexpr int blockSteps = 16;
// One column per (step, stream) pair of a block, e.g. 128 with 8 lanes.
constexpr int blockCols = blockSteps * lanes;
// inputBlock's rows match gradInputs' columns: h in rows 0 to 39 for W_hh, x in row 40 for W_ih,
// and a constant 1 in row 41 for the bias.
constexpr int inputRows = H + 2, xRow = H, oneRow = H + 1;
using BlockRows = Eigen::Map<const Eigen::Matrix<float, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>, 0, Eigen::OuterStride<>>;

// memcpy lets loads and stores work at any alignment of the float buffers.
inline Lanes load (const float* p)
{
    Lanes v;
    std::memcpy (&v, p, sizeof v);
    return v;
}

inline void store (float* p, const Lanes& v) { std::memcpy (p, &v, sizeof v); }

// s - 0 is exactly s, so this folds to a broadcast (s + 0 would not: -0 + 0 = +0).
inline Lanes splat (float s) { return s - Lanes {}; }

// Folds one vector's per-stream partial sums into a scalar when the dense-layer gradients are
// added to grad.
inline float sum (const Lanes& v)
{
    float s = 0.0f;
    for (int k = 0; k < lanes; ++k)
        s += v[k];
    return s;
}

// The caches are written once and read back only after the whole segment, long
// out of cache by then: streaming stores spare the reads for ownership.
#if defined(__AVX512F__)
using StreamPiece = __m512;
inline void streamPiece (float* p, StreamPiece v) { _mm512_stream_ps (p, v); }
#elif defined(__AVX__)
using StreamPiece = __m256;
inline void streamPiece (float* p, StreamPiece v) { _mm256_stream_ps (p, v); }
#elif defined(__SSE__)
using StreamPiece = __m128;
inline void streamPiece (float* p, StreamPiece v) { _mm_stream_ps (p, v); }
#else
using StreamPiece = float;
inline void streamPiece (float* p, StreamPiece v) { *p = v; }
#endif
// Cache slots start at multiples of a vector in buffers Eigen aligns to this.
static_assert (EIGEN_MAX_ALIGN_BYTES >= alignof (StreamPiece) && sizeof (Lanes) % sizeof (StreamPiece) == 0);

// Splits one Lanes vector into native vectors and streams each; p must be aligned to the native
// vector size.
inline void storeStreaming (float* p, const Lanes& v)
{
    StreamPiece pieces[sizeof (Lanes) / sizeof (StreamPiece)];
    std::memcpy (pieces, &v, sizeof v);
    for (const auto& piece : pieces)
    {
        streamPiece (p, piece);
        p += sizeof (StreamPiece) / sizeof (float);
    }
}

// Orders the streaming stores before what follows. forwardBackward calls it after the forward pass
// and before the caches are read back.
inline void streamFence()
{
#if defined(__SSE__)
    _mm_sfence();
#endif
}

// Eigen's own vectorised exp and tanh, the ones the plain formulation uses.
template <typename Function>
inline Lanes packetwise (const Lanes& v, Function f)
{
    using Packet = Eigen::internal::packet_traits<float>::type;
    static_assert (sizeof (Lanes) % sizeof (Packet) == 0);
    Packet packets[sizeof (Lanes) / sizeof (Packet)];
    std::memcpy (packets, &v, sizeof v);
    for (auto& p : packets)
        p = f (p);
    Lanes r;
    std::memcpy (&r, packets, sizeof r);
    return r;
}

inline Lanes tanh (const Lanes& v)
{
    return packetwise (v, [] (const auto& p)
                       { return Eigen::internal::ptanh (p); });
}

// 1 / (1 + exp(-z)), using Eigen's vectorised exp on each packet.
inline Lanes sigmoid (const Lanes& z)
{
    return 1.0f / (1.0f + packetwise (-z, [] (const auto& p)
                                      { return Eigen::internal::pexp (p); }));
}

// Maps slot k of block b to its gate row: k / forwardUnits picks the gate and k % forwardUnits the
// unit in the block. With 2 units, block 3 and k = 5 give gate 2, unit 7, row 87.
inline int gateRow (int block, int k) { return (k / forwardUnits) * H + block * forwardUnits + k % forwardUnits; }

// One step of one chunk. The gate rows of a block of units are accumulated in
// registers, activated there and turned into the block's new c and h; with
// `gatesOut`/`cellsOut` the activated gates and c also go to the caches.
// Returns the model's output.
template <bool cache>
Lanes forwardStep (const float* weights, const float* wLin, float bLin, const float* x, const float* hPrev,
                   const float* cPrev, float* hNext, float* cNext, float* gatesOut, float* cellsOut)
{
    const Lanes xv = load (x);
    Lanes y {};
    // w walks forwardWeights in the order packWeights wrote it. Per block, that is the input
    // weights, then the biases, then the recurrent weights unit by unit.
    const float* w = weights;
    for (int b = 0; b < H / forwardUnits; ++b)
    {
        Lanes acc[forwardRows];
#pragma GCC unroll 20
        // Each accumulator starts at its gate row's input weight times x, plus its bias.
        for (int k = 0; k < forwardRows; ++k)
            acc[k] = splat (w[k]) * xv + splat (w[forwardRows + k]);
        w += 2 * forwardRows;
        // Each h_u is loaded once per block and feeds all of the block's gate rows.
        for (int u = 0; u < H; ++u, w += forwardRows)
        {
            const Lanes hu = load (hPrev + u * lanes);
#pragma GCC unroll 20
            for (int k = 0; k < forwardRows; ++k)
                acc[k] += splat (w[k]) * hu;
        }
#pragma GCC unroll 5
        for (int j = 0; j < forwardUnits; ++j)
        {
            const int u = b * forwardUnits + j;
            // acc holds the block's gates in runs of forwardUnits: input, forget, cell candidate,
            // output, as gateRow arranged them.
            const Lanes i = sigmoid (acc[j]), f = sigmoid (acc[forwardUnits + j]);
            const Lanes g = tanh (acc[2 * forwardUnits + j]), o = sigmoid (acc[3 * forwardUnits + j]);
            const Lanes c = f * load (cPrev + u * lanes) + i * g;
            const Lanes h = o * tanh (c);
            store (cNext + u * lanes, c);
            store (hNext + u * lanes, h);
            // Accumulates the dense layer over all 40 units, one block at a time.
            y += splat (wLin[u]) * h;
            if constexpr (cache)
            {
                // Cache layout matches the gates buffer: one gate's row for all units, then the
                // next gate.
                storeStreaming (gatesOut + u * lanes, i);
                storeStreaming (gatesOut + (H + u) * lanes, f);
                storeStreaming (gatesOut + (2 * H + u) * lanes, g);
                storeStreaming (gatesOut + (3 * H + u) * lanes, o);
                storeStreaming (cellsOut + u * lanes, c);
            }
        }
    }
    // Adds the dense bias and the input itself, so the LSTM and dense layer predict a residual on
    // top of x.
    return y + bLin + xv;
}

// dhNext = W_hh^T dz (row r of dz at r * stride), a block of units at a time.
void backwardProduct (const float* weights, const float* dz, int stride, float* dhNext)
{
    // Per block of backwardUnits units, weights hold each of the 160 gate rows with that block's
    // W_hh entries side by side, as packWeights writes them.
    const float* w = weights;
    for (int b = 0; b < H / backwardUnits; ++b)
    {
        // Each accumulator sums one unit's W_hh column against dz over all 160 rows.
        Lanes acc[backwardUnits] {};
        for (int r = 0; r < G; ++r, w += backwardUnits)
        {
            const Lanes d = load (dz + r * stride);
#pragma GCC unroll 20
            for (int j = 0; j < backwardUnits; ++j)
                acc[j] += splat (w[j]) * d;
        }
#pragma GCC unroll 20
        for (int j = 0; j < backwardUnits; ++j)
            store (dhNext + (b * backwardUnits + j) * lanes, acc[j]);
    }
}

// Between the callers' stream-per-column matrices and the chunks' lanes.
template <typename Matrix>
void toLanes (const Matrix& m, int chunk, int rows, float* out)
{
    // n counts the chunk's real streams, and the remaining lanes get zeros. With 10 streams and 8
    // lanes, chunk 1 holds streams 8 and 9 and six zero lanes.
    const int first = chunk * lanes, n = std::min (lanes, static_cast<int> (m.cols()) - first);
    for (int t = 0; t < rows; ++t)
        for (int k = 0; k < lanes; ++k)
            out[t * lanes + k] = k < n ? m (t, first + k) : 0.0f;
}

// Writes back only the chunk's real streams and drops the padding lanes. Matrix&& lets callers
// pass a temporary block such as middleRows.
template <typename Matrix>
void fromLanes (const float* in, int chunk, int rows, Matrix&& m)
{
    const int first = chunk * lanes, n = std::min (lanes, static_cast<int> (m.cols()) - first);
    for (int k = 0; k < n; ++k)
        for (int t = 0; t < rows; ++t)
            m (t, first + k) = in[t * lanes + k];
}
} // namespace

// chunks rounds up, and forwardWeights holds 42 values per gate row: input weight, bias and 40
// recurrent. cells keeps steps + 1 states per chunk so there is room for the initial c. h and c
// each hold two states, now and next.
LstmSegment::LstmSegment (int stepsIn, int batchIn)
    : steps (stepsIn), batch (batchIn), chunks ((batchIn + lanes - 1) / lanes), forwardWeights ((H + 2) * G),
      backwardWeights (G * H), gates (chunks * stepsIn * gateSize), cells (chunks * (stepsIn + 1) * stateSize),
      initialHidden (chunks * stateSize), laneInputs (chunks * stepsIn * lanes), laneOutputs (chunks * stepsIn * lanes),
      h (2 * stateSize), c (2 * stateSize), dhNext (stateSize), dcNext (stateSize),
      tanhCells (stateSize), dzBlock (G * blockCols), inputBlock (inputRows * blockCols), gradLin ((H + 1) * lanes)
{
}

void LstmSegment::packWeights (const LstmParameters& p)
{
    const auto wHh = p.wHh();
    float* fw = forwardWeights.data();
    for (int b = 0; b < H / forwardUnits; ++b)
    {
        for (int k = 0; k < forwardRows; ++k)
            *fw++ = p.wIh()[gateRow (b, k)];
        for (int k = 0; k < forwardRows; ++k)
            *fw++ = p.bias()[gateRow (b, k)];
        for (int u = 0; u < H; ++u)
            for (int k = 0; k < forwardRows; ++k)
                *fw++ = wHh (gateRow (b, k), u);
    }
    // The backward product's order: per block, gate row by gate row, the backwardUnits recurrent
    // weights of that row.
    float* bw = backwardWeights.data();
    for (int b = 0; b < H / backwardUnits; ++b)
        for (int r = 0; r < G; ++r)
            for (int j = 0; j < backwardUnits; ++j)
                *bw++ = wHh (r, b * backwardUnits + j);
}

void LstmSegment::forward (const LstmParameters& p, const Eigen::MatrixXf& x, LstmState& state, Eigen::MatrixXf& y)
{
    // T comes from x here, unlike forwardBackward, since no caches sized by steps are used.
    const int T = static_cast<int> (x.rows());
    y.resize (T, batch);
    packWeights (p);
    Eigen::VectorXf xLanes (lanes), yLanes (lanes);
    for (int chunk = 0; chunk < chunks; ++chunk)
    {
        toLanes (state.h, chunk, H, h.data());
        toLanes (state.c, chunk, H, c.data());
        for (int t = 0; t < T; ++t)
        {
            // Steps alternate halves: even steps read half 0 and write half 1. After T steps the
            // newest state is in half T & 1, e.g. half 1 for T = 3.
            const int now = (t & 1) * stateSize, next = stateSize - now;
            toLanes (x.middleRows (t, 1), chunk, 1, xLanes.data());
            store (yLanes.data(), forwardStep<false> (forwardWeights.data(), p.wLin().data(), p.bLin(), xLanes.data(),
                                                      h.data() + now, c.data() + now, h.data() + next, c.data() + next,
                                                      nullptr, nullptr));
            fromLanes (yLanes.data(), chunk, 1, y.middleRows (t, 1));
        }
        fromLanes (h.data() + (T & 1) * stateSize, chunk, H, state.h);
        fromLanes (c.data() + (T & 1) * stateSize, chunk, H, state.c);
    }
}

SegmentLoss squaredErrorLoss (const Eigen::MatrixXf& target, const Eigen::MatrixXf& weight)
{
    return [&target, &weight] (const Eigen::MatrixXf& y, Eigen::MatrixXf& dy)
    {
        const Eigen::ArrayXXf e = (y - target).array();
        dy = 2.0f * weight.array() * e;
        return (weight.array() * e.square()).cast<double>().sum();
    };
}

double LstmSegment::forwardBackward (const LstmParameters& p, const Eigen::MatrixXf& x, const Eigen::MatrixXf& target,
                                     const Eigen::MatrixXf& weight, LstmState& state, Eigen::VectorXf& grad)
{
    return forwardBackward (p, x, squaredErrorLoss (target, weight), state, grad);
}

// The caches run backwards in time (step t at slot T-1-t, c_t at slot T-t), so
// that the backward pass reads them in address order. h and tanh(c) are not
// cached: the backward pass recomputes them, to the bit, from o and c.
double LstmSegment::forwardBackward (const LstmParameters& p, const Eigen::MatrixXf& x, const LossFunction& lossFunction,
                                     LstmState& state, Eigen::VectorXf& grad)
{
    // T is the constructor's steps. x is read for that many rows, and the caches are sized for it.
    const int T = steps;
    packWeights (p);
    const float* const wLin = p.wLin().data();

    outputs.resize (T, batch);
    dOutputs.resize (T, batch);
    for (int chunk = 0; chunk < chunks; ++chunk)
    {
        const float* const xs = laneInputs.data() + chunk * T * lanes;
        float* const ys = laneOutputs.data() + chunk * T * lanes;
        float* const gs = gates.data() + chunk * T * gateSize;
        // A chunk's cells span T + 1 slots: c after step t sits at slot T-1-t, and the initial c
        // at slot T.
        float* const cs = cells.data() + chunk * (T + 1) * stateSize;
        float* const h0 = initialHidden.data() + chunk * stateSize;
        toLanes (x, chunk, T, laneInputs.data() + chunk * T * lanes);
        // The initial h is kept apart because the backward pass needs it as step 0's recurrent
        // input.
        toLanes (state.h, chunk, H, h0);
        toLanes (state.c, chunk, H, c.data());
        std::memcpy (h.data(), h0, stateSize * sizeof (float));
        std::memcpy (cs + T * stateSize, c.data(), stateSize * sizeof (float));
        for (int t = 0; t < T; ++t)
        {
            const int now = (t & 1) * stateSize, next = stateSize - now;
            store (ys + t * lanes, forwardStep<true> (forwardWeights.data(), wLin, p.bLin(), xs + t * lanes, h.data() + now,
                                                      c.data() + now, h.data() + next, c.data() + next,
                                                      gs + (T - 1 - t) * gateSize, cs + (T - 1 - t) * stateSize));
        }
        fromLanes (ys, chunk, T, outputs);
        fromLanes (h.data() + (T & 1) * stateSize, chunk, H, state.h);
        fromLanes (c.data() + (T & 1) * stateSize, chunk, H, state.c);
    }
    streamFence();
    // dOutputs is already T x batch before the call, as SegmentLoss expects.
    const double loss = lossFunction (outputs, dOutputs);

    gradInputs.setZero (G, inputRows);
    gradLin.setZero();
    // Set once, because the backward loop writes only the h and x rows. gradInputs' last column
    // therefore sums dz into the bias gradient.
    inputBlock.segment (oneRow * blockCols, blockCols).setOnes();
    int blockStep = 0;
    const auto addBlock = [&]
    {
        // Columns past blockStep * lanes still hold data from earlier blocks, so they are left out
        // of the product.
        const int n = blockStep * lanes;
        gradInputs.noalias() += BlockRows (dzBlock.data(), G, n, Eigen::OuterStride<> (blockCols))
                                * BlockRows (inputBlock.data(), inputRows, n, Eigen::OuterStride<> (blockCols)).transpose();
        blockStep = 0;
    };
    for (int chunk = 0; chunk < chunks; ++chunk)
    {
        const float* const xs = laneInputs.data() + chunk * T * lanes;
        // laneOutputs is reused for dLoss/dy, since the outputs were already copied out.
        float* const dys = laneOutputs.data() + chunk * T * lanes;
        const float* const gs = gates.data() + chunk * T * gateSize;
        const float* const cs = cells.data() + chunk * (T + 1) * stateSize;
        const float* const h0 = initialHidden.data() + chunk * stateSize;
        // Padding lanes get zero dy, and with zero carries their dz stays zero, so they add
        // nothing to the gradients.
        toLanes (dOutputs, chunk, T, dys);
        // No step follows the segment's last, so the carries start at zero.
        dhNext.setZero();
        dcNext.setZero();
        for (int u = 0; u < H; ++u)
            store (tanhCells.data() + u * lanes, tanh (load (cs + u * lanes))); // tanh (c_T)
        for (int t = T - 1; t >= 0; --t)
        {
            const float* const g = gs + (T - 1 - t) * gateSize;
            // The previous step's gates sit one slot further on. Its output gate lets h_{t-1} be
            // recomputed as o tanh(c).
            const float* const oPrev = t > 0 ? g + gateSize + 3 * H * lanes : nullptr; // step t - 1
            const float* const cPrev = cs + (T - t) * stateSize;
            float* const dzs = dzBlock.data() + blockStep * lanes; // row r at r * blockCols
            float* const hPrev = inputBlock.data() + blockStep * lanes;
            const Lanes dy = load (dys + t * lanes);
            for (int u = 0; u < H; ++u)
            {
                const int at = u * lanes;
                const Lanes i = load (g + at), f = load (g + H * lanes + at), gg = load (g + 2 * H * lanes + at),
                            o = load (g + 3 * H * lanes + at);
                const Lanes tc = load (tanhCells.data() + at), cp = load (cPrev + at);
                // Dense weight gradient: dy times h_t = o tanh(c_t), kept per lane until the end.
                store (gradLin.data() + at, load (gradLin.data() + at) + dy * (o * tc));
                // The plain formulation's expressions, lane by lane.
                const Lanes dhNow = splat (wLin[u]) * dy + load (dhNext.data() + at);
                // Adds the path through h_t to the cell gradient carried from step t + 1.
                const Lanes dc = dhNow * o * (1.0f - tc * tc) + load (dcNext.data() + at);
                store (dzs + u * blockCols, dc * gg * i * (1.0f - i));
                store (dzs + (H + u) * blockCols, dc * cp * f * (1.0f - f));
                store (dzs + (2 * H + u) * blockCols, dc * i * (1.0f - gg * gg));
                store (dzs + (3 * H + u) * blockCols, dhNow * tc * o * (1.0f - o));
                // Carry to step t - 1 through c_t = f c_{t-1} + i g.
                store (dcNext.data() + at, dc * f);
                if (t > 0)
                {
                    // tanh(c_{t-1}) serves both h_{t-1} here and tc in the next iteration.
                    const Lanes tcPrev = tanh (cp);
                    store (tanhCells.data() + at, tcPrev);
                    store (hPrev + u * blockCols, load (oPrev + at) * tcPrev);
                }
                else
                    store (hPrev + u * blockCols, load (h0 + at));
            }
            store (gradLin.data() + H * lanes, load (gradLin.data() + H * lanes) + dy);

            store (hPrev + xRow * blockCols, load (xs + t * lanes));

            // Must run after the unit loop has read the old dhNext. At t = 0 there is no earlier
            // step to carry to.
            if (t > 0)
                backwardProduct (backwardWeights.data(), dzs, blockCols, dhNext.data());
            // A block ends after 16 steps or at a chunk's first step, so no block spans two
            // chunks.
            if (++blockStep == blockSteps || t == 0)
                addBlock();
        }
    }

    // gradInputs' first 40 columns have W_hh's 160 x 40 shape and are mapped column-major onto its
    // part of grad.
    Eigen::Map<Eigen::Matrix<float, gateRows, hiddenSize>> gWHh (grad.data() + LstmParameters::wHhOffset);
    gWHh += gradInputs.leftCols (H);
    grad.segment<G> (LstmParameters::wIhOffset) += gradInputs.col (xRow);
    grad.segment<G> (LstmParameters::biasOffset) += gradInputs.col (oneRow);
    // Summing each vector's lanes folds every stream of every chunk into one gradient.
    for (int u = 0; u < H; ++u)
        grad[LstmParameters::linOffset + u] += sum (load (gradLin.data() + u * lanes));
    grad[LstmParameters::linBiasOffset] += sum (load (gradLin.data() + H * lanes));
    return loss;
}
} // namespace sorvane::training
