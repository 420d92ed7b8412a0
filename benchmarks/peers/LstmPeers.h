#pragma once

// No Eigen and no inline code here: the peers are built once per instruction
// set, each in a library of its own with hidden symbols, so that Eigen's
// inline code for one instruction set never stands in for another's.

namespace sorvane::bench
{
/** The yardsticks of the LSTM step for one instruction set. */
struct LstmPeers
{
    const char* isa;
    int lanes;

    /** A model with these weights (the runtime's storage order), state zero. */
    void* (*create) (const float* inputWeights, const float* recurrentWeights, const float* bias,
                     const float* denseWeights, float denseBias);
    void (*destroy) (void* model);

    /** The runtime's plain Eigen model (LstmModel::forward), sample by sample. */
    void (*runPlain) (void* model, const float* in, float* out, int n);

    /** The same model written the way RTNeural's fixed-size Eigen LSTM layer is:
        one combined 160 x 42 matrix times [x; h; 1], sigmoid gates first. */
    void (*runRtneuralStyle) (void* model, const float* in, float* out, int n);

    /** Independent vector multiply-adds per nanosecond with every unit busy:
        what sets this instruction set's floor. */
    double (*multiplyAddsPerNanosecond)();
};

// Each is defined only where the build has that instruction set; call one
// only when the CPU has it too.
const LstmPeers& baselinePeers();
const LstmPeers& avx2Peers();
const LstmPeers& avx512Peers();
} // namespace sorvane::bench
