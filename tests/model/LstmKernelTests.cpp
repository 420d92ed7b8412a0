/*
 * Checks every LSTM kernel this CPU offers against the plain model and against itself. It checks
 * that results agree within 1e-5 over long runs, that the kernel list runs from widest to
 * baseline, that how samples are split into calls changes neither output nor final state, and that
 * saturated gates stay finite. Models come from three embedded slots and from fixture weights for
 * one and two inputs; each kernel runs directly on a model's step data, chosen by its input count.
 */
#include "helpers/ModelFixture.h"
#include "model/LstmReference.h"
#include "model/ModelResources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace sorvane::test;

namespace
{
std::vector<const sorvane::LstmKernel*> kernelsOnThisCpu()
{
    const auto list = sorvane::lstmKernelsForThisCpu();
    // The list is a pointer and a count, so the vector copies exactly `count` entries.
    return { list.kernels, list.kernels + list.count };
}

// A trace label paired with the model it owns.
struct ModelCase
{
    const char* name;
    std::unique_ptr<RT_LSTM> model;
};

std::vector<ModelCase> modelCases()
{
    std::vector<ModelCase> cases;
    // Only the left model of each slot is kept as a case; the right one just fills the loader's
    // second argument.
    for (int number : { 0, 27, 59 }) // trained weights, whatever their training stage
    {
        auto left = std::make_unique<RT_LSTM>();
        auto right = std::make_unique<RT_LSTM>();
        sorvane::loadEmbeddedModel (number, *left, *right);
        cases.push_back ({ number == 0 ? "embedded 0" : number == 27 ? "embedded 27"
                                                                     : "embedded 59",
                           std::move (left) });
    }
    for (int inputs : { 1, 2 })
    {
        auto model = std::make_unique<RT_LSTM>();
        // One-input and two-input fixtures reach both kernel paths; the embedded models all take
        // one input.
        model->load_json (ReferenceLstm (inputs, 5, 0.6).toJson()); // large fixture weights
        cases.push_back ({ inputs == 1 ? "fixture, 1 input" : "fixture, 2 inputs", std::move (model) });
    }
    return cases;
}
} // namespace

// Every kernel this CPU can run gives the plain Eigen model's result within 1e-5,
// over a long run (recurrent state carried across calls) and in both input forms.
TEST (LstmKernel, EveryKernelMatchesThePlainModel)
{
    const auto in = testSignal (12000);
    for (const auto* kernel : kernelsOnThisCpu())
        for (auto& c : modelCases())
        {
            SCOPED_TRACE (juce::String (kernel->name) + ", " + c.name);
            auto& rt = *c.model;
            const int inputs = rt.input_size;
            // The copy is taken before any run, so the reference starts from the same weights and
            // state, and the kernel's state changes in `rt` never reach it.
            auto reference = std::make_unique<RT_LSTM> (rt);

            std::vector<float> fast (in.size()), slow (in.size());
            // The second input ramps from 0.2 across the whole run: with 12000 samples the step is
            // 0.5/12000, so the block at sample 6000 starts at 0.2 + 6000 × 0.5/12000 = 0.45 and
            // the run ends near 0.7.
            const float paramBase = 0.2f, paramStep = 0.5f / (float) in.size();
            // Blocks of 1000 make the recurrent state cross eleven call boundaries; `n` is shorter
            // only if the length is not a multiple of 1000.
            for (size_t start = 0; start < in.size(); start += 1000)
            {
                const int n = (int) std::min<size_t> (1000, in.size() - start);
                const float base = paramBase + (float) start * paramStep;
                if (inputs == 1)
                {
                    // One-input models get a zero base and step; the kernel is told the input
                    // count separately from the step data.
                    kernel->run (sorvane::stepDataOf (rt.model1), 1, in.data() + start, fast.data() + start, n, 0.0f, 0.0f);
                    sorvane::runReference (reference->model1, in.data() + start, slow.data() + start, n);
                }
                else
                {
                    kernel->run (sorvane::stepDataOf (rt.model2), 2, in.data() + start, fast.data() + start, n, base, paramStep);
                    sorvane::runReference (reference->model2, in.data() + start, slow.data() + start, n, base, paramStep);
                }
            }

            // Takes the largest single-sample difference over the whole run, so one drifting
            // sample fails the test.
            double worst = 0.0;
            for (size_t k = 0; k < in.size(); ++k)
                worst = std::max (worst, (double) std::abs (fast[k] - slow[k]));
            EXPECT_LT (worst, 1e-5);
        }
}

// The list is ordered widest first: the chosen kernel is the first entry, the baseline is the
// last, and lane counts strictly fall between neighbours, so no two entries share a width.
TEST (LstmKernel, TheKernelForThisCpuIsTheWidestItRuns)
{
    const auto list = sorvane::lstmKernelsForThisCpu();
    ASSERT_GE (list.count, 1);
    EXPECT_EQ (list.kernels[list.count - 1], &sorvane::baselineLstmKernel);
    EXPECT_EQ (&sorvane::lstmKernelForThisCpu(), list.kernels[0]);
    for (int i = 0; i < list.count; ++i)
    {
        EXPECT_NE (list.kernels[i]->run, nullptr) << list.kernels[i]->name;
        if (i > 0)
        {
            EXPECT_GT (list.kernels[i - 1]->lanes, list.kernels[i]->lanes);
        }
    }
}

// The kernels finish a step's last units during the next step, or at the end
// of the call: how the samples are split into calls must not change a bit.
TEST (LstmKernel, CallSizesDoNotChangeTheResult)
{
    const auto in = testSignal (2000);
    // The cuts, including a repeated single sample, add up to 1888; the last call takes the
    // remaining 112.
    const int cuts[] = { 1, 2, 7, 64, 1, 513, 300, 1000 };
    for (const auto* kernel : kernelsOnThisCpu())
        for (int inputs : { 1, 2 })
        {
            SCOPED_TRACE (juce::String (kernel->name) + ", inputs " + juce::String (inputs));
            auto whole = std::make_unique<RT_LSTM>();
            whole->load_json (ReferenceLstm (inputs).toBlock());
            // Copied before either runs, so both models start from identical weights and state.
            auto pieces = std::make_unique<RT_LSTM> (*whole);

            auto run = [&] (RT_LSTM& rt, const float* x, float* y, int n)
            {
                auto data = inputs == 1 ? sorvane::stepDataOf (rt.model1) : sorvane::stepDataOf (rt.model2);
                // The second input is held at 0.3 with no ramp, so only the call boundaries differ
                // between the two runs.
                kernel->run (data, inputs, x, y, n, 0.3f, 0.0f);
            };

            std::vector<float> a (in.size()), b (in.size());
            run (*whole, in.data(), a.data(), (int) in.size());
            int start = 0;
            for (int cut : cuts)
            {
                run (*pieces, in.data() + start, b.data() + start, cut);
                start += cut;
            }
            // A zero-length call at sample 1888 must leave both output and state untouched.
            run (*pieces, in.data() + start, b.data() + start, 0); // nothing, and no harm done
            run (*pieces, in.data() + start, b.data() + start, (int) in.size() - start);

            // Vector equality compares every float exactly, not within a tolerance.
            EXPECT_EQ (a, b);
            const auto wholeState = inputs == 1 ? sorvane::stepDataOf (whole->model1) : sorvane::stepDataOf (whole->model2);
            const auto piecesState = inputs == 1 ? sorvane::stepDataOf (pieces->model1) : sorvane::stepDataOf (pieces->model2);
            // The state is compared after the last call, where a kernel has to finish its deferred
            // units; all 40 hidden and cell values must match.
            EXPECT_TRUE (std::equal (wholeState.hidden, wholeState.hidden + 40, piecesState.hidden));
            EXPECT_TRUE (std::equal (wholeState.cell, wholeState.cell + 40, piecesState.cell));
        }
}

TEST (LstmKernel, SaturatedGatesStayNumbers)
{
    // Huge inputs drive every gate to its limit; the state must stay finite.
    std::vector<float> in (512);
    // Alternating ±1e6 swings every gate to its opposite limit on each sample.
    for (size_t k = 0; k < in.size(); ++k)
        in[k] = (k % 2 == 0 ? 1.0f : -1.0f) * 1.0e6f;

    for (const auto* kernel : kernelsOnThisCpu())
    {
        SCOPED_TRACE (kernel->name);
        auto model = std::make_unique<RT_LSTM>();
        model->load_json (ReferenceLstm (1, 9, 2.0).toJson());
        std::vector<float> out (in.size());
        kernel->run (sorvane::stepDataOf (model->model1), 1, in.data(), out.data(), (int) in.size(), 0.0f, 0.0f);
        for (int u = 0; u < 40; ++u)
        {
            EXPECT_TRUE (std::isfinite (model->model1.hidden (u)));
            EXPECT_TRUE (std::isfinite (model->model1.cell (u)));
            // An LSTM's hidden value is an output gate times a tanh, so its size cannot exceed 1
            // even when the cell value is large.
            EXPECT_LE (std::abs (model->model1.hidden (u)), 1.0f);
        }
        for (size_t k = 0; k < in.size(); ++k)
            ASSERT_TRUE (std::isfinite (out[k])) << k;
    }
}
