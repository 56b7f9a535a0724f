// Kept meter faces: a meter drawn with its face kept, frame after frame while
// its value moves, equals the same meter drawn afresh pixel for pixel, at 1×
// and 2×, and the face is in fact put back rather than drawn; so does a
// digital meter kept whole while its value holds and moves.
#include "core/draw/meters/meter_faces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "core/draw/meters/analog_meter.h"
#include "core/draw/meters/meter_dispatch.h"
#include "core/draw/meters/viz_state.h"
#include "platform/gfx/gfx.h"
#include "tests/core/draw/meters/fake_panel.h"
#include "tests/support/test_support.h"

namespace {

using zul::gfx::Bitmap;
using zul::gfx::Context;

// The panel under the meter: a gradient, so that anything composited wrongly shows.
void backdrop(Context& c) {
    c.fillLinearGradient(zul::gfx::Gradient(zul::gfx::rgb(0x2A2622), zul::gfx::rgb(0x8A7A66)),
                         zul::gfx::Path::rect({0, 0, 260, 200}), 60);
}

// Draws the meter at each of the values over the backdrop twice: afresh, and
// into `kept` with faces; the two must agree pixel for pixel every time.
void expectKeptEqualsFresh(const zul::ui::Brick& brick, zul::test::FakePanel& panel, std::span<const float> values,
                           zul::ui::MeterFaces& faces, Bitmap& kept) {
    zul::ui::viz::VizStates viz;
    for (const float v : values) {
        panel.setValue(brick.meterPid, v);
        Bitmap fresh(kept.pixelWidth(), kept.pixelHeight(), kept.scale());
        for (Bitmap* b : {&fresh, &kept}) {
            backdrop(b->context());
            zul::ui::drawMeter(b->context(), brick, panel.host, panel.table, viz, b == &kept ? &faces : nullptr);
        }
        ASSERT_EQ(fresh.rgba(), kept.rgba()) << "at " << v << " dB";
    }
}

// A digital meter's brick reading one value of the panel, lying or upright.
zul::ui::Brick digitalBrick(zul::test::FakePanel& panel, const char* style, bool vertical, bool gr) {
    zul::ui::Brick brick;
    brick.slot = 0;
    brick.meterPid = panel.add(0, gr ? "GAIN REDUCTION" : "OUTPUT VU", 0);
    brick.meterStyle = style;
    brick.gr = gr;
    brick.vertical = vertical;
    brick.accent = 0x4FD1FF;
    brick.meterRect = vertical ? zul::gfx::Rect{100.3, 20.6, 22, 150} : zul::gfx::Rect{30.3, 80.6, 180, 22};
    return brick;
}

}  // namespace

TEST(MeterFaces, KeptFacesEqualFreshDrawingsAsTheValueMoves) {
    struct Case {
        const char* style;
        bool glow, gr;
    };
    // The styles with a face of their own, and one whose face is its lamp glow alone.
    const Case cases[] = {
        {"STUDIO AMBER VU", true, true}, {"STUDIO AMBER VU", false, false}, {"WARM AMBER CONSOLE VU", true, false},
        {"MODEL 76 VU", true, true},     {"VU AMBER GLOW", false, true},    {"VU BLUE GLOW", false, false},
        {"VU CLASSIC", false, true},     {"VU BLACK", false, false},        {"CAST IRON AMBER VU", true, false},
    };
    const float values[] = {-3, -3, -11.5f, 0.5f, -20, 2, -6.25f};
    for (const Case& k : cases) {
        for (const double scale : {1.0, 2.0}) {
            SCOPED_TRACE(std::string(k.style) + (k.glow ? " glowing" : "") + " at " + std::to_string(scale));
            zul::test::FakePanel panel;
            zul::ui::Brick brick;
            brick.slot = 0;
            brick.meterPid = panel.add(0, k.gr ? "GAIN REDUCTION" : "OUTPUT VU", values[0]);
            brick.meterStyle = k.style;
            brick.analog = true;
            brick.gr = k.gr;
            brick.lampGlow = k.glow;
            brick.meterRect = {40.3, 30.6, 170, 122};
            ASSERT_TRUE(k.glow || zul::ui::analogHasFace(k.style));
            zul::ui::MeterFaces faces;
            Bitmap kept(static_cast<int>(260 * scale), static_cast<int>(200 * scale), scale);
            expectKeptEqualsFresh(brick, panel, values, faces, kept);
            EXPECT_GT(faces.pixels(), 0u) << "the face was kept";
            if (scale == 2) {
                std::string name = std::string("meter_faces_kept_") + k.style + (k.glow ? "_glow" : "") + ".png";
                for (char& ch : name)
                    ch = ch == ' ' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
                EXPECT_TRUE(kept.image().writePng(zul::test::outputDir() / name));
            }
        }
    }
}

TEST(MeterFaces, KeptDigitalMetersEqualFreshDrawingsAsTheValueHoldsAndMoves) {
    struct Case {
        const char* style;
        bool vertical, gr;
    };
    const Case cases[] = {
        {"LED GREEN", false, false}, {"LED RAINBOW", true, false}, {"LED AMBER", false, true},
        {"LED DOTS", true, true},    {"PLASMA", false, false},     {"LCD", false, false},
        {"NIXIE", true, true},       {"LED LADDER", false, false},
    };
    const float values[] = {-12, -12, -3, -3, -40, 2, 2, -12};
    const float reductions[] = {-4, -4, -1, -1, -13.3f, 0, 0, -4};
    for (const Case& k : cases) {
        for (const double scale : {1.0, 2.0}) {
            SCOPED_TRACE(std::string(k.style) + (k.vertical ? " upright" : "") + " at " + std::to_string(scale));
            zul::test::FakePanel panel;
            const zul::ui::Brick brick = digitalBrick(panel, k.style, k.vertical, k.gr);
            zul::ui::MeterFaces faces;
            Bitmap kept(static_cast<int>(260 * scale), static_cast<int>(200 * scale), scale);
            expectKeptEqualsFresh(brick, panel, k.gr ? reductions : values, faces, kept);
            EXPECT_GT(faces.pixels(), 0u) << "the meter was kept";
        }
    }
}

// A zoom (another device transform scale) or another pixel scale drops every kept face.
TEST(MeterFaces, AnotherScaleDropsTheFaces) {
    zul::gfx::Bitmap target(200, 160, 1);
    zul::ui::MeterFaces faces;
    const zul::gfx::Rect r{20, 20, 150, 110};
    Context& c = target.context();
    const auto face = [&] { zul::ui::drawAnalogFace(c, r, "STUDIO AMBER VU", false); };
    for (int i = 0; i < 2; ++i) faces.draw(c, "studio", face);
    EXPECT_GT(faces.pixels(), 0u);
    zul::gfx::SaveState s(c);
    c.scale(0.83, 0.83);
    faces.draw(c, "other", face);
    EXPECT_EQ(faces.pixels(), 0u);
}

// A segment meter keeps each picture it shows: a level moving over counts of
// cells it lit before puts them back, drawn the same as afresh; a meter that
// draws its reading itself is drawn at every new reading.
TEST(MeterFaces, SegmentMetersComeBackToTheirPictures) {
    struct Case {
        const char* style;
        bool vertical, gr, keepsPictures;
    };
    const Case cases[] = {
        {"LED GREEN", false, false, true}, {"LED DOTS", true, true, true},  {"LED LADDER", false, false, true},
        {"NIXIE", true, false, true},      {"PLASMA", false, false, false}, {"LCD", false, false, false},
    };
    // Three levels, then a swell over them again whose readings differ but light as many cells.
    const float first[] = {-30, -12, 0, -30, -12, 0};
    const float again[] = {-29.9f, -11.9f, 0.1f, -29.8f, -12.1f, -0.1f};
    for (const Case& k : cases) {
        for (const double scale : {1.0, 2.0}) {
            SCOPED_TRACE(std::string(k.style) + " at " + std::to_string(scale));
            zul::test::FakePanel panel;
            const zul::ui::Brick brick = digitalBrick(panel, k.style, k.vertical, k.gr);
            // A reduction reads a third of the level's depth, 0 dB at most.
            const auto readings = [&](std::span<const float> levels) {
                std::vector<float> out(levels.begin(), levels.end());
                if (k.gr)
                    for (float& v : out) v = std::min(v / 3, 0.0f);
                return out;
            };
            const std::vector<float> levels = readings(first);
            zul::ui::MeterFaces faces;
            Bitmap kept(static_cast<int>(260 * scale), static_cast<int>(200 * scale), scale);
            expectKeptEqualsFresh(brick, panel, levels, faces, kept);
            const std::size_t drawn = faces.drawings();
            const std::vector<float> swell = readings(again);
            expectKeptEqualsFresh(brick, panel, swell, faces, kept);
            if (k.keepsPictures) {
                EXPECT_EQ(faces.drawings(), drawn) << "every picture was put back";
            } else {
                EXPECT_EQ(faces.drawings(), drawn + swell.size()) << "every new reading was drawn";
            }
        }
    }
}

// Past the bound in number, the least recently drawn face goes first: the
// faces drawn last stay kept.
TEST(MeterFaces, TheLeastRecentlyDrawnFaceGoesFirst) {
    Bitmap target(40, 40, 1);
    Context& c = target.context();
    zul::ui::MeterFaces faces;
    const auto dot = [&] { c.fillRect({10, 10, 4, 4}); };
    const auto twice = [&](const std::string& key) {
        for (int i = 0; i < 2; ++i) faces.draw(c, key, dot);  // the first notes where it draws, the second keeps it
    };
    twice("first");
    for (std::size_t i = 1; i < zul::ui::MeterFaces::kMaxFaces; ++i) {
        twice(std::to_string(i));
        if (i == zul::ui::MeterFaces::kMaxFaces / 2) faces.draw(c, "first", dot);  // drawn again: recent
    }
    twice("one more");  // makes room: "1", the least recently drawn, goes
    const std::size_t drawn = faces.drawings();
    faces.draw(c, "first", dot);
    faces.draw(c, "one more", dot);
    faces.draw(c, std::to_string(zul::ui::MeterFaces::kMaxFaces - 1), dot);
    EXPECT_EQ(faces.drawings(), drawn) << "kept";
    faces.draw(c, "1", dot);
    EXPECT_EQ(faces.drawings(), drawn + 1) << "dropped";
}
