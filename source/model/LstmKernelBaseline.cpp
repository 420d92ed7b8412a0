#include "LstmKernel.h"
#include "LstmKernelBody.h"

#include <cmath>

#if defined(__SSE2__)
 #include <emmintrin.h>
#endif

namespace
{
#if defined(__SSE2__)
struct BaselineOps
{
    using V = __m128;
    static constexpr int width = 4;

    static V set (float v) noexcept { return _mm_set1_ps (v); }
    static V load (const float* p) noexcept { return _mm_loadu_ps (p); }
    static void store (float* p, V v) noexcept { _mm_storeu_ps (p, v); }
    static V add (V a, V b) noexcept { return _mm_add_ps (a, b); }
    static V sub (V a, V b) noexcept { return _mm_sub_ps (a, b); }
    static V mul (V a, V b) noexcept { return _mm_mul_ps (a, b); }
    static V reciprocal (V a) noexcept
    {
        const V r = _mm_rcp_ps (a);
        return _mm_mul_ps (r, _mm_sub_ps (_mm_set1_ps (2.0f), _mm_mul_ps (a, r)));
    }
    static V fma (V a, V b, V c) noexcept { return _mm_add_ps (_mm_mul_ps (a, b), c); }
    static V min (V a, V b) noexcept { return _mm_min_ps (a, b); }
    static V max (V a, V b) noexcept { return _mm_max_ps (a, b); }

    static V floor (V a) noexcept
    {
        // SSE2 has no floor: truncate, then step down where that rounded up.
        const V t = _mm_cvtepi32_ps (_mm_cvttps_epi32 (a));
        return _mm_sub_ps (t, _mm_and_ps (_mm_cmpgt_ps (t, a), _mm_set1_ps (1.0f)));
    }

    static V exp2Integer (V n) noexcept
    {
        const __m128i bits = _mm_slli_epi32 (_mm_add_epi32 (_mm_cvttps_epi32 (n), _mm_set1_epi32 (127)), 23);
        return _mm_castsi128_ps (bits);
    }

    static float sum (V v) noexcept
    {
        V s = _mm_add_ps (v, _mm_movehl_ps (v, v));
        s = _mm_add_ss (s, _mm_shuffle_ps (s, s, 1));
        return _mm_cvtss_f32 (s);
    }
};
#else
struct BaselineOps
{
    using V = float;
    static constexpr int width = 1;

    static V set (float v) noexcept { return v; }
    static V load (const float* p) noexcept { return *p; }
    static void store (float* p, V v) noexcept { *p = v; }
    static V add (V a, V b) noexcept { return a + b; }
    static V sub (V a, V b) noexcept { return a - b; }
    static V mul (V a, V b) noexcept { return a * b; }
    static V reciprocal (V a) noexcept { return 1.0f / a; }
    static V fma (V a, V b, V c) noexcept { return a * b + c; }
    static V min (V a, V b) noexcept { return b < a ? b : a; }
    static V max (V a, V b) noexcept { return a < b ? b : a; }
    static V floor (V a) noexcept { return std::floor (a); }
    static V exp2Integer (V n) noexcept { return std::ldexp (1.0f, (int) n); }
    static float sum (V v) noexcept { return v; }
};
#endif

void runBaseline (const sorvane::LstmStepData& d, int numInputs, const float* in, float* out, int n,
                  float paramBase, float paramStep) noexcept
{
    sorvane::kernel::run<BaselineOps> (d, numInputs, in, out, n, paramBase, paramStep);
}
} // namespace

#if defined(__SSE2__)
const sorvane::LstmKernel sorvane::baselineLstmKernel { "SSE2", runBaseline };
#else
const sorvane::LstmKernel sorvane::baselineLstmKernel { "portable", runBaseline };
#endif

namespace sorvane
{
const LstmKernel* availableAvx2LstmKernel() noexcept
{
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    __builtin_cpu_init();
    if (avx2LstmKernel.run != nullptr && __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma"))
        return &avx2LstmKernel;
#endif
    return nullptr;
}

const LstmKernel& shippedLstmKernel() noexcept
{
    static const LstmKernel& chosen = availableAvx2LstmKernel() != nullptr ? *availableAvx2LstmKernel() : baselineLstmKernel;
    return chosen;
}
} // namespace sorvane
