// Resident float storage: zeroed, of the size asked, and in memory when it is
// made: writing all of it afterwards takes no page fault, whether it is small
// or large enough to come in huge pages.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstddef>
#include <utility>

#include "core/engine/dsp/resident_floats.h"

namespace {

using zul::dsp::ResidentFloats;

long minorFaults() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

TEST(ResidentFloats, ZeroedAndInMemoryWhenMade) {
    constexpr std::size_t kHuge = (std::size_t{2} << 20) / sizeof(float);  // floats in 2 MiB
    for (const std::size_t n : {std::size_t{1}, std::size_t{1000}, kHuge - 1, kHuge, 3 * kHuge + 7}) {
        SCOPED_TRACE(n);
        ResidentFloats floats(n);
        ASSERT_EQ(floats.size(), n);
        ASSERT_NE(floats.data(), nullptr);
        for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(floats[i], 0.0f) << i;
        const long before = minorFaults();
        for (std::size_t i = 0; i < n; ++i) floats[i] = static_cast<float>(i);
        EXPECT_EQ(minorFaults() - before, 0);
        EXPECT_EQ(floats[n - 1], static_cast<float>(n - 1));
    }
}

TEST(ResidentFloats, MovingHandsOverTheStorage) {
    ResidentFloats a(16);
    a[3] = 7.0f;
    const float* where = a.data();
    ResidentFloats b(std::move(a));
    EXPECT_TRUE(a.empty());
    EXPECT_EQ(b.data(), where);
    EXPECT_EQ(b[3], 7.0f);
    a = ResidentFloats(4);
    b = std::move(a);
    EXPECT_EQ(b.size(), 4u);
    EXPECT_EQ(b[3], 0.0f);
    EXPECT_TRUE(ResidentFloats().empty());
}

}  // namespace
