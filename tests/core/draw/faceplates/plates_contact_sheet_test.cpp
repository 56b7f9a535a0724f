// Renders every faceplate material with and without rack ears, wear and
// pictures, and every rack ear style, into one PNG for a person to look at.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/document/skins.h"
#include "core/document/style_tables.h"
#include "core/draw/controls/hw_primitives.h"
#include "core/draw/controls/primitives.h"
#include "core/draw/faceplates/brick_plate.h"
#include "core/draw/faceplates/rack_ears.h"
#include "core/draw/faceplates/random.h"
#include "core/face/brick.h"
#include "core/face/wear.h"
#include "platform/gfx/gfx.h"
#include "tests/core/draw/faceplates/faceplate_test.h"
#include "tests/support/test_support.h"

namespace {

// Lays out plates and rack ears on one large bitmap, writes it as a PNG, and then compares small
// regions of it to prove that the variants really look different. While drawing, the first test
// notes named regions in lists; the comparisons run after the file is written, so a failing
// comparison still leaves a picture to look at. Wear settings and the shared rack picture reach
// the plates through globals, which must be set before the plates are drawn and cleared
// afterwards. A second test draws ears and plate corners enlarged and leaves the judgement to the
// viewer.
struct Sample {
    std::string name;
    zul::gfx::Rect area;
};

using zul::gfx::Context;
using zul::gfx::Image;
using zul::gfx::Point;
using zul::gfx::Rect;

// A row is the plate's 130 plus 40 for the label under it and the space to the next row.
constexpr double kLeft = 20, kPlateW = 300, kPlateH = 130, kGap = 22, kRow = kPlateH + 40;

void label(Context& ctx, const std::string& s, Point at) {
    zul::ui::kit::textFont(ctx, s, "AvenirNextCondensed-DemiBold", at, 11, zul::ui::kit::rgb(0xD8D4C8, 1), 0.6);
}
void heading(Context& ctx, const std::string& s, double y) {
    ctx.drawText(s, {kLeft, y},
                 {zul::gfx::fontNamed("AvenirNextCondensed-DemiBold", 15, zul::gfx::systemFont(15)),
                  zul::ui::kit::rgb(0xF0B04A, 1), 1});
}

// Stand-in knobs, so finger patina and wear have something to sit round.
void knobs(Context& ctx, const zul::ui::Brick& b) {
    // A control of radius 22 gets a knob of 17.6, which leaves a ring of 4.4 points where the wear
    // around it can be seen.
    for (const auto& k : b.ctls) zul::ui::hw::disc(ctx, k.c, k.r * 0.8, 0x3A3A3E, 0x0C0C0E, -90);
}

zul::ui::Brick brick(const Rect& r, int material, int colour, bool ears, const char* earStyle) {
    zul::ui::Brick b;
    b.rect = r;
    b.material = material;
    b.color = colour;
    b.accent = material == zul::ui::hw::kGlass ? 0x2EC4B6 : 0xF0B04A;
    b.ears = ears;
    b.earStyle = earStyle;
    // The list must be resized before its entries are filled in. At 0.36 and 0.64 of the width the
    // two controls are symmetric about the middle, at 108 and 192 on a plate 300 wide.
    b.ctls.resize(2);
    b.ctls[0].c = {r.x + r.w * 0.36, r.midY() + 8}, b.ctls[0].r = 22;
    b.ctls[1].c = {r.x + r.w * 0.64, r.midY() + 8}, b.ctls[1].r = 22;
    b.powerPt = {r.x + r.w / 2, r.y + 22};
    return b;
}

// A picture to hang on the plates: a sunset of stripes and a disc.
Image poster(int w, int h, int from, int to) {
    zul::gfx::Bitmap bmp(w, h, 1);
    Context& c = bmp.context();
    // The factor 1.0 turns the integers into doubles, since a braced list doesn't accept the
    // narrowing conversion from an int variable.
    c.fillLinearGradient({zul::ui::kit::rgb(from, 1), zul::ui::kit::rgb(to, 1)}, zul::gfx::Path::rect({0, 0, 1.0 * w, 1.0 * h}),
                         90);
    c.setFillColor(zul::ui::kit::rgb(0xFFD27A, 0.9));
    c.fill(zul::gfx::Path::circle({w * 0.5, h * 0.62}, h * 0.3));
    c.setFillColor(zul::ui::kit::rgb(0x1A1020, 0.5));
    // The stripes cross the lower half of the disc. At a height of 120 they start at 74.4, the
    // disc's centre, and follow every 7.2 points; the last one starts at 110.4, the disc's lower
    // edge.
    for (int i = 0; i < 6; ++i) c.fillRect({0, h * (0.62 + 0.06 * i), 1.0 * w, h * 0.02});
    return bmp.image();
}

// Mean absolute difference per channel between two equal-sized regions of the image.
double regionDifference(const Image& image, const Rect& a, const Rect& b) {
    double sum = 0;
    int n = 0;
    // The size is taken from a alone, so b must be at least as large. Coordinates are used
    // directly as pixels, which holds for a sheet of scale 1.
    for (int y = 0; y < static_cast<int>(a.h); ++y) {
        for (int x = 0; x < static_cast<int>(a.w); ++x) {
            const auto p = image.pixel(static_cast<int>(a.x) + x, static_cast<int>(a.y) + y);
            const auto q = image.pixel(static_cast<int>(b.x) + x, static_cast<int>(b.y) + y);
            sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
            n += 3;
        }
    }
    // A region smaller than one pixel gives 0, which makes a check for a difference fail instead
    // of dividing by zero.
    return n ? sum / n : 0;
}

// Every pair of samples differs by more than one level on average.
void expectDistinct(const Image& image, const std::vector<Sample>& samples) {
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // Starting at i + 1 visits each pair once and never compares a sample with itself.
        for (std::size_t j = i + 1; j < samples.size(); ++j) {
            EXPECT_GT(regionDifference(image, samples[i].area, samples[j].area), 1.0)
                << samples[i].name << " vs " << samples[j].name;
        }
    }
}

// A dark sheet of w × h points at scale pixels a point, with the panel-wide plate values cleared.
class Sheet {
public:
    // The bitmap's size is given in pixels, while drawing goes on in points: 470 x 420 points at
    // scale 3 make 1410 x 1260 pixels.
    Sheet(double w, double h, double scale) : bitmap_(static_cast<int>(w * scale), static_cast<int>(h * scale), scale) {
        bitmap_.context().setFillColor(zul::gfx::rgb(0x1C1D20));
        bitmap_.context().fillRect({0, 0, w, h});
        // These globals outlive a test, so values left by an earlier one would otherwise show up
        // on this sheet.
        zul::ui::gDesignForWear = nullptr;
        zul::ui::gRackImg = {};
    }
    bool valid() const { return bitmap_.valid(); }
    Context& context() { return bitmap_.context(); }
    Image image() const { return bitmap_.image(); }

private:
    zul::gfx::Bitmap bitmap_;
};

}  // namespace

TEST(PlatesContactSheet, EveryMaterialWithAndWithoutEarsAndEveryEarStyle) {
    const double height = 2200;
    Sheet sheet(1420, height, 1);
    ASSERT_TRUE(sheet.valid());
    Context& ctx = sheet.context();

    const zul::ui::Skin& skin = zul::ui::skinNamed("ORIGINAL LOOK");
    std::uint32_t seed = zul::ui::hw::kFirstPlateSeed;
    std::vector<Sample> plates, edges, ears;

    // Materials: each without ears, then with ears round a plate of the same width.
    struct Material {
        int code;
        const char* name;
        int colour;
        const char* ear;
    };
    std::vector<Material> materials;
    // Indexed by material code, so the codes must lie within 0 to 10, and a new material needs a
    // colour here. Codes 8 to 10 also pick their own ear from the list below by code - 8.
    const int colours[] = {0x4A505A, 0x2E4A6B, 0x23282E, 0x3A3D42, 0x7A2A22, 0x2F6B4A,
                           0x20252D, 0x1B1F26, 0x242931, 0x374A5E, 0x5C6169};
    const char* photoEars[] = {"STUDIO RACK EAR", "ENAMEL RACK EAR", "GUNMETAL RACK EAR"};
    for (const auto& m : zul::ui::materials()) {
        materials.push_back({m.code, m.name, colours[m.code], m.code >= 8 ? photoEars[m.code - 8] : "BRUSHED"});
    }
    // A code outside the table shows what drawPlate does with an unknown material. It joins the
    // comparison at the end like the others, so it must differ from all of them.
    materials.push_back({42, "UNKNOWN CODE 42", 0x6B4E8A, "BRUSHED"});

    double y = 14;
    heading(ctx, "MATERIALS  ·  WITHOUT EARS / WITH EARS  (ORIGINAL LOOK SKIN)", y);
    y += 34;
    // Widening the brick by the ear inset on both sides leaves the same 300 points between the
    // ears.
    const double earW = kPlateW + 2 * zul::ui::hw::kEarInset;
    for (std::size_t i = 0; i < materials.size(); ++i) {
        const Material& m = materials[i];
        // Two materials share a row, and each takes a plate without ears and one with them.
        const double x0 = kLeft + (i % 2) * (kPlateW + earW + 2 * kGap + 10);
        const double top = y + (i / 2) * kRow;
        for (int e = 0; e < 2; ++e) {
            // Stepping the seed gives every plate its own pattern, while the fixed start keeps the
            // sheet the same from run to run.
            seed = zul::ui::hw::lcgStep(seed);
            const Rect r{e == 0 ? x0 : x0 + kPlateW + kGap, top, e == 0 ? kPlateW : earW, kPlateH};
            const zul::ui::Brick b = brick(r, m.code, m.colour, e == 1, m.ear);
            zul::ui::hw::drawPlate(ctx, skin, b, seed, {});
            knobs(ctx, b);
            label(ctx, std::string(m.name) + (e ? "  ·  " + std::string(m.ear) : ""), {r.midX(), r.maxY() + 12});
            // The region lies at 30 to 70 across and 20 to 50 down, clear of the first knob, which
            // is centred at 108 across and 73 down. Otherwise the knobs would enter the
            // comparison.
            if (e == 0) plates.push_back({m.name, {r.x + 30, r.y + 20, 40, 30}});
            // The left strip: the plate's own edge without ears, the ear with them.
            edges.push_back({std::string(m.name) + (e ? " ears" : ""), {r.x + 4, r.y + 40, 18, 50}});
        }
    }
    // Adding 1 before halving counts a half-filled last row: 11 materials take 6 rows.
    y += ((materials.size() + 1) / 2) * kRow + 6;

    // Wear and pictures: a strip of three module bricks under one rack picture, the middle one with its own picture.
    heading(ctx, "WEAR (PATINA, CHIPS, SCRATCHES, PLATE WEAR 0.6)  ·  RACK PICTURE  ·  OWN PICTURE", y);
    y += 34;
    zul::Json design = zul::Json::object();
    design["fxPatina"] = 1, design["fxChips"] = 1, design["fxScratches"] = 1, design["plateWear"] = 0.6;
    // The global points at a local object, so it must be reset before this test returns.
    zul::ui::gDesignForWear = &design;
    const Image rack = poster(400, 120, 0x2A1E4A, 0xD0604A), own = poster(120, 120, 0x103040, 0x40B0A0);
    const Rect strip{kLeft, y, 3 * kPlateW + 2 * kGap, kPlateH};
    zul::ui::gRackImg = rack;
    // The rectangle spans all three bricks and the gaps between them, 3 * 300 + 2 * 22 = 944
    // points, so that they share one picture instead of repeating it.
    zul::ui::gRackImgRect = strip;
    zul::ui::gRackImgAlpha = 0.55;
    zul::ui::gRackImgPos = zul::Json::object();
    for (int i = 0; i < 3; ++i) {
        seed = zul::ui::hw::lcgStep(seed);
        zul::ui::Brick b =
            brick({kLeft + i * (kPlateW + kGap), y, kPlateW, kPlateH}, i == 2 ? 1 : 0, 0x4A505A, false, "BRUSHED");
        b.slot = i;
        b.imageAlpha = 0.9;
        b.imagePos = zul::Json{{"fit", "FIT"}, {"s", 0.7}};
        zul::ui::hw::drawPlate(ctx, skin, b, seed, i == 1 ? own : Image{});
        knobs(ctx, b);
    }
    // The rack picture ends here, but the wear settings stay on for the output brick that follows.
    zul::ui::gRackImg = {};
    {
        seed = zul::ui::hw::lcgStep(seed);
        zul::ui::Brick out =
            brick({kLeft + 3 * (kPlateW + kGap), y, kPlateW + 60, kPlateH}, 4, 0x7A2A22, true, "HANDLES");
        out.slot = zul::kOutputSlot;
        zul::ui::hw::drawPlate(ctx, skin, out, seed, {});
        knobs(ctx, out);
        label(ctx, "ENAMEL OUTPUT BRICK, WORN, HANDLES", {out.rect.midX(), out.rect.maxY() + 12});
    }
    zul::ui::gDesignForWear = nullptr;
    label(ctx, "THREE MODULE BRICKS SHARING THE RACK PICTURE; THE MIDDLE ONE SHOWS ITS OWN OVER IT",
          {strip.midX(), y + kPlateH + 12});
    y += kRow + 6;

    // Ear styles, a left and a right strip each.
    heading(ctx, "RACK EAR STYLES  ·  LEFT / RIGHT, 300 HIGH  (COLOUR 0x3A3D42)", y);
    y += 34;
    const auto styles = zul::ui::hw::rackEarStyles();
    for (std::size_t i = 0; i < styles.size(); ++i) {
        const double x = kLeft + i * 92;
        // The two strips take 70 of the 92 points given to a style, which leaves 22 before the
        // next one.
        const Rect left{x, y, 30, 300}, right{x + 40, y, 30, 300};
        // Colour and seed are the same for all styles, so a difference between two samples comes
        // from the style alone. The last argument selects the left strip with 0 and the right with
        // 1.
        zul::ui::hw::drawSideEar(ctx, left, styles[i], 0x3A3D42, 0x5151, 0);
        zul::ui::hw::drawSideEar(ctx, right, styles[i], 0x3A3D42, 0x5151, 1);
        const std::string name = styles[i];
        // A name with a space is split at the first one into two label lines. Without a space,
        // find returns npos and substr yields the whole name.
        const auto space = name.find(' ');
        label(ctx, name.substr(0, space), {x + 35, y + 314});
        if (space != std::string::npos) label(ctx, name.substr(space + 1), {x + 35, y + 328});
        ears.push_back({name, {left.x + 4, left.y + 100, 22, 60}});
    }
    y += 352;

    // Screw placement by height, and other colours of the derived bodies.
    heading(ctx,
            "SCREWS BY HEIGHT  ·  BRUSHED 100 / 119 / 120 / 250 / 449, ONE SCREW 400, HANDLES 400, HEAVY SLOTTED 400"
            "  ·  WOOD, CARBON, HAMMERTONE IN 0xB8954A AND 0x4A5536",
            y);
    y += 34;
    struct Case {
        const char* style;
        double h;
        int colour;
    };
    // 119 and 120 stand side by side to show a change of screw placement between them. The
    // tallest, 449, still ends above the labels at 462.
    const Case cases[] = {{"BRUSHED", 100, 0x3A3D42}, {"BRUSHED", 119, 0x3A3D42},    {"BRUSHED", 120, 0x3A3D42},
                          {"BRUSHED", 250, 0x3A3D42}, {"BRUSHED", 449, 0x3A3D42},    {"ONE SCREW", 400, 0x3A3D42},
                          {"HANDLES", 400, 0x3A3D42}, {"HEAVY SLOTTED", 400, 0},     {"WOOD", 449, 0xB8954A},
                          {"CARBON", 449, 0xB8954A},  {"HAMMERTONE", 449, 0xB8954A}, {"BRUSHED", 449, 0xB8954A},
                          {"WOOD", 449, 0x4A5536},    {"HAMMERTONE", 449, 0x4A5536}, {"BRUSHED", 449, 0xDCDAD3}};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const double x = kLeft + i * 92;
        zul::ui::hw::drawSideEar(ctx, {x + 20, y, 30, cases[i].h}, cases[i].style, cases[i].colour, 0x5151, 0);
        label(ctx, std::to_string(static_cast<int>(cases[i].h)), {x + 35, y + 462});
    }
    y += 480;

    const Image image = sheet.image();
    const auto file = zul::test::outputDir() / "faceplates_plates_and_ears.png";
    ASSERT_TRUE(image.writePng(file)) << file;
    // The sheet's height is fixed by hand, so added rows can run off its lower edge; this check
    // tells when it must grow.
    EXPECT_LT(y, height);

    // Distinct: every material and every ear style paints its own pixels, except
    // "NONE", which draws as "BRUSHED" when asked to.
    expectDistinct(image, plates);
    for (std::size_t i = 0; i + 1 < edges.size(); i += 2) {
        EXPECT_GT(regionDifference(image, edges[i].area, edges[i + 1].area), 1.0) << edges[i + 1].name;
    }
    // The next check needs "NONE" last and "BRUSHED" first in the list of styles. "NONE" is then
    // removed, because two equal samples would fail the comparison of all pairs.
    ASSERT_EQ(ears.back().name, "NONE");
    EXPECT_LT(regionDifference(image, ears.back().area, ears.front().area), 0.5);
    ears.pop_back();
    expectDistinct(image, ears);
}

TEST(PlatesContactSheet, DetailOfEarsAndPlateCornersAtThreeTimesSize) {
    Sheet sheet(470, 420, 3);
    ASSERT_TRUE(sheet.valid());
    Context& ctx = sheet.context();

    // The upper part of every ear style, left and right strip, clipped at 120 points.
    const auto styles = zul::ui::hw::rackEarStyles();
    // Leaves out the last style, "NONE", which looks like the first. Writing i + 1 < size() also
    // keeps an empty list from wrapping the unsigned count.
    for (std::size_t i = 0; i + 1 < styles.size(); ++i) {
        // Seven styles fit in a row. Two rows end at 8 + 134 + 120 = 262, above the corners at
        // 280, so there is room for fourteen styles.
        const double x = 8 + (i % 7) * 66, y = 8 + (i / 7) * 134;
        // Restores the clip at the end of each pass. Clips intersect, so without this the cells
        // after the first would come out empty.
        zul::gfx::SaveState s(ctx);
        ctx.clipToRect({x - 4, y - 4, 70, 124});
        zul::ui::hw::drawSideEar(ctx, {x, y, 26, 300}, styles[i], 0x3A3D42, 0x5151, 0);
        zul::ui::hw::drawSideEar(ctx, {x + 30, y, 26, 300}, styles[i], 0x3A3D42, 0x5151, 1);
    }
    // Top-left corners of bricks with ears, where ear and plate meet.
    const zul::ui::Skin& skin = zul::ui::skinNamed("ORIGINAL LOOK");
    const int codes[] = {0, 1, 2, 3, 6, 9};
    for (int i = 0; i < 6; ++i) {
        const double x = 8 + i * 76, y = 280;
        zul::gfx::SaveState s(ctx);
        // The bricks are 300 wide but stand 76 apart, so the clip of 74 points cuts each down to
        // its corner and keeps it off its neighbours.
        ctx.clipToRect({x - 4, y - 4, 74, 130});
        zul::ui::hw::drawPlate(ctx, skin, brick({x, y, 300, 130}, codes[i], 0x4A505A, true, "BRUSHED"), 0xC0FFEE, {});
    }
    const auto file = zul::test::outputDir() / "faceplates_plates_and_ears_detail.png";
    ASSERT_TRUE(sheet.image().writePng(file)) << file;
}
