/*
 * Runs a one-layer LSTM over a segment of T steps for B streams at once, with a linear read-out
 * plus a skip path from input to output, and backpropagates through it. step() computes one time
 * step's gates, cell and hidden state from the previous ones. forward() chains step() through two
 * scratch buffers and only advances the state. forwardBackward() keeps every step in column blocks
 * of gates, cells, hidden and tanhCells, asks the loss for the output gradient, then walks those
 * blocks backwards, adding into grad. The scratch z is shared by every step() call.
 */
#include "lstm_reference.h"

namespace sorvane::training
{
// Block t of B columns in cells and hidden holds the state before step t, so these need T+1
// blocks, while gates and tanhCells hold only step results; T=2, B=3 gives cells 9 columns, and
// step 1 reads columns 3-5 and writes 6-8.
ReferenceLstmSegment::ReferenceLstmSegment (int stepsIn, int batchIn)
    : steps (stepsIn), batch (batchIn), z (gateRows, batchIn), gates (gateRows, batchIn * stepsIn),
      cells (hiddenSize, batchIn * (stepsIn + 1)), hidden (hiddenSize, batchIn * (stepsIn + 1)),
      tanhCells (hiddenSize, batchIn * stepsIn)
{
}

void ReferenceLstmSegment::step (const LstmParameters& p, const Eigen::MatrixXf& x, int t, const Eigen::MatrixXf& hPrev,
                                 const Eigen::MatrixXf& cPrev, Eigen::Ref<Eigen::MatrixXf> g, Eigen::Ref<Eigen::MatrixXf> c,
                                 Eigen::Ref<Eigen::MatrixXf> tc, Eigen::Ref<Eigen::MatrixXf> h)
{
    // z is gateRows x B: wHh times the B previous hidden columns, plus wIh (one column) times the
    // step's input row, which holds one value per stream.
    z.noalias() = p.wHh() * hPrev;
    z.noalias() += p.wIh() * x.row (t);
    z.colwise() += p.bias();
    const int H = hiddenSize;
    // Gate rows are four blocks of H: input and forget gates (sigmoid written as 1/(1+e^-z)),
    // candidate (tanh), output gate (sigmoid); the backward pass reads them in this order.
    g.topRows (2 * H) = (1.0f + (-z.topRows (2 * H)).array().exp()).inverse();
    g.middleRows (2 * H, H) = z.middleRows (2 * H, H).array().tanh();
    g.bottomRows (H) = (1.0f + (-z.bottomRows (H)).array().exp()).inverse();
    // Element by element, c = f*cPrev + i*candidate, then h = o*tanh(c), with tanh(c) kept for the
    // backward pass.
    c = g.middleRows (H, H).cwiseProduct (cPrev) + g.topRows (H).cwiseProduct (g.middleRows (2 * H, H));
    tc = c.array().tanh();
    h = g.bottomRows (H).cwiseProduct (tc);
}

void ReferenceLstmSegment::forward (const LstmParameters& p, const Eigen::MatrixXf& x, LstmState& state, Eigen::MatrixXf& y)
{
    // T comes from x here rather than from steps, so forward() runs any length; y gets one row per
    // step.
    const int T = static_cast<int> (x.rows());
    y.resize (T, batch);
    // Results land in these buffers and are swapped into the state, so state.h and state.c still
    // hold the previous step while step() reads them, with no copy; the swapped-out buffers are
    // overwritten next step.
    Eigen::MatrixXf g (gateRows, batch), c (hiddenSize, batch), tc (hiddenSize, batch), h (hiddenSize, batch);
    for (int t = 0; t < T; ++t)
    {
        step (p, x, t, state.h, state.c, g, c, tc, h);
        state.h.swap (h);
        state.c.swap (c);
        // The skip path adds the step's input to the read-out of the new hidden state.
        y.row (t) = (p.wLin() * state.h).array() + p.bLin() + x.row (t).array();
    }
}

double ReferenceLstmSegment::forwardBackward (const LstmParameters& p, const Eigen::MatrixXf& x, const Eigen::MatrixXf& target,
                                              const Eigen::MatrixXf& weight, LstmState& state, Eigen::VectorXf& grad)
{
    // Builds the squared-error loss from target and weight and hands it to the general overload.
    return forwardBackward (p, x, squaredErrorLoss (target, weight), state, grad);
}

double ReferenceLstmSegment::forwardBackward (const LstmParameters& p, const Eigen::MatrixXf& x, const LossFunction& lossFunction,
                                              LstmState& state, Eigen::VectorXf& grad)
{
    const int T = steps, B = batch, H = hiddenSize;
    // Block 0 takes the incoming state; x needs at least steps rows.
    cells.leftCols (B) = state.c;
    hidden.leftCols (B) = state.h;

    outputs.resize (T, B);
    dOutputs.resize (T, B);
    for (int t = 0; t < T; ++t)
    {
        // Each step reads block t and writes block t+1, so input and output views never overlap.
        step (p, x, t, hidden.middleCols (t * B, B), cells.middleCols (t * B, B), gates.middleCols (t * B, B),
              cells.middleCols ((t + 1) * B, B), tanhCells.middleCols (t * B, B), hidden.middleCols ((t + 1) * B, B));
        outputs.row (t) = (p.wLin() * hidden.middleCols ((t + 1) * B, B)).array() + p.bLin() + x.row (t).array();
    }
    // The loss fills dOutputs (T x B) with its gradient with respect to each output before the
    // backward pass reads it.
    const double loss = lossFunction (outputs, dOutputs);
    const Eigen::MatrixXf& dy = dOutputs;
    state.c = cells.rightCols (B);
    state.h = hidden.rightCols (B);

    // Views into the flat grad at each parameter's offset, gWHh column-major like wHh; every
    // update below adds, so grad keeps what it held.
    Eigen::Map<Eigen::Matrix<float, gateRows, 1>> gWIh (grad.data() + LstmParameters::wIhOffset);
    Eigen::Map<Eigen::Matrix<float, gateRows, hiddenSize>> gWHh (grad.data() + LstmParameters::wHhOffset);
    Eigen::Map<Eigen::Matrix<float, gateRows, 1>> gBias (grad.data() + LstmParameters::biasOffset);
    Eigen::Map<Eigen::Matrix<float, 1, hiddenSize>> gWLin (grad.data() + LstmParameters::linOffset);
    float& gBLin = grad[LstmParameters::linBiasOffset];

    // No gradient flows in from after the last step, and the dhNext left after step 0 is dropped,
    // so nothing reaches the incoming state.
    Eigen::MatrixXf dhNext = Eigen::MatrixXf::Zero (H, B), dcNext = Eigen::MatrixXf::Zero (H, B);
    Eigen::MatrixXf dz (gateRows, B), dh (H, B), dc (H, B);
    for (int t = T - 1; t >= 0; --t)
    {
        const auto g = gates.middleCols (t * B, B);
        const auto i = g.topRows (H), f = g.middleRows (H, H), gg = g.middleRows (2 * H, H), o = g.bottomRows (H);
        const auto tc = tanhCells.middleCols (t * B, B);
        const auto hNow = hidden.middleCols ((t + 1) * B, B);
        const auto hPrev = hidden.middleCols (t * B, B);
        const auto cPrev = cells.middleCols (t * B, B);
        const Eigen::RowVectorXf dyt = dy.row (t);

        gWLin.noalias() += dyt * hNow.transpose();
        gBLin += dyt.sum();
        // The read-out's share (wLin transposed times the step's output gradient) plus what step
        // t+1 sent back through wHh.
        dh = p.wLin().transpose() * dyt + dhNext;
        // Through h = o*tanh(c) with tanh' = 1 - tanh^2, plus the cell gradient carried from step
        // t+1.
        dc = dh.array() * o.array() * (1.0f - tc.array().square()) + dcNext.array();

        // Pre-activation gradients: s(1-s) for the sigmoid gates i, f and o, 1-g^2 for the
        // candidate; i, f and the candidate get theirs through c = f*cPrev + i*g.
        dz.topRows (H) = dc.array() * gg.array() * i.array() * (1.0f - i.array());
        dz.middleRows (H, H) = dc.array() * cPrev.array() * f.array() * (1.0f - f.array());
        dz.middleRows (2 * H, H) = dc.array() * i.array() * (1.0f - gg.array().square());
        dz.bottomRows (H) = dh.array() * tc.array() * o.array() * (1.0f - o.array());
        // The cell gradient handed one step back is scaled by this step's forget gate.
        dcNext = dc.cwiseProduct (f);

        gWHh.noalias() += dz * hPrev.transpose();
        // No gradient is taken for x, and the skip path adds nothing to any parameter gradient.
        gWIh.noalias() += dz * x.row (t).transpose();
        gBias += dz.rowwise().sum();
        dhNext.noalias() = p.wHh().transpose() * dz;
    }
    return loss;
}
} // namespace sorvane::training
