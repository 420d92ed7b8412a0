#include "helpers/ModelFixture.h"
#include "model/LstmReference.h"
#include "model/ModelResources.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace sorvane::test;

namespace
{
std::vector<const sorvane::LstmKernel*> kernelsOnThisCpu()
{
    std::vector<const sorvane::LstmKernel*> kernels { &sorvane::baselineLstmKernel };
    if (auto* avx2 = sorvane::availableAvx2LstmKernel())
        kernels.push_back (avx2);
    return kernels;
}

struct ModelCase
{
    const char* name;
    std::unique_ptr<RT_LSTM> model;
};

std::vector<ModelCase> modelCases()
{
    std::vector<ModelCase> cases;
    for (int number : { 0, 27, 59 }) // trained weights, whatever their training stage
    {
        auto left = std::make_unique<RT_LSTM>();
        auto right = std::make_unique<RT_LSTM>();
        sorvane::loadEmbeddedModel (number, *left, *right);
        cases.push_back ({ number == 0 ? "embedded 0" : number == 27 ? "embedded 27" : "embedded 59", std::move (left) });
    }
    for (int inputs : { 1, 2 })
    {
        auto model = std::make_unique<RT_LSTM>();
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
            auto reference = std::make_unique<RT_LSTM> (rt);

            std::vector<float> fast (in.size()), slow (in.size());
            const float paramBase = 0.2f, paramStep = 0.5f / (float) in.size();
            for (size_t start = 0; start < in.size(); start += 1000)
            {
                const int n = (int) std::min<size_t> (1000, in.size() - start);
                const float base = paramBase + (float) start * paramStep;
                if (inputs == 1)
                {
                    kernel->run (sorvane::stepDataOf (rt.model1), 1, in.data() + start, fast.data() + start, n, 0.0f, 0.0f);
                    sorvane::runReference (reference->model1, in.data() + start, slow.data() + start, n);
                }
                else
                {
                    kernel->run (sorvane::stepDataOf (rt.model2), 2, in.data() + start, fast.data() + start, n, base, paramStep);
                    sorvane::runReference (reference->model2, in.data() + start, slow.data() + start, n, base, paramStep);
                }
            }

            double worst = 0.0;
            for (size_t k = 0; k < in.size(); ++k)
                worst = std::max (worst, (double) std::abs (fast[k] - slow[k]));
            EXPECT_LT (worst, 1e-5);
        }
}

TEST (LstmKernel, ShippedKernelIsTheFastestThisCpuRuns)
{
    const auto* avx2 = sorvane::availableAvx2LstmKernel();
    EXPECT_EQ (&sorvane::shippedLstmKernel(), avx2 != nullptr ? avx2 : &sorvane::baselineLstmKernel);
    EXPECT_NE (sorvane::shippedLstmKernel().run, nullptr);
}

TEST (LstmKernel, SaturatedGatesStayNumbers)
{
    // Huge inputs drive every gate to its limit; the state must stay finite.
    auto model = std::make_unique<RT_LSTM>();
    model->load_json (ReferenceLstm (1, 9, 2.0).toJson());
    std::vector<float> in (512);
    for (size_t k = 0; k < in.size(); ++k)
        in[k] = (k % 2 == 0 ? 1.0f : -1.0f) * 1.0e6f;
    std::vector<float> out (in.size());
    model->process (in.data(), out.data(), (int) in.size());
    for (int u = 0; u < 40; ++u)
    {
        EXPECT_TRUE (std::isfinite (model->model1.hidden (u)));
        EXPECT_TRUE (std::isfinite (model->model1.cell (u)));
    }
    for (size_t k = 0; k < in.size(); ++k)
        ASSERT_TRUE (std::isfinite (out[k])) << k;
}
