// The PUNCH BUS COMP kit's art: brand and titles, knob scales, section tabs,
// selector rows against the record's buttons, METER legends, knurled knobs,
// the dimmed OUTPUT knob, push switches and the fixed ears.
#include "core/draw/faceplates/kit_punch_bus.h"

#include <gtest/gtest.h>

#include "platform/gfx/text.h"
#include "tests/core/draw/faceplates/kit_test.h"

namespace {

using zul::gfx::Point;
using zul::gfx::Recorder;
using zul::gfx::Rect;
using zul::test::colour;
using zul::test::KitValues;
using zul::test::pointArg;

class PunchKit : public zul::test::KitTest {
protected:
    const zul::ui::device::Device& kit = zul::ui::device::punch::device();

    // The text `text` of group g centred on (x, y), or null.
    const Op* textAt(int g, std::string_view text, double x, double y) const {
        for (const Op* op : inGroup(g, "drawText")) {
            if (op->arg("text") != text) continue;
            const Point c = textCentre(*op);
            if (std::abs(c.x - x) < 0.02 && std::abs(c.y - y) < 0.02) return op;
        }
        return nullptr;
    }
    // Centres of the LED sockets of group g, in drawing order.
    std::vector<Point> sockets(int g) const {
        std::vector<Point> out;
        for (const Op* op : inGroup(g, "fill")) {
            if (op->arg("color") == colour(0x07090D) && std::abs(radiusOf(*op) - 4.5) < 0.01)
                out.push_back(centreOf(*op));
        }
        return out;
    }
    // Centres of the lit LEDs of group g.
    std::vector<Point> litLeds(int g) const {
        std::vector<Point> out;
        for (const Op* op : inGroup(g, "drawRadialGradient")) {
            if (op->arg("r1") == "3.8") out.push_back(pointArg(op->arg("c0")));
        }
        return out;
    }
    // The knob pointer of group g nearest to c: its angle in degrees.
    double pointerAngle(int g, Point c) const {
        for (const Op* op : inGroup(g, "stroke")) {
            if (op->arg("width") != "2.6") continue;
            const auto [a, b] = segment(*op);
            if (std::hypot(a.x - c.x, a.y - c.y) < 0.2 * 32 + 0.01) return dialAngle(c, b);
        }
        ADD_FAILURE() << "no pointer at " << c.x << "," << c.y;
        return NAN;
    }
};

TEST_F(PunchKit, BrandAndTitles) {
    drawStatic(kit);
    const Op* model = textAt(0, "MODEL PB-2", 128, 21);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->arg("font"), "HelveticaNeue-CondensedBlack");
    EXPECT_EQ(model->arg("size"), "14");
    EXPECT_EQ(model->arg("color"), colour(0xF8FAFC));
    EXPECT_EQ(model->arg("kern"), "0.6");
    const Op* line = textAt(0, "STEREO BUS COMPRESSOR", 252, 21);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->arg("font"), "HelveticaNeue-Bold");
    EXPECT_EQ(line->arg("size"), "10");
    EXPECT_EQ(line->arg("color"), colour(0x38BDF8));

    // Control titles: condensed black one size up, in the title ink.
    const struct {
        int group;
        const char* text;
        double x, y, size;
    } titles[] = {
        {1, "THRESHOLD", 132, 47, 10}, {1, "ATTACK", 248, 49, 10},  {1, "RATIO", 364, 49, 10},
        {1, "RELEASE", 186, 169, 10},  {1, "MIX", 312, 171, 10},    {3, "L/R LINK", 716, 51, 10},
        {3, "GAIN", 812, 49, 10},      {3, "ANALOG", 716, 183, 10}, {3, "AUTO GAIN", 812, 210, 9.5},
        {4, "POWER", 1034, 222, 9.5},  {2, "KNEE", 484, 112, 10},   {2, "THRUST", 546, 112, 10},
        {2, "TYPE", 608, 128, 10},
    };
    for (const auto& t : titles) {
        SCOPED_TRACE(t.text);
        const Op* op = textAt(t.group, t.text, t.x, t.y);
        ASSERT_NE(op, nullptr);
        EXPECT_EQ(op->arg("font"), "HelveticaNeue-CondensedBlack");
        EXPECT_EQ(op->arg("size"), Recorder::num(t.size));
        EXPECT_EQ(op->arg("color"), colour(0xF1F5F9));
        EXPECT_EQ(op->arg("kern"), "0.6");
    }
}

TEST_F(PunchKit, KnobScales) {
    drawStatic(kit);
    const struct {
        int group;
        Point c;
        double r;
        std::vector<std::string_view> labels;
        bool dots;
    } scales[] = {
        {1, {132, 112}, 32, {"-40", "-30", "-20", "-10", "0"}, false},
        {1, {248, 112}, 30, {".03", ".1", ".3", "1", "3", "10", "30"}, true},
        {1, {364, 112}, 30, {"1.5", "2", "3", "4", "6", "10", "\xE2\x88\x9E"}, true},
        {1, {186, 232}, 30, {".05", ".1", ".2", ".5", "1.0", "2.0"}, true},
        {1, {312, 232}, 28, {"DRY", "50", "WET"}, false},
        {3, {716, 112}, 28, {"IND", "50", "100"}, false},
        {3, {812, 112}, 30, {"-24", "-12", "0", "+12", "+24"}, false},
        {3, {716, 240}, 24, {"0", "50", "100"}, false},
    };
    for (const auto& s : scales) {
        SCOPED_TRACE(testing::Message() << s.c.x << "," << s.c.y);
        const std::size_t n = s.labels.size();
        int major = 0, minor = 0, dots = 0;
        for (const Op* op : inGroup(s.group, "stroke")) {
            const auto [a, b] = segment(*op);
            if (std::abs(std::hypot(a.x - s.c.x, a.y - s.c.y) - (s.r + 3)) > 0.02) continue;
            const double out = std::hypot(b.x - s.c.x, b.y - s.c.y);
            if (std::abs(out - (s.r + 8)) < 0.02) ++major;
            if (std::abs(out - (s.r + 5)) < 0.02) ++minor;
        }
        for (const Op* op : inGroup(s.group, "fill")) {
            const Point c = centreOf(*op);
            if (op->arg("color") == colour(0x38BDF8) && std::abs(radiusOf(*op) - 1.4) < 0.01 &&
                std::abs(std::hypot(c.x - s.c.x, c.y - s.c.y) - (s.r + 4)) < 0.02)
                ++dots;
        }
        // Eleven ticks every 27 degrees whatever the labels, or one dot a label.
        EXPECT_EQ(major, s.dots ? 0 : 6);
        EXPECT_EQ(minor, s.dots ? 0 : 5);
        EXPECT_EQ(dots, s.dots ? int(n) : 0);
        for (std::size_t i = 0; i < n; ++i) {
            const double t = (-135 + 270.0 * i / (n - 1)) * 0.017453292519943295;
            const double rho = s.r + (s.dots ? 14 : 16);
            const Op* label = textAt(s.group, s.labels[i], s.c.x + rho * std::sin(t), s.c.y - rho * std::cos(t));
            ASSERT_NE(label, nullptr) << s.labels[i];
            EXPECT_EQ(label->arg("size"), "8");
            EXPECT_EQ(label->arg("color"), colour(0xCBD5E1));
        }
    }
}

TEST_F(PunchKit, SectionTabsHideTheFrameBehindTheirTitles) {
    drawStatic(kit);
    const struct {
        int group;
        const char* title;
        Rect r;
    } sections[] = {{1, "COMPRESSOR", zul::ui::device::punch::secComp},
                    {2, "TONE", zul::ui::device::punch::secTone},
                    {3, "OUTPUT", zul::ui::device::punch::secOut},
                    {4, "METER", zul::ui::device::punch::secMeter}};
    for (const auto& s : sections) {
        SCOPED_TRACE(s.title);
        const auto all = inGroup(s.group);
        std::size_t frame = all.size(), tab = all.size(), title = all.size();
        for (std::size_t i = 0; i < all.size(); ++i) {
            const Op& op = *all[i];
            if (op.name == "stroke" && op.arg("color") == colour(0x38BDF8) &&
                zul::test::near(zul::test::pathBounds(op.arg("path")), s.r))
                frame = std::min(frame, i);
            if (op.name == "fill" && op.arg("color") == colour(0x1D2128)) tab = std::min(tab, i);
            if (op.name == "drawText" && op.arg("text") == s.title && op.arg("color") == colour(0x7DD3FC))
                title = std::min(title, i);
        }
        ASSERT_LT(frame, tab);
        ASSERT_LT(tab, title);
        // The tab is 16 wider than the title, 14 high, centred on the frame's top edge.
        const double t =
            zul::gfx::measureText(s.title, zul::gfx::TextStyle(zul::gfx::fontNamed("HelveticaNeue-CondensedBlack", 11,
                                                                                   zul::gfx::systemFont(10)),
                                                               zul::gfx::kBlack, 0.8))
                .width;
        const Rect box = zul::test::pathBounds(all[tab]->arg("path"));
        EXPECT_TRUE(zul::test::near(box, {s.r.midX() - (t + 16) / 2, s.r.y - 7, t + 16, 14}, 0.02));
        const Point c = textCentre(*all[title]);
        EXPECT_NEAR(c.x, s.r.midX(), 0.02);
        EXPECT_NEAR(c.y, s.r.y, 0.02);
    }
}

// Each option button of the record sits on the row of the option it sets, and
// each step control on its selector's push button: the value a button sets
// lights the LED of its own row.
TEST_F(PunchKit, SelectorRowsMatchTheRecordsButtons) {
    drawStatic(kit);
    std::map<std::string, Point> wells;  // push-button well centres by group and x
    for (int g : {2, 4}) {
        for (const Op* op : inGroup(g, "fill")) {
            if (op->arg("color") == colour(0x090B0F))
                wells[std::to_string(g) + ":" + Recorder::num(centreOf(*op).x)] = centreOf(*op);
        }
    }
    for (const zul::ui::device::DevCtl& c : kit.controls) {
        if (c.kind == zul::ui::device::kStep) {
            SCOPED_TRACE(c.param);
            const auto it = wells.find(std::to_string(c.group) + ":" + Recorder::num(c.x));
            ASSERT_NE(it, wells.end());
            EXPECT_NEAR(it->second.y, c.y, 0.01);
        }
        if (c.kind != zul::ui::device::kButton) continue;
        SCOPED_TRACE(testing::Message() << c.param << " " << c.value);
        KitValues v;
        v.raw[c.param] = c.value;
        drawDynamic(kit, v);
        const std::vector<Point> lit = litLeds(c.group);
        ASSERT_EQ(lit.size(), 1u);
        EXPECT_NEAR(lit[0].y, c.y, 0.01);
        // The button's click circle reaches the LED and covers the option text beside it.
        EXPECT_LE(c.x - lit[0].x, c.size + 4.5);
        EXPECT_GT(c.x, lit[0].x);
    }
    // One row per option button.
    drawDynamic(kit, KitValues{});
    EXPECT_EQ(sockets(2).size(), 8u);
    EXPECT_EQ(sockets(4).size(), 3u);
}

TEST_F(PunchKit, MeterLegendAndLeds) {
    const struct {
        float meter;
        const char* legend;
        int led;  // -1: none
    } cases[] = {{0, "GAIN REDUCTION", 0}, {1, "OUTPUT  +4", 1}, {2, "OUTPUT  +10", 2}, {3, "OUTPUT  +10", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.meter);
        KitValues v;
        v.raw["METER"] = c.meter;
        drawDynamic(kit, v);
        bool legend = false;
        for (const Op* op : inGroup(4, "drawText")) legend |= op->arg("text") == c.legend;
        EXPECT_TRUE(legend);
        const auto lit = litLeds(4);
        if (c.led < 0) {
            EXPECT_TRUE(lit.empty());
        } else {
            ASSERT_EQ(lit.size(), 1u);
            EXPECT_EQ(lit[0], (Point{928, 202.0 + 24 * c.led}));
        }
    }
    // TYPE at 1.5 rounds to 2: neither of its two LEDs; KNEE at 0.5 rounds up.
    KitValues v;
    v.raw["TYPE"] = 1.5f;
    v.raw["KNEE"] = 0.5f;
    drawDynamic(kit, v);
    EXPECT_EQ(litLeds(2), (std::vector<Point>{{468, 156}}));
}

TEST_F(PunchKit, KnurledKnobsPinAndTheirKnurlFollows) {
    const struct {
        float v;
        double angle;
    } cases[] = {{-0.2f, -135}, {1.3f, 135}, {0.5f, 0}, {NAN, -135}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.v);
        KitValues v;
        v.norm["THRESHOLD"] = c.v;
        drawDynamic(kit, v);
        EXPECT_NEAR(pointerAngle(1, {132, 112}), c.angle, 0.05);
        // 28 knurl dots on 0.94 r, the first on the pointer's line.
        std::vector<Point> knurl;
        for (const Op* op : inGroup(1, "fill")) {
            const Point m = centreOf(*op);
            if (op->arg("color") == colour(0x000000, 0.78) &&
                std::abs(std::hypot(m.x - 132, m.y - 112) - 0.94 * 32) < 0.02)
                knurl.push_back(m);
        }
        ASSERT_EQ(knurl.size(), 28u);
        EXPECT_NEAR(dialAngle({132, 112}, knurl[0]), c.angle, 0.05);
    }
}

TEST_F(PunchKit, LockedOutputDimsOnlyTheGainKnob) {
    KitValues v;
    v.locked.insert("OUTPUT");
    drawDynamic(kit, v);
    for (const auto& op : rec.ops()) {
        if (op.alpha == 1) continue;
        EXPECT_NEAR(op.alpha, 0.38, 1e-9);
        // Only drawing round the GAIN knob at (812, 112), radius 30 (with its shadow's reach).
        if (op.args.size() && !op.arg("path").empty()) {
            const Rect b = zul::test::pathBounds(op.arg("path"));
            EXPECT_LE(std::hypot(b.midX() - 812, b.midY() - 112), 30) << op.text();
        }
    }
    int dimmed = 0;
    for (const auto& op : rec.ops()) dimmed += op.alpha != 1 && op.name == "stroke";
    EXPECT_GT(dimmed, 1);  // rim and pointer at least
    drawStatic(kit);
    for (const auto& op : rec.ops()) EXPECT_EQ(op.alpha, 1);
}

TEST_F(PunchKit, PushSwitchesAndThePowerOff) {
    KitValues v;
    v.raw["AUTO GAIN"] = 0.5f;
    drawDynamic(kit, v);
    // AUTO GAIN lit in sky blue, the power in red, both caps pressed 1 down.
    const auto on = inGroup(3, "drawText");
    EXPECT_NE(std::find_if(on.begin(), on.end(), [](const Op* op) { return op->arg("text") == "ON"; }), on.end());
    bool autoLit = false, powerLit = false;
    for (const Op* op : inGroup(3, "drawRadialGradient"))
        autoLit |= op->arg("stops") == "0:#FFFFFF 0.45:#38BDF8 1:#11394A";
    for (const Op* op : inGroup(4, "drawRadialGradient"))
        powerLit |= op->arg("stops") == "0:#FFFFFF 0.45:#EF4444 1:#481414";
    EXPECT_TRUE(autoLit);
    EXPECT_TRUE(powerLit);

    v.raw["AUTO GAIN"] = 0.49f;
    v.on = false;
    drawDynamic(kit, v);
    int offs = 0;
    for (int g : {3, 4}) {
        for (const Op* op : inGroup(g, "drawText")) {
            if (op->arg("text") == "OFF") {
                ++offs;
                EXPECT_EQ(op->arg("color"), colour(0xCBD5E1));
            }
        }
    }
    EXPECT_EQ(offs, 2);
    // The black VU goes dark: grey needle, half-strength legend.
    for (const Op* op : inGroup(4, "drawText")) {
        if (op->arg("text") == "OUTPUT  +10") {
            EXPECT_EQ(op->arg("color"), colour(0x38BDF8, 0.5));
        }
    }
}

TEST_F(PunchKit, EarsSlotsDividersScrewsAndSheenNeverMove) {
    drawStatic(kit);
    int slots = 0, dividers = 0, screws = 0, ears = 0;
    bool sheen = false;
    for (const Op* op : ungrouped()) {
        if (op->name == "fill" && op->arg("color") == colour(0x030406)) {
            const Rect b = zul::test::pathBounds(op->arg("path"));
            EXPECT_TRUE(b.x == 12 || b.x == 1126);
            EXPECT_TRUE(b.y == 37.5 || b.y == 277.5);
            EXPECT_EQ(b.w, 22);
            EXPECT_EQ(b.h, 19);
            ++slots;
        }
        if (op->name == "stroke" && op->arg("color") == colour(0x000000, 0.8)) ++dividers;
        if (op->name == "fill" && op->arg("color") == colour(0x16181C) && std::abs(radiusOf(*op) - 6.2) < 0.01)
            ++screws;
        if (op->name == "drawLinearGradient" && op->arg("stops") == "0:#16191F 0.5:#22252A 1:#16191F") ++ears;
        if (op->name == "drawLinearGradient" && op->arg("start") == "174.16,0" && op->arg("end") == "708.16,0")
            sheen = true;
    }
    EXPECT_EQ(slots, 4);
    EXPECT_EQ(dividers, 2);
    EXPECT_EQ(screws, 4);
    EXPECT_EQ(ears, 2);
    EXPECT_TRUE(sheen);
}

}  // namespace
