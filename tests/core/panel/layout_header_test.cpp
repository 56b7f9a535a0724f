// The header bar, and the header, logo and module title queries.
#include <gtest/gtest.h>

#include "core/draw/controls/power.h"
#include "core/panel/panel_header.h"
#include "tests/core/panel/panel_fixture.h"

namespace zul::test {
namespace {

using ui::Brick;
using Items = std::vector<std::string>;

// Checks where the header puts brand, name, subtitle, preset controls and size box in both header
// styles, and then the logo and title boxes on a brick. itemKeys reduces ui::headerItems to its
// keys in order, so a test can state which items are present. The header tests use Table(false),
// which gives no bricks, so the header alone settles the panel's width. Expected widths come from
// the fixed-advance measurer, which makes them plain arithmetic.
Items itemKeys(const ui::Layout& L, const Json& d) {
    Items keys;
    for (const auto& [key, rect] : ui::headerItems(L, d)) keys.push_back(key);
    return keys;
}

// Text widths under the fixed-advance measurer.
constexpr double kBrandW = 8 * (6.25 + 3.5);  // "KORVANDE"
// The spacing counts for the last letter too: 4 × 9.1 = 36.4.
constexpr double kAcmeW = 4 * (7.5 + 1.6);    // "ACME" in the name style
// Seven letters give 7 × 6.85 = 47.95.
double subtitleW(int letters) {
    return letters * (4.25 + 2.6);
}

TEST(LayoutHeader, BarGeometry) {
    const Table t(false);
    const Json d = {{"name", "ACME"}, {"subtitle", "VINTAGE"}};
    const ui::Layout L = lay(d, t).layout;
    EXPECT_TRUE(L.bar);
    EXPECT_EQ(L.strip, 0);
    EXPECT_EQ(L.headerH, 40);
    EXPECT_EQ(L.W, 560);
    EXPECT_EQ(L.brandRect, (gfx::Rect{16, 8, kBrandW + 4, 24}));
    // The brand box ends at 16 + 78 + 4 = 98, and the name follows after a gap of 18, at 116.
    const double x0 = kBrandW + 38;
    EXPECT_EQ(L.nameRect, (gfx::Rect{x0, 8, kAcmeW + 4, 24}));
    EXPECT_EQ(L.subRect, (gfx::Rect{x0 + kAcmeW + 12, 13, subtitleW(7) + 4, 14}));
    EXPECT_FALSE(L.hideSub);
    // The right-hand group is easiest to follow from the right: the size box ends 12 before 560,
    // then come 8 of gap, the next arrow, 4, the preset box, 4 and the previous arrow, which ends
    // up at 234.
    EXPECT_EQ(L.presetPrev, (gfx::Rect{234, 8, 24, 24}));
    EXPECT_EQ(L.presetBox, (gfx::Rect{262, 8, 206, 24}));
    EXPECT_EQ(L.presetNext, (gfx::Rect{472, 8, 24, 24}));
    EXPECT_EQ(L.sizeBox, (gfx::Rect{504, 8, 44, 24}));
    EXPECT_EQ(L.nameBase, L.nameRect);
    // One rectangle covers both arrows and the box between them, from 234 to 496, because they are
    // placed as one item.
    EXPECT_EQ(L.presetBase, (gfx::Rect{234, 8, 262, 24}));
    EXPECT_EQ(itemKeys(L, d), (Items{"brand", "name", "subtitle", "preset", "size"}));
}

TEST(LayoutHeader, LongSubtitleIsHidden) {
    const Table t(false);
    // Thirty letters take 205.5, which from x 164.4 would run far past the preset controls at 234.
    const Json d = {{"name", "ACME"}, {"subtitle", std::string(30, 'S')}};
    const ui::Layout L = lay(d, t).layout;
    EXPECT_TRUE(L.hideSub);
    EXPECT_EQ(L.presetBox.w, 206);  // sized against the name alone
    EXPECT_EQ(L.presetPrev.x, 560 - 120 - 206);
    EXPECT_EQ(itemKeys(L, d), (Items{"brand", "name", "preset", "size"}));
    Json off = d;
    off["showSubtitle"] = false;
    // hideSub means that the subtitle does not fit. Switching it off in the design is a different
    // state and leaves the flag false.
    EXPECT_FALSE(lay(off, t).layout.hideSub);
}

TEST(LayoutHeader, WithoutBrandAndName) {
    const Table t(false);
    // Switching the strip off removes the brand in the bar style, and the name moves to its place
    // at 16.
    Json d = {{"strip", false}};
    const ui::Layout L = lay(d, t).layout;
    EXPECT_EQ(L.brandRect, gfx::Rect{});
    EXPECT_EQ(L.nameRect, (gfx::Rect{16, 8, 40, 24}));  // an empty name is 40 wide
    // The subtitle is still listed though the design gives none; only showName takes the name out.
    EXPECT_EQ(itemKeys(L, d), (Items{"name", "subtitle", "preset", "size"}));
    d["showName"] = false;
    EXPECT_EQ(itemKeys(lay(d, t).layout, d), (Items{"subtitle", "preset", "size"}));
}

TEST(LayoutHeader, MinimumWidth) {
    const Table t(false);
    const std::string name(20, 'N');
    const double nameW = 20 * 9.1;
    const ui::Layout L = lay({{"name", name}}, t).layout;
    // 78 + 38 + 182 + 276 = 574, more than the usual 560, so the panel grows. The 276 is the
    // preset box at its smallest, 140, with the arrows, the size box and the gaps around them.
    EXPECT_DOUBLE_EQ(L.W, kBrandW + 38 + nameW + 276);
    EXPECT_DOUBLE_EQ(L.presetBox.w, 140);
    EXPECT_DOUBLE_EQ(L.sizeBox.maxX(), L.W - 12);
}

TEST(LayoutHeader, ClassicGeometry) {
    const Table t(false);
    Json d = {{"headerStyle", "CLASSIC"}};
    ui::Layout L = lay(d, t).layout;
    EXPECT_FALSE(L.bar);
    // The strip lies above the header here, so the items start 36 lower. Without it the name goes
    // from y 42 to 6.
    EXPECT_EQ(L.strip, 36);
    EXPECT_EQ(L.headerH, 60);
    EXPECT_EQ(L.W, 560);
    EXPECT_EQ(L.nameRect, (gfx::Rect{22, 42, 280, 34}));
    EXPECT_EQ(L.subRect, (gfx::Rect{24, 74, 280, 14}));
    EXPECT_EQ(L.presetPrev, (gfx::Rect{226, 54, 24, 24}));
    EXPECT_EQ(L.presetBox, (gfx::Rect{254, 54, 206, 24}));
    EXPECT_EQ(L.presetNext, (gfx::Rect{464, 54, 24, 24}));
    EXPECT_EQ(L.sizeBox, (gfx::Rect{494, 54, 44, 24}));
    EXPECT_EQ(L.brandRect, (gfx::Rect{16, 6, 200, 24}));
    // The brand has a rectangle in this style but is not offered as an item.
    EXPECT_EQ(itemKeys(L, d), (Items{"name", "subtitle", "preset", "size"}));
    d["strip"] = false;
    L = lay(d, t).layout;
    EXPECT_EQ(L.strip, 0);
    EXPECT_EQ(L.nameRect.y, 6);
    EXPECT_EQ(L.H, 60 + 162);
}

TEST(LayoutHeader, Placement) {
    const Table t(false);
    // The values are far out of range on purpose, to show the limits: a scale of 9 stops at 5, and
    // positions are held inside the panel.
    Json d = {{"headerArrange", {{"brand", {{"s", 9}, {"x", 400}}}, {"preset", {{"x", 5000}}}, {"name", {{"y", -50}}}}}};
    ui::Layout L = lay(d, t).layout;
    EXPECT_EQ(L.brandS, 5);
    EXPECT_EQ(L.brandRect.w, 5 * (kBrandW + 4));
    EXPECT_EQ(L.brandRect.h, 120);
    // The brand is 5 × 82 = 410 wide, so the furthest it can go is 560 - 410 = 150.
    EXPECT_EQ(L.brandRect.x, L.W - L.brandRect.w);  // pushed back into the panel
    // The base keeps the size and place from before the override.
    EXPECT_EQ(L.brandBase, (gfx::Rect{16, 8, kBrandW + 4, 24}));
    EXPECT_EQ(L.nameRect.y, 0);
    EXPECT_EQ(L.presetNext.maxX(), L.W);
    // The arrows and the box are moved together, so the gaps between them survive the limit at the
    // panel's right edge.
    EXPECT_EQ(L.presetBox.x - L.presetPrev.x, 28);
    EXPECT_EQ(L.presetNext.x - L.presetBox.maxX(), 4);

    d = {{"headerArrange", {{"size", {{"x", -3}, {"s", 3}}}, {"subtitle", {{"s", 0.1}}}}}, {"subtitle", "AB"}};
    L = lay(d, t).layout;
    EXPECT_EQ(L.sizeBox, (gfx::Rect{560 - 59, 8, 44, 24}));  // "s" is not read for the size box
    // 0.1 is raised to the smallest scale, 0.3.
    EXPECT_EQ(L.subS, 0.3);
}

TEST(LayoutHeader, HiddenPresetAndSize) {
    const Table t(false);
    const Json d = {{"hidePreset", true}, {"hideSize", true}};
    const ui::Layout L = lay(d, t).layout;
    EXPECT_TRUE(L.hidePreset);
    EXPECT_EQ(L.presetPrev, gfx::Rect{});
    EXPECT_EQ(L.presetBox, gfx::Rect{});
    EXPECT_EQ(L.presetNext, gfx::Rect{});
    EXPECT_EQ(L.sizeBox, gfx::Rect{});
    // The bases stay filled when the items are hidden, so an empty rectangle, not an empty base,
    // marks a hidden item.
    EXPECT_EQ(L.presetBase, (gfx::Rect{234, 8, 262, 24}));
    EXPECT_EQ(L.sizeBase, (gfx::Rect{504, 8, 44, 24}));
    EXPECT_EQ(itemKeys(L, d), (Items{"brand", "name", "subtitle"}));
}

TEST(LayoutHeader, LogoAndTitleBoxes) {
    Table t;
    t.on(0);
    t.on(1);
    Json d = {{"name", "ACME"},        {"subtitle", "vintage"}, {"nameOnPanel", true},
              {"logoColor", "#102030"}, {"slots", {slot("EQ_TILT"), slot("EQ_TILT")}}};
    d["slots"][0]["arrange"] = {{"logo", {{"x", 4}, {"y", 2}}}};
    // Widens the plate so that the logo fits without being pushed back.
    d["slots"][0]["growW"] = 300;
    const ui::Layout L = lay(d, t).layout;
    const Brick &first = brickOf(L, 0), &second = brickOf(L, 1);
    // The logo goes on the first module only, and only if the design has nameOnPanel; the third
    // call passes a design without it.
    EXPECT_TRUE(ui::logoOn(d, first));
    EXPECT_FALSE(ui::logoOn(d, second));
    EXPECT_FALSE(ui::logoOn({{"slots", d["slots"]}}, first));

    const gfx::Rect h = ui::hw::powerHit(first.powerStyle.c_str(), first.powerPt, first.powerScale);
    const gfx::Point base = ui::logoBase(first);
    // The logo starts 12 right of the power switch, but at least 20 from the plate's left edge.
    EXPECT_EQ(base, (gfx::Point{std::max(h.maxX() + 12, first.rect.x + 20), first.rect.y + 14}));

    const FixedAdvance text;
    ui::LogoStyles styles;
    const gfx::Rect box = ui::logoBox(d, ui::skinNamed("ORIGINAL LOOK"), text, first, &styles);
    EXPECT_EQ(styles.name.font.size, 30);
    EXPECT_EQ(styles.name.kern, 1.5);
    EXPECT_EQ(styles.name.color, gfx::rgb(0x102030));
    EXPECT_EQ(styles.sub.font.size, 9.5);
    EXPECT_EQ(styles.sub.color, gfx::rgb(0x102030, 0.75));
    // The name line sets the width, 4 × (15 + 1.5) + 4 = 70. The height is 1.25 times each font
    // size, 37.5 + 11.875, and the arrange entry has added 4 and 2 to the base.
    EXPECT_EQ(box, (gfx::Rect{base.x + 4, first.rect.y + 16, 4 * 16.5 + 4, 37.5 + 11.875}));
    d["showSubtitle"] = false;
    EXPECT_EQ(ui::logoBox(d, ui::skinNamed("ORIGINAL LOOK"), text, first).h, 37.5);
    Brick moved = first;
    // The offset is read from the brick's own arrange, so changing this copy is enough and the
    // design stays as it was.
    moved.arrange["logo"]["x"] = 5000;  // kept on the plate
    EXPECT_EQ(ui::logoBox(d, ui::skinNamed("ORIGINAL LOOK"), text, moved).maxX(), first.rect.maxX());

    // Module titles: centred in the title box, left-aligned on a plate with ears.
    Brick b = first;
    b.title = "tilt";
    b.titleRect = {100, 50, 200, 20};
    const gfx::Rect centred = ui::titleBox(d, ui::skinNamed("ORIGINAL LOOK"), text, b);
    const double w = 4 * (5.5 + 2.2), hgt = 1.25 * 11;
    // The text is 30.8 × 13.75, with 3 added at the sides and 2 above and below. Its x is 100 +
    // 84.6 - 3 = 181.6, while with ears only the padding counts: 100 - 3 = 97.
    EXPECT_EQ(centred, (gfx::Rect{100 + (200 - w) / 2 - 3, 50 + (20 - hgt) / 2 - 2, w + 6, hgt + 4}));
    b.ears = true;
    EXPECT_EQ(ui::titleBox(d, ui::skinNamed("ORIGINAL LOOK"), text, b).x, 97);
}

}  // namespace
}  // namespace zul::test
