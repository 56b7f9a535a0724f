// The brick faceplate: materials, ears, screws, wood cheeks, gloss, wear and
// the order of the pictures.
#include "core/draw/faceplates/brick_plate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/draw/controls/picture.h"
#include "core/document/skins.h"
#include "core/document/style_tables.h"
#include "core/draw/faceplates/plate_finishes.h"
#include "core/draw/faceplates/random.h"
#include "core/face/brick.h"
#include "core/face/wear.h"
#include "tests/core/draw/faceplates/faceplate_test.h"
#include "tests/core/draw/faceplates/screw_probe.h"

namespace {

using zul::gfx::Image;
using zul::gfx::Path;
using zul::gfx::Point;
using zul::gfx::RecordedOp;
using zul::gfx::Recorder;
using zul::gfx::Rect;
using zul::test::colour;
using zul::test::near;
using zul::test::pathBounds;
using zul::ui::mixc;

// Draws complete brick plates and checks which body, ears, screws, gloss, wear and pictures a
// material, a skin and a brick lead to. Most tests go through the fixture's draw, which clears the
// recorder, calls drawPlate and confirms that saved states are balanced; they then recognise parts
// by logged colours, stops and paths. Layering is read from the positions of operations in the
// log. Wear and pictures also depend on global variables, which a test sets before drawing and the
// fixture resets afterwards. The last two tests compare real pixels instead.
constexpr Rect kBrick{20, 30, 300, 130};
constexpr int kColour = 0x4A505A;

// The accent appears in the glass material's fill and so serves as its marker in the materials
// table. Slot 0 is an ordinary slot, neither input nor output.
zul::ui::Brick brick(int material, bool ears, int colour = kColour) {
    zul::ui::Brick b;
    b.rect = kBrick;
    b.material = material;
    b.color = colour;
    b.accent = 0x2EC4B6;
    b.ears = ears;
    b.earStyle = "BRUSHED";
    b.slot = 0;
    return b;
}

// The colour is irrelevant; tests tell pictures apart by the pixel size in the log, so two
// pictures in one test need different sizes.
Image solid(int w, int h) {
    zul::gfx::Bitmap bmp(w, h, 1);
    bmp.clear(zul::gfx::rgb(0x336699));
    return bmp.image();
}

// A skin row with the screw flag, plate style and rim changed.
zul::ui::Skin skinWith(bool screws, int plateStyle, int rim = -1) {
    // Starts from a copy of the ORIGINAL LOOK row, so the table itself is not changed. A rim of -1
    // stands for no rim colour of its own.
    zul::ui::Skin s = zul::ui::skinNamed("ORIGINAL LOOK");
    s.screws = screws;
    s.plateStyle = plateStyle;
    s.edgeColor = rim;
    return s;
}

class BrickPlate : public zul::test::FaceplateTest {
protected:
    // Puts the globals back, so that wear, pictures or a drag set by one test cannot show up in
    // the next. The wear pointer matters most: tests aim it at a local object that is gone once
    // the test body returns.
    void TearDown() override {
        zul::ui::gDesignForWear = nullptr;
        zul::ui::gRackImg = {};
        zul::ui::gRackImgPos = zul::Json::object();
        zul::ui::gRackImgAlpha = 1;
        zul::ui::gRackImgRect = {};
        // A number that none of the bricks drawn here uses as its slot, so no picture counts as
        // being dragged.
        zul::ui::gImgDragSlot = -1000;
        zul::ui::gImgDragD = {};
    }
    // The default picture is empty, so plates drawn without one show only what the skin, the brick
    // and the globals ask for.
    void draw(const zul::ui::Skin& skin, const zul::ui::Brick& b, std::uint32_t seed = 0x5EED,
              const Image& picture = {}) {
        rec.clear();
        zul::ui::hw::drawPlate(ctx, skin, b, seed, picture);
        // Each plate drawn this way must leave as many restores as saves, whatever the material.
        EXPECT_EQ(rec.saveDepth(), 0);
    }
    // Position of the first operation that matches, or -1.
    int indexOf(const std::function<bool(const RecordedOp&)>& match, int from = 0) const {
        // Log positions stand for painting order: a lower index lies further down in the finished
        // picture.
        const auto& all = rec.ops();
        for (int i = from; i < static_cast<int>(all.size()); ++i) {
            if (match(all[i])) return i;
        }
        return -1;
    }
    int lastIndexOf(const std::function<bool(const RecordedOp&)>& match) const {
        const auto& all = rec.ops();
        for (int i = static_cast<int>(all.size()) - 1; i >= 0; --i) {
            if (match(all[i])) return i;
        }
        return -1;
    }
    // Top-left corner of the i-th drawn image.
    Point imageAt(std::size_t i) const { return zul::test::pointArg(rec.find("drawImage").at(i)->arg("rect")); }
    // The gloss is recognised by its radial gradient from white at 0.1 to nothing.
    int glossCount() const {
        return count("drawRadialGradient", "stops", "0:" + colour(0xFFFFFF, 0.1) + " 1:" + colour(0xFFFFFF, 0));
    }
};

// Takes the recorder as an argument because the probes in the materials table receive one. Values
// are compared as logged text and must match exactly.
int opCount(const Recorder& rec, std::string_view name, std::string_view key, const std::string& value) {
    int n = 0;
    for (const RecordedOp* op : rec.find(name)) n += op->arg(key) == value ? 1 : 0;
    return n;
}

// For the usual plate colour 0x4A505A the three stops are 0x636971, the colour itself and
// 0x3A3E46.
std::string brushedStops(int c) {
    return "0:" + colour(mixc(c, 0xFFFFFF, 0.14)) + " 0.5:" + colour(c) + " 1:" + colour(mixc(c, 0x000000, 0.22));
}

TEST_F(BrickPlate, MixRoundsHalvesAwayFromZero) {
    // 127.5 goes up to 128, which is 0x80.
    EXPECT_EQ(mixc(0x000000, 0xFFFFFF, 0.5), 0x808080);
    // The red channel 0x4A is 74, and 74 + 0.14 × 181 = 99.34 becomes 99, or 0x63. Darkening by
    // 0.22 in the next line gives 57.72, which becomes 58, or 0x3A.
    EXPECT_EQ(mixc(0x4A505A, 0xFFFFFF, 0.14), 0x636971);
    EXPECT_EQ(mixc(0x4A505A, 0x000000, 0.22), 0x3A3E46);
    EXPECT_EQ(mixc(0x123456, 0xABCDEF, 0), 0x123456);
    EXPECT_EQ(mixc(0x123456, 0xABCDEF, 1), 0xABCDEF);
}

// The material table: body, corner radius without / with ears, gloss.
TEST_F(BrickPlate, MaterialsTable) {
    using Probe = std::function<bool(const Recorder&)>;
    // The helpers build probes that capture by value, so a probe stays valid after the helper has
    // returned and its arguments are gone.
    auto fills = [](int rgb, double a = 1) {
        return [=](const Recorder& r) { return opCount(r, "fill", "color", colour(rgb, a)) > 0; };
    };
    auto strokes = [](int rgb, double a = 1) {
        return [=](const Recorder& r) { return opCount(r, "stroke", "color", colour(rgb, a)) > 0; };
    };
    auto gradient = [](const std::string& stops) {
        return [=](const Recorder& r) { return opCount(r, "fillLinearGradient", "stops", stops) > 0; };
    };
    // Materials 8, 9 and 10 are told apart by the head colour of their four screws.
    auto familyScrews = [](int head) {
        return [=](const Recorder& r) { return zul::test::familyScrewCount(r, head) == 4; };
    };
    const Probe brushed = gradient(brushedStops(kColour));
    // The gradient alone would not do: the 0.06 white fill marks PAINTED, so its absence is
    // required too.
    const Probe plainPaint = [](const Recorder& r) {
        return opCount(r, "fillLinearGradient", "stops", "0:#FFFFFF@0.08 1:#000000@0.14") == 1 &&
               opCount(r, "fill", "color", colour(0xFFFFFF, 0.06)) == 0;
    };
    // Two probes and two radii, because ears can change both. Only WOOD SIDES has a different body
    // with ears: it loses the cheeks and becomes brushed metal.
    struct Row {
        int code;
        const char* name;  // in materials(), "" for codes outside the table
        Probe withoutEars, withEars;
        double radius, earRadius;
        bool gloss;
    };
    // The last two rows lie outside the table on either side. Both get the plain paint body, but
    // -1 has gloss and 11 has none.
    const Row rows[] = {
        {0, "BRUSHED METAL", brushed, brushed, 5, 2, true},
        {1, "PAINTED", fills(0xFFFFFF, 0.06), fills(0xFFFFFF, 0.06), 7, 7, true},
        {2, "GLASS", fills(0x2EC4B6, 0.9), fills(0x2EC4B6, 0.9), 10, 10, false},
        {3, "WOOD SIDES", fills(0x5A3418), brushed, 5, 2, true},
        {4, "ENAMEL", gradient("0:#FFFFFF@0.22 0.35:#FFFFFF@0.04 1:#000000@0.12"),
         gradient("0:#FFFFFF@0.22 0.35:#FFFFFF@0.04 1:#000000@0.12"), 5, 2, true},
        {5, "FLAT COLOUR", strokes(0x000000, 0.35), strokes(0x000000, 0.35), 5, 2, false},
        {6, "DISTRESSED", strokes(0x444954), strokes(0x444954), 5, 2, false},
        {7, "STUDIO AGED", strokes(0x3C414D), strokes(0x3C414D), 5, 2, false},
        {8, "STUDIO GRAIN", familyScrews(0x9CA3AF), familyScrews(0x9CA3AF), 5, 2, false},
        {9, "HAMMERED ENAMEL", familyScrews(0xCBD5E1), familyScrews(0xCBD5E1), 5, 2, false},
        {10, "GUNMETAL", familyScrews(0x94A3B8), familyScrews(0x94A3B8), 5, 2, false},
        {11, "", plainPaint, plainPaint, 5, 2, false},
        {-1, "", plainPaint, plainPaint, 5, 2, true},
    };
    // Codes 0 to 10 are covered by the rows above; a new material changes this count and needs a
    // row of its own.
    ASSERT_EQ(zul::ui::materials().size(), 11u);
    const zul::ui::Skin& skin = zul::ui::skinNamed("ORIGINAL LOOK");
    for (const Row& row : rows) {
        if (*row.name) {
            EXPECT_EQ(zul::ui::materialCode(row.name, -7), row.code);
        }
        for (bool ears : {false, true}) {
            SCOPED_TRACE(std::to_string(row.code) + (ears ? " with ears" : " without ears"));
            const double r = ears ? row.earRadius : row.radius;
            EXPECT_EQ(zul::ui::hw::plateCornerRadius(row.code, ears), r);
            EXPECT_EQ(zul::ui::hw::plateHasGloss(row.code), row.gloss);
            draw(skin, brick(row.code, ears));
            EXPECT_TRUE((ears ? row.withEars : row.withoutEars)(rec)) << "the material's body";
            EXPECT_EQ(glossCount(), row.gloss ? 1 : 0);
            // Ears take 26 points from each side and nothing from the height, so the plate becomes
            // x 46, width 248.
            const Rect plate = ears ? kBrick.inset(26, 0) : kBrick;
            EXPECT_EQ(zul::ui::hw::plateRect(brick(row.code, ears)), plate);
            if (row.gloss) {
                const auto clips = rec.find("clip");
                // The gloss must be clipped to the plate's own outline, with the radius that
                // applies to this ear setting.
                const std::string glossClip = Path::roundedRect(plate, r).describe();
                EXPECT_TRUE(std::any_of(clips.begin(), clips.end(),
                                        [&](const RecordedOp* op) { return op->arg("path") == glossClip; }));
            }
        }
    }
}

// Which materials carry corner screws for a skin's screw flag and the "ORIGINAL LOOK" plate style.
TEST_F(BrickPlate, ScrewRule) {
    // Three cases: plate style 9 without the flag, neither of them, and the flag alone.
    const zul::ui::Skin original = skinWith(false, 9), none = skinWith(false, 0), screws = skinWith(true, 0);
    // Holds the screw count per skin, then the size and side inset of Phillips heads. A radius of
    // 0 skips the position check.
    struct Row {
        int code;
        int onOriginal, onNone, onScrews;
        double phillipsRadius;  // 0 when the screws are not Phillips heads
        double inset;
    };
    // Glass has no screws at all. Materials 1, 5 and the unknown 42 get them only through the
    // skin's flag, the others through plate style 9 as well. WOOD SIDES has an inset of 23 because
    // its screws sit 9 points inside a 14-point cheek.
    const Row rows[] = {
        {0, 4, 0, 4, 3.6, 9}, {1, 0, 0, 4, 3.4, 9}, {2, 0, 0, 0, 0, 0},   {3, 4, 0, 4, 3.6, 23},
        {4, 4, 0, 4, 3.4, 9}, {5, 0, 0, 4, 3.4, 9}, {6, 4, 0, 4, 0, 17},  {7, 4, 0, 4, 0, 17},
        {8, 4, 0, 4, 0, 15},  {9, 4, 0, 4, 0, 15},  {10, 4, 0, 4, 0, 15}, {42, 0, 0, 4, 3.4, 9},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        draw(original, brick(row.code, false));
        EXPECT_EQ(zul::test::screwCount(rec), row.onOriginal);
        draw(none, brick(row.code, false));
        EXPECT_EQ(zul::test::screwCount(rec), row.onNone);
        draw(screws, brick(row.code, false));
        EXPECT_EQ(zul::test::screwCount(rec), row.onScrews);
        if (row.phillipsRadius > 0) {
            // The log still holds the last of the three drawings, the one with the flag set, where
            // materials other than glass have their four screws.
            const auto heads = zul::test::phillipsHeads(rec);
            ASSERT_EQ(heads.size(), 4u);
            // Only the side inset varies; the distance from the top and bottom edges is 9 in these
            // rows.
            const double x0 = kBrick.x + row.inset, x1 = kBrick.maxX() - row.inset;
            const Point want[] = {
                {x0, kBrick.y + 9}, {x1, kBrick.y + 9}, {x0, kBrick.maxY() - 9}, {x1, kBrick.maxY() - 9}};
            for (int i = 0; i < 4; ++i) {
                EXPECT_NEAR(heads[i].radius, row.phillipsRadius, 0.01);
                EXPECT_NEAR(heads[i].centre.x, want[i].x, 0.01);
                EXPECT_NEAR(heads[i].centre.y, want[i].y, 0.01);
            }
        }
    }
}

TEST_F(BrickPlate, PhotoRealScrewsFifteenInEachTurnedItsOwnWay) {
    draw(zul::ui::skinNamed("ORIGINAL LOOK"), brick(9, false));
    const auto heads = ops("drawLinearGradient", [](const RecordedOp& op) {
        return zul::test::startsWith(op.arg("stops"), "0:" + colour(0xCBD5E1));
    });
    ASSERT_EQ(heads.size(), 4u);
    // 15 points in from the brick's edges: 20 + 15 = 35 and 320 - 15 = 305 across, 30 + 15 = 45
    // and 160 - 15 = 145 down.
    const Point want[] = {{35, 45}, {305, 45}, {35, 145}, {305, 145}};
    const double size = 12;
    for (int i = 0; i < 4; ++i) {
        // The head gradient runs from (c.x − r/2, c.y − r) to (c.x + r/2, c.y + r).
        const Point start = zul::test::pointArg(heads[i]->arg("start"));
        // For a radius of 6 the gradient starts 3 to the left of the centre and 6 above it, so the
        // centre can be worked out from the logged start.
        EXPECT_NEAR(start.x, want[i].x - size / 4, 0.01);
        EXPECT_NEAR(start.y, want[i].y - size / 2, 0.01);
    }
    // Brit73 slots are single strokes along the slot angle: −28°, 42°, 18°, −54°.
    const auto slots = ops("stroke", [](const RecordedOp& op) { return op.arg("color") == colour(0x0F172A); });
    ASSERT_EQ(slots.size(), 4u);
    const double degrees[] = {-28, 42, 18, -54};
    for (int i = 0; i < 4; ++i) {
        // A slot is 2 × 0.65 × 6 = 7.8 long. At 28 degrees its bounds are about 6.89 wide and 3.66
        // high.
        const Rect b = pathBounds(slots[i]->arg("path"));
        const double a = degrees[i] * 0.017453292519943295;
        EXPECT_NEAR(b.w, 2 * 0.65 * 6 * std::abs(std::cos(a)), 0.02);
        EXPECT_NEAR(b.h, 2 * 0.65 * 6 * std::abs(std::sin(a)), 0.02);
    }
}

TEST_F(BrickPlate, StudioGrainPatinaOnlyRoundLargeControls) {
    zul::ui::Brick b = brick(8, false);
    b.ctls.resize(3);
    b.ctls[0].c = {100, 90}, b.ctls[0].r = 20;
    // Just under the limit of 20, so this control gets no patina, while the radius of exactly 20
    // before it does.
    b.ctls[1].c = {160, 90}, b.ctls[1].r = 19.9;
    b.ctls[2].c = {220, 90}, b.ctls[2].r = 30;
    draw(zul::ui::skinNamed("ORIGINAL LOOK"), b);
    const auto patina = ops("drawRadialGradient", [](const RecordedOp& op) {
        return zul::test::startsWith(op.arg("stops"), "0:" + colour(0x000000, 0.24));
    });
    ASSERT_EQ(patina.size(), 2u);
    // The patina reaches twice the control's radius: 40 for 20 and 60 for 30. The second entry
    // belongs to the third control.
    EXPECT_EQ(patina[0]->arg("c1"), "100,90");
    EXPECT_EQ(patina[0]->arg("r1"), "40");
    EXPECT_EQ(patina[1]->arg("r1"), "60");
}

// WOOD SIDES: two 14-point cheeks with square-cornered brushed metal between
// them; a brick with ears has no cheeks; the gloss spans the whole plate.
TEST_F(BrickPlate, WoodCheekRule) {
    const zul::ui::Skin& skin = zul::ui::skinNamed("ORIGINAL LOOK");
    // Seed 0 makes the left cheek's grain predictable, as the grain check below needs.
    draw(skin, brick(3, false), 0);
    const auto cheeks = ops("fill", [](const RecordedOp& op) { return op.arg("color") == colour(0x5A3418); });
    ASSERT_EQ(cheeks.size(), 2u);
    EXPECT_EQ(cheeks[0]->arg("path"), Path::roundedRect({20, 30, 14, 130}, 4).describe());
    // The right cheek begins at 320 - 14 = 306.
    EXPECT_EQ(cheeks[1]->arg("path"), Path::roundedRect({306, 30, 14, 130}, 4).describe());
    ASSERT_TRUE(cheeks[0]->shadow.has_value());
    EXPECT_DOUBLE_EQ(cheeks[0]->shadow->dy, -3);
    EXPECT_DOUBLE_EQ(cheeks[0]->shadow->blur, 8);

    // Grain: 60 strokes a cheek (0, 2.2, ... 129.8); seed 0 leaves the left cheek's state at 0.
    std::vector<const RecordedOp*> grain = ops("fill", [](const RecordedOp& op) {
        // Cuts the colour down to its #RRGGBB part and adds the @, so strokes of any opacity below
        // 1 match.
        return zul::test::startsWith(op.arg("color"), colour(0x2A1406, 0.5).substr(0, 7) + "@");
    });
    ASSERT_EQ(grain.size(), 120u);
    // An xorshift state of 0 stays 0, so these strokes keep the base opacity of 0.12.
    for (int i = 0; i < 60; ++i) EXPECT_EQ(grain[i]->arg("color"), colour(0x2A1406, 0.12));
    // The right cheek's sequence starts from 1 here and advances before each stroke. The opacity
    // then ranges from 0.12 to 0.12 + 99 / 900 = 0.23.
    std::uint32_t s = 1;
    for (int i = 60; i < 120; ++i) {
        zul::ui::hw::xorshift32(s);
        EXPECT_EQ(grain[i]->arg("color"), colour(0x2A1406, (s % 100) / 900.0 + 0.12));
        EXPECT_NEAR(pathBounds(grain[i]->arg("path")).x, 306, 1e-9);
    }

    // What the cheeks leave free: 20 + 14 = 34 on the left and 300 - 28 = 272 across.
    const Rect inner{34, 30, 272, 130};
    const auto body = ops("fill", [](const RecordedOp& op) { return op.arg("color") == colour(kColour); });
    ASSERT_EQ(body.size(), 1u);
    EXPECT_EQ(body[0]->arg("path"), Path::rect(inner).describe()) << "square corners between the cheeks";
    EXPECT_EQ(count("stroke", "path", Path::roundedRect(inner.inset(0.5, 0.5), 5).describe()), 1)
        << "the inner highlight keeps the plate's radius";
    const auto heads = zul::test::phillipsHeads(rec);
    ASSERT_EQ(heads.size(), 4u);
    // Screws follow the inner metal, not the brick's edge: 34 + 9 = 43 on the left and 306 - 9 =
    // 297 on the right.
    EXPECT_NEAR(heads[0].centre.x, inner.x + 9, 0.01);
    EXPECT_NEAR(heads[3].centre.x, inner.maxX() - 9, 0.01);
    EXPECT_EQ(count("clip", "path", Path::roundedRect(kBrick, 5).describe()), 1) << "gloss over the whole plate";

    // The same material with ears: no cheek fills, and a plate of radius 2 between the ears.
    draw(skin, brick(3, true), 0);
    EXPECT_EQ(count("fill", "color", colour(0x5A3418)), 0);
    EXPECT_EQ(count("fill", "path", Path::roundedRect(kBrick.inset(26, 0), 2).describe()), 1);
}

TEST_F(BrickPlate, EarsAtBothOuterStripsBeforeThePlate) {
    zul::ui::Brick b = brick(0, true);
    b.earStyle = "";
    draw(zul::ui::skinNamed("ORIGINAL LOOK"), b);
    const auto earBodies = ops("fill", [](const RecordedOp& op) { return op.arg("color") == colour(0x34373B); });
    // The ear tone is 0.9 of the base colour per channel: 58, 61 and 66 become 52, 55 and 59,
    // which is 0x34373B.
    ASSERT_EQ(earBodies.size(), 2u) << "0x3A3D42 on the ORIGINAL LOOK skin, as brushed";
    // An ear is 30 wide but the plate starts 26 in, so they overlap by 4 points. The ears must be
    // painted first for the plate to cover that strip.
    EXPECT_TRUE(near(pathBounds(earBodies[0]->arg("path")), {20, 30, 30, 130}));
    EXPECT_TRUE(near(pathBounds(earBodies[1]->arg("path")), {290, 30, 30, 130}));
    const int plate =
        indexOf([](const RecordedOp& op) { return op.name == "fill" && op.arg("color") == colour(kColour); });
    EXPECT_LT(indexOf([](const RecordedOp& op) { return op.arg("color") == colour(0x34373B); }), plate);
    EXPECT_EQ(zul::test::phillipsHeads(rec).size(), 2u * 2u + 4u) << "a pair on each ear, four on the plate";

    const zul::ui::Skin& silver = zul::ui::skinNamed("SILVER");
    // On SILVER the ear colour comes from the skin's plate colour, scaled by the same 0.9.
    draw(silver, b);
    EXPECT_EQ(count("fill", "color", colour(zul::ui::hw::scaleChannels(silver.plate, 0.9))), 2) << "the skin's plate tone";
}

TEST_F(BrickPlate, GlassRimColour) {
    // The rim used when the skin gives no colour: the plate colour moved 18 % towards white.
    const int lit = mixc(kColour, 0xFFFFFF, 0.18);
    draw(skinWith(false, 0, -1), brick(2, false));
    EXPECT_EQ(count("stroke", "color", colour(lit)), 1);
    draw(skinWith(false, 0, 0x3A4048), brick(2, false));
    EXPECT_EQ(count("stroke", "color", colour(0x3A4048)), 1);
    // Plate style 9 takes precedence over the skin's rim colour. The screw flag is set too, so the
    // same drawing shows that glass ignores it.
    draw(skinWith(true, 9, 0x3A4048), brick(2, false));
    EXPECT_EQ(count("stroke", "color", colour(lit)), 1) << "the ORIGINAL LOOK plate style ignores the rim";
    EXPECT_EQ(zul::test::screwCount(rec), 0) << "glass never has screws";

    const auto body = rec.find("fillLinearGradient").front();
    EXPECT_EQ(body->arg("stops"),
              "0:" + colour(mixc(kColour, 0xFFFFFF, 0.07)) + " 1:" + colour(mixc(kColour, 0x000000, 0.18)));
    EXPECT_EQ(body->arg("angle"), "-90");
    ASSERT_TRUE(body->shadow.has_value()) << "the shadow falls outside the gradient's path";
    EXPECT_DOUBLE_EQ(body->shadow->dy, -4);
    EXPECT_DOUBLE_EQ(body->shadow->blur, 14);
    EXPECT_EQ(count("fillLinearGradient", "path", Path::rect({20, 33, 300, 60}).describe()), 1);
}

TEST_F(BrickPlate, BrushedStrengthFollowsLuma) {
    const zul::ui::Skin& skin = zul::ui::skinNamed("ORIGINAL LOOK");
    // Finds the sheen gradient by its first 16 characters and returns the colour at 0.3, which
    // runs up to the next space.
    const auto sheenAt03 = [&] {
        for (const RecordedOp* op : rec.find("fillLinearGradient")) {
            const std::string stops = op->arg("stops");
            if (zul::test::startsWith(stops, "0:#FFFFFF@0 0.3:")) return stops.substr(16, stops.find(' ', 16) - 16);
        }
        return std::string();
    };
    draw(skin, brick(0, false, 0xDCDAD3));
    // 0.06 × 0.6 = 0.036, logged as 0.04.
    EXPECT_EQ(sheenAt03(), "#FFFFFF@0.04") << "light plate: strength 0.6";
    draw(skin, brick(0, false, 0x7F7F7F));
    EXPECT_EQ(sheenAt03(), "#FFFFFF@0.06") << "luma 0.498: strength 1";
}

// Layers: body and screws, wear, the panel-wide picture, the brick's own picture.
TEST_F(BrickPlate, PictureOrderAndPlacement) {
    zul::Json design{{"fxScratches", 1}, {"plateWear", 0.5}};
    // Only the address is stored, so the design must live as long as plates are drawn with it.
    zul::ui::gDesignForWear = &design;
    zul::ui::gRackImg = solid(40, 10);
    // Much larger than the brick, so the part that shows depends on the panel and not on the
    // brick's own rectangle.
    zul::ui::gRackImgRect = {0, 0, 1000, 200};
    zul::ui::gRackImgAlpha = 0.5;
    zul::ui::gRackImgPos = zul::Json{{"fit", "STRETCH"}};
    const Image own = solid(20, 20);
    // ENAMEL on this skin has screws, and the layering check below needs them.
    zul::ui::Brick b = brick(4, false);
    b.slot = 2;
    b.imageAlpha = 0.75;
    b.imagePos = zul::Json{{"fit", "FIT"}, {"x", 5}};
    const zul::ui::Skin& skin = zul::ui::skinNamed("ORIGINAL LOOK");

    draw(skin, b, 0x5EED, own);
    const auto images = rec.find("drawImage");
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0]->arg("size"), "40x10") << "panel-wide picture first";
    EXPECT_EQ(images[1]->arg("size"), "20x20") << "the brick's own picture on top";
    // The expected places come from the same placement function, so this checks which rectangle,
    // position and opacity go with which picture, not the fitting itself.
    const Rect rackAt = zul::ui::placedImageRect({40, 10}, zul::ui::gRackImgRect, zul::ui::gRackImgPos, {});
    const Rect ownAt = zul::ui::placedImageRect({20, 20}, kBrick, b.imagePos, {});
    EXPECT_EQ(images[0]->arg("rect"),
              Recorder::point({rackAt.x, rackAt.y}) + "," + Recorder::num(rackAt.w) + "," + Recorder::num(rackAt.h));
    EXPECT_EQ(images[1]->arg("rect"),
              Recorder::point({ownAt.x, ownAt.y}) + "," + Recorder::num(ownAt.w) + "," + Recorder::num(ownAt.h));
    EXPECT_EQ(images[0]->arg("opacity"), "0.5");
    EXPECT_EQ(images[1]->arg("opacity"), "0.75");
    // One clip per picture, one point inside the plate's edge, so the edge line stays visible.
    EXPECT_EQ(count("clip", "path", Path::roundedRect(kBrick.inset(1, 1), 5).describe()), 2);

    const auto isImage = [](const RecordedOp& op) { return op.name == "drawImage"; };
    // Takes the last screw highlight and the first wear frame: if these two are in order, no screw
    // can lie over the wear.
    const int lastScrew = lastIndexOf([](const RecordedOp& op) {
        return op.name == "fillRadialGradient" && zul::test::startsWith(op.arg("stops"), "0:#FFFFFF@0.35");
    });
    const int wearFrame = indexOf([](const RecordedOp& op) { return op.name == "stroke" && op.arg("width") == "2.5"; });
    // Without these guards a missing part would give -1, which is below any index, and the order
    // checks could pass with nothing drawn.
    ASSERT_GE(lastScrew, 0);
    ASSERT_GE(wearFrame, 0);
    EXPECT_LT(lastScrew, wearFrame);
    EXPECT_LT(wearFrame, indexOf(isImage)) << "pictures lie over the screws and the wear";

    // Input and output bricks show their own picture only.
    b.slot = zul::kInputSlot;
    draw(skin, b, 0x5EED, own);
    // The rack picture is still set, so its absence comes from the slot alone.
    ASSERT_EQ(rec.count("drawImage"), 1);
    EXPECT_EQ(rec.find("drawImage")[0]->arg("size"), "20x20");

    // Drag offsets: the rack picture's for slot -70, the brick's own for its slot.
    b.slot = 2;
    // The offset itself stays set; the drag slot decides which picture takes it. The other one
    // must stay in place.
    zul::ui::gImgDragD = {7, -3};
    zul::ui::gImgDragSlot = -70;
    draw(skin, b, 0x5EED, own);
    EXPECT_EQ(imageAt(0), (Point{rackAt.x + 7, rackAt.y - 3}));
    EXPECT_EQ(imageAt(1), (Point{ownAt.x, ownAt.y}));
    zul::ui::gImgDragSlot = 2;
    draw(skin, b, 0x5EED, own);
    EXPECT_EQ(imageAt(0), (Point{rackAt.x, rackAt.y}));
    EXPECT_EQ(imageAt(1), (Point{ownAt.x + 7, ownAt.y - 3}));
}

TEST_F(BrickPlate, WearOffDrawsNoWearLayers) {
    // Both wear settings are at zero, so the 2.5-wide frame that marks plate wear must be missing.
    zul::Json design{{"fxScratches", 0}, {"plateWear", 0}};
    zul::ui::gDesignForWear = &design;
    draw(zul::ui::skinNamed("VINTAGE BROWN"), brick(0, false));
    EXPECT_EQ(count("stroke", "width", "2.5"), 0);
    // The global still points at this object, so the change takes effect without setting the
    // pointer again.
    design["plateWear"] = 0.9;
    draw(zul::ui::skinNamed("VINTAGE BROWN"), brick(0, false));
    EXPECT_EQ(count("stroke", "width", "2.5"), 1);
    // Three layers share the same clip outline, so the count rises if a further layer clips to it.
    EXPECT_EQ(count("clip", "path", Path::roundedRect(kBrick, 5).describe()), 3) << "brushing, gloss and plate wear";
}

// Every material with and without ears paints the same pixels on a second call.
TEST_F(BrickPlate, SameArgumentsGiveSamePixels) {
    const zul::ui::Skin& skin = zul::ui::skinNamed("ORIGINAL LOOK");
    // Goes one step beyond the table at both ends, so unknown codes are held to the same rule.
    for (int code = -1; code <= 11; ++code) {
        for (bool ears : {false, true}) {
            zul::ui::Brick b = brick(code, ears);
            // Fits into the 310 × 145 image with room around it: the plate ends at 304 across and
            // 136 down.
            b.rect = {4, 6, 300, 130};
            b.ctls.resize(1);
            // A radius of 24 is above the limit of 20, so STUDIO GRAIN's patina is part of the
            // comparison.
            b.ctls[0].c = {150, 70}, b.ctls[0].r = 24;
            // The seed is fixed inside the lambda, so a difference between two calls could only
            // come from state kept outside the arguments.
            const auto paint = [&](zul::gfx::Context& ctx) { zul::ui::hw::drawPlate(ctx, skin, b, 0xA5A5F00Du, {}); };
            const auto first = zul::test::imageHash(zul::test::rendered(310, 145, paint));
            EXPECT_EQ(first, zul::test::imageHash(zul::test::rendered(310, 145, paint))) << code << " " << ears;
        }
    }
}

// The gloss fades out: down a painted or enamel plate, wide or tall, the mean
// colour of neighbouring pixel rows never steps (the top light ended on a
// partly lit row at 60 % of the height).
TEST(BrickPlateGloss, FadesWithoutASeam) {
    // With neither the flag nor plate style 9 these two materials have no screws, whose heads
    // would disturb the row means.
    const zul::ui::Skin skin = skinWith(false, 0);
    for (const int material : {zul::ui::hw::kPainted, zul::ui::hw::kEnamel}) {
        // A wide and a tall plate, because the gloss stretches with the shape and its end falls on
        // different rows.
        for (const Rect rect : {Rect{0, 0, 720, 120}, Rect{0, 0, 150, 340}}) {
            SCOPED_TRACE(std::to_string(material) + " " + std::to_string(rect.w) + "x" + std::to_string(rect.h));
            zul::ui::Brick b = brick(material, false, 0x3C6E4A);
            b.rect = rect;
            // At scale 1 a pixel is a point, so the rows and columns below can be given in plate
            // coordinates.
            zul::gfx::Bitmap bmp(static_cast<int>(rect.w), static_cast<int>(rect.h), 1);
            {
                zul::gfx::Context& ctx = bmp.context();
                zul::ui::hw::drawPlate(ctx, skin, b, 0x5EED, {});
            }
            // Rows clear of the edge lines and inner rims; columns clear of the rounded corners and side rims.
            std::vector<double> mean;
            // Leaves out 10 rows at the top and bottom. For the 120-high plate, 60 % of the height
            // is row 72, well inside the measured range.
            for (int y = 10; y < static_cast<int>(rect.h) - 10; ++y) {
                double sum = 0;
                int n = 0;
                for (int x = 20; x < static_cast<int>(rect.w) - 20; ++x, ++n) {
                    const zul::gfx::Rgba8 p = bmp.pixel(x, y);
                    sum += p.r + p.g + p.b;
                }
                // Averages the three channels over n pixels, so the result is on the 0 to 255
                // scale.
                mean.push_back(sum / (3.0 * n));
            }
            double step = 0;
            // Keeps the largest jump between neighbouring rows, in either direction. A smooth fade
            // spreads its change over many rows and stays below 1.5 levels; a seam concentrates it
            // in one.
            for (std::size_t i = 1; i < mean.size(); ++i) step = std::max(step, std::abs(mean[i] - mean[i - 1]));
            EXPECT_LT(step, 1.5);
        }
    }
}

}  // namespace
