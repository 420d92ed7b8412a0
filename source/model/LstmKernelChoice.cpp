// Built for the baseline instruction set: it decides which kernel may run.
#include "LstmKernel.h"

#include <initializer_list>

namespace sorvane
{
namespace
{
bool cpuHas ([[maybe_unused]] const LstmKernel& kernel) noexcept
{
    if (kernel.run == nullptr)
        return false;
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    __builtin_cpu_init();
    if (&kernel == &avx512LstmKernel) // the checks include the system's support for the registers
        return __builtin_cpu_supports ("avx512f") && __builtin_cpu_supports ("avx512vl") && __builtin_cpu_supports ("avx512dq");
    if (&kernel == &avx2LstmKernel)
        return __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma");
#endif
    return &kernel == &baselineLstmKernel;
}
} // namespace

LstmKernelList lstmKernelsForThisCpu() noexcept
{
    LstmKernelList list {};
    for (const auto* kernel : { &avx512LstmKernel, &avx2LstmKernel, &baselineLstmKernel })
        if (cpuHas (*kernel))
            list.kernels[list.count++] = kernel;
    return list;
}

const LstmKernel& lstmKernelForThisCpu() noexcept
{
    static const LstmKernel& chosen = *lstmKernelsForThisCpu().kernels[0];
    return chosen;
}
} // namespace sorvane
