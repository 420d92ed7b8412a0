/*
 * A one-layer, 40-unit LSTM with random weights, a linear output and a skip connection, stepped
 * one sample at a time in double precision as a reference. toJson and toBlock export the same
 * weights in the layout the plug-in's model loader reads, so its output can be compared with step.
 * testSignal supplies deterministic input.
 */
#pragma once

#include "model/RTNeuralLSTM.h"

#include <nlohmann/json.hpp>
#include <cmath>
#include <random>
#include <vector>

namespace sorvane::test
{
/** A small random model in the PyTorch layout, with a double-precision reference forward pass. */
struct ReferenceLstm
{
    // Number of input features per step, which is also the column count of wih.
    int inputs = 1;
    // The four gates are stacked as 160 = 4 × 40 rows. wih has one column per input and whh 40
    // columns, while w is the 1 × 40 output layer.
    std::vector<std::vector<double>> wih, whh, w;
    std::vector<double> bih, bhh, b;
    // Hidden and cell state carried from one step call to the next; reset zeroes them.
    std::vector<double> h, c;

    // Weights are drawn in a fixed order (wih, whh, bih, bhh, w, b) from one generator, so equal
    // seeds give equal models. Reordering the draws changes every value.
    explicit ReferenceLstm (int numInputs, unsigned seed = 7, double scale = 0.3)
        : inputs (numInputs)
    {
        std::mt19937 rng (seed);
        std::uniform_real_distribution<double> dist (-scale, scale);
        auto rnd = [&]
        { return (double) (float) dist (rng); }; // float-exact weights
        wih.assign (160, std::vector<double> ((size_t) numInputs));
        whh.assign (160, std::vector<double> (40));
        for (auto& row : wih)
            for (auto& v : row)
                v = rnd();
        for (auto& row : whh)
            for (auto& v : row)
                v = rnd();
        bih.resize (160);
        bhh.resize (160);
        for (auto& v : bih)
            v = rnd();
        for (auto& v : bhh)
            v = rnd();
        w.assign (1, std::vector<double> (40));
        for (auto& v : w[0])
            v = rnd();
        b = { rnd() };
        // Sizes h and c to 40 before the first step.
        reset();
    }

    void reset()
    {
        h.assign (40, 0.0);
        c.assign (40, 0.0);
    }

    // x is indexed against wih's columns, so its size must not exceed inputs.
    double step (const std::vector<double>& x)
    {
        std::vector<double> z (160);
        for (size_t r = 0; r < 160; ++r)
        {
            double s = bih[r] + bhh[r];
            for (size_t k = 0; k < x.size(); ++k)
                s += wih[r][k] * x[k];
            for (size_t k = 0; k < 40; ++k)
                s += whh[r][k] * h[k];
            z[r] = s;
        }
        auto sig = [] (double v)
        { return 1.0 / (1.0 + std::exp (-v)); };
        for (size_t u = 0; u < 40; ++u)
        {
            // Gate rows are blocks of 40 in the order input, forget, cell, output; for example,
            // unit 3 reads rows 3, 43, 83 and 123.
            const double i = sig (z[u]), f = sig (z[40 + u]), g = std::tanh (z[80 + u]), o = sig (z[120 + u]);
            c[u] = f * c[u] + i * g;
            h[u] = o * std::tanh (c[u]);
        }
        double y = b[0];
        for (size_t u = 0; u < 40; ++u)
            y += w[0][u] * h[u];
        // The first input is added to the output, matching "skip": 1 in toJson.
        return y + x[0];
    }

    nlohmann::json toJson() const
    {
        nlohmann::json doc;
        doc["model_data"] = { { "model", "SimpleRNN" }, { "input_size", inputs }, { "skip", 1 }, { "output_size", 1 }, { "unit_type", "LSTM" }, { "num_layers", 1 }, { "hidden_size", 40 }, { "bias_fl", true } };
        // Nested vectors serialise as nested JSON arrays, with the same shapes as the members.
        doc["state_dict"] = { { "rec.weight_ih_l0", wih }, { "rec.weight_hh_l0", whh }, { "rec.bias_ih_l0", bih }, { "rec.bias_hh_l0", bhh }, { "lin.weight", w }, { "lin.bias", b } };
        return doc;
    }

    juce::MemoryBlock toBlock() const
    {
        const auto text = toJson().dump();
        // The block holds the JSON text without a terminating null.
        return { text.data(), text.size() };
    }
};

inline juce::MemoryBlock blockOf (const nlohmann::json& doc)
{
    const auto text = doc.dump();
    return { text.data(), text.size() };
}

/** A deterministic music-like test signal around -12 dBFS. */
inline std::vector<float> testSignal (int n, unsigned seed = 3)
{
    std::mt19937 rng (seed);
    std::normal_distribution<float> noise (0.0f, 0.05f);
    std::vector<float> s ((size_t) n);
    for (int i = 0; i < n; ++i)
        s[(size_t) i] = 0.25f * std::sin (0.031f * (float) i) * (i % 700 < 350 ? 1.0f : 0.3f) + noise (rng);
    return s;
}
} // namespace sorvane::test
