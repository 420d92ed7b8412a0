/*
 * Tests RT_LSTM against ReferenceLstm, a double-precision model built with one or two inputs whose
 * weights reach RT_LSTM through load_json. The tests cover pass-through before loading, numeric
 * agreement, state kept across calls and cleared by reset, and in-place buffers. They also cover
 * empty blocks and the parameter ramp of the conditioned process overload. They read the members
 * model1, model2, ramping and prev_param directly.
 */
#include "helpers/ModelFixture.h"

#include <gtest/gtest.h>

using namespace sorvane::test;

namespace
{
// Loads the reference's weights into a fresh model, so two calls with the same reference give
// identically weighted models with independent state.
std::unique_ptr<RT_LSTM> loaded (const ReferenceLstm& ref)
{
    auto model = std::make_unique<RT_LSTM>();
    model->load_json (ref.toBlock());
    return model;
}
} // namespace

TEST (RtLstm, FreshInstancePassesInputThrough)
{
    // No load_json here, and both overloads must return the input unchanged.
    auto model = std::make_unique<RT_LSTM>();
    const auto in = testSignal (256);
    std::vector<float> out (in.size()), out2 (in.size());
    model->process (in.data(), out.data(), (int) in.size());
    model->process (in.data(), 0.7f, out2.data(), (int) in.size());
    EXPECT_EQ (out, in);
    EXPECT_EQ (out2, in);
}

TEST (RtLstm, MatchesDoublePrecisionPyTorchLstm)
{
    ReferenceLstm ref (1);
    auto model = loaded (ref);
    const auto in = testSignal (4096);
    std::vector<float> out (in.size());

    // Two calls, so the state must carry over between them.
    model->process (in.data(), out.data(), 1000);
    // The split at sample 1000 means any state lost between calls shows up from there on. ref.step
    // is stateful, so the loop below feeds it every sample once and in order.
    model->process (in.data() + 1000, out.data() + 1000, (int) in.size() - 1000);

    double worst = 0.0;
    for (size_t k = 0; k < in.size(); ++k)
        worst = std::max (worst, std::abs (ref.step ({ (double) in[k] }) - (double) out[k]));
    EXPECT_LT (worst, 1e-5);
}

TEST (RtLstm, StateCarriesOverUntilReset)
{
    ReferenceLstm ref (1);
    auto model = loaded (ref);
    const auto in = testSignal (512);
    std::vector<float> first (in.size()), second (in.size()), afterReset (in.size());

    model->process (in.data(), first.data(), 512);
    model->process (in.data(), second.data(), 512);
    // Same input, different output: the second pass starts from the state the first one left.
    EXPECT_NE (first, second);

    model->reset();
    model->process (in.data(), afterReset.data(), 512);
    // Exact equality shows reset returns the model to the state it had right after loading.
    EXPECT_EQ (first, afterReset);
}

TEST (RtLstm, InPlaceEqualsOutOfPlace)
{
    ReferenceLstm ref (2);
    auto a = loaded (ref);
    auto b = loaded (ref);
    const auto in = testSignal (777);
    std::vector<float> out (in.size()), inPlace (in);

    a->process (in.data(), 0.6f, out.data(), (int) in.size());
    // Separate models a and b keep the two runs from sharing state; the same is then checked for
    // the one-input overload with c and d.
    b->process (inPlace.data(), 0.6f, inPlace.data(), (int) inPlace.size());
    EXPECT_EQ (out, inPlace);

    auto c = loaded (ReferenceLstm (1));
    auto d = loaded (ReferenceLstm (1));
    std::vector<float> out1 (in.size()), inPlace1 (in);
    c->process (in.data(), out1.data(), (int) in.size());
    d->process (inPlace1.data(), inPlace1.data(), (int) in.size());
    EXPECT_EQ (out1, inPlace1);
}

TEST (RtLstm, EmptyBlockWritesNothingButStoresParameter)
{
    auto model = loaded (ReferenceLstm (2));
    float sentinel = 42.0f;
    // A count of zero neither reads nor writes the buffer, yet the conditioned call still stores
    // 0.3 as prev_param for the next ramp.
    model->process (&sentinel, &sentinel, 0);
    model->process (&sentinel, 0.3f, &sentinel, 0);
    EXPECT_EQ (sentinel, 42.0f);
    EXPECT_EQ (model->prev_param, 0.3f);
}

TEST (RtLstm, ConditionedRampReachesParameterAtLastSample)
{
    ReferenceLstm ref (2);
    auto model = loaded (ref);
    const float in[4] = { 0.1f, -0.2f, 0.3f, 0.05f };
    float out[4];
    model->process (in, 0.5f, out, 4);

    // The expected inputs rise linearly to the new parameter, consistent with a start at 0: the
    // step is 0.5 / 4 = 0.125, reaching exactly 0.5 on sample 4.
    const double ramp[4] = { 0.125, 0.25, 0.375, 0.5 };
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR (out[k], ref.step ({ (double) in[k], ramp[k] }), 1e-5) << k;
    // The flag stays set for the block that ramped and is cleared by the next call with an
    // unchanged parameter.
    EXPECT_TRUE (model->ramping);

    // Same parameter again: no ramp, the input stays at 0.5.
    model->process (in, 0.5f, out, 4);
    EXPECT_FALSE (model->ramping);
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR (out[k], ref.step ({ (double) in[k], 0.5 }), 1e-5) << k;
}

TEST (RtLstm, ResetClearsOnlyTheModelThatCarriesTheWeights)
{
    for (int inputs : { 1, 2 })
    {
        auto model = loaded (ReferenceLstm (inputs));
        // Both hidden states are dirtied, so the checks below show that reset zeroes only the
        // submodel matching the input count and leaves the other at 0.5.
        model->model1.hidden.setConstant (0.5f);
        model->model2.hidden.setConstant (0.5f);
        model->reset();
        EXPECT_EQ (model->model1.hidden.isZero(), inputs == 1);
        EXPECT_EQ (model->model2.hidden.isZero(), inputs == 2);
    }
}
