/*
 * Writes trained LSTM parameters and a settled state as the plug-in's JSON model text, and reads
 * the weights back. Numbers go out in shortest round-trip form, so parsing restores each float
 * exactly. modelJson builds the text by hand in a fixed key order; parseModelJson reads it with
 * nlohmann::json, checks each array's shape and folds the two biases into one. writeFileAtomically
 * stores such text through a temporary file and a rename.
 */
#include "model_json.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace sorvane::training
{
std::string shortestDecimal (float value)
{
    // JSON has no NaN or infinity, so these are refused.
    if (! std::isfinite (value))
        throw std::runtime_error ("model weight is not finite");
    char buffer[64];
    // Without a format, to_chars gives the shortest text that reads back as the same double: 0.1f
    // widened prints as 0.10000000149011612.
    const auto result = std::to_chars (buffer, buffer + sizeof (buffer), static_cast<double> (value));
    return std::string (buffer, result.ptr);
}

namespace
{
// Appends n values read stride floats apart as a JSON array; the stride lets a row of a
// column-major matrix be read in place.
void appendRow (std::string& s, const float* values, int n, int stride)
{
    s += '[';
    for (int i = 0; i < n; ++i)
    {
        if (i > 0)
            s += ", ";
        s += shortestDecimal (values[i * stride]);
    }
    s += ']';
}
} // namespace

std::string modelJson (const LstmParameters& p, const SettledState& settled)
{
    std::string s;
    s.reserve (200000);
    s += "{\"model_data\": {\"model\": \"SimpleRNN\", \"input_size\": 1, \"skip\": 1, \"output_size\": 1, "
         "\"unit_type\": \"LSTM\", \"num_layers\": 1, \"hidden_size\": 40, \"bias_fl\": true}, \"state_dict\": {";

    s += "\"rec.weight_ih_l0\": [";
    const auto wIh = p.wIh();
    for (int r = 0; r < gateRows; ++r)
    {
        if (r > 0)
            s += ", ";
        // Each of wIh's gateRows values becomes a one-element row, giving weight_ih the gateRows x
        // 1 nesting.
        appendRow (s, wIh.data() + r, 1, 1);
    }
    s += "], \"rec.weight_hh_l0\": [";
    const auto wHh = p.wHh(); // column-major: row r starts at r, stride gateRows
    for (int r = 0; r < gateRows; ++r)
    {
        if (r > 0)
            s += ", ";
        appendRow (s, wHh.data() + r, hiddenSize, gateRows);
    }
    s += "], \"rec.bias_ih_l0\": ";
    appendRow (s, p.bias().data(), gateRows, 1);
    // The whole bias goes into b_ih and b_hh is zeros; the reader adds the two, so the sum is
    // unchanged.
    const float zeros[gateRows] = {};
    s += ", \"rec.bias_hh_l0\": ";
    appendRow (s, zeros, gateRows, 1);
    s += ", \"lin.weight\": [";
    appendRow (s, p.wLin().data(), hiddenSize, 1);
    s += "], \"lin.bias\": ";
    const float bLin = p.bLin();
    // lin.bias is written as a one-element array.
    appendRow (s, &bLin, 1, 1);
    s += "}, \"settled_state\": {\"hidden\": ";
    appendRow (s, settled.hidden.data(), hiddenSize, 1);
    s += ", \"cell\": ";
    appendRow (s, settled.cell.data(), hiddenSize, 1);
    s += "}}\n";
    return s;
}

namespace
{
// Each stored number is a float widened to double, so the narrowing is exact.
Eigen::VectorXf numbers (const nlohmann::json& v, int n, const char* key)
{
    // Shape is checked here; nlohmann's get<double> throws on an entry that is not a number.
    if (! v.is_array() || static_cast<int> (v.size()) != n)
        throw std::runtime_error (std::string ("model file: ") + key + " has the wrong shape");
    Eigen::VectorXf out (n);
    for (int i = 0; i < n; ++i)
        out[i] = static_cast<float> (v[static_cast<size_t> (i)].get<double>());
    return out;
}

Eigen::MatrixXf rowsOf (const nlohmann::json& v, int rows, int cols, const char* key)
{
    if (! v.is_array() || static_cast<int> (v.size()) != rows)
        throw std::runtime_error (std::string ("model file: ") + key + " has the wrong shape");
    Eigen::MatrixXf m (rows, cols);
    for (int r = 0; r < rows; ++r)
        m.row (r) = numbers (v[static_cast<size_t> (r)], cols, key).transpose();
    return m;
}
} // namespace

LstmParameters parseModelJson (const std::string& text)
{
    const auto json = nlohmann::json::parse (text);
    const auto& dict = json.at ("state_dict");
    const auto field = [&dict] (const char* key) -> const nlohmann::json&
    { return dict.at (key); };
    LstmParameters p;
    // at() throws for a missing key; model_data is neither read nor checked.
    p.wIh() = rowsOf (field ("rec.weight_ih_l0"), gateRows, 1, "rec.weight_ih_l0");
    p.wHh() = rowsOf (field ("rec.weight_hh_l0"), gateRows, hiddenSize, "rec.weight_hh_l0");
    // With the zero b_hh from modelJson the sum gives the stored bias back exactly.
    p.bias() = numbers (field ("rec.bias_ih_l0"), gateRows, "rec.bias_ih_l0") + numbers (field ("rec.bias_hh_l0"), gateRows, "rec.bias_hh_l0");
    p.wLin() = rowsOf (field ("lin.weight"), 1, hiddenSize, "lin.weight");
    p.bLin() = numbers (field ("lin.bias"), 1, "lin.bias")[0];
    return p;
}

void writeFileAtomically (const std::string& path, const std::string& text)
{
    // The target is replaced only after the whole text is written and flushed; on a failed write
    // it is left as it was.
    const std::string temp = path + ".tmp";
    {
        std::ofstream os (temp, std::ios::binary | std::ios::trunc);
        os << text;
        os.flush();
        // Checked after flush so a failed write or flush surfaces here; the stream closes at the
        // end of this scope, before the rename.
        if (! os)
            throw std::runtime_error ("cannot write " + temp);
    }
    if (std::rename (temp.c_str(), path.c_str()) != 0)
        throw std::runtime_error ("cannot rename " + temp);
}
} // namespace sorvane::training
