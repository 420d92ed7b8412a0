// The kernel for every CPU of the architecture: SSE2 on x86-64, plain C++ elsewhere.
#include "LstmKernel.h"
#include "LstmKernelBody.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
 #include <emmintrin.h>
#endif

namespace
{
#if defined(__SSE2__)
// SSE2 operations use four floats per register, and fma and fms are made of a separate multiply
// and add, so each rounds twice and results can differ in the last bit from the fused kernels.
struct BaselineOps
{
    using V = __m128;
    using Cell = BaselineOps;
    using Passes = std::integer_sequence<int, 1, 1, 1, 1, 1>;
    static constexpr int width = 4;
    // A pass whose block spans fewer than eight vectors sums each row in two chains, one for even
    // columns and one for odd.
    static constexpr int sumsInFlight = 8;

    static V set (float v) noexcept { return _mm_set1_ps (v); }
    static V load (const float* p) noexcept { return _mm_loadu_ps (p); }
    static void store (float* p, V v) noexcept { _mm_storeu_ps (p, v); }
    static V add (V a, V b) noexcept { return _mm_add_ps (a, b); }
    static V sub (V a, V b) noexcept { return _mm_sub_ps (a, b); }
    static V mul (V a, V b) noexcept { return _mm_mul_ps (a, b); }
    static V div (V a, V b) noexcept { return _mm_div_ps (a, b); }
    static V fma (V a, V b, V c) noexcept { return _mm_add_ps (_mm_mul_ps (a, b), c); }
    static V fms (V a, V b, V c) noexcept { return _mm_sub_ps (_mm_mul_ps (a, b), c); }
    static V min (V a, V b) noexcept { return _mm_min_ps (a, b); }
    static V max (V a, V b) noexcept { return _mm_max_ps (a, b); }

    /** The float whose exponent field is the low bits of v's (2^n when they hold n + 127). */
    static V powerOfTwoFromLowBits (V v) noexcept
    {
        // Shifts the low bits into the exponent field: when they hold 130, the result is 2^3 = 8.
        return _mm_castsi128_ps (_mm_slli_epi32 (_mm_castps_si128 (v), 23));
    }

    static float sum (V v) noexcept
    {
        // Lanes 2 and 3 are added onto lanes 0 and 1, then lane 1 onto lane 0.
        V s = _mm_add_ps (v, _mm_movehl_ps (v, v));
        s = _mm_add_ss (s, _mm_shuffle_ps (s, s, 1));
        return _mm_cvtss_f32 (s);
    }
};
#else
// Scalar operations for other architectures use one float per V, so every kernel loop works one
// float at a time.
struct BaselineOps
{
    using V = float;
    using Cell = BaselineOps;
    using Passes = std::integer_sequence<int, 1, 1, 1, 1, 1>;
    static constexpr int width = 1;
    static constexpr int sumsInFlight = 8;

    static V set (float v) noexcept { return v; }
    static V load (const float* p) noexcept { return *p; }
    static void store (float* p, V v) noexcept { *p = v; }
    static V add (V a, V b) noexcept { return a + b; }
    static V sub (V a, V b) noexcept { return a - b; }
    static V mul (V a, V b) noexcept { return a * b; }
    static V div (V a, V b) noexcept { return a / b; }
    static V fma (V a, V b, V c) noexcept { return a * b + c; }
    static V fms (V a, V b, V c) noexcept { return a * b - c; }
    static V min (V a, V b) noexcept { return b < a ? b : a; }
    static V max (V a, V b) noexcept { return a < b ? b : a; }

    static V powerOfTwoFromLowBits (V v) noexcept
    {
        std::uint32_t bits;
        // memcpy reinterprets the float's bits as an integer without breaking aliasing rules.
        std::memcpy (&bits, &v, sizeof bits);
        bits <<= 23;
        std::memcpy (&v, &bits, sizeof bits);
        return v;
    }
    static float sum (V v) noexcept { return v; }
};
#endif

void runBaseline (const sorvane::LstmStepData& d, int numInputs, const float* in, float* out, int n,
                  float paramBase, float paramStep) noexcept
{
    // The same kernel body, instantiated with whichever BaselineOps this unit was compiled with.
    sorvane::kernel::run<BaselineOps> (d, numInputs, in, out, n, paramBase, paramStep);
}
} // namespace

#if defined(__SSE2__)
// The lanes are reported as the operation width: 4 for SSE2, and 1 for the portable build.
const sorvane::LstmKernel sorvane::baselineLstmKernel { "SSE2", runBaseline, BaselineOps::width };
#else
const sorvane::LstmKernel sorvane::baselineLstmKernel { "portable", runBaseline, BaselineOps::width };
#endif
