#pragma once
// Scope guard that switches on flush-to-zero and denormals-are-zero for the
// calling thread and restores the previous floating-point mode on exit.
// Used around each engine call and each native module's processing.
//
// On x86-64 it also clears the upper halves of the vector registers when the
// CPU has AVX: code elsewhere in the process (a host, a GUI library) may leave
// them in use, and our SSE-encoded DSP then pays a transition penalty on every
// vector instruction, several times its own cost.
#include <cstdint>

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#endif

namespace zul {

#if defined(__x86_64__)
namespace detail {
__attribute__((target("avx"))) inline void zeroUpperVectorHalves() noexcept { __builtin_ia32_vzeroupper(); }
}  // namespace detail
#endif

class FlushToZeroScope {
public:
    FlushToZeroScope() noexcept {
#if defined(__x86_64__)
        if (__builtin_cpu_supports("avx")) detail::zeroUpperVectorHalves();
#endif
#if defined(__SSE__) || defined(__x86_64__)
        saved_ = _mm_getcsr();
        _mm_setcsr(saved_ | kFlushToZero | kDenormalsAreZero);
#elif defined(__aarch64__)
        std::uint64_t fpcr;
        __asm__ __volatile__("mrs %0, fpcr" : "=r"(fpcr));
        saved_ = fpcr;
        __asm__ __volatile__("msr fpcr, %0" : : "r"(fpcr | kFlushToZeroArm));
#endif
    }
    ~FlushToZeroScope() {
#if defined(__SSE__) || defined(__x86_64__)
        _mm_setcsr(static_cast<unsigned>(saved_));
#elif defined(__aarch64__)
        __asm__ __volatile__("msr fpcr, %0" : : "r"(saved_));
#endif
    }
    FlushToZeroScope(const FlushToZeroScope&) = delete;
    FlushToZeroScope& operator=(const FlushToZeroScope&) = delete;

private:
    // MXCSR bits: FTZ (bit 15) and DAZ (bit 6). On ARM, FPCR.FZ (bit 24) does both.
    static constexpr unsigned kFlushToZero = 0x8000u;
    static constexpr unsigned kDenormalsAreZero = 0x0040u;
    static constexpr std::uint64_t kFlushToZeroArm = std::uint64_t{1} << 24;
    std::uint64_t saved_ = 0;
};

}  // namespace zul
