#pragma once

// Include only in units built with AVX2 and FMA (or more): the type lives in
// an unnamed namespace, so each such unit holds its own copy for its own
// instruction set.

#include <immintrin.h>
#include <utility>

namespace
{
struct Avx2Ops
{
    using V = __m256;
    using Cell = Avx2Ops;
    using Passes = std::integer_sequence<int, 2, 2, 1>;
    static constexpr int width = 8;
    static constexpr int sumsInFlight = 8;

    static V set (float v) noexcept { return _mm256_set1_ps (v); }
    static V load (const float* p) noexcept { return _mm256_loadu_ps (p); }
    static void store (float* p, V v) noexcept { _mm256_storeu_ps (p, v); }
    static V add (V a, V b) noexcept { return _mm256_add_ps (a, b); }
    static V sub (V a, V b) noexcept { return _mm256_sub_ps (a, b); }
    static V mul (V a, V b) noexcept { return _mm256_mul_ps (a, b); }
    static V div (V a, V b) noexcept { return _mm256_div_ps (a, b); }
    static V fma (V a, V b, V c) noexcept { return _mm256_fmadd_ps (a, b, c); }
    static V fms (V a, V b, V c) noexcept { return _mm256_fmsub_ps (a, b, c); }
    static V min (V a, V b) noexcept { return _mm256_min_ps (a, b); }
    static V max (V a, V b) noexcept { return _mm256_max_ps (a, b); }

    /** The float whose exponent field is the low bits of v's (2^n when they hold n + 127). */
    static V powerOfTwoFromLowBits (V v) noexcept
    {
        return _mm256_castsi256_ps (_mm256_slli_epi32 (_mm256_castps_si256 (v), 23));
    }

    static float sum (V v) noexcept
    {
        __m128 s = _mm_add_ps (_mm256_castps256_ps128 (v), _mm256_extractf128_ps (v, 1));
        s = _mm_add_ps (s, _mm_movehl_ps (s, s));
        s = _mm_add_ss (s, _mm_shuffle_ps (s, s, 1));
        return _mm_cvtss_f32 (s);
    }
};
} // namespace
