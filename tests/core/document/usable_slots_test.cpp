#include "core/document/usable_slots.h"

#include <gtest/gtest.h>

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
