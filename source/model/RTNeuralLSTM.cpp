/*
 * Loads a PyTorch LSTM state dict from a JSON model file into one of three fixed-size models,
 * chosen by the file's input size, and runs the one- or two-input model through the kernel picked
 * for this CPU. Loading moves each gate row into block order and folds the two biases into one.
 * Shape errors throw ModelFormatError, and the settled state is optional. For a one-input model, a
 * settled copy is run on one zero sample to get the silent output. The two-input process spreads a
 * parameter change evenly across the block.
 */
#include "RTNeuralLSTM.h"
#include "LstmReference.h"

#include <nlohmann/json.hpp>
#include <cmath>
#include <string>
#include <vector>

namespace
{
using Json = nlohmann::json;
using Matrix = std::vector<std::vector<float>>;

// A missing key throws from the JSON library's at(); a wrong outer or inner length throws
// ModelFormatError naming the key.
Matrix readMatrix (const Json& stateDict, const char* key, size_t rows, size_t cols)
{
    auto m = stateDict.at (key).get<Matrix>();
    if (m.size() != rows)
        throw ModelFormatError (std::string (key) + ": expected " + std::to_string (rows) + " rows");
    for (const auto& row : m)
        if (row.size() != cols)
            throw ModelFormatError (std::string (key) + ": expected rows of " + std::to_string (cols));
    return m;
}

std::vector<float> readVector (const Json& stateDict, const char* key, size_t size)
{
    auto v = stateDict.at (key).get<std::vector<float>>();
    if (v.size() != size)
        throw ModelFormatError (std::string (key) + ": expected " + std::to_string (size) + " values");
    return v;
}

// PyTorch keeps one row per gate unit; the layer keeps the same rows in its
// own block order (storedGateRow).
template <int I>
void loadModel (sorvane::LstmModel<I>& model, const Json& stateDict)
{
    using namespace sorvane;

    // PyTorch row r lands at storedGateRow(r): row 41 (forget gate, unit 1) goes to 0 * 32 + 1 * 8
    // + 1 = 9.
    const auto wih = readMatrix (stateDict, "rec.weight_ih_l0", kGateRows, I);
    for (int r = 0; r < kGateRows; ++r)
        for (int c = 0; c < I; ++c)
            model.inputWeights (storedGateRow (r), c) = wih[(size_t) r][(size_t) c];

    const auto whh = readMatrix (stateDict, "rec.weight_hh_l0", kGateRows, kHiddenSize);
    for (int r = 0; r < kGateRows; ++r)
        for (int c = 0; c < kHiddenSize; ++c)
            model.recurrentWeights (storedGateRow (r), c) = whh[(size_t) r][(size_t) c];

    // PyTorch adds both biases to every gate, so their sum gives the same gates.
    const auto bih = readVector (stateDict, "rec.bias_ih_l0", kGateRows);
    const auto bhh = readVector (stateDict, "rec.bias_hh_l0", kGateRows);
    for (int r = 0; r < kGateRows; ++r)
        model.bias (storedGateRow (r)) = bih[(size_t) r] + bhh[(size_t) r];

    const auto w = readMatrix (stateDict, "lin.weight", 1, kHiddenSize);
    for (int c = 0; c < kHiddenSize; ++c)
        model.denseWeights (c) = w[0][(size_t) c];

    model.denseBias = readVector (stateDict, "lin.bias", 1)[0];
}

// Optional: files written before it existed settle at zero, as they always started.
template <int I>
void loadSettledState (sorvane::LstmModel<I>& model, const Json& document)
{
    // Cleared first, so a file without settled_state starts from zero rather than from the state
    // of a file loaded earlier.
    model.settledHidden.setZero();
    model.settledCell.setZero();
    const auto found = document.find ("settled_state");
    if (found == document.end())
        return;

    const auto hidden = readVector (*found, "hidden", sorvane::kHiddenSize);
    const auto cell = readVector (*found, "cell", sorvane::kHiddenSize);
    for (int u = 0; u < sorvane::kHiddenSize; ++u)
    {
        if (! (std::isfinite (hidden[(size_t) u]) && std::isfinite (cell[(size_t) u])))
            throw ModelFormatError ("settled_state: values must be finite");
        model.settledHidden (u) = hidden[(size_t) u];
        model.settledCell (u) = cell[(size_t) u];
    }
}
} // namespace

// A parse error throws here, before any weights are touched.
void RT_LSTM::load_json (const juce::MemoryBlock& jsonText)
{
    const auto* begin = static_cast<const char*> (jsonText.getData());
    load_json (Json::parse (begin, begin + jsonText.getSize()));
}

void RT_LSTM::load_json (const Json& document)
{
    sorvane::lstmKernelForThisCpu(); // chosen here, never on the audio thread
    input_size = document.at (Json::json_pointer ("/model_data/input_size")).get<int>();
    // Cleared on every load, so two- and three-input files, and files rejected by size, leave a
    // silent output of zero.
    silentResidual = 0.0f;

    // A size outside 1..3 returns without loading weights; the models keep whatever they held
    // before.
    if (input_size < 1 || input_size > 3)
        return;

    const auto& stateDict = document.at ("state_dict");

    switch (input_size)
    {
        case 1:
        {
            loadModel (model1, stateDict);
            loadSettledState (model1, document);
            // Only a copy is settled and stepped, so model1's own state is left alone; with a zero
            // input, the residual add contributes nothing.
            auto silent = model1;
            silent.settle();
            const float zero = 0.0f;
            sorvane::lstmKernelForThisCpu().run (sorvane::stepDataOf (silent), 1, &zero, &silentResidual, 1, 0.0f, 0.0f);
            break;
        }
        case 2:
            loadModel (model2, stateDict);
            loadSettledState (model2, document);
            break;
        // Three-input files get weights only: no settled state is read, and no process overload
        // runs model3.
        default: loadModel (model3, stateDict); break;
    }
}

void RT_LSTM::reset()
{
    // Any size but 1 acts on model2, including 3.
    if (input_size == 1)
        model1.reset();
    else
        model2.reset();
}

void RT_LSTM::settle()
{
    if (input_size == 1)
        model1.settle();
    else
        model2.settle();
}

void RT_LSTM::process (const float* in, float* out, int n) noexcept
{
    // The kernel steps model1's hidden and cell state in place through stepDataOf.
    if (n > 0)
        sorvane::lstmKernelForThisCpu().run (sorvane::stepDataOf (model1), 1, in, out, n, 0.0f, 0.0f);
}

void RT_LSTM::process (const float* in, float param, float* out, int n) noexcept
{
    // NaN on either side counts as a change, hence no plain equality test.
    ramping = ! (param == prev_param);
    // With prev_param 0.2, param 0.6 and n 4, the step is 0.1, and the kernel feeds 0.3, 0.4, 0.5,
    // 0.6 (base plus (k + 1) steps, as in runReference), ending on param.
    if (ramping && n > 0)
        ramp_step = (param - prev_param) / (float) n;

    if (n > 0)
    {
        // Keeps the block's last input pair: its last sample and the parameter value of its last
        // step.
        cond_input[0] = in[n - 1];
        cond_input[1] = ramping ? prev_param + (float) n * ramp_step : param;
        sorvane::lstmKernelForThisCpu().run (sorvane::stepDataOf (model2), 2, in, out, n,
                                             ramping ? prev_param : param, ramping ? ramp_step : 0.0f);
    }

    // Stored even for an empty block, so a change seen in a zero-length call is not ramped in the
    // next one.
    prev_param = param;
}
