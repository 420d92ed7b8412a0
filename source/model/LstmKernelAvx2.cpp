// Compiled with -mavx2 -mfma (see source/CMakeLists.txt). Only code private to
// this unit may live here; it runs only after the CPU check in LstmKernel.cpp.
#include "LstmKernel.h"

#if defined(__AVX2__) && defined(__FMA__)
 #include "LstmKernelBody.h"

 #include <immintrin.h>

namespace
{
struct Avx2Ops
{
    using V = __m256;
    static constexpr int width = 8;

    static V set (float v) noexcept { return _mm256_set1_ps (v); }
    static V load (const float* p) noexcept { return _mm256_loadu_ps (p); }
    static void store (float* p, V v) noexcept { _mm256_storeu_ps (p, v); }
    static V add (V a, V b) noexcept { return _mm256_add_ps (a, b); }
    static V sub (V a, V b) noexcept { return _mm256_sub_ps (a, b); }
    static V mul (V a, V b) noexcept { return _mm256_mul_ps (a, b); }
    /** 1 / a from the fast estimate and one Newton step (about 1e-7 relative); 0 stays 0 for huge a. */
    static V reciprocal (V a) noexcept
    {
        const V r = _mm256_rcp_ps (a);
        return _mm256_mul_ps (r, _mm256_fnmadd_ps (a, r, _mm256_set1_ps (2.0f)));
    }
    static V fma (V a, V b, V c) noexcept { return _mm256_fmadd_ps (a, b, c); }
    static V min (V a, V b) noexcept { return _mm256_min_ps (a, b); }
    static V max (V a, V b) noexcept { return _mm256_max_ps (a, b); }
    static V floor (V a) noexcept { return _mm256_floor_ps (a); }

    /** 2^n for whole-number n in [-127, 128]. */
    static V exp2Integer (V n) noexcept
    {
        const __m256i bits = _mm256_slli_epi32 (_mm256_add_epi32 (_mm256_cvttps_epi32 (n), _mm256_set1_epi32 (127)), 23);
        return _mm256_castsi256_ps (bits);
    }

    static float sum (V v) noexcept
    {
        __m128 s = _mm_add_ps (_mm256_castps256_ps128 (v), _mm256_extractf128_ps (v, 1));
        s = _mm_add_ps (s, _mm_movehl_ps (s, s));
        s = _mm_add_ss (s, _mm_shuffle_ps (s, s, 1));
        return _mm_cvtss_f32 (s);
    }
};

void runAvx2 (const sorvane::LstmStepData& d, int numInputs, const float* in, float* out, int n,
              float paramBase, float paramStep) noexcept
{
    sorvane::kernel::run<Avx2Ops> (d, numInputs, in, out, n, paramBase, paramStep);
}
} // namespace

const sorvane::LstmKernel sorvane::avx2LstmKernel { "AVX2+FMA", runAvx2 };
#else
const sorvane::LstmKernel sorvane::avx2LstmKernel { "AVX2+FMA (not built)", nullptr };
#endif
