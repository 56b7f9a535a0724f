#include "core/engine/flush_to_zero.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#if defined(__x86_64__)
#include <cpuid.h>
#endif

namespace {

TEST(FlushToZeroScope, FlushesDenormalsInsideAndRestoresOutside) {
    volatile float tiny = std::numeric_limits<float>::min();
    volatile float half = 0.5f;
    {
        zul::FlushToZeroScope scope;
        EXPECT_EQ(tiny * half, 0.0f);
    }
    EXPECT_GT(tiny * half, 0.0f);
}

#if defined(__x86_64__)
// XGETBV with ECX = 1 reports which register states are in use; bit 2 is the
// upper halves of the AVX registers.
bool upperHalvesInUseSupported() {
    unsigned a, b, c, d;
    if (!__builtin_cpu_supports("avx") || !__get_cpuid_count(0x0D, 1, &a, &b, &c, &d)) return false;
    return (a & 4u) != 0;
}

__attribute__((target("avx"))) unsigned long long inUseStates() {
    unsigned lo, hi;
    __asm__ __volatile__("xgetbv" : "=a"(lo), "=d"(hi) : "c"(1));
    return (static_cast<unsigned long long>(hi) << 32) | lo;
}

void dirtyUpperHalves() {
    // A 256-bit write from a function the compiler does not treat as AVX code,
    // so it adds no closing vzeroupper. Only called when the CPU has AVX.
    __asm__ __volatile__("vpcmpeqd %%ymm8, %%ymm8, %%ymm8" ::: "xmm8");
}

TEST(FlushToZeroScope, ClearsUpperVectorHalvesLeftInUse) {
    if (!upperHalvesInUseSupported()) GTEST_SKIP() << "no AVX in-use reporting on this CPU";
    dirtyUpperHalves();
    ASSERT_NE(inUseStates() & 4u, 0u);
    zul::FlushToZeroScope scope;
    EXPECT_EQ(inUseStates() & 4u, 0u);
}
#endif

}  // namespace
