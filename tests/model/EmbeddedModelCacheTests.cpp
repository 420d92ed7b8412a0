// The embedded models are parsed once per process and copied into every
// instance: what an instance holds must be what its files load.
#include "helpers/ProcessorFixture.h"
#include "model/EmbeddedModels.h"
#include "model/ModelResources.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace sorvane::test;

namespace
{
template <int Inputs>
bool sameWeights (const sorvane::LstmModel<Inputs>& a, const sorvane::LstmModel<Inputs>& b)
{
    return a.inputWeights == b.inputWeights && a.recurrentWeights == b.recurrentWeights && a.bias == b.bias
           && a.denseWeights == b.denseWeights && a.denseBias == b.denseBias;
}

bool sameModel (const RT_LSTM& a, const RT_LSTM& b)
{
    return a.input_size == b.input_size && sameWeights (a.model1, b.model1) && sameWeights (a.model2, b.model2)
           && sameWeights (a.model3, b.model3);
}
} // namespace

TEST (EmbeddedModelCache, EveryInstanceHoldsWhatItsFilesLoad)
{
    auto first = makeProcessor();
    auto second = makeProcessor();
    for (int slot : { 0, 17, 31, 59 })
    {
        SCOPED_TRACE (slot);
        const auto loaded = embeddedModel (slot);
        for (auto* p : { first.get(), second.get() })
        {
            EXPECT_TRUE (sameModel (p->modelsLeft[(size_t) slot], *loaded));
            EXPECT_TRUE (sameModel (p->modelsRight[(size_t) slot], *loaded));
            EXPECT_TRUE (p->modelsLeft[(size_t) slot].model1.hidden.isZero());
        }
    }

    // Each instance runs its own copy: the shared models keep their zero state.
    std::vector<float> block (256, 0.3f);
    first->modelsLeft[0].process (block.data(), block.data(), (int) block.size());
    EXPECT_FALSE (first->modelsLeft[0].model1.hidden.isZero());
    EXPECT_TRUE (second->modelsLeft[0].model1.hidden.isZero());
    EXPECT_TRUE (sorvane::embeddedModels()[0].model1.hidden.isZero());
}

// Hosts open instances on threads of their own choosing, several at a time.
// (Each test runs in a fresh process under ctest, so this is the first use.)
TEST (EmbeddedModelConcurrency, InstancesOpenedAtOnceShareOneParse)
{
    constexpr int threads = 4;
    std::vector<const void*> seen (threads);
    std::vector<std::unique_ptr<RT_LSTM>> left, right;
    for (int t = 0; t < threads; ++t)
    {
        left.push_back (std::make_unique<RT_LSTM>());
        right.push_back (std::make_unique<RT_LSTM>());
    }

    std::vector<std::thread> openers;
    for (int t = 0; t < threads; ++t)
        openers.emplace_back ([&, t]
                              {
            seen[(size_t) t] = &sorvane::embeddedModels();
            sorvane::loadEmbeddedModel (42, *left[(size_t) t], *right[(size_t) t]); });
    for (auto& o : openers)
        o.join();

    const auto loaded = embeddedModel (42);
    for (int t = 0; t < threads; ++t)
    {
        EXPECT_EQ (seen[(size_t) t], seen[0]);
        EXPECT_TRUE (sameModel (*left[(size_t) t], *loaded));
        EXPECT_TRUE (sameModel (*right[(size_t) t], *loaded));
    }
    EXPECT_THROW (sorvane::loadEmbeddedModel (60, *left[0], *right[0]), std::out_of_range);
}
