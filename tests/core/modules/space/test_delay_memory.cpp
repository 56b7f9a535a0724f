// Delay memories: ring sizing, cubic fractional reads, all-pass stages.
#include <gtest/gtest.h>

#include <cmath>

#include "core/modules/space/delay_memory.h"

namespace {

using zul::modules::AllPassStage;
using zul::modules::DelayRing;

TEST(DelayMemory, RingSizeIsSmallestPowerOfTwoNotBelow) {
    struct Case {
        std::size_t n, size;
    };
    for (const Case c :
         {Case{0, 1}, Case{1, 1}, Case{2, 2}, Case{3, 4}, Case{1024, 1024}, Case{1025, 2048}, Case{12004, 16384}}) {
        EXPECT_EQ(zul::modules::ringSizeFor(c.n), c.size) << c.n;
        DelayRing r;
        r.allocate(c.n);
        EXPECT_EQ(r.size(), c.size);
    }
}

// A ramp makes every interpolated value predictable: Catmull-Rom reproduces
// straight lines exactly.
TEST(DelayMemory, CubicReadFollowsALineAtAnyDistance) {
    DelayRing r;
    r.allocate(64);
    for (int i = 1; i <= 40; ++i) r.write(static_cast<float>(i));  // newest is 40
    for (float d : {1.0f, 2.0f, 2.25f, 2.75f, 7.5f, 30.0f}) EXPECT_NEAR(r.read(d), 41.0f - d, 1e-4f) << d;
    // Below 2 samples the newest neighbour is held: still between its neighbours.
    for (float d : {1.25f, 1.5f, 1.75f}) {
        EXPECT_GE(r.read(d), 39.0f) << d;
        EXPECT_LE(r.read(d), 40.0f) << d;
    }
}

TEST(DelayMemory, DistanceOneIsTheSampleJustWritten) {
    DelayRing r;
    r.allocate(16);
    r.write(0.25f);
    r.write(-0.75f);
    EXPECT_EQ(r.read(1.0f), -0.75f);
    EXPECT_EQ(r.read(2.0f), 0.25f);
    EXPECT_EQ(r.back(1), -0.75f);
}

// Between 1 and 2 samples back the cubic's newest neighbour would be the slot
// about to be written, which still holds the oldest sample of the ring.
TEST(DelayMemory, ShortReadsNeverTouchTheUnwrittenSlot) {
    DelayRing r;
    r.allocate(16);
    for (int i = 0; i < 16; ++i) r.write(1000.0f);  // fills the ring, the next slot included
    for (int i = 0; i < 4; ++i) r.write(0.0f);      // recent history is silent
    for (float d : {1.0f, 1.1f, 1.5f, 1.9f, 2.0f}) EXPECT_EQ(r.read(d), 0.0f) << d;
}

TEST(DelayMemory, DistancesAreClampedToTheRing) {
    DelayRing r;
    r.allocate(32);
    for (int i = 1; i <= 32; ++i) r.write(static_cast<float>(i));
    EXPECT_EQ(r.read(0.0f), r.read(1.0f));
    EXPECT_EQ(r.read(-5.0f), r.read(1.0f));
    EXPECT_EQ(r.read(NAN), r.read(1.0f));
    EXPECT_EQ(r.read(1000.0f), r.read(28.0f));
}

// A window is the run of back() values oldest first wherever it lies in one
// piece, and null exactly where it would cross the end of the ring or reach
// back before the first write.
TEST(DelayMemory, WindowMatchesBackOrIsNullAcrossTheWrap) {
    DelayRing r;
    r.allocate(16);
    const std::size_t k = 6, n = 4;
    int whole = 0, wrapped = 0;
    for (int i = 1; i <= 40; ++i) {
        r.write(static_cast<float>(i));
        const float* w = r.window(k, n);
        // The write position is i % 16; the window starts k slots before it.
        const std::size_t first = (static_cast<std::size_t>(i) + 16 - k) % 16;
        // Null too while the window reaches back before the first write.
        EXPECT_EQ(w == nullptr, first + n > 16 || static_cast<std::size_t>(i) < k) << i;
        if (!w) {
            ++wrapped;
            continue;
        }
        ++whole;
        for (std::size_t j = 0; j < n; ++j) EXPECT_EQ(w[j], r.back(k - j)) << i << " " << j;
    }
    EXPECT_GT(whole, 0);
    EXPECT_GT(wrapped, 0);
}

// Filling a write window and advancing leaves the ring as the same writes
// one by one would; a window that would cross the end is null.
TEST(DelayMemory, WriteWindowThenAdvanceEqualsWrites) {
    DelayRing byWrite, byWindow;
    byWrite.allocate(16);
    byWindow.allocate(16);
    const std::size_t n = 5;
    int whole = 0, wrapped = 0;
    float next = 1.0f;
    for (int round = 0; round < 12; ++round) {
        if (float* w = byWindow.writeWindow(n)) {
            ++whole;
            for (std::size_t j = 0; j < n; ++j) {
                w[j] = next + static_cast<float>(j);
                byWrite.write(w[j]);
            }
            byWindow.advance(n);
        } else {
            ++wrapped;
            for (std::size_t j = 0; j < n; ++j) {
                byWindow.write(next + static_cast<float>(j));
                byWrite.write(next + static_cast<float>(j));
            }
        }
        next += static_cast<float>(n);
        for (std::size_t k = 1; k <= 16; ++k) ASSERT_EQ(byWindow.back(k), byWrite.back(k)) << round << " " << k;
    }
    EXPECT_GT(whole, 0);
    EXPECT_GT(wrapped, 0);
}

// A cleared ring holds what it held before, but every way of reading it
// gives what a fresh ring given the same writes since gives: silence before
// them, whether nothing, a few samples or more than the ring holds were
// written since. A window reaching back before the clear is null (its
// callers then read sample by sample).
TEST(DelayMemory, ClearedRingReadsAsAFreshOne) {
    using zul::block::Float4;
    for (const int written : {0, 1, 2, 3, 9, 40, 59, 63, 64, 65, 100}) {
        SCOPED_TRACE(testing::Message() << written << " written since the clear");
        DelayRing cleared, fresh;
        cleared.allocate(64);
        fresh.allocate(64);
        float x = 0.37f;
        const auto next = [&x] { return x = x * 3.7f - static_cast<float>(static_cast<int>(x * 3.7f)) - 0.5f; };
        for (int i = 0; i < 150; ++i) cleared.write(100.0f + next());  // loud history, wrapped more than once
        cleared.clear();
        for (int i = 0; i < written; ++i) {
            const float v = next();
            cleared.write(v);
            fresh.write(v);
        }
        for (std::size_t k = 1; k <= 64; ++k) ASSERT_EQ(cleared.back(k), fresh.back(k)) << "back " << k;
        for (const float d : {1.0f, 1.5f, 2.0f, 3.25f, 8.5f, 39.0f, 41.75f, 59.0f, 60.0f})
            EXPECT_EQ(cleared.read(d), fresh.read(d)) << "read " << d;
        for (const std::size_t k : {3u, 10u, 41u, 60u}) {
            const float* w = cleared.window(k, 3);
            const float* f = fresh.window(k, 3);
            if (static_cast<int>(k) > written) {
                EXPECT_EQ(w, nullptr) << "window " << k;
            }
            if (!w) continue;
            ASSERT_NE(f, nullptr);
            for (int j = 0; j < 3; ++j) EXPECT_EQ(w[j], f[j]) << "window " << k;
        }
        const Float4 distances[] = {{7.25f, 7.5f, 7.75f, 8.0f}, {30.5f, 30.5f, 30.5f, 30.5f}, {3.0f, 55.0f, 12.9f, 40.0f}};
        for (const Float4& d : distances)
            for (const std::ptrdiff_t older : {0, 2}) {
                const Float4 a = cleared.read4(d, older), b = fresh.read4(d, older);
                for (int q = 0; q < 4; ++q) EXPECT_EQ(a[q], b[q]) << "read4 " << d[q] << " older " << older;
            }
        // Frames still to be written, with the feedback loop's distances.
        for (const Float4& d : {Float4{9.0f, 9.5f, 10.25f, 11.0f}, Float4{40.0f, 40.0f, 40.0f, 40.0f}}) {
            const Float4 a = cleared.read4(d, -4), b = fresh.read4(d, -4);
            for (int q = 0; q < 4; ++q) EXPECT_EQ(a[q], b[q]) << "read4 ahead " << d[q];
        }
        for (const float d : {12.0f, 36.5f, 58.0f}) {
            float a[8], b[8];
            if (!cleared.readRun(d, 8, a)) continue;
            ASSERT_TRUE(fresh.readRun(d, 8, b));
            for (int i = 0; i < 8; ++i) EXPECT_EQ(a[i], b[i]) << "readRun " << d;
        }
    }
}

// Impulse response of the all-pass: -g now, then (1 - g^2) g^(n-1) every
// `delay` samples; its energy sums to 1.
TEST(DelayMemory, AllPassImpulseResponse) {
    for (const int length : {1, 5, 37}) {
        AllPassStage ap;
        const float g = 0.62f;
        ap.setup(length, g);
        const int delay = length < 2 ? 1 : length;
        EXPECT_EQ(ap.delay(), delay);
        double energy = 0.0;
        for (int n = 0; n < delay * 200; ++n) {
            const float y = ap.process(n == 0 ? 1.0f : 0.0f);
            energy += static_cast<double>(y) * y;
            if (n == 0) {
                EXPECT_FLOAT_EQ(y, -g);
            } else if (n == delay) {
                EXPECT_NEAR(y, 1.0f - g * g, 1e-6f);
            } else if (n == 2 * delay) {
                EXPECT_NEAR(y, (1.0f - g * g) * g, 1e-6f);
            } else if (n % delay != 0) {
                EXPECT_EQ(y, 0.0f);
            }
        }
        EXPECT_NEAR(energy, 1.0, 1e-4) << length;
    }
}

}  // namespace

// A run of frames written ahead of its reads: every lane of read4 equals the
// read taken right after that lane's frame was written, across the wrap of
// the ring, for close, far, equal and differing distances.
TEST(DelayMemory, FourReadsAheadEqualReadsTakenFrameByFrame) {
    using zul::block::Float4;
    const Float4 cases[] = {{7.25f, 7.5f, 7.75f, 8.0f}, {1.0f, 1.3f, 2.0f, 2.6f},    {30.5f, 30.5f, 30.5f, 30.5f},
                            {3.0f, 55.0f, 12.9f, 0.2f}, {49.9f, 51.0f, 56.0f, 5.5f}, {40.0f, 40.1f, 39.9f, 40.0f}};
    for (const Float4& d : cases)
        for (int start = 0; start < 72; start += 7) {  // the run's place in the ring, wrapping included
            DelayRing r;
            r.allocate(64);
            float x = 0.37f;
            for (int i = 0; i < start + 64; ++i) r.write(x = x * 3.7f - static_cast<float>(static_cast<int>(x * 3.7f)));
            float want[4];
            for (int q = 0; q < 4; ++q) {
                r.write(x = x * 3.7f - static_cast<float>(static_cast<int>(x * 3.7f)));
                want[q] = r.read(d[q]);
            }
            for (int ahead = 0; ahead < 3; ++ahead) r.write(0.5f + ahead);  // later frames of the run
            const Float4 got = r.read4(d, 3 + 3);
            for (int q = 0; q < 4; ++q) EXPECT_EQ(got[q], want[q]) << "distance " << d[q] << " start " << start;
        }
}

// A run of frames read before any of them is written (a feedback loop longer
// than the run): read4 with a negative offset gives each lane the read its
// frame would take after the frames before it in the run were written.
TEST(DelayMemory, FourReadsBeforeTheirWritesEqualReadsTakenFrameByFrame) {
    using zul::block::Float4;
    const Float4 cases[] = {{9.0f, 9.5f, 10.25f, 11.0f}, {30.5f, 30.5f, 30.5f, 30.5f}, {40.0f, 12.9f, 55.0f, 10.5f}};
    for (const Float4& d : cases)
        for (int start = 0; start < 72; start += 5)
            for (int at = 0; at < 8; at += 4) {  // the group's place within the run
                DelayRing ahead, stepped;
                ahead.allocate(64);
                stepped.allocate(64);
                float x = 0.37f;
                const auto next = [&x] { return x = x * 3.7f - static_cast<float>(static_cast<int>(x * 3.7f)); };
                for (int i = 0; i < start + 64; ++i) {
                    const float v = next();
                    ahead.write(v);
                    stepped.write(v);
                }
                float later[12];
                for (float& v : later) v = next();
                for (int i = 0; i < at; ++i) stepped.write(later[i]);  // the run's frames before the group
                float want[4];
                for (int q = 0; q < 4; ++q) {
                    want[q] = stepped.read(d[q]);
                    stepped.write(later[at + q]);
                }
                const Float4 got = ahead.read4(d, -at);
                for (int q = 0; q < 4; ++q) EXPECT_EQ(got[q], want[q]) << "distance " << d[q] << " start " << start;
            }
}

// readRun: a run of frames all read before their writes, at one distance,
// equals the reads taken frame by frame as each frame is written, bit for
// bit, for whole and fractional distances and counts not a multiple of four;
// where the samples read wrap round the ring's end it writes nothing and
// says so.
TEST(DelayMemory, RunOfReadsAtOneDistanceEqualsReadsTakenFrameByFrame) {
    const float distances[] = {40.0f, 36.5f, 47.125f, 35.0f};
    int wrapped = 0, matched = 0;
    for (const float d : distances)
        for (const unsigned count : {32u, 29u, 1u})
            for (int start = 0; start < 140; start += 3) {
                DelayRing ahead, stepped;
                ahead.allocate(128);
                stepped.allocate(128);
                float x = 0.37f;
                const auto next = [&x] { return x = x * 3.7f - static_cast<float>(static_cast<int>(x * 3.7f)); };
                for (int i = 0; i < start + 128; ++i) {
                    const float v = next();
                    ahead.write(v);
                    stepped.write(v);
                }
                float want[32], got[32];
                for (unsigned i = 0; i < count; ++i) {
                    want[i] = stepped.read(d);
                    stepped.write(next());
                }
                for (float& g : got) g = -7.0f;
                if (!ahead.readRun(d, count, got)) {
                    ++wrapped;
                    for (const float g : got) EXPECT_EQ(g, -7.0f);
                    continue;
                }
                ++matched;
                for (unsigned i = 0; i < count; ++i)
                    EXPECT_EQ(got[i], want[i]) << "distance " << d << " count " << count << " start " << start;
            }
    EXPECT_GT(wrapped, 0);
    EXPECT_GT(matched, wrapped);
}
