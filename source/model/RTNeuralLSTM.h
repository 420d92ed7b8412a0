#pragma once

#include "LstmModel.h"

#include <juce_core/juce_core.h>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>

/** Thrown for a model file that is valid JSON but not in the model layout. */
struct ModelFormatError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

/**
    One runnable drive model: out = model(in) + in, sample by sample, with the
    recurrent state carried across calls. Held by value, no virtuals.
*/
class RT_LSTM
{
public:
    RT_LSTM() = default;

    /** Parses the whole block as one JSON model file and loads its weights.
        Throws the JSON library's exceptions, or ModelFormatError for weight
        arrays of the wrong shape. */
    void load_json (const juce::MemoryBlock& jsonText);

    /** Loads an already parsed model document (same rules as load_json). */
    void load_json (const nlohmann::json& document);

    /** Clears the recurrent state of the model that carries the weights. */
    void reset();

    /** Puts the model that carries the weights in the state it settles into on
        silence (its file's "settled_state"; zero for a file without one), so
        that sound after silence starts as after running on silence. */
    void settle();

    /** What the one-input model puts out on silence from its settled state
        (its bias through the dense unit, mostly): the filters after it are
        set for it when the chain rests, so that sound after a rest starts
        without a step. */
    float silentOutput() const noexcept { return silentResidual; }

    /** Runs the one-input model; in and out may alias. */
    void process (const float* in, float* out, int n) noexcept;

    /** Runs the two-input model with param ramped across the block when it changed. */
    void process (const float* in, float param, float* out, int n) noexcept;

    int input_size = 1;
    float prev_param = 0.0f;
    float ramp_step = 0.0f;
    bool ramping = false;

    sorvane::LstmModel<1> model1;
    sorvane::LstmModel<2> model2;
    sorvane::LstmModel<3> model3;

    float cond_input[2] = { 0.0f, 0.0f };

private:
    float silentResidual = 0.0f;

public:
    EIGEN_MAKE_ALIGNED_OPERATOR_NEW
};
