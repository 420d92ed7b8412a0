#pragma once

// Deliberately free of Eigen and of inline code: this header is also compiled
// in the AVX2 and AVX-512 units, whose instructions must never reach a shared
// function.

namespace sorvane
{
/** One drive model as the fast kernels read it: the model's own column-major
    weight storage (gate rows in the block order of LstmLayout.h) and its
    recurrent state. */
struct LstmStepData
{
    const float* inputWeights;     // 160 x numInputs
    const float* recurrentWeights; // 160 x 40
    const float* bias;             // 160
    const float* denseWeights;     // 40
    float denseBias;
    float* hidden; // 40
    float* cell;   // 40
};

/** Runs the model over n samples: out[k] = model (in[k] [, paramBase + (k + 1) paramStep]) + in[k].
    numInputs is 1 or 2 (the second input is the parameter); in and out may alias. */
using LstmRunFunction = void (*) (const LstmStepData&, int numInputs, const float* in, float* out, int n,
                                  float paramBase, float paramStep) noexcept;

struct LstmKernel
{
    const char* name;
    LstmRunFunction run; // null when the unit was built without the instruction set
    int lanes;           // floats per vector register
};

/** Built with AVX-512 (F, VL, DQ) where the compiler can; run only on a CPU that has it. */
extern const LstmKernel avx512LstmKernel;

/** Built with AVX2 and FMA where the compiler can; run only on a CPU that has them. */
extern const LstmKernel avx2LstmKernel;

/** SSE2 (every x86-64 CPU), or plain C++ elsewhere. */
extern const LstmKernel baselineLstmKernel;

/** The kernels this build holds and this CPU can run, fastest first; the
    baseline is always there, last. */
struct LstmKernelList
{
    const LstmKernel* kernels[3];
    int count;
};

LstmKernelList lstmKernelsForThisCpu() noexcept;

/** The kernel the plug-in runs: the fastest this CPU can run, chosen once. */
const LstmKernel& lstmKernelForThisCpu() noexcept;
} // namespace sorvane
