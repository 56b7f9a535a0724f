#pragma once
// Scope guard that switches on flush-to-zero and denormals-are-zero for the
// calling thread and restores the previous floating-point mode on exit.
// Used around each engine call and each native module's processing.
#include <cstdint>

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#endif

namespace zul {

class FlushToZeroScope {
public:
    FlushToZeroScope() noexcept {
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
