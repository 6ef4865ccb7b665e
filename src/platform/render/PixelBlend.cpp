/*
 * Composes rows of pixels OVER others in four versions of one arithmetic: plain 32-bit words, and
 * SSE2, AVX2 and AVX-512 vectors on x86-64. blendKernels() lists what the processor can run,
 * widest first, and rowsOf() turns a kernel and a "masked" flag into a row function. That function
 * walks the rows, handing pixels to its blend helper, which scales the source when masked, scales
 * the destination by 255 minus the resulting source alpha, and adds the two. The versions must
 * agree to the last bit, so a change to the rounding in one has to be made in the others too.
 */
#include "platform/render/PixelBlend.h"

#if defined(__x86_64__)
#include <immintrin.h>
// SSE2 is part of the instruction set there; AVX2 and AVX-512 are asked of the processor.
#define TRELVOX_X86 1
#endif

namespace platform::render {

namespace {

// Two channels at a time, in the halves of a word.
std::uint32_t mulChannels(std::uint32_t x, std::uint32_t a) {
    // Each half holds at most 255 * 255 + 128 = 65153, and at most 65407 after the next line's
    // addition, so nothing carries into the neighbouring channel. For a channel of 200 and a =
    // 128: t = 25728, t >> 8 = 100, and 25828 >> 8 = 100.
    std::uint32_t rb = (x & 0x00FF00FF) * a + 0x00800080;
    rb = ((rb + ((rb >> 8) & 0x00FF00FF)) >> 8) & 0x00FF00FF;
    std::uint32_t ag = ((x >> 8) & 0x00FF00FF) * a + 0x00800080;
    // These two channels belong in the high bytes, so the final shift down is left out and the
    // mask keeps them where they are.
    ag = (ag + ((ag >> 8) & 0x00FF00FF)) & 0xFF00FF00;
    return rb | ag;
}

std::uint32_t addChannels(std::uint32_t x, std::uint32_t y) {
    // A half that carried past its byte becomes 0xFF.
    auto add = [](std::uint32_t a, std::uint32_t b) {
        std::uint32_t t = a + b;
        // Without a carry the subtraction leaves 0x100 in the half, which the mask drops; with one
        // it leaves 0xFF, which fills the byte. 200 + 100 = 0x12C has the carry, so 0x12C | 0xFF
        // masks to 255.
        return (t | (0x01000100 - ((t >> 8) & 0x00010001))) & 0x00FF00FF;
    };
    return add(x & 0x00FF00FF, y & 0x00FF00FF) | add((x >> 8) & 0x00FF00FF, (y >> 8) & 0x00FF00FF) << 8;
}

std::uint32_t blendPixel(std::uint32_t dst, std::uint32_t src, std::uint8_t alpha) {
    // Alpha scales all four channels, the source's own alpha included, so the pixel stays
    // premultiplied and the tests below see the scaled value.
    if (alpha != 255) src = mulChannels(src, alpha);
    // Clear and opaque pixels come to these without the arithmetic.
    if (src == 0) return dst;
    // Clear means the whole word is zero, not just its alpha: a pixel with zero alpha and some
    // colour still gets added to the destination.
    if (src >> 24 == 255) return src;
    return addChannels(mulChannels(dst, 255 - (src >> 24)), src);
}

void blendRows(std::uint32_t* dst, int dstStride, const std::uint32_t* src, int srcStride, int w, int h,
               std::uint8_t alpha) {
    for (int y = 0; y < h; ++y, dst += dstStride, src += srcStride)
        for (int x = 0; x < w; ++x) dst[x] = blendPixel(dst[x], src[x], alpha);
}

#if defined(TRELVOX_X86)
// A product with 255 or 0 is exact, so clear and opaque pixels may take the
// same arithmetic as the others. pixman's product of 16-bit lanes is
// (x * a + 0x80) * 0x101 >> 16.

__m128i mul128(__m128i x, __m128i a) {
    // Multiplying by 0x101 and keeping the high 16 bits equals (t + (t >> 8)) >> 8, the form
    // mulChannels uses. The product fits an unsigned lane, since t is at most 65153.
    return _mm_mulhi_epu16(_mm_adds_epu16(_mm_mullo_epi16(x, a), _mm_set1_epi16(0x0080)), _mm_set1_epi16(0x0101));
}

// Expects pixels widened to 16-bit lanes, where alpha is lane 3 of each four; copies it over the
// other three.
__m128i alphas128(__m128i x16) {
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(x16, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}

__m128i blend128(__m128i d, __m128i s, __m128i m, bool masked) {
    const __m128i zero = _mm_setzero_si128(), ones = _mm_set1_epi16(0x00FF);
    __m128i slo = _mm_unpacklo_epi8(s, zero), shi = _mm_unpackhi_epi8(s, zero);
    // The scaled lanes are kept as well as packed back into s, because the destination's factor
    // must come from the alpha after scaling.
    if (masked) {
        slo = mul128(slo, m);
        shi = mul128(shi, m);
        s = _mm_packus_epi16(slo, shi);
    }
    // For values in 0 to 255, XOR with 0xFF is 255 minus the value.
    __m128i lo = mul128(_mm_unpacklo_epi8(d, zero), _mm_xor_si128(alphas128(slo), ones));
    __m128i hi = mul128(_mm_unpackhi_epi8(d, zero), _mm_xor_si128(alphas128(shi), ones));
    return _mm_adds_epu8(_mm_packus_epi16(lo, hi), s);
}

// Four pixels at a time as pixman's SSE2 code takes them: skipping clear
// runs and copying opaque ones pays at this width.
template <bool Masked>
void blendRows128(std::uint32_t* dst, int dstStride, const std::uint32_t* src, int srcStride, int w, int h,
                  std::uint8_t alpha) {
    const __m128i m = _mm_set1_epi16(alpha), zero = _mm_setzero_si128(), all = _mm_cmpeq_epi8(zero, zero);
    for (int y = 0; y < h; ++y, dst += dstStride, src += srcStride) {
        int x = 0;
        for (; x + 4 <= w; x += 4) {
            __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
            if (_mm_movemask_epi8(_mm_cmpeq_epi8(s, zero)) == 0xFFFF) continue;
            // Bits 3, 7, 11 and 15 of the mask are the four alpha bytes. The copy is only right
            // unmasked: a constant alpha below 255 makes opaque pixels translucent.
            if (!Masked && (_mm_movemask_epi8(_mm_cmpeq_epi8(s, all)) & 0x8888) == 0x8888) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), s);
                continue;
            }
            __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + x));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), blend128(d, s, m, Masked));
        }
        // The last one to three pixels go through the same arithmetic singly, with the unused
        // lanes zero, so no load or store passes the end of the row.
        for (; x < w; ++x) {
            if (!src[x]) continue;
            __m128i s = _mm_cvtsi32_si128(int(src[x])), d = _mm_cvtsi32_si128(int(dst[x]));
            dst[x] = std::uint32_t(_mm_cvtsi128_si32(blend128(d, s, m, Masked)));
        }
    }
}

// Byte shuffles spreading each pixel's alpha over its four 16-bit lanes: of
// a 128-bit lane, the low two pixels (low and high 64 bits), then the high two.
constexpr std::int64_t kSpread[4] = {std::int64_t(0xFF03FF03FF03FF03ull), std::int64_t(0xFF07FF07FF07FF07ull),
                                     std::int64_t(0xFF0BFF0BFF0BFF0Bull), std::int64_t(0xFF0FFF0FFF0FFF0Full)};

// The target attribute lets this compile without AVX2 enabled for the whole file; running it still
// needs a processor that has it.
__attribute__((target("avx2"))) __m256i mul256(__m256i x, __m256i a) {
    return _mm256_mulhi_epu16(_mm256_adds_epu16(_mm256_mullo_epi16(x, a), _mm256_set1_epi16(0x0080)),
                              _mm256_set1_epi16(0x0101));
}

__attribute__((target("avx2"))) __m256i blend256(__m256i d, __m256i s, __m256i m, bool masked) {
    const __m256i zero = _mm256_setzero_si256(), ones = _mm256_set1_epi16(0x00FF);
    // In each 16-bit selector such as 0xFF03 the low byte picks byte 3, a pixel's alpha, and the
    // 0xFF writes zero above it. The shuffle works within 128-bit lanes, so the same pair is
    // repeated for each lane.
    const __m256i spreadLo = _mm256_set_epi64x(kSpread[1], kSpread[0], kSpread[1], kSpread[0]);
    const __m256i spreadHi = _mm256_set_epi64x(kSpread[3], kSpread[2], kSpread[3], kSpread[2]);
    if (masked)
        s = _mm256_packus_epi16(mul256(_mm256_unpacklo_epi8(s, zero), m), mul256(_mm256_unpackhi_epi8(s, zero), m));
    // Unpacking and packing both stay within 128-bit lanes, so the pixels come back in their
    // original order without a permute.
    __m256i lo = mul256(_mm256_unpacklo_epi8(d, zero), _mm256_xor_si256(_mm256_shuffle_epi8(s, spreadLo), ones));
    __m256i hi = mul256(_mm256_unpackhi_epi8(d, zero), _mm256_xor_si256(_mm256_shuffle_epi8(s, spreadHi), ones));
    return _mm256_adds_epu8(_mm256_packus_epi16(lo, hi), s);
}

template <bool Masked>
__attribute__((target("avx2"))) void blendRows256(std::uint32_t* dst, int dstStride, const std::uint32_t* src,
                                                  int srcStride, int w, int h, std::uint8_t alpha) {
    const __m256i m = _mm256_set1_epi16(alpha);
    // For w = 13, one full run of 8 leaves n = 5, and lanes 0 to 4 of the mask are set.
    const int n = w & 7;
    // Lanes of the last, partial run of each row: masked loads neither read nor write past the row.
    const __m256i tail = _mm256_cmpgt_epi32(_mm256_set1_epi32(n), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    for (int y = 0; y < h; ++y, dst += dstStride, src += srcStride) {
        int x = 0;
        for (; x + 8 <= w; x += 8) {
            __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + x));
            __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + x));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + x), blend256(d, s, m, Masked));
        }
        if (n) {
            __m256i s = _mm256_maskload_epi32(reinterpret_cast<const int*>(src + x), tail);
            __m256i d = _mm256_maskload_epi32(reinterpret_cast<const int*>(dst + x), tail);
            _mm256_maskstore_epi32(reinterpret_cast<int*>(dst + x), tail, blend256(d, s, m, Masked));
        }
    }
}

__attribute__((target("avx512bw"))) __m512i mul512(__m512i x, __m512i a) {
    return _mm512_mulhi_epu16(_mm512_adds_epu16(_mm512_mullo_epi16(x, a), _mm512_set1_epi16(0x0080)),
                              _mm512_set1_epi16(0x0101));
}

__attribute__((target("avx512bw"))) __m512i blend512(__m512i d, __m512i s, __m512i m, bool masked) {
    const __m512i zero = _mm512_setzero_si512(), ones = _mm512_set1_epi16(0x00FF);
    const __m512i spreadLo = _mm512_set4_epi64(kSpread[1], kSpread[0], kSpread[1], kSpread[0]);
    const __m512i spreadHi = _mm512_set4_epi64(kSpread[3], kSpread[2], kSpread[3], kSpread[2]);
    if (masked)
        s = _mm512_packus_epi16(mul512(_mm512_unpacklo_epi8(s, zero), m), mul512(_mm512_unpackhi_epi8(s, zero), m));
    __m512i lo = mul512(_mm512_unpacklo_epi8(d, zero), _mm512_xor_si512(_mm512_shuffle_epi8(s, spreadLo), ones));
    __m512i hi = mul512(_mm512_unpackhi_epi8(d, zero), _mm512_xor_si512(_mm512_shuffle_epi8(s, spreadHi), ones));
    return _mm512_adds_epu8(_mm512_packus_epi16(lo, hi), s);
}

template <bool Masked>
__attribute__((target("avx512bw"))) void blendRows512(std::uint32_t* dst, int dstStride, const std::uint32_t* src,
                                                      int srcStride, int w, int h, std::uint8_t alpha) {
    const __m512i m = _mm512_set1_epi16(alpha);
    // One bit per leftover pixel: w = 21 gives (1 << 5) - 1 = 0x1F. A width that is a multiple of
    // 16 gives 0, and the partial step is skipped.
    const __mmask16 tail = __mmask16((1u << (w & 15)) - 1);
    for (int y = 0; y < h; ++y, dst += dstStride, src += srcStride) {
        int x = 0;
        for (; x + 16 <= w; x += 16) {
            __m512i s = _mm512_loadu_si512(src + x);
            __m512i d = _mm512_loadu_si512(dst + x);
            _mm512_storeu_si512(dst + x, blend512(d, s, m, Masked));
        }
        if (tail) {
            __m512i s = _mm512_maskz_loadu_epi32(tail, src + x);
            __m512i d = _mm512_maskz_loadu_epi32(tail, dst + x);
            _mm512_mask_storeu_epi32(dst + x, tail, blend512(d, s, m, Masked));
        }
    }
}

#endif

using RowsFn = void (*)(std::uint32_t*, int, const std::uint32_t*, int, int, int, std::uint8_t);

// The unmasked vector versions ignore alpha altogether, so masked must be true whenever alpha is
// not 255. blendRows serves both cases, as blendPixel tests alpha itself.
RowsFn rowsOf(BlendKernel kernel, bool masked) {
    switch (kernel) {
#if defined(TRELVOX_X86)
        case BlendKernel::AVX512:
            return masked ? blendRows512<true> : blendRows512<false>;
        case BlendKernel::AVX2:
            return masked ? blendRows256<true> : blendRows256<false>;
        case BlendKernel::SSE2:
            return masked ? blendRows128<true> : blendRows128<false>;
#endif
        default:
            return blendRows;
    }
}

}  // namespace

// The order matters, as the blendOver without a kernel takes the front. PORTABLE is added
// unconditionally, so the list is never empty.
std::vector<BlendKernel> blendKernels() {
    std::vector<BlendKernel> k;
#if defined(TRELVOX_X86)
    if (__builtin_cpu_supports("avx512bw")) k.push_back(BlendKernel::AVX512);
    if (__builtin_cpu_supports("avx2")) k.push_back(BlendKernel::AVX2);
    k.push_back(BlendKernel::SSE2);
#endif
    k.push_back(BlendKernel::PORTABLE);
    return k;
}

// The kernel is not checked against the processor: it must be one that blendKernels() returns on
// this machine, or the vector code may hit an illegal instruction.
void blendOver(BlendKernel kernel, std::uint32_t* dst, int dstStride, const std::uint32_t* src, int srcStride, int w,
               int h, std::uint8_t alpha) {
    // The vector loops rely on this: a width of -3 would give -3 & 7 = 5 and blend five pixels per
    // row.
    if (w <= 0 || h <= 0) return;
    rowsOf(kernel, alpha != 255)(dst, dstStride, src, srcStride, w, h, alpha);
}

void blendOver(std::uint32_t* dst, int dstStride, const std::uint32_t* src, int srcStride, int w, int h,
               std::uint8_t alpha) {
    // Chosen once, on the first call; later calls pay only for the test of alpha and an indirect
    // call.
    static const RowsFn plain = rowsOf(blendKernels().front(), false), masked = rowsOf(blendKernels().front(), true);
    if (w <= 0 || h <= 0) return;
    (alpha == 255 ? plain : masked)(dst, dstStride, src, srcStride, w, h, alpha);
}

}  // namespace platform::render
