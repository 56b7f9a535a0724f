// What reset() costs on the render thread, where the engine calls it when a
// slot is switched on or a module has blown up: after running, every
// catalogue module's reset() writes about as much memory at 192 kHz as at
// 48 kHz, so it does not grow with the length of its delay lines. The cost is
// counted in pages written, which does not depend on the machine's speed;
// bench_modules times the same calls. And a reset that leaves the memory as
// it was sounds exactly as one that cleared it.
#include <gtest/gtest.h>
#include <malloc.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/document/catalogue.h"
#include "core/engine/flush_to_zero.h"
#include "core/modules/factories.h"

namespace zul {
namespace {

// Counts the pages of the process's writable memory that a call writes to:
// every writable mapping but the stack is made read-only around the call, and
// the first write to each page is let through and counted by the fault
// handler. Its own state lives in a mapping of its own, left writable.
class PageWriteCounter {
public:
    // The number of pages `call` wrote to, or -1 where the mappings could not
    // be read or protected.
    template <class Call>
    static long count(Call&& call) {
        // The heap keeps what is freed from here on, so that the ranges read
        // below stay mapped while they are protected.
        mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
        auto ranges = writableRanges();
        if (ranges.empty()) return -1;
        const std::size_t bytes = sizeof(State) + ranges.size() * sizeof(Range);
        void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (block == MAP_FAILED) return -1;
        // Calls the handler makes are bound before the tables they go through
        // turn read-only.
        if (mprotect(block, bytes, PROT_READ | PROT_WRITE) != 0) return -1;
        state = static_cast<State*>(block);
        state->pageSize = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
        state->pages = 0;
        state->count = 0;
        // The thread's own block (its thread-local variables, and the area
        // the kernel writes at each switch to it) stays writable too.
        const auto own = reinterpret_cast<std::uintptr_t>(__builtin_thread_pointer());
        for (const Range& r : ranges)
            if (r.begin != reinterpret_cast<std::uintptr_t>(block) && !(own >= r.begin && own < r.end))
                state->ranges[state->count++] = r;

        struct sigaction action {};
        struct sigaction previous {};
        action.sa_sigaction = onFault;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        sigaction(SIGSEGV, &action, &previous);
        bool ok = true;
        for (std::size_t i = 0; ok && i < state->count; ++i) {
            Range& r = state->ranges[i];
            if (mprotect(reinterpret_cast<void*>(r.begin), r.end - r.begin, PROT_READ) == 0) continue;
            // A range that is no longer whole (memory given back since the
            // maps were read) gets its mapped part back as it was, and is
            // left out.
            if (errno == ENOMEM) {
                mprotect(reinterpret_cast<void*>(r.begin), r.end - r.begin, r.prot);
                r.end = r.begin;
            } else {
                ok = false;
            }
        }
        if (ok) call();
        for (std::size_t i = 0; i < state->count; ++i) {
            const Range& r = state->ranges[i];
            if (r.end > r.begin) mprotect(reinterpret_cast<void*>(r.begin), r.end - r.begin, r.prot);
        }
        sigaction(SIGSEGV, &previous, nullptr);
        const long pages = ok ? static_cast<long>(state->pages) : -1;
        munmap(block, bytes);
        state = nullptr;
        return pages;
    }

private:
    struct Range {
        std::uintptr_t begin;
        std::uintptr_t end;
        int prot;
    };
    struct State {
        std::uintptr_t pageSize;
        std::size_t pages;
        std::size_t count;
        Range ranges[];
    };
    static inline State* state = nullptr;

    static std::vector<Range> writableRanges() {
        std::vector<Range> out;
        std::ifstream maps("/proc/self/maps");
        std::string line;
        while (std::getline(maps, line)) {
            unsigned long begin = 0, end = 0;
            char perms[5] = {};
            if (std::sscanf(line.c_str(), "%lx-%lx %4s", &begin, &end, perms) != 3) continue;
            if (perms[1] != 'w') continue;
            if (line.find("[stack]") != std::string::npos || line.find("[v") != std::string::npos) continue;
            const int prot = PROT_READ | PROT_WRITE | (perms[2] == 'x' ? PROT_EXEC : 0);
            out.push_back({begin, end, prot});
        }
        return out;
    }

    static void onFault(int, siginfo_t* info, void*) {
        const auto at = reinterpret_cast<std::uintptr_t>(info->si_addr);
        for (std::size_t i = 0; state && i < state->count; ++i) {
            const Range& r = state->ranges[i];
            if (at < r.begin || at >= r.end) continue;
            mprotect(reinterpret_cast<void*>(at & ~(state->pageSize - 1)), state->pageSize, r.prot);
            ++state->pages;
            return;
        }
        signal(SIGSEGV, SIG_DFL);  // not a protected page: fault again, for real
    }
};

std::vector<std::string> keysWithModules() {
    std::vector<std::string> keys;
    for (const ModuleType& t : moduleTypes())
        if (makeModule(t.key)) keys.push_back(t.key);
    return keys;
}

// Pages written by the module's reset() after 0.3 s of noise at `rate`.
long resetPages(const std::string& key, double rate) {
    constexpr unsigned kBlock = 256;
    const auto module = makeModule(key);
    module->setTempo(120.0);
    module->prepare(rate, kBlock, 2);
    module->reset();
    std::vector<float> left(kBlock), right(kBlock);
    float* io[2] = {left.data(), right.data()};
    std::uint32_t seed = 0x2545F491u;
    for (std::size_t done = 0; done < static_cast<std::size_t>(0.3 * rate); done += kBlock) {
        for (unsigned i = 0; i < kBlock; ++i) {
            seed = seed * 1664525u + 1013904223u;
            left[i] = 0.5f * (static_cast<float>(seed >> 8) / 8388608.0f - 1.0f);
            right[i] = -0.7f * left[i];
        }
        module->process(io, io, 2, kBlock);
    }
    return PageWriteCounter::count([&] { module->reset(); });
}

class ResetCost : public testing::TestWithParam<std::string> {};

TEST_P(ResetCost, WritesNoMoreAtHighRatesThanAtLowOnes) {
    const FlushToZeroScope ftz;
    const long low = resetPages(GetParam(), 48000.0);
    const long high = resetPages(GetParam(), 192000.0);
    ASSERT_GE(low, 0) << "the process's mappings could not be protected";
    ASSERT_GE(high, 0) << "the process's mappings could not be protected";
    // A few pages of state whose length follows the rate (a look-ahead of a
    // few milliseconds) may grow with it; delay lines and tables may not.
    EXPECT_LE(high, 2 * low + 4) << "pages written: " << low << " at 48 kHz, " << high << " at 192 kHz";
}

// Stereo noise from `seed` over both channels.
void noise(std::vector<float>& left, std::vector<float>& right, std::uint32_t seed) {
    for (std::size_t i = 0; i < left.size(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        left[i] = 0.5f * (static_cast<float>(seed >> 8) / 8388608.0f - 1.0f);
        right[i] = i % 3 == 0 ? -left[i] : 0.25f * left[i];
    }
}

void render(Module& m, std::vector<float>& left, std::vector<float>& right) {
    constexpr unsigned kBlock = 512;
    for (std::size_t at = 0; at < left.size(); at += kBlock) {
        const auto n = static_cast<unsigned>(std::min<std::size_t>(kBlock, left.size() - at));
        float* io[2] = {left.data() + at, right.data() + at};
        m.process(io, io, 2, n);
    }
}

class ResetSound : public testing::TestWithParam<std::string> {};

// Where the memory stays as it was and reads stop short of it instead, the
// reset must still sound as a cleared one: at the lowest rate, after more
// input than the longest delay line holds (17 s, so every line has wrapped
// and holds loud history everywhere), a reset module renders a second input
// to the same bits as a fresh one.
TEST_P(ResetSound, IsAFreshModulesAfterEveryLineHasWrapped) {
    const FlushToZeroScope ftz;
    constexpr double kRate = 8000.0;
    const auto prepared = [&] {
        auto m = makeModule(GetParam());
        m->setTempo(120.0);
        m->prepare(kRate, 512, 2);
        m->reset();
        return m;
    };
    const auto used = prepared();
    std::vector<float> left(static_cast<std::size_t>(17.0 * kRate)), right(left.size());
    noise(left, right, 0xBADC0DEu);
    render(*used, left, right);
    used->reset();

    std::vector<float> againL(static_cast<std::size_t>(2.0 * kRate)), againR(againL.size());
    noise(againL, againR, 0x1234567u);
    std::vector<float> freshL = againL, freshR = againR;
    render(*used, againL, againR);
    const auto fresh = prepared();
    render(*fresh, freshL, freshR);
    for (std::size_t i = 0; i < freshL.size(); ++i) {
        ASSERT_EQ(againL[i], freshL[i]) << "left differs from frame " << i << " on";
        ASSERT_EQ(againR[i], freshR[i]) << "right differs from frame " << i << " on";
    }
}

INSTANTIATE_TEST_SUITE_P(Catalogue, ResetCost, testing::ValuesIn(keysWithModules()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

INSTANTIATE_TEST_SUITE_P(Catalogue, ResetSound, testing::ValuesIn(keysWithModules()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

// The counter itself: a write to fresh heap memory counts once per page, and
// reads count nothing.
TEST(PageWriteCounterTest, CountsPagesWrittenNotRead) {
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> memory(64 * page, 1);
    volatile unsigned char sink = 0;
    EXPECT_EQ(PageWriteCounter::count([&] {
                  for (std::size_t i = 0; i < memory.size(); i += 64) sink = sink + memory[i];
              }),
              0);
    const long written = PageWriteCounter::count([&] { std::memset(memory.data() + page, 0, 10 * page); });
    EXPECT_GE(written, 10);
    EXPECT_LE(written, 11);  // the vector's storage need not start on a page
}

}  // namespace
}  // namespace zul
