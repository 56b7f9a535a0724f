// The static items' keys stay small whatever a design holds: a large value,
// under a key no item knows or under one that some items read, goes into
// every key as a digest, so the items of a panel never each copy it. The
// keys still tell every change of such a value apart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/document/skins.h"
#include "core/face/layout.h"
#include "core/panel/static_items.h"
#include "core/panel/text_measure.h"
#include "platform/gfx/recorder.h"

namespace zul::test {
namespace {

struct NoText final : ui::TextMeasurer {
    gfx::Size measure(std::string_view, const gfx::TextStyle&) const override { return {0, 0}; }
};

std::vector<std::string> keysOf(const Json& design) {
    const ui::Layout layout;
    const NoText text;
    const ui::StaticScene scene{design, ui::skinNamed("ORIGINAL LOOK"), layout, text};
    std::vector<std::string> keys;
    gfx::Recorder rec;
    for (const ui::StaticItem& item : ui::staticItems(rec, scene, true)) keys.push_back(item.key);
    return keys;
}

TEST(StaticKeys, ALargeValueIsKeptAsADigest) {
    constexpr std::size_t kBulk = 4u << 20;
    constexpr std::size_t kSmallKey = 4096;
    // An unknown key (read by every item), and keys that some items read.
    for (const char* name : {"bulk", "texts", "headerArrange", "backgroundImagePos"}) {
        SCOPED_TRACE(name);
        Json design = {{"name", "BIG"}, {"skin", "ORIGINAL LOOK"}};
        design[name] = std::string(kBulk, 'x');
        const std::vector<std::string> keys = keysOf(design);
        ASSERT_FALSE(keys.empty());
        std::size_t total = 0;
        for (const std::string& key : keys) {
            EXPECT_LT(key.size(), kSmallKey);
            total += key.size();
        }
        EXPECT_LT(total, kSmallKey * keys.size());

        // Equal designs give equal keys; one byte more or changed, other keys.
        EXPECT_EQ(keysOf(design), keys);
        Json changed = design;
        changed[name] = std::string(kBulk - 1, 'x') + "y";
        Json longer = design;
        longer[name] = std::string(kBulk + 1, 'x');
        for (const Json& other : {changed, longer}) EXPECT_NE(keysOf(other), keys);
    }
}

TEST(StaticKeys, SmallValuesStayApartFromDigests) {
    // A short value is kept as it is; keys of a short and a long value differ.
    Json a = {{"knobColor", "#FF0000"}};
    Json b = {{"knobColor", "#FF0001"}};
    Json big = {{"knobColor", std::string(1000, '#')}};
    EXPECT_NE(keysOf(a), keysOf(b));
    EXPECT_NE(keysOf(a), keysOf(big));
    EXPECT_EQ(keysOf(a), keysOf(Json{{"knobColor", "#FF0000"}}));
}

}  // namespace
}  // namespace zul::test
