// Renders the four device kits, at rest and in use, into PNGs for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "core/draw/faceplates/device_kits.h"
#include "platform/gfx/gfx.h"
#include "tests/core/draw/faceplates/kit_test.h"
#include "tests/support/test_support.h"

namespace {

using zul::gfx::Context;
using zul::gfx::Rect;
using zul::test::KitValues;

constexpr double kMargin = 24;
constexpr double kHeading = 22;
constexpr double kSheetScale = 0.5;

// At rest: powered off, every control at its start, switches released, needles resting.
KitValues atRest() {
    KitValues v;
    v.on = false;
    return v;
}

// In use: powered, knobs turned, switches engaged, needles deflected, a locked OUTPUT.
KitValues inUse(const zul::ui::device::Device& kit) {
    KitValues v;
    float n = 0.15f;
    for (const zul::ui::device::DevCtl& c : kit.controls) {
        if (c.kind == zul::ui::device::kKnob && c.param) {
            v.norm[c.param] = n;
            n = n > 0.85f ? 0.1f : n + 0.17f;
        }
    }
    for (const char* s : {"COMPRESS / LIMIT", "METER", "AUTO GAIN", "AGC", "VOICE"}) v.raw[s] = 1;
    v.raw["GAIN REDUCTION"] = -7;
    v.raw["KNEE"] = 1;
    v.raw["THRUST"] = 2;
    v.raw["TYPE"] = 0;
    v.locked.insert("OUTPUT");
    v.needle0 = kit.name == "PUNCH BUS COMP" ? 0.5f : -4;
    v.needle1 = 1.5f;
    return v;
}

void heading(Context& c, const std::string& s, double x, double y) {
    c.drawText(s, {x, y}, {zul::gfx::systemFont(14, zul::gfx::Weight::Bold), zul::gfx::rgb(0xE8E4D8), 1});
}

// Both layers of the kit at (x, y) in the sheet's units.
void drawKit(Context& c, const zul::ui::device::Device& kit, const KitValues& values, double x, double y) {
    zul::gfx::SaveState s(c);
    c.translate(x, y);
    c.clipToRect({0, 0, kit.width, kit.height});
    const zul::ui::device::Offsets offsets{};
    kit.drawStatic(c, offsets);
    kit.drawDynamic(c, offsets, values.state());
}

const char* const kKits[] = {"OPTO LEVELER", "VARI-MU LIMITER", "BRIT PREAMP EQ", "PUNCH BUS COMP"};

TEST(KitContactSheet, FourKitsAtRestAndInUse) {
    double width = 0, height = kMargin;
    for (const char* name : kKits) {
        const zul::ui::device::Device* kit = zul::ui::device::kitDevice(name);
        ASSERT_NE(kit, nullptr);
        ASSERT_NE(kit->drawStatic, nullptr);
        ASSERT_NE(kit->drawDynamic, nullptr);
        width = std::max(width, 2 * kit->width + 3 * kMargin);
        height += kHeading + kit->height + kMargin;
    }
    zul::gfx::Bitmap bitmap(int(width * kSheetScale), int(height * kSheetScale), kSheetScale);
    ASSERT_TRUE(bitmap.valid());
    bitmap.clear(zul::gfx::rgb(0x1A1B1E));
    Context& c = bitmap.context();

    double y = kMargin;
    for (const char* name : kKits) {
        const zul::ui::device::Device& kit = *zul::ui::device::kitDevice(name);
        const double x2 = 2 * kMargin + kit.width;
        heading(c, kit.name + "  ·  AT REST (OFF)", kMargin, y);
        heading(c, kit.name + "  ·  IN USE", x2, y);
        y += kHeading;
        drawKit(c, kit, atRest(), kMargin, y);
        drawKit(c, kit, inUse(kit), x2, y);
        y += kit.height + kMargin;

        // Each kit in use at full size as well, for a closer look.
        zul::gfx::Bitmap one(int(kit.width), int(kit.height), 1);
        ASSERT_TRUE(one.valid());
        drawKit(one.context(), kit, inUse(kit), 0, 0);
        EXPECT_EQ(one.context().saveDepth(), 0);
        std::string file = "device_kit_" + kit.name + ".png";
        for (char& ch : file) ch = (ch == ' ' || ch == '-') ? '_' : char(std::tolower(static_cast<unsigned char>(ch)));
        ASSERT_TRUE(one.image().writePng(zul::test::outputDir() / file)) << file;
    }
    EXPECT_EQ(c.saveDepth(), 0);
    const auto file = zul::test::outputDir() / "device_kits.png";
    ASSERT_TRUE(bitmap.image().writePng(file)) << file;
}

}  // namespace
