// Quick throughput and gradient sanity check of the native kernel.
#include "dataset.h"
#include "loss.h"
#include "lstm_model.h"
#include "lstm_reference.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

using namespace sorvane::training;

int main()
{
    LstmParameters p;
    p.initialise (1, 2.0f);
    const int T = 2048, B = 16;
    const Dataset d = buildDataset (0, 7, B, 0.1);
    const Eigen::MatrixXf x = d.input.topRows (T), y = d.target.topRows (T);
    // All-ones weights count every sample equally in the loss.
    const Eigen::MatrixXf w = Eigen::MatrixXf::Ones (T, B);
    LstmSegment seg (T, B);

    // Finite-difference check of a few gradient entries, in double-ish precision via central differences.
    {
        // Each pass builds its own state, so the numeric passes start from the same state as the
        // analytic one.
        LstmState s (B);
        Eigen::VectorXf g = Eigen::VectorXf::Zero (LstmParameters::count);
        seg.forwardBackward (p, x.topRows (T), y, w, s, g);
        // Entry 5 plus one entry past each named offset, so every checked section of the parameter
        // vector gets tested.
        for (int idx : { 5, LstmParameters::wHhOffset + 777, LstmParameters::biasOffset + 50, LstmParameters::linOffset + 3, LstmParameters::linBiasOffset })
        {
            // Central difference (L(p+h) − L(p−h)) / 2h has error of order h², which is closer
            // than a one-sided step.
            const float h = 1e-3f;
            LstmParameters a = p, b = p;
            a.values[idx] += h;
            b.values[idx] -= h;
            LstmState sa (B), sb (B);
            // The gradient these passes fill is discarded; only their returned loss is used.
            Eigen::VectorXf dummy = Eigen::VectorXf::Zero (LstmParameters::count);
            const double la = seg.forwardBackward (a, x, y, w, sa, dummy), lb = seg.forwardBackward (b, x, y, w, sb, dummy);
            std::printf ("grad[%d] analytic %.6g numeric %.6g\n", idx, g[idx], (la - lb) / (2.0 * h));
        }
    }
    // The training loss's own derivative by the outputs, at a few samples.
    {
        const Dataset e = buildDataset (3, 11, B, 0.5);
        const EpochLoss loss (e, T, LossConfig {});
        // Mixing target and input keeps the outputs off the target, so the loss and its derivative
        // are not zero at the checked samples.
        Eigen::MatrixXf out = e.target.topRows (T) * 0.8f + e.input.topRows (T) * 0.1f, dy;
        loss (0, out, dy);
        for (const auto& [t, b] : { std::pair { 100, 0 }, std::pair { 1500, 3 }, std::pair { 2000, 7 } })
        {
            // The step scales with the sample's size, with a floor: an output of 0.5 gives h =
            // 5e-4, and an output of 0 gives h = 1e-6.
            const float h = 1e-3f * std::max (1e-3f, std::abs (out (t, b)));
            Eigen::MatrixXf a = out, c = out, unused;
            a (t, b) += h;
            c (t, b) -= h;
            std::printf ("dLoss/dy[%d,%d] analytic %.6g numeric %.6g\n", t, b, dy (t, b), (loss (0, a, unused) - loss (0, c, unused)) / (2.0 * h));
        }
    }
    // The vectorised kernel against the plain reference: one segment's gradient, then
    // throughput of both, alternating so that load from other jobs hits both alike.
    ReferenceLstmSegment reference (T, B);
    {
        LstmState sf (B), sr (B);
        Eigen::VectorXf gf = Eigen::VectorXf::Zero (LstmParameters::count), gr = gf;
        const double lf = seg.forwardBackward (p, x, y, w, sf, gf), lr = reference.forwardBackward (p, x, y, w, sr, gr);
        // The worst entry's error is divided by the gradient's norm, so the figure does not depend
        // on the gradient's overall scale.
        std::printf ("vs reference: loss %.9g / %.9g, worst gradient entry off by %.3g of the gradient's norm\n", lf, lr,
                     (gf - gr).cwiseAbs().maxCoeff() / gr.norm());
    }
    // Times one forwardBackward call from a fresh state and zeroed gradient; the generic parameter
    // lets one lambda time both kernel types.
    const auto secondsPerSegment = [&] (auto& kernel)
    {
        LstmState s (B);
        Eigen::VectorXf g = Eigen::VectorXf::Zero (LstmParameters::count);
        const auto t0 = std::chrono::steady_clock::now();
        kernel.forwardBackward (p, x, y, w, s, g);
        return std::chrono::duration<double> (std::chrono::steady_clock::now() - t0).count();
    };
    std::vector<double> fast, plain;
    // Seven rounds of one reference call then three fast calls give 7 and 21 timings, interleaved
    // in time.
    for (int r = 0; r < 7; ++r)
    {
        plain.push_back (secondsPerSegment (reference));
        for (int k = 0; k < 3; ++k)
            fast.push_back (secondsPerSegment (seg));
    }
    const auto median = [] (std::vector<double> v)
    {
        // nth_element only partly orders the copy; both sizes used here are odd, so the middle
        // element is the true median.
        std::nth_element (v.begin(), v.begin() + static_cast<long> (v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    const double fastSeconds = median (fast), plainSeconds = median (plain);
    // Each segment is T × B = 32768 sample-steps, so 32.8 ms per segment reads as about 1,000,000
    // per second.
    std::printf ("reference: %.0f sample-steps/s (%.1f ms per segment)\n", T * B / plainSeconds, 1000.0 * plainSeconds);
    std::printf ("train: %.0f sample-steps/s (%.1f ms per segment), %.2fx the reference\n", T * B / fastSeconds,
                 1000.0 * fastSeconds, plainSeconds / fastSeconds);
    return 0;
}
