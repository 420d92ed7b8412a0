// Compiled with AVX-512 F, VL and DQ (see source/CMakeLists.txt). Only code
// private to this unit may live here; it runs only after the CPU check in
// LstmKernelChoice.cpp.
#include "LstmKernel.h"

#if defined(__AVX512F__) && defined(__AVX512VL__) && defined(__AVX512DQ__)
 #include "LstmAvx2Ops.h"
 #include "LstmKernelBody.h"

namespace
{
/** One vector holds two gates of a block; the cells are updated at half width. */
struct Avx512Ops
{
    using V = __m512;
    using Cell = Avx2Ops;
    using Passes = std::integer_sequence<int, 3, 2>;
    static constexpr int width = 16;
    static constexpr int sumsInFlight = 8;

    static V set (float v) noexcept { return _mm512_set1_ps (v); }
    static V halves (float low, float high) noexcept
    {
        return _mm512_insertf32x8 (_mm512_set1_ps (low), _mm256_set1_ps (high), 1);
    }
    static V load (const float* p) noexcept { return _mm512_loadu_ps (p); }
    static void store (float* p, V v) noexcept { _mm512_storeu_ps (p, v); }
    static V add (V a, V b) noexcept { return _mm512_add_ps (a, b); }
    static V sub (V a, V b) noexcept { return _mm512_sub_ps (a, b); }
    static V mul (V a, V b) noexcept { return _mm512_mul_ps (a, b); }
    static V div (V a, V b) noexcept { return _mm512_div_ps (a, b); }
    static V fma (V a, V b, V c) noexcept { return _mm512_fmadd_ps (a, b, c); }
    static V fms (V a, V b, V c) noexcept { return _mm512_fmsub_ps (a, b, c); }
    static V min (V a, V b) noexcept { return _mm512_min_ps (a, b); }
    static V max (V a, V b) noexcept { return _mm512_max_ps (a, b); }
    static V powerOfTwoFromLowBits (V v) noexcept
    {
        return _mm512_castsi512_ps (_mm512_slli_epi32 (_mm512_castps_si512 (v), 23));
    }

    static __m256 lower (V v) noexcept { return _mm512_castps512_ps256 (v); }
    static __m256 upper (V v) noexcept { return _mm512_extractf32x8_ps (v, 1); }
};

void runAvx512 (const sorvane::LstmStepData& d, int numInputs, const float* in, float* out, int n,
                float paramBase, float paramStep) noexcept
{
    sorvane::kernel::run<Avx512Ops> (d, numInputs, in, out, n, paramBase, paramStep);
}
} // namespace

const sorvane::LstmKernel sorvane::avx512LstmKernel { "AVX-512", runAvx512, Avx512Ops::width };
#else
const sorvane::LstmKernel sorvane::avx512LstmKernel { "AVX-512 (not built)", nullptr, 16 };
#endif
