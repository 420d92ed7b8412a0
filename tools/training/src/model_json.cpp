#include "model_json.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace sorvane::training
{
std::string shortestDecimal (float value)
{
    if (! std::isfinite (value))
        throw std::runtime_error ("model weight is not finite");
    char buffer[64];
    const auto result = std::to_chars (buffer, buffer + sizeof (buffer), static_cast<double> (value));
    return std::string (buffer, result.ptr);
}

namespace
{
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

std::string modelJson (const LstmParameters& p)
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
    const float zeros[gateRows] = {};
    s += ", \"rec.bias_hh_l0\": ";
    appendRow (s, zeros, gateRows, 1);
    s += ", \"lin.weight\": [";
    appendRow (s, p.wLin().data(), hiddenSize, 1);
    s += "], \"lin.bias\": ";
    const float bLin = p.bLin();
    appendRow (s, &bLin, 1, 1);
    s += "}}\n";
    return s;
}

void writeFileAtomically (const std::string& path, const std::string& text)
{
    const std::string temp = path + ".tmp";
    {
        std::ofstream os (temp, std::ios::binary | std::ios::trunc);
        os << text;
        os.flush();
        if (! os)
            throw std::runtime_error ("cannot write " + temp);
    }
    if (std::rename (temp.c_str(), path.c_str()) != 0)
        throw std::runtime_error ("cannot rename " + temp);
}
} // namespace sorvane::training
