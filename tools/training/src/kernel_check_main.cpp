// Compares the vectorised LSTM kernel with the plain Eigen reference on random
// weights and material: loss, outputs, the state carried over two segments and
// every gradient entry must agree to float rounding. Exits non-zero otherwise.
#include "lstm_model.h"
#include "lstm_reference.h"
#include "random.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace sorvane::training;

namespace
{
// Each case gives the seed for weights and material, the batch width, the steps per segment, and
// whether the weights start from initialiseChrono at 44100 Hz or from initialise with scale 1.
struct Case
{
    std::uint64_t seed;
    int batch, steps;
    bool chrono;
};

// Full chunks, a partial one, a single stream, more than one chunk, and a longer run.
constexpr Case cases[] = { { 1, 16, 64, false }, { 2, 5, 64, true }, { 3, 1, 37, false }, { 4, 21, 50, true }, { 5, 16, 300, true }, { 6, 8, 33, false } };

// Differences are measured against the size of what is compared.
constexpr double gradientTolerance = 1e-4; // of the norm of each parameter group's gradient
constexpr double valueTolerance = 1e-5;    // of the largest magnitude (at least 1)

// Holds the largest relative differences seen over all cases, only for the closing summary; pass
// or fail comes from the return value of check.
struct Worst
{
    double gradient = 0.0, value = 0.0;
    void gradientDiff (double d) { gradient = std::max (gradient, d); }
    void valueDiff (double d) { value = std::max (value, d); }
};

double valueDifference (const Eigen::MatrixXf& a, const Eigen::MatrixXf& ref)
{
    // The scale is at least 1, so small values are compared in absolute terms: a difference of
    // 1e-6 counts as 1e-6 when the largest reference value is 0.2, but as 2e-8 when it is 50.
    const double scale = std::max (1.0f, ref.cwiseAbs().maxCoeff());
    return (a - ref).cwiseAbs().maxCoeff() / scale;
}

double gradientDifference (const Eigen::VectorXf& a, const Eigen::VectorXf& ref)
{
    // Offset and length of each parameter block; each block's largest entry error is divided by
    // that block's reference gradient norm, and the worst block is returned.
    constexpr std::pair<int, int> groups[] = { { LstmParameters::wIhOffset, gateRows },
                                               { LstmParameters::wHhOffset, gateRows * hiddenSize },
                                               { LstmParameters::biasOffset, gateRows },
                                               { LstmParameters::linOffset, hiddenSize },
                                               { LstmParameters::linBiasOffset, 1 } };
    double worst = 0.0;
    for (const auto& [offset, size] : groups)
    {
        const auto r = ref.segment (offset, size);
        const double d = (a.segment (offset, size) - r).cwiseAbs().maxCoeff();
        // The 1e-20 floor keeps a block whose reference gradient is all zero from dividing by
        // zero.
        worst = std::max (worst, d / std::max (1e-20, static_cast<double> (r.norm())));
    }
    return worst;
}

LstmParameters randomParameters (const Case& c)
{
    LstmParameters p;
    if (c.chrono)
        p.initialiseChrono (c.seed, 44100.0);
    else
        p.initialise (c.seed, 1.0f);
    // Larger weights than at initialisation, so the gates leave their linear range.
    Random r (c.seed * 31 + 7);
    for (int k = 0; k < LstmParameters::count; ++k)
        p.values[k] = p.values[k] * 1.5f + static_cast<float> (0.1 * r.noise());
    // The output weights are replaced outright by uniform values in [-0.5, 0.5], which undoes the
    // scaling above for those entries.
    for (int u = 0; u < hiddenSize; ++u)
        p.wLin()[u] = static_cast<float> (r.uniform (-0.5, 0.5));
    return p;
}

// Tones and noise from far below to well above full scale, with gaps.
Eigen::MatrixXf randomMaterial (Random& r, int steps, int batch)
{
    Eigen::MatrixXf x (steps, batch);
    for (int b = 0; b < batch; ++b)
    {
        const double amplitude = r.logUniform (1e-3, 4.0), w = r.uniform (0.001, 2.5), noise = r.uniform (0.0, 0.3);
        for (int t = 0; t < steps; ++t)
        {
            // Silent blocks of 16 steps every 80 (steps 64 to 79, 144 to 159, …): only the
            // 300-step case is long enough to contain one. No noise is drawn during a gap.
            const bool gap = (t / 16) % 5 == 4;
            x (t, b) = gap ? 0.0f : static_cast<float> (amplitude * (std::sin (w * t) + noise * r.noise()));
        }
    }
    return x;
}

bool check (const Case& c, Worst& worst)
{
    const LstmParameters p = randomParameters (c);
    // One generator draws the material, targets and weights in order, and both implementations get
    // the same matrices, so they always see identical input.
    Random r (c.seed);
    LstmSegment fast (c.steps, c.batch);
    ReferenceLstmSegment reference (c.steps, c.batch);
    // Every state starts cleared and carries from segment 0 into segment 1, so the second segment
    // tests the carried state; forwardState follows only the forward-only path.
    LstmState fastState (c.batch), referenceState (c.batch), forwardState (c.batch);
    Eigen::VectorXf fastGrad = Eigen::VectorXf::Zero (LstmParameters::count), referenceGrad = fastGrad;

    bool ok = true;
    // A failed check prints its difference and clears ok, but does not stop the remaining checks.
    const auto expect = [&] (bool good, const char* what, int segment, double d)
    {
        if (! good)
            std::printf ("seed %llu, B %d, T %d, segment %d: %s differs by %.3g\n",
                         static_cast<unsigned long long> (c.seed), c.batch, c.steps, segment, what, d);
        ok = ok && good;
    };
    for (int segment = 0; segment < 2; ++segment)
    {
        const Eigen::MatrixXf x = randomMaterial (r, c.steps, c.batch);
        Eigen::MatrixXf target (c.steps, c.batch), weight (c.steps, c.batch);
        for (int k = 0; k < x.size(); ++k)
        {
            // Targets are half the input plus a little noise; about one weight in five is zero,
            // which tests samples the loss ignores.
            target (k) = 0.5f * x (k) + static_cast<float> (0.01 * r.noise());
            weight (k) = r.chance (0.2) ? 0.0f : static_cast<float> (r.uniform());
        }
        Eigen::MatrixXf fastY, referenceY;
        const SegmentLoss loss = squaredErrorLoss (target, weight);
        // Wraps the shared loss so each implementation's outputs are saved into its own matrix,
        // while the loss value and dy come from the same squaredErrorLoss.
        const auto keepOutputs = [&] (Eigen::MatrixXf& kept)
        {
            return [&] (const Eigen::MatrixXf& y, Eigen::MatrixXf& dy)
            {
                kept = y;
                return loss (y, dy);
            };
        };
        const double fastLoss = fast.forwardBackward (p, x, keepOutputs (fastY), fastState, fastGrad);
        const double referenceLoss = reference.forwardBackward (p, x, keepOutputs (referenceY), referenceState, referenceGrad);

        // Measured relative to the reference loss; the 1e-20 floor guards against a zero loss.
        const double lossDiff = std::abs (fastLoss - referenceLoss) / std::max (1e-20, std::abs (referenceLoss));
        const double outputDiff = valueDifference (fastY, referenceY);
        const double stateDiff = std::max (valueDifference (fastState.h, referenceState.h),
                                           valueDifference (fastState.c, referenceState.c));
        const double gradientDiff = gradientDifference (fastGrad, referenceGrad);
        expect (lossDiff <= valueTolerance, "loss", segment, lossDiff);
        expect (outputDiff <= valueTolerance, "outputs", segment, outputDiff);
        expect (stateDiff <= valueTolerance, "state", segment, stateDiff);
        expect (gradientDiff <= gradientTolerance, "gradient", segment, gradientDiff);
        worst.valueDiff (std::max ({ lossDiff, outputDiff, stateDiff }));
        worst.gradientDiff (gradientDiff);

        // The forward-only pass, from the same state as the reference's segment.
        Eigen::MatrixXf forwardY;
        // In segment 1 this starts from the state the forward-only pass itself carried out of
        // segment 0, so its carry-over is checked against the reference as well.
        fast.forward (p, x, forwardState, forwardY);
        const double forwardDiff = std::max ({ valueDifference (forwardY, referenceY),
                                               valueDifference (forwardState.h, referenceState.h),
                                               valueDifference (forwardState.c, referenceState.c) });
        expect (forwardDiff <= valueTolerance, "forward pass", segment, forwardDiff);
        worst.valueDiff (forwardDiff);
    }
    return ok;
}
} // namespace

int main()
{
    Worst worst;
    bool ok = true;
    // check comes before && so that every case runs and reports, even after an earlier failure.
    for (const Case& c : cases)
        ok = check (c, worst) && ok;
    std::printf ("worst difference: gradients %.3g of their norm (tolerance %.0e), loss/outputs/state %.3g (tolerance %.0e)\n",
                 worst.gradient, gradientTolerance, worst.value, valueTolerance);
    // A non-zero exit marks any failure in any case; the worst differences are printed either way.
    return ok ? 0 : 1;
}
