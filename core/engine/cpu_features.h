#pragma once
// Whether the processor runs instructions beyond the baseline x86-64 set, for
// kernels that are built a second time for newer processors and chosen at
// run time. Each answer reads a word that libgcc fills in from a constructor
// of its own, ahead of ordinary static constructors: no lock, no system call,
// safe on the audio thread.
namespace zul::cpu {

inline bool hasAvx2() noexcept {
#if defined(__x86_64__)
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

// AVX2 with fused multiply-add, for kernels allowed to round a product and a
// sum once.
inline bool hasAvx2Fma() noexcept {
#if defined(__x86_64__)
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
#else
    return false;
#endif
}

}  // namespace zul::cpu
