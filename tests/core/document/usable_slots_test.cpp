#include "core/document/usable_slots.h"

#include <gtest/gtest.h>

#include <string>

namespace zul {
namespace {

TEST(DesignSlots, KeepsDictionariesWithCatalogueKeys) {
    const Json d = {{"slots",
                     {{{"key", "COMP_FET"}, {"title", "A"}},
                      42,
                      {{"key", "NOT_A_MODULE"}},
                      {{"key", "comp_fet"}},
                      {{"title", "no key"}},
                      "GATE",
                      {{"key", "GATE"}, {"title", "B"}}}}};
    EXPECT_EQ(designSlots(d), (std::vector<std::size_t>{0, 6}));
    ASSERT_NE(usableSlot(d, 0), nullptr);
    EXPECT_EQ(usableSlot(d, 0), &d["slots"][0]);
    EXPECT_EQ(usableSlot(d, 1), &d["slots"][6]);
    EXPECT_EQ(usableSlot(d, 2), nullptr);
    EXPECT_EQ(usableSlot(d, -1), nullptr);
    EXPECT_TRUE(designSlots({{"slots", {{"key", "GATE"}}}}).empty());  // "slots" is a dictionary here
    EXPECT_TRUE(designSlots(Json()).empty());
    EXPECT_EQ(usableSlot(Json(), 0), nullptr);
}

// A chain is at most kMaxSlots modules: usable slots beyond the first twelve
// are neither listed nor resolved, whatever lies between them.
TEST(DesignSlots, AreTheFirstTwelveUsableOnes) {
    Json d = {{"slots", Json::array()}};
    std::vector<std::size_t> usable;
    for (std::size_t i = 0; i < 40; ++i) {
        if (i % 3 == 1) {
            d["slots"].push_back({{"key", "NOT_A_MODULE"}});
            continue;
        }
        if (usable.size() < kMaxSlots) usable.push_back(i);
        d["slots"].push_back({{"key", "GATE"}, {"title", std::to_string(i)}});
    }
    ASSERT_EQ(kMaxSlots, 12u);
    EXPECT_EQ(designSlots(d), usable);
    EXPECT_EQ(usableSlot(d, 11), &d["slots"][usable.back()]);
    EXPECT_EQ(usableSlot(d, 12), nullptr);
    EXPECT_EQ(usableSlot(d, 1LL << 40), nullptr);
}

// Positions survive what a reference would not: the slot list growing (and
// moving its elements) between listing the slots and writing through them.
TEST(DesignSlots, PositionsStayValidWhenTheDocumentChanges) {
    Json d = {{"slots", {{{"key", "GATE"}}, {{"key", "COMP_FET"}}}}};
    const std::vector<std::size_t> positions = designSlots(d);
    for (int i = 0; i < 200; ++i) d["slots"].push_back({{"key", "EQ_TILT"}});
    d["slots"][positions[1]]["on"] = false;
    EXPECT_EQ(d["slots"][1], Json({{"key", "COMP_FET"}, {"on", false}}));
    Json* slot = usableSlot(d, 1);
    ASSERT_NE(slot, nullptr);
    (*slot)["title"] = "X";
    EXPECT_EQ(d["slots"][1]["title"], "X");
}

}  // namespace
}  // namespace zul
