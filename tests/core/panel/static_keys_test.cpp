// The static items' keys stay small whatever a design holds: a large value,
// under a key no item knows or under one that some items read, goes into
// every key as a digest, so the items of a panel never each copy it. The
// keys still tell every change of such a value apart.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/document/skins.h"
#include "core/face/layout.h"
#include "core/panel/static_items.h"
#include "core/panel/text_measure.h"
#include "platform/gfx/recorder.h"

namespace zul::test {
namespace {

// Every text `width` points wide.
struct FixedText final : ui::TextMeasurer {
    explicit FixedText(double w) : width(w) {}
    gfx::Size measure(std::string_view, const gfx::TextStyle&) const override { return {width, 10}; }
    double width;
};

const ui::TextMeasurer& noText() {
    static const FixedText none(0);
    return none;
}

std::vector<std::string> keysOf(const Json& design, const ui::TextMeasurer& text = noText(),
                                const ui::Skin& skin = ui::skinNamed("ORIGINAL LOOK")) {
    const ui::Layout layout;
    const ui::StaticScene scene{design, skin, layout, text};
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

TEST(StaticKeys, AMeasurerOrSkinMadeWhereAnotherLayKeysByWhatItIs) {
    // A panel's cache outlives the measurer and skin of one update: one made
    // later in the same storage must not take the keys of what lay there.
    const Json design = {{"name", "SAME PLACE"}, {"texts", Json::array({{{"text", "HELLO"}, {"x", 190}}})}};

    std::optional<FixedText> text;
    text.emplace(5);
    const void* const first = &*text;
    const std::vector<std::string> narrow = keysOf(design, *text);
    text.reset();
    text.emplace(60);
    ASSERT_EQ(&*text, first);
    // (Keys are compared whole: their bytes make a poor message.)
    EXPECT_TRUE(keysOf(design, *text) != narrow);
    EXPECT_TRUE(keysOf(design, *text) == keysOf(design, *text));

    std::optional<ui::Skin> skin;
    skin.emplace(ui::skinNamed("ORIGINAL LOOK"));
    const void* const row = &*skin;
    const std::vector<std::string> original = keysOf(design, noText(), *skin);
    // A copy of the row elsewhere is the same skin.
    EXPECT_TRUE(original == keysOf(design));
    for (void (*change)(ui::Skin&) : {+[](ui::Skin& s) { s.plate ^= 1; }, +[](ui::Skin& s) { s.font = nullptr; },
                                      +[](ui::Skin& s) { s.screws = !s.screws; }}) {
        skin.reset();
        skin.emplace(ui::skinNamed("ORIGINAL LOOK"));
        change(*skin);
        ASSERT_EQ(&*skin, row);
        EXPECT_TRUE(keysOf(design, noText(), *skin) != original);
    }
}

}  // namespace
}  // namespace zul::test
