/*
 * Copies a block of pixel rows, picking the method by the total of pixel bytes. On SSE2 builds a
 * big block goes row by row through streamRow, with one fence after the last row; otherwise each
 * row is a memcpy. Padding between rows is neither read as pixels nor written.
 */
#include "platform/gfx/pixel_copy.h"

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zul::gfx {

namespace {

// Bytes from which a copy goes past the caches.
constexpr std::size_t kStreamFrom = std::size_t(4) << 20;

#if defined(__SSE2__)
void streamRow(std::uint32_t* dst, const std::uint32_t* src, int width) {
    int x = 0;
    // Streaming stores fault unless the address is a multiple of 16, so up to three pixels go
    // singly first: a row starting at an address ending in 4 needs three.
    for (; x < width && (reinterpret_cast<std::uintptr_t>(dst + x) & 15) != 0; ++x) dst[x] = src[x];
    // Four blocks a step, the source asked for a kilobyte ahead (and kept out
    // of the caches), so that its reads from memory overlap.
    for (; x + 16 <= width; x += 16) {
        // A prefetch is only a hint, so running past the end of the source cannot fault.
        _mm_prefetch(reinterpret_cast<const char*>(src + x) + 1024, _MM_HINT_NTA);
        // Only the destination was aligned; the source may sit at another offset, hence unaligned
        // loads.
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x + 4));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x + 8));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x + 12));
        _mm_stream_si128(reinterpret_cast<__m128i*>(dst + x), a);
        _mm_stream_si128(reinterpret_cast<__m128i*>(dst + x + 4), b);
        _mm_stream_si128(reinterpret_cast<__m128i*>(dst + x + 8), c);
        _mm_stream_si128(reinterpret_cast<__m128i*>(dst + x + 12), d);
    }
    for (; x + 4 <= width; x += 4)
        _mm_stream_si128(reinterpret_cast<__m128i*>(dst + x),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x)));
    for (; x < width; ++x) dst[x] = src[x];
}
#endif

}  // namespace

void copyPixelRows(std::uint32_t* dst, std::ptrdiff_t dstStride, const std::uint32_t* src, std::ptrdiff_t srcStride,
                   int width, int rows) {
    // A negative size would become huge once cast to size_t.
    if (width <= 0 || rows <= 0) return;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * sizeof(std::uint32_t);
    auto* d = reinterpret_cast<unsigned char*>(dst);
    const auto* s = reinterpret_cast<const unsigned char*>(src);
#if defined(__SSE2__)
    // 1024 by 1024 pixels make exactly 4 MiB and are streamed.
    if (rowBytes * static_cast<std::size_t>(rows) >= kStreamFrom) {
        for (int y = 0; y < rows; ++y, d += dstStride, s += srcStride)
            streamRow(reinterpret_cast<std::uint32_t*>(d), reinterpret_cast<const std::uint32_t*>(s), width);
        // Streaming stores are weakly ordered; the fence puts them before any store that follows,
        // such as a flag telling another thread the pixels are ready.
        _mm_sfence();
        return;
    }
#endif
    for (int y = 0; y < rows; ++y, d += dstStride, s += srcStride) std::memcpy(d, s, rowBytes);
}

}  // namespace zul::gfx
