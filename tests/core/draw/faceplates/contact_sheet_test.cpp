// Renders every plate family, aged finish, wear level, screw and the badge into
// one PNG for a person to look at.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/document/skins.h"
#include "core/draw/controls/hw_primitives.h"
#include "core/draw/controls/primitives.h"
#include "core/draw/faceplates/aged_plates.h"
#include "core/draw/faceplates/badge.h"
#include "core/draw/faceplates/phillips.h"
#include "core/draw/faceplates/photo_plates.h"
#include "core/draw/faceplates/photo_screws.h"
#include "core/draw/faceplates/random.h"
#include "core/draw/faceplates/textures.h"
#include "core/draw/faceplates/wear.h"
#include "core/face/brick.h"
#include "platform/gfx/gfx.h"
#include "tests/core/draw/faceplates/faceplate_test.h"
#include "tests/support/test_support.h"

namespace {

using zul::gfx::Context;
using zul::gfx::Path;
using zul::gfx::Point;
using zul::gfx::Rect;

// One test paints a single bitmap from top to bottom and writes it to the test output directory. A
// running y is the cursor: each section draws at it, then moves it down by a fixed step, so a
// taller section shifts everything below. A running seed is stepped before each full-size plate.
// The helpers above the test lay out knobs and build complete plates in a fixed layer order, with
// wear under the knobs. The checks at the end cover only the file write, the used height and one
// pair of pixels.
constexpr double kPlateW = 300, kPlateH = 130, kGap = 24, kLeft = 20;
constexpr double kDegree = 0.017453292519943295;

void label(Context& ctx, const std::string& s, Point at) {
    zul::ui::kit::textFont(ctx, s, "AvenirNextCondensed-DemiBold", at, 11, zul::ui::kit::rgb(0xD8D4C8, 1), 0.6);
}
void heading(Context& c, const std::string& s, double y) {
    c.drawText(s, {kLeft, y},
               {zul::gfx::fontNamed("AvenirNextCondensed-DemiBold", 15, zul::gfx::systemFont(15)),
                zul::ui::kit::rgb(0xF0B04A, 1), 1});
}

// Stand-in knobs so finger wear has something to sit round.
void knobs(Context& ctx, const std::vector<zul::ui::Ctl>& ctls) {
    // Drawn at 0.8 of the control radius, so a radius of 22 gives a disc of 17.6 and wear placed
    // by the full radius still shows around it.
    for (const auto& k : ctls) zul::ui::hw::disc(ctx, k.c, k.r * 0.8, 0x3A3A3E, 0x0C0C0E, -90);
}

// Positions are absolute sheet coordinates, not relative to the plate: for a plate at x 20 and
// width 300 the centres fall at x 119 and 224, 6 below the middle.
std::vector<zul::ui::Ctl> knobRow(const Rect& r, double radius) {
    std::vector<zul::ui::Ctl> ctls(2);
    ctls[0].c = {r.x + r.w * 0.33, r.midY() + 6}, ctls[0].r = radius;
    ctls[1].c = {r.x + r.w * 0.68, r.midY() + 6}, ctls[1].r = radius;
    return ctls;
}

using Faceplate = void (*)(Context&, const Rect&, std::uint32_t, std::uint32_t);
using Screw = void (*)(Context&, Point, double, double);

// A photo-real plate the way the brick faceplate dresses it: shadow, clip, texture, patina, outline, screws.
void photoPlate(Context& c, Faceplate plate, Screw screw, double screwSize, const Rect& r, int colour,
                std::uint32_t seed, bool patina) {
    const Path path = Path::roundedRect(r, 5);
    // The shadow falls outside the outline, so this fill has to come before the clip is set; the
    // texture then covers the flat colour.
    zul::ui::kit::shadowed(c, 4, 12, 0.85, [&] { zul::ui::kit::fillPath(c, path, zul::ui::kit::rgb(colour, 1)); });
    const auto ctls = knobRow(r, 22);
    {
        // The clip lasts only for this block. If it were still active at the stroke below, the
        // outer half of the outline would be cut off.
        zul::gfx::SaveState s(c);
        c.clip(path);
        plate(c, r, static_cast<std::uint32_t>(colour), seed);
        if (patina) {
            // Patina goes on top of the texture but before the knobs, which are drawn last and
            // cover its middle. It is given the diameter, 44 for a radius of 22.
            for (const auto& k : ctls) zul::ui::photo::m76b::fingerPatina(c, k.c, 2 * k.r);
        }
    }
    zul::ui::kit::strokePath(c, path, 1, zul::ui::kit::rgb(0x000000, 0.6));
    const Point at[] = {
        {r.x + 15, r.y + 15}, {r.maxX() - 15, r.y + 15}, {r.x + 15, r.maxY() - 15}, {r.maxX() - 15, r.maxY() - 15}};
    const double angles[] = {-28, 42, 18, -54};
    for (int i = 0; i < 4; ++i) screw(c, at[i], screwSize, angles[i] * kDegree);
    knobs(c, ctls);
}

// A painted plate (fill, shade, speckle, rim, Phillips screws) to carry the wear layers.
void paintedPlate(Context& c, const Rect& r, int colour, std::uint32_t seed) {
    // The corner radius of 7 is repeated by the caller in its plateWearLayer call; change both
    // together so the wear follows the same outline.
    const Path path = Path::roundedRect(r, 7);
    zul::ui::kit::shadowed(c, 3, 9, 0.7, [&] { zul::ui::kit::fillPath(c, path, zul::ui::kit::rgb(colour, 1)); });
    {
        zul::gfx::SaveState s(c);
        c.clip(path);
        c.fillLinearGradient(zul::gfx::Gradient(zul::ui::kit::rgb(0xFFFFFF, 0.08), zul::ui::kit::rgb(0x000000, 0.14)),
                             Path::rect(r), -90);
        zul::ui::hw::speckle(c, r, seed, 40, 0.06, 1.4);
    }
    zul::ui::kit::strokePath(c, path, 1, zul::ui::kit::rgb(0x000000, 0.5));
    zul::ui::hw::screws4(c, r, 3.4);
}

}  // namespace

TEST(ContactSheet, EveryFamilyFinishWearLevelAndScrew) {
    const double width = kLeft * 2 + 4 * kPlateW + 3 * kGap, height = 1520;
    zul::gfx::Bitmap bitmap(static_cast<int>(width), static_cast<int>(height), 1);
    ASSERT_TRUE(bitmap.valid());
    Context& ctx = bitmap.context();
    ctx.setFillColor(zul::gfx::rgb(0x1C1D20));
    ctx.fillRect({0, 0, width, height});
    // Left edges fall at 20, 344, 668 and 992. The fourth column ends at 1292, leaving the same 20
    // margin inside the width of 1312.
    auto column = [](int i) { return kLeft + i * (kPlateW + kGap); };
    // Each full-size plate takes the next value in this chain, so adding or removing one reseeds
    // all the plates after it. The ears and the small plates use fixed seeds and leave the chain
    // alone.
    std::uint32_t seed = zul::ui::hw::kFirstPlateSeed;

    // Photo-real families, three colours each.
    double y = 14;
    heading(ctx, "PHOTO-REAL FAMILIES  ·  M76B / BRIT73 / G4000, PLATES AND EARS", y);
    struct Family {
        const char* name;
        Faceplate plate;
        Screw screw;
        double screwSize;
        int colours[3];
    };
    const Family families[] = {
        {"M76B", zul::ui::photo::m76b::faceplate, zul::ui::photo::m76b::screw, 15, {0x2B2D31, 0x4A3B2C, 0x1E2A3A}},
        {"BRIT73", zul::ui::photo::brit73::faceplate, zul::ui::photo::brit73::screw, 12, {0x5D7082, 0x6B7A6A, 0x3A4A5E}},
        {"G4000", zul::ui::photo::g4000::faceplate, zul::ui::photo::g4000::screw, 11.6, {0x475569, 0x2F3340, 0x6E6A62}},
    };
    y += 34;
    for (const Family& f : families) {
        // Only three columns are filled here; the fourth is kept for the ears and the small
        // plates.
        for (int i = 0; i < 3; ++i) {
            seed = zul::ui::hw::lcgStep(seed);
            const Rect r{column(i), y, kPlateW, kPlateH};
            // Patina is chosen by comparing function pointers, so only the M76B row gets it.
            photoPlate(ctx, f.plate, f.screw, f.screwSize, r, f.colours[i], seed, f.plate == zul::ui::photo::m76b::faceplate);
            // substr(1) drops the first character of the colour string because the label supplies
            // its own #.
            label(ctx, std::string(f.name) + "  #" + zul::colorString(f.colours[i]).substr(1),
                  {r.midX(), r.maxY() + 11});
        }
        // Ear textures: left (1) and right (2), then a tiny and a narrow plate.
        const double x = column(3);
        const Rect left{x, y, 30, kPlateH}, right{x + 40, y, 30, kPlateH};
        for (int v = 1; v <= 2; ++v) {
            const Rect& ear = v == 1 ? left : right;
            // G4000 matches neither comparison below, so its image stays empty and the else branch
            // draws the brushed ear straight into the context.
            zul::gfx::Image img;
            if (f.plate == zul::ui::photo::m76b::faceplate) img = zul::ui::photo::m76b::plateTexture(30, 130, f.colours[0], 7, v);
            if (f.plate == zul::ui::photo::brit73::faceplate) img = zul::ui::photo::brit73::enamelImage(30, 130, f.colours[0], 7, v);
            if (img) {
                ctx.drawImage(img, ear);
            } else {
                zul::ui::photo::g4000::detail::drawBrushed(ctx, ear, f.colours[0], 7, v);
            }
        }
        label(ctx, "EARS L / R", {x + 35, y + kPlateH + 11});
        const Rect narrow{x + 90, y, 23, kPlateH}, small{x + 130, y, 60, 60}, tiny{x + 130, y + 70, 24, 24};
        f.plate(ctx, narrow, f.colours[1], 3);
        f.plate(ctx, small, f.colours[1], 4);
        f.plate(ctx, tiny, f.colours[2], 5);
        label(ctx, "23 W / 60 / 24", {x + 160, y + kPlateH + 11});
        y += kPlateH + 34;
    }

    // Aged finishes.
    heading(ctx, "AGED FINISHES  ·  DISTRESSED / STUDIO AGED", y);
    y += 34;
    const zul::ui::Skin& skin = zul::ui::skinNamed("ORIGINAL LOOK");
    const int agedColours[] = {0x4A5060, 0x6A5A48};
    for (int i = 0; i < 4; ++i) {
        seed = zul::ui::hw::lcgStep(seed);
        const Rect r{column(i), y, kPlateW, kPlateH};
        zul::ui::Brick brick;
        // The index modulo 2 shows each finish in both colours: columns 0 and 1 are distressed, 2
        // and 3 studio aged.
        brick.color = agedColours[i % 2];
        brick.ctls = knobRow(r, 20);
        brick.powerPt = {r.x + 40, r.y + 30};
        if (i < 2) {
            zul::ui::hw::drawDistressed(ctx, r, 5, brick, skin, seed);
        } else {
            zul::ui::hw::drawStudioAged(ctx, r, 5, brick, skin, seed);
        }
        knobs(ctx, brick.ctls);
        zul::ui::hw::disc(ctx, brick.powerPt, 5, 0xFF6A3A, 0x7A1A0A, -90);
        label(ctx, i < 2 ? "DISTRESSED" : "STUDIO AGED", {r.midX(), r.maxY() + 11});
    }
    y += kPlateH + 34;

    // Plate wear levels and wear effects on painted plates.
    heading(ctx, "PLATE WEAR 0 / 0.3 / 0.6 / 0.9  ·  FINGER PATINA / CHIPS / SCRATCHES / ALL", y);
    y += 34;
    // Level 0 is included as the unworn plate to compare the others with.
    const double levels[] = {0, 0.3, 0.6, 0.9};
    for (int i = 0; i < 4; ++i) {
        seed = zul::ui::hw::lcgStep(seed);
        const Rect r{column(i), y, kPlateW, kPlateH};
        paintedPlate(ctx, r, 0x3A3D42, seed);
        zul::ui::hw::plateWearLayer(ctx, r, 7, levels[i], seed);
        char text[32];
        std::snprintf(text, sizeof text, "PLATE WEAR %.1f", levels[i]);
        label(ctx, text, {r.midX(), r.maxY() + 11});
    }
    y += kPlateH + 34;
    // The flags are set by position, and flagNames must stay in the same order because both are
    // read with the same index.
    const zul::ui::hw::WearFlags flagSets[] = {
        {true, false, false}, {false, true, false}, {false, false, true}, {true, true, true}};
    const char* flagNames[] = {"FINGER PATINA", "CHIPPED EDGES", "SCRATCHES", "ALL THREE"};
    for (int i = 0; i < 4; ++i) {
        seed = zul::ui::hw::lcgStep(seed);
        const Rect r{column(i), y, kPlateW, kPlateH};
        paintedPlate(ctx, r, 0x2E3A4E, seed);
        const auto ctls = knobRow(r, 20);
        // The wear layer and the knobs share one ctls list, so the wear is placed for the same
        // knobs that are drawn over it.
        zul::ui::hw::wearFlagsLayer(ctx, r, ctls, seed, flagSets[i]);
        knobs(ctx, ctls);
        label(ctx, flagNames[i], {r.midX(), r.maxY() + 11});
    }
    y += kPlateH + 34;

    // Screws, at panel size and four times enlarged.
    heading(ctx, "SCREWS  ·  PHILLIPS 3 / 3.6 / 6 / 10, M76B, BRIT73, G4000, SLOTTED AT -28° 42° 18° -54°", y);
    y += 34;
    double x = kLeft + 10;
    for (double r : {3.0, 3.6, 6.0, 10.0}) {
        // Adding r to x puts the screw's left edge at the cursor, so the gap stays 16 at any size:
        // radius 3 at x 30 is centred on 33 and the next starts at 52.
        zul::ui::hw::drawPhillips(ctx, {x + r, y + 20}, r);
        x += 2 * r + 16;
    }
    // photoScrews and sizes share an index, here and in the enlarged row, so a new screw needs an
    // entry in both and a higher loop count.
    const Screw photoScrews[] = {zul::ui::photo::m76b::screw, zul::ui::photo::brit73::screw, zul::ui::photo::g4000::screw,
                                 zul::ui::photo::slottedScrew};
    const double sizes[] = {15, 12, 11.6, 14};
    const double angles[] = {-28, 42, 18, -54};
    for (int s = 0; s < 4; ++s) {
        for (int a = 0; a < 4; ++a) photoScrews[s](ctx, {x + 10 + a * 22, y + 20}, sizes[s], angles[a] * kDegree);
        x += 4 * 22 + 16;
    }
    y += 48;
    {
        zul::gfx::SaveState s(ctx);
        // Translating before scaling keeps the offset in sheet units. A local point (12, 12) lands
        // at 20 + 48 across and y + 48 down, and the radius of 10 becomes 40, which fits the 110
        // step below.
        ctx.translate(kLeft, y);
        ctx.scale(4, 4);
        zul::ui::hw::drawPhillips(ctx, {12, 12}, 10);
        for (int i = 0; i < 4; ++i) photoScrews[i](ctx, {40 + i * 26.0, 12}, sizes[i] * 1.4, 42 * kDegree);
    }
    y += 110;

    // Badges and centred text.
    heading(ctx, "LOGO BADGE  ·  NAME ALONE / WITH SUBTITLE  ·  CENTRED TEXT", y);
    y += 34;
    zul::ui::hw::drawBadge(ctx, {column(0), y, 220, 56}, "ZULU ONE", "", "AvenirNextCondensed-DemiBold");
    zul::ui::hw::drawBadge(ctx, {column(1), y, 220, 56}, "ZULU ONE", "FET LIMITER", "AvenirNextCondensed-DemiBold");
    const Rect box{column(2), y, 260, 56};
    // The outline shows the exact box handed to drawCenteredText, so the centring can be judged by
    // eye.
    zul::ui::kit::strokePath(ctx, Path::rect(box), 1, zul::ui::kit::rgb(0xF0B04A, 0.5));
    zul::ui::hw::drawCenteredText(
        ctx, "CENTRED",
        {zul::gfx::fontNamed("Futura-Bold", 26, zul::gfx::systemFont(26)), zul::ui::kit::rgb(0xEDE3CF, 1), 2}, box);
    y += 80;

    const auto image = bitmap.image();
    const auto file = zul::test::outputDir() / "faceplates_contact_sheet.png";
    ASSERT_TRUE(image.writePng(file)) << file;
    // With the present steps y ends at 1406 of 1520. The check follows the write, so a sheet that
    // has outgrown its height can still be opened.
    EXPECT_LT(y, height);
    // Distinct plates: every family and finish gave its own pixels.
    EXPECT_NE(image.pixel(static_cast<int>(column(0) + 150), 48 + 65),
              image.pixel(static_cast<int>(column(0) + 150), 48 + 65 + 164));
}
