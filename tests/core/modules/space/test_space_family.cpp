// Every module type of the family as the catalogue makes it: every preset
// gives finite, bounded output without allocating, meters stay in range, and
// silence from a reset state gives exact silence.
#include <gtest/gtest.h>

#include "core/engine/flush_to_zero.h"
#include "core/modules/registry.h"
#include "space_test_util.h"
#include "tests/support/alloc_counter.h"

namespace {

using namespace zul::test::space;

constexpr double kFs = 44100.0;

// The key finds a row in the catalogue, so two rows may not share one. Each row must also make a
// module that has parameters and a preset list that starts with "Default".
TEST(SpaceFamily, RowsAreUniqueAndMakeModules) {
    const auto rows = zul::spaceFactories();
    ASSERT_GE(rows.size(), 14u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Starting j at i + 1 compares each pair once and never a row with itself.
        for (std::size_t j = i + 1; j < rows.size(); ++j) EXPECT_NE(rows[i].key, rows[j].key);
        const auto m = rows[i].make();
        // ASSERT leaves the test here on a null module, before the lines below dereference it.
        ASSERT_NE(m, nullptr) << rows[i].key;
        EXPECT_FALSE(m->params().empty()) << rows[i].key;
        EXPECT_FALSE(m->presets().empty()) << rows[i].key;
        EXPECT_EQ(m->presets().front().name, "Default") << rows[i].key;
    }
}

// Checks what a module reports straight after prepare, before and then after a stretch of silence.
// The tail times are in seconds.
TEST(SpaceFamily, LatencyTailAndMetersAtRest) {
    struct Row {
        const char* key;
        double tail;
    };
    const Row rows[] = {
        {"ST_MIDSIDE", 0.0},     {"ST_WIDE", 0.0},        {"ST_SURROUND", 0.0},  {"ST_DOUBLER", 0.06},
        {"UTILITY", 0.0},        {"REV_PLATE", 2.86},     {"REV_ROOM", 20.0},    {"REV_HALL", 20.0},
        {"REV_CHAMBER", 20.0},   {"REV_CATHEDRAL", 20.0}, {"REV_AMBIENCE", 20.0}, {"REV_SPRING", 20.0},
        {"REV_SHIMMER", 20.0},   {"REV_GATED", 20.0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.key);
        // Looks the row up by key and gives nullptr when the catalogue lacks it. The pointer is
        // used after the loop ends, so the rows must outlive the call that returned them.
        const auto* row = [&]() -> const zul::FactoryRow* {
            for (const auto& f : zul::spaceFactories())
                if (f.key == r.key) return &f;
            return nullptr;
        }();
        ASSERT_NE(row, nullptr);
        auto m = row->make();
        m->prepare(kFs, 512, 2);
        EXPECT_EQ(m->latencySeconds(), 0.0);
        EXPECT_NEAR(m->tailSeconds(), r.tail, 1e-6);
        // REV_PLATE alone in this table has a lock pair, parameters 7 and 8. The other types
        // report -1 for both, meaning none.
        EXPECT_EQ(m->lockTarget(), std::string_view(r.key) == "REV_PLATE" ? 7 : -1);
        EXPECT_EQ(m->lockSwitch(), std::string_view(r.key) == "REV_PLATE" ? 8 : -1);
        const auto& ps = m->params();
        for (std::size_t i = 0; i < ps.size(); ++i) {
            // Meters sit in the same parameter list as the controls and are read through param().
            // Until audio has run they must show their default exactly.
            if (ps[i].isMeter) {
                EXPECT_EQ(m->param(static_cast<int>(i)), ps[i].def) << ps[i].name;
            }
        }
        // Silence keeps the level meters at rest.
        Stereo s(4096);
        run(*m, s);
        const int level = paramIndex(*m, "LEVEL");
        // Types without a LEVEL parameter skip this check. For the others silence must read
        // exactly -60, not merely something low.
        if (level >= 0) {
            EXPECT_EQ(m->param(level), -60.0f);
        }
    }
}

TEST(SpaceFamily, EveryPresetGivesFiniteBoundedOutput) {
    for (const auto& row : zul::spaceFactories()) {
        // This instance just supplies the preset list. Each preset then runs on a module of its
        // own, so no tail or meter value carries over from the preset before.
        const auto listing = row.make();
        for (const auto& preset : listing->presets()) {
            SCOPED_TRACE(std::string(row.key) + " / " + preset.name);
            zul::FlushToZeroScope ftz;
            auto m = row.make();
            applyPreset(*m, preset);
            m->prepare(kFs, 1024, 2);
            // Half a second is 22050 frames. The noise is made before the allocation scope opens,
            // so its buffers are not counted.
            Stereo s = noise(static_cast<std::size_t>(0.5 * kFs), 0.9);
            zul::test::AllocationScope scope;
            run(*m, s, 1024);
            // The count is read right after the run, before the checks below can allocate for
            // their own messages.
            EXPECT_EQ(scope.count(), 0u);
            EXPECT_TRUE(allFinite(s));
            EXPECT_LT(peak(s), 8.0f);
            // The rhythm gate's "Halftime" pattern is open only for the first
            // 0.21 s of each 1 s at 120 bpm. The harmony's "Choir Only" mutes the
            // lead and its voices fade out on unpitched noise, so it falls silent.
            const bool closedLate = row.key == "CR_GATE" && preset.name == "Halftime";
            const bool silentOnNoise = row.key == "CR_HARMONY" && preset.name == "Choir Only";
            if (!silentOnNoise) {
                // The peak is normally taken over the second half, from frame 11025 or 0.25 s, to
                // show that sound continues after the start. "Halftime" has closed by then (0.21
                // s), so it is judged over the whole run.
                EXPECT_GT(peak(s, closedLate ? 0 : s.size() / 2), 0.01f);
            }
            const auto& ps = m->params();
            for (std::size_t i = 0; i < ps.size(); ++i) {
                // Controls are skipped: the range check is for values the module itself publishes
                // after loud input.
                if (!ps[i].isMeter) continue;
                const float v = m->param(static_cast<int>(i));
                EXPECT_GE(v, ps[i].min) << ps[i].name;
                EXPECT_LE(v, ps[i].max) << ps[i].name;
            }
        }
    }
}

TEST(SpaceFamily, SilenceInGivesExactSilence) {
    for (const auto& row : zul::spaceFactories()) {
        zul::FlushToZeroScope ftz;
        auto m = row.make();
        m->prepare(kFs, 512, 2);
        Stereo s(static_cast<std::size_t>(0.2 * kFs));
        run(*m, s);
        EXPECT_EQ(peak(s), 0.0f) << row.key;
    }
}

}  // namespace
