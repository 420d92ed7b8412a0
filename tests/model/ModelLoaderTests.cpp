/*
 * Checks how RT_LSTM::load_json reads a model file. The file's input_size picks which of the three
 * inner models receives the weights. Member order and extra members are ignored, and the two gate
 * biases are added together. Malformed or wrongly shaped files throw. The processor loads slots
 * 0..59 and leaves 60..99 zeroed with input size 1.
 */
#include "helpers/ModelFixture.h"
#include "helpers/ProcessorFixture.h"

#include <gtest/gtest.h>

using namespace sorvane::test;
using Json = nlohmann::json;

namespace
{
// A model counts as empty only when every weight and the dense bias are exactly zero.
template <typename Model>
bool isEmpty (const Model& model)
{
    return model.inputWeights.isZero() && model.recurrentWeights.isZero() && model.bias.isZero()
           && model.denseWeights.isZero() && model.denseBias == 0.0f;
}

// Overwrites input_size with any JSON value, including a fraction, a boolean or a string, to probe
// how the loader converts it.
Json withInputSize (Json doc, const Json& inputSize)
{
    doc["model_data"]["input_size"] = inputSize;
    return doc;
}
} // namespace

TEST (ModelLoader, InputSizeChoosesTheModel)
{
    // `stored` is the expected input_size, `filled` the one inner model expected to hold weights
    // (0 for none), and `weightColumns` the input width of the fixture weights.
    struct Case
    {
        Json inputSize;
        int stored;
        int filled;
        int weightColumns;
    };
    // 2.9 is stored as 2 and fills model2; true is stored as 1. Size 0 is stored but fills
    // nothing. Size 4 is stored as 4 yet fills no model, even though the one-column weights load
    // without error.
    const Case cases[] = {
        { 1, 1, 1, 1 },
        { 2, 2, 2, 2 },
        { 2.9, 2, 2, 2 },
        { true, 1, 1, 1 },
        { 3, 3, 3, 3 },
        { 0, 0, 0, 1 },
        { 4, 4, 0, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.inputSize.dump());
        const auto doc = withInputSize (ReferenceLstm (c.weightColumns).toJson(), c.inputSize);
        auto model = std::make_unique<RT_LSTM>();
        model->load_json (blockOf (doc));

        EXPECT_EQ (model->input_size, c.stored);
        // At most one inner model may hold weights, and only the one `filled` names.
        EXPECT_EQ (! isEmpty (model->model1), c.filled == 1);
        EXPECT_EQ (! isEmpty (model->model2), c.filled == 2);
        EXPECT_EQ (! isEmpty (model->model3), c.filled == 3);
    }
}

TEST (ModelLoader, MemberOrderAndExtraMembersDoNotMatter)
{
    ReferenceLstm ref (1);
    auto doc = ref.toJson();

    // nlohmann sorts keys on dump; write the members reversed by hand.
    std::string reversed = "{\"state_dict\":{";
    // The keys are in reverse alphabetical order, the opposite of what dump() writes.
    const char* keys[] = { "lin.bias", "lin.weight", "rec.bias_hh_l0", "rec.bias_ih_l0", "rec.weight_hh_l0", "rec.weight_ih_l0" };
    for (auto* k : keys)
        reversed += "\"" + std::string (k) + "\":" + doc["state_dict"][k].dump() + ",";
    // The unknown `extra` member and a string hidden_size must both be ignored.
    reversed += "\"extra\":[1,2]},\"model_data\":{\"input_size\":1,\"hidden_size\":\"anything\"}}";

    auto a = std::make_unique<RT_LSTM>();
    auto b = std::make_unique<RT_LSTM>();
    a->load_json (ref.toBlock());
    b->load_json (juce::MemoryBlock (reversed.data(), reversed.size()));

    EXPECT_EQ (a->model1.inputWeights, b->model1.inputWeights);
    EXPECT_EQ (a->model1.recurrentWeights, b->model1.recurrentWeights);
    EXPECT_EQ (a->model1.bias, b->model1.bias);
    EXPECT_EQ (a->model1.denseWeights, b->model1.denseWeights);
    EXPECT_EQ (a->model1.denseBias, b->model1.denseBias);
}

TEST (ModelLoader, TheTwoBiasesAreSummed)
{
    auto doc = ReferenceLstm (1).toJson();
    // Both biases are set at file row 7; the stored row comes from storedGateRow, since the loader
    // may reorder gate rows.
    doc["state_dict"]["rec.bias_ih_l0"][7] = 0.5;
    doc["state_dict"]["rec.bias_hh_l0"][7] = 0.25;
    auto model = std::make_unique<RT_LSTM>();
    model->load_json (blockOf (doc));
    EXPECT_FLOAT_EQ (model->model1.bias (sorvane::storedGateRow (7)), 0.75f);
}

TEST (ModelLoader, FilesOutsideTheFormatThrow)
{
    const auto good = ReferenceLstm (1).toJson();

    auto without = [&] (const char* key)
    { auto d = good; d["state_dict"].erase (key); return d; };
    auto reshaped = [&] (const char* key, Json value)
    { auto d = good; d["state_dict"][key] = std::move (value); return d; };
    auto noInputSize = good;
    noInputSize["model_data"].erase ("input_size");
    auto noStateDict = good;
    noStateDict.erase ("state_dict");

    // Besides syntax errors and missing members, each shape case is off by one dimension. A gate
    // matrix has 160 rows, 4 gates of 40 units; weight_ih must have one column for a one-input
    // model and weight_hh 40 columns, bias_hh must have 160 values, and lin.weight must be
    // two-dimensional. A string "1" input_size is refused although `true` is accepted.
    const std::pair<const char*, std::string> cases[] = {
        { "not json", "{ \"model_data\": " },
        { "trailing text", good.dump() + " x" },
        { "missing lin.bias", without ("lin.bias").dump() },
        { "missing input_size", noInputSize.dump() },
        { "missing state_dict", noStateDict.dump() },
        { "string input_size", withInputSize (good, "1").dump() },
        { "short weight_ih", reshaped ("rec.weight_ih_l0", Json::array ({ { 0.1 } })).dump() },
        { "wide weight_ih", reshaped ("rec.weight_ih_l0", Json (std::vector<std::vector<float>> (160, { 0.1f, 0.2f }))).dump() },
        { "short weight_hh row", reshaped ("rec.weight_hh_l0", Json (std::vector<std::vector<float>> (160, std::vector<float> (39)))).dump() },
        { "short bias", reshaped ("rec.bias_hh_l0", Json (std::vector<float> (159))).dump() },
        { "empty lin.bias", reshaped ("lin.bias", Json::array()).dump() },
        { "flat lin.weight", reshaped ("lin.weight", Json (std::vector<float> (40))).dump() },
        { "string weights", reshaped ("lin.weight", Json::array ({ "a" })).dump() },
    };

    for (const auto& [name, text] : cases)
    {
        auto model = std::make_unique<RT_LSTM>();
        // Any exception type passes; only a load that returns normally fails.
        EXPECT_ANY_THROW (model->load_json (juce::MemoryBlock (text.data(), text.size()))) << name;
    }
}

TEST (ModelLoader, ProcessorLoadsSixtySlotsAndLeavesTheRestEmpty)
{
    auto p = makeProcessor();
    for (size_t k = 60; k < 100; ++k)
    {
        for (auto* model : { &p->modelsLeft[k], &p->modelsRight[k] })
        {
            // Unloaded slots keep input_size 1, not 0.
            EXPECT_EQ (model->input_size, 1);
            EXPECT_TRUE (isEmpty (model->model1) && isEmpty (model->model2) && isEmpty (model->model3)) << k;
        }
    }

    for (size_t k = 0; k < 60; ++k)
    {
        EXPECT_EQ (p->modelsLeft[k].input_size, 1) << k;
        // Left and right channels of a loaded slot carry the same weights.
        EXPECT_EQ (p->modelsLeft[k].model1.recurrentWeights, p->modelsRight[k].model1.recurrentWeights) << k;
        EXPECT_EQ (p->modelsLeft[k].model1.denseWeights, p->modelsRight[k].model1.denseWeights) << k;
    }
}
