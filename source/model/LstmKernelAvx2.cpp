// Compiled with AVX2 and FMA (see source/CMakeLists.txt). Only code private to
// this unit may live here; it runs only after the CPU check in LstmKernelChoice.cpp.
#include "LstmKernel.h"

#if defined(__AVX2__) && defined(__FMA__)
 #include "LstmAvx2Ops.h"
 #include "LstmKernelBody.h"

namespace
{
void runAvx2 (const sorvane::LstmStepData& d, int numInputs, const float* in, float* out, int n,
              float paramBase, float paramStep) noexcept
{
    sorvane::kernel::run<Avx2Ops> (d, numInputs, in, out, n, paramBase, paramStep);
}
} // namespace

const sorvane::LstmKernel sorvane::avx2LstmKernel { "AVX2+FMA", runAvx2, Avx2Ops::width };
#else
const sorvane::LstmKernel sorvane::avx2LstmKernel { "AVX2+FMA (not built)", nullptr, 8 };
#endif
