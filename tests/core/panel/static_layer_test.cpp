// The static layer: header colour, free texts, push-button style, label
// fitting, titles, logos, strip dividers, backgrounds and header texts,
// checked on the recording backend over hand-made layouts.
#include "core/panel/static_layer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/document/skins.h"
#include "core/panel/panel_layout.h"
#include "platform/gfx/recorder.h"
#include "tests/core/panel/panel_fixture.h"

namespace zul::test {
namespace {

using ui::Brick;
using ui::Ctl;
using ui::Layout;

// A module brick over r with knobs of radius 21 at the given x and labels, 60 below its top.
Brick brick(gfx::Rect r, const std::vector<std::pair<double, std::string>>& knobs, int slot = 0) {
    // The title box spans x 10 to 70 and y 8 to 24 from the brick's corner, so its middle lies at
    // (40, 16); the title tests compute their expected positions from these numbers. Move the box
    // and they must move too.
    Brick b;
    b.slot = slot;
    b.rect = r;
    b.title = "TITLE";
    b.titleRect = {r.x + 10, r.y + 8, 60, 16};
    for (const auto& [x, label] : knobs) {
        // Centre and label are set before placeCtl runs, and the control is copied into the brick
        // after it. The helper never fills labelRect itself, though the label tests read it from
        // the stored copy.
        Ctl c;
        c.c = {x, r.y + 60};
        c.label = label;
        ui::placeCtl(c);
        b.ctls.push_back(c);
    }
    return b;
}

// Bundles what the layer takes as its scene with the recorder it draws into. Tests edit design and
// L, draw, then query the recorded operations. Both draw methods clear the recorder first, so a
// query sees the latest draw alone, while edits to design and L last from one draw to the next.
struct Scene {
    Json design = Json::object();
    const ui::Skin& skin = ui::skinNamed("ORIGINAL LOOK");
    Layout L;
    FixedAdvance text;
    gfx::Recorder rec;

    void drawPlates() {
        rec.clear();
        gfx::Context& ctx = rec;
        ui::drawPlatesAndLabels(ctx, {design, skin, L, text});
    }
    void drawAll() {
        rec.clear();
        gfx::Context& ctx = rec;
        ui::drawStaticLayer(ctx, {design, skin, L, text});
    }
    // Text operations (top-left or baseline) drawing exactly this text.
    std::vector<const gfx::RecordedOp*> texts(const std::string& t) const {
        // The result points into the recorder's own list, so read it before the next draw clears
        // that list. Fetch the operation anew after each draw.
        std::vector<const gfx::RecordedOp*> out;
        for (const gfx::RecordedOp& op : rec.ops())
            if ((op.name == "drawText" || op.name == "drawTextAtBaseline") && op.arg("text") == t) out.push_back(&op);
        return out;
    }
    // Any count other than one is reported but does not stop the test: with none the result is
    // null, with several it is the first. Hence the ASSERT_NE before the pointer is used.
    const gfx::RecordedOp* text1(const std::string& t) const {
        const auto found = texts(t);
        EXPECT_EQ(found.size(), 1u) << t;
        return found.empty() ? nullptr : found.front();
    }
};

// Expected positions go through the recorder's own formatting, so they are rounded and written
// just as the recorded "at" arguments are and can be compared as strings.
std::string at(double x, double y) {
    return gfx::Recorder::point({x, y});
}

TEST(StaticLayer, HeaderColour) {
    // headerColor wins whenever the key is present, even if its value does not parse: the result
    // is then the default 0x1A1B1E, not stripColor. stripColor counts for LUNCHBOX and for a
    // design with no layout, but not for RACKSTRIP. A colour may be a string or a plain number.
    const struct {
        Json design;
        int colour;
    } cases[] = {
        {Json::object(), 0x1A1B1E},
        {{{"headerColor", "#202020"}}, 0x202020},
        {{{"headerColor", "#202020"}, {"stripColor", "#303030"}}, 0x202020},
        {{{"headerColor", "no colour"}, {"stripColor", "#303030"}}, 0x1A1B1E},  // present: its own default
        {{{"layout", "RACKSTRIP"}, {"stripColor", "#303030"}}, 0x1A1B1E},
        {{{"layout", "LUNCHBOX"}, {"stripColor", "#303030"}}, 0x303030},
        {{{"stripColor", 0x404040}}, 0x404040},
    };
    for (const auto& c : cases) EXPECT_EQ(ui::headerColorOf(c.design), c.colour) << c.design.dump();
}

TEST(StaticLayer, FreeTextFrames) {
    Layout L;  // 900 × 400
    const FixedAdvance m;
    // The entries are addressed by index below, so their order matters. Index 6 is one past the
    // end and must give an empty rectangle, as must a "texts" value that is no list.
    const Json d = {{"texts", Json::array({
                                  {{"text", "ABCD"}, {"x", 100}, {"y", 50}},
                                  {{"text", "ABCD"}, {"hidden", true}},
                                  {{"text", std::string(200, 'W')}, {"x", 300}},  // wider than the panel
                                  {{"text", "AB"}, {"x", 895}, {"y", -20}},
                                  {{"text", ""}, {"x", 10}, {"y", 10}},
                                  {{"text", "AB"}},
                              })}};
    EXPECT_EQ(ui::freeTextRect(d, 0, L, m), (gfx::Rect{100, 50, 4 * 8, 17.5}));  // 14 pt: 7 + kern 1 a glyph
    // A hidden text keeps its index but gets an empty frame far off the panel, which sets it apart
    // from the plain empty rectangle of a missing entry.
    EXPECT_EQ(ui::freeTextRect(d, 1, L, m), (gfx::Rect{-9999, -9999, 0, 0}));
    // 200 glyphs of 8 points are 1600 wide on a panel of 900. Keeping the right edge inside would
    // put x at 900 − 1600 = −700; the left edge has priority, so the frame starts at 0.
    EXPECT_EQ(ui::freeTextRect(d, 2, L, m).x, 0);
    // Two glyphs are 16 wide, so x 895 is pulled back to 884 to end at the panel's edge, and y −20
    // is raised to 0.
    EXPECT_EQ(ui::freeTextRect(d, 3, L, m), (gfx::Rect{900 - 16, 0, 16, 17.5}));
    EXPECT_EQ(ui::freeTextRect(d, 4, L, m).w, 10);  // never narrower than 10
    // With no position given, a text lands at (40, 120).
    EXPECT_EQ(ui::freeTextRect(d, 5, L, m).x, 40);
    EXPECT_EQ(ui::freeTextRect(d, 5, L, m).y, 120);
    EXPECT_EQ(ui::freeTextRect(d, 6, L, m), gfx::Rect{});
    EXPECT_EQ(ui::freeTextRect(Json{{"texts", "not a list"}}, 0, L, m), gfx::Rect{});

    // Sizes are held between 5 and 200 points; without a size the style uses 14.
    EXPECT_EQ(ui::freeTextStyle({{"size", 2}}).font.size, 5);
    EXPECT_EQ(ui::freeTextStyle({{"size", 500}}).font.size, 200);
    const gfx::TextStyle s = ui::freeTextStyle({{"color", "#102030"}, {"kern", 3}});
    EXPECT_EQ(s.font.size, 14);
    EXPECT_EQ(s.kern, 3);
    EXPECT_EQ(s.color, gfx::rgb(0x102030));
    EXPECT_EQ(ui::freeTextStyle(Json::object()).color, gfx::rgb(0xEDE3CF));
}

TEST(StaticLayer, ButtonStyleIndex) {
    // −1 means that the design picks no style of its own. An unknown name gives the same result as
    // SKIN DEFAULT, so a misspelt style does not turn into style 0.
    EXPECT_EQ(ui::buttonStyleIndex(Json::object()), -1);
    EXPECT_EQ(ui::buttonStyleIndex({{"buttonStyle", "SKIN DEFAULT"}}), -1);
    EXPECT_EQ(ui::buttonStyleIndex({{"buttonStyle", "SQUARE LED"}}), 0);
    EXPECT_EQ(ui::buttonStyleIndex({{"buttonStyle", "SQUARE + LED DOT"}}), 3);
    EXPECT_EQ(ui::buttonStyleIndex({{"buttonStyle", "SILVER CAP"}}), 6);
    EXPECT_EQ(ui::buttonStyleIndex({{"buttonStyle", "NO SUCH BUTTON"}}), -1);
}

// One brick 400 wide with "GAIN" at x 100 and a long label at x 300: both
// labels have 192 points of room (2 × 100 − 8 from the wall, 200 − 6 from the
// neighbour). At label size 10 a glyph advances 5 + kern.
class LabelFit : public ::testing::Test {
protected:
    // Replaces the whole design and the bricks, then draws the plates. Other layout values, such
    // as tallK, stay as they were. The short label is given in lower case so that finding "GAIN"
    // also proves the upper-casing.
    void lay(std::size_t longLength, const char* fit) {
        s.design = {{"labelSize", 10}, {"labelFit", fit}};
        s.L.bricks = {brick({0, 100, 400, 160}, {{100, "gain"}, {300, std::string(longLength, 'W')}})};
        s.drawPlates();
    }
    double labelY() const { return s.L.bricks[0].ctls[0].labelRect.y; }
    double midX(int i) const { return s.L.bricks[0].ctls[static_cast<std::size_t>(i)].labelRect.midX(); }
    Scene s;
};

TEST_F(LabelFit, UniformScalesEveryLabelByTheTightestRoom) {
    lay(40, "UNIFORM");  // 240 wide: q = 192 / 240 = 0.8
    // GAIN is 4 × 6 = 24 wide and would fit unshrunk, yet it takes the same 0.8 as the long label:
    // size 10 becomes 8 and kern 1 becomes 0.8.
    EXPECT_DOUBLE_EQ(ui::labelFitOf(s.design, s.skin, s.L, s.text).q, 0.8);
    const gfx::RecordedOp* gain = s.text1("GAIN");  // labels are upper-cased
    ASSERT_NE(gain, nullptr);
    EXPECT_EQ(gain->arg("size"), "8");
    EXPECT_EQ(gain->arg("kern"), "0.8");
    EXPECT_EQ(gain->arg("at"), at(100 - FixedAdvance::width("GAIN", 8, 0.8) / 2, labelY()));
    EXPECT_EQ(gain->arg("color"), "#EDE3CF@0.92");
    const gfx::RecordedOp* wide = s.text1(std::string(40, 'W'));
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->arg("size"), "8");

    // Half the room or less: scale 0.5, and the label overflows.
    lay(80, "ANYTHING ELSE");
    // 80 glyphs are 480 wide, and 192 / 480 = 0.4 is raised to the lower limit of 0.5. At that
    // scale the label still takes 80 × 3 = 240 points of its 192. An unknown labelFit name is
    // treated like UNIFORM.
    EXPECT_DOUBLE_EQ(ui::labelFitOf(s.design, s.skin, s.L, s.text).q, 0.5);
    ASSERT_NE(s.text1("GAIN"), nullptr);
    EXPECT_EQ(s.text1("GAIN")->arg("size"), "5");
    EXPECT_EQ(s.text1("GAIN")->arg("kern"), "0.5");
}

TEST_F(LabelFit, FitEachShrinksOnlyTheLabelsThatOverflow) {
    lay(40, "FIT EACH");
    const gfx::RecordedOp* gain = s.text1("GAIN");
    ASSERT_NE(gain, nullptr);
    EXPECT_EQ(gain->arg("size"), "10");
    EXPECT_EQ(gain->arg("kern"), "1");
    const gfx::RecordedOp* wide = s.text1(std::string(40, 'W'));
    ASSERT_NE(wide, nullptr);
    // 10 × 192 / 240 = 8 points (the bold system font of 7 where the label font is missing).
    const bool known = gfx::fontNamed(s.skin.boldFont, 8).has_value();
    const double size = known ? 8 : 7;
    EXPECT_EQ(wide->arg("size"), gfx::Recorder::num(size));
    // With kern 0.6 the label at 8 points is 40 × (4 + 0.6) = 184 wide, inside the 192 of room.
    EXPECT_EQ(wide->arg("kern"), "0.6");
    // 10 points: 1.5 above the label box.
    EXPECT_EQ(wide->arg("at"), at(midX(1) - FixedAdvance::width(std::string(40, 'W'), size, 0.6) / 2, labelY() - 1.5));
}

TEST_F(LabelFit, ExactKeepsTheSizeAndLargeLabelsGrowUpwards) {
    lay(40, "EXACT");
    ASSERT_NE(s.text1(std::string(40, 'W')), nullptr);
    EXPECT_EQ(s.text1(std::string(40, 'W'))->arg("size"), "10");
    EXPECT_EQ(s.text1(std::string(40, 'W'))->arg("kern"), "1");
    // 10 points: 1.5 above the label box.
    EXPECT_EQ(s.text1("GAIN")->arg("at"), at(100 - FixedAdvance::width("GAIN", 10, 1) / 2, labelY() - 1.5));

    // The design is edited in place, since lay() would put labelSize back to 10. Size is 12 × 1.5
    // = 18 while kern stays 1. Both lifts equal the size less 8.5: 10 gives 1.5 and 18 gives 9.5,
    // so larger labels grow away from what lies below them.
    s.design["labelSize"] = 12;
    s.L.tallK = 1.5;  // a tall rack scales labels too: 18 points, 9.5 up
    s.drawPlates();
    ASSERT_NE(s.text1("GAIN"), nullptr);
    EXPECT_EQ(s.text1("GAIN")->arg("size"), "18");
    EXPECT_EQ(s.text1("GAIN")->arg("at"), at(100 - FixedAdvance::width("GAIN", 18, 1) / 2, labelY() - 9.5));
}

TEST(StaticLayer, TitlesShrinkToTheirRoom) {
    Scene s;
    Brick b = brick({0, 0, 300, 150}, {});
    b.ears = true;  // left-aligned
    // Every call redraws with the one brick b, so the pointer from an earlier call must not be
    // used after the next one.
    const auto drawTitle = [&](const std::string& title, double scale) -> const gfx::RecordedOp* {
        b.title = title;
        b.titleScale = scale;
        s.L.bricks = {b};
        s.drawPlates();
        return s.text1(title);
    };
    // 10 glyphs at 11 points and kern 2.2 are 77 wide for 60 of room: f = 60 / 77.
    const gfx::RecordedOp* t = drawTitle("ABCDEFGHIJ", 1);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->arg("size"), gfx::Recorder::num(11 * 60.0 / 77));
    EXPECT_EQ(t->arg("kern"), gfx::Recorder::num(2.2 * 60.0 / 77));
    // The text's line box, 1.25 times its size high, is centred on the title box's middle at y 16,
    // so a shrunk title stays centred in height.
    EXPECT_EQ(t->arg("at"), at(10, 8 + 8 - 1.25 * 11 * 60.0 / 77 / 2));
    // 40 glyphs are 40 × 7.7 = 308 wide, which would call for 11 × 60 / 308, about 2.1 points; the
    // limit of 7 applies and the title overflows its room.
    ASSERT_NE(drawTitle(std::string(40, 'A'), 1), nullptr);
    EXPECT_EQ(drawTitle(std::string(40, 'A'), 1)->arg("size"), "7");  // never below 7 points
    // Scale 2 doubles size, kern and room: 6 glyphs of 15.4 fit into 120.
    t = drawTitle("ABCDEF", 2);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->arg("size"), "22");
    EXPECT_EQ(t->arg("kern"), "4.4");
}

TEST(StaticLayer, TitleAlignment) {
    // Ears, a place in the strip or the RACK layout each suffice for left alignment; the title is
    // centred when none of them holds. TITLE is 5 × 7.7 = 38.5 wide, under the 60 of room, so no
    // shrinking disturbs the positions.
    const struct {
        bool ears, inStrip;
        const char* layout;
        bool left;
    } cases[] = {
        {false, false, "LUNCHBOX", false},
        {true, false, "LUNCHBOX", true},
        {false, true, "RACKSTRIP", true},
        {false, false, "RACK", true},
    };
    for (const auto& c : cases) {
        Scene s;
        s.design = {{"layout", c.layout}};
        Brick b = brick({0, 0, 300, 150}, {});
        b.ears = c.ears;
        b.inStrip = c.inStrip;
        s.L.bricks = {b};
        s.drawPlates();
        const gfx::RecordedOp* t = s.text1("TITLE");
        ASSERT_NE(t, nullptr);
        const double w = FixedAdvance::width("TITLE", 11, 2.2);
        EXPECT_EQ(t->arg("at"), at(c.left ? 10 : 40 - w / 2, 16 - 1.25 * 11 / 2)) << c.layout << c.ears << c.inStrip;
    }
}

TEST(StaticLayer, LogoReplacesTheTitleOfTheFirstModule) {
    for (const char* style : {"BADGE", "TEXT"}) {
        Scene s;
        s.design = {{"nameOnPanel", true}, {"logoStyle", style}, {"name", "Big Name"}, {"subtitle", "sub"}};
        s.L.bricks = {brick({0, 0, 400, 150}, {}, 0), brick({400, 0, 400, 150}, {}, 1)};
        s.drawPlates();
        EXPECT_EQ(s.texts("TITLE").size(), 1u) << style;  // only the second module's
        // The name keeps its case, unlike the subtitle. How often a logo draws its texts is left
        // open, so these checks ask for at least one rather than using text1.
        EXPECT_FALSE(s.texts("Big Name").empty()) << style;
        EXPECT_FALSE(s.texts("SUB").empty()) << style;  // the subtitle, upper-cased
    }
}

TEST(StaticLayer, StripDividers) {
    const auto dividers = [](bool on) {
        Scene s;
        if (!on) s.design["stripDividers"] = false;
        s.L.stripOn = true;
        s.L.stripR = {0, 100, 800, 300};
        // Two bricks on one row, a third starting the second row.
        s.L.bricks = {brick({0, 100, 400, 150}, {}, 0), brick({400, 100, 400, 150}, {}, 1),
                      brick({0, 250, 400, 150}, {}, 2)};
        for (Brick& b : s.L.bricks) b.inStrip = true;
        s.drawPlates();
        std::vector<std::string> lines;
        // The strip plate draws round-capped lines in these two colours as well, so the filter
        // alone cannot pick out the dividers; the run without dividers supplies the lines to take
        // away.
        for (const gfx::RecordedOp* op : s.rec.find("stroke"))
            if (op->arg("cap") == "round" && (op->arg("color") == "#000000@0.55" || op->arg("color") == "#FFFFFF@0.1"))
                lines.push_back(op->arg("path") + " " + op->arg("color"));
        return lines;
    };
    // What the dividers add to the strip plate's own lines.
    std::vector<std::string> added = dividers(true);
    // std::erase drops every line equal to l, so a divider that matched a plate line would vanish
    // here too. The count check at the end of the test, exactly four more strokes, covers that
    // case.
    for (const std::string& l : dividers(false)) std::erase(added, l);
    // Each divider is a dark and a light line half a point either side of the seam, at x 400 or y
    // 250. Upright ones run from 106 to 244, 6 short of the brick's ends; the one between rows
    // runs across the whole strip, 6 short of each side, though the second row is just 400 wide.
    // The order of drawing is compared too.
    const std::vector<std::string> expected = {
        "M 399.5 106 L 399.5 244 #000000@0.55", "M 400.5 106 L 400.5 244 #FFFFFF@0.1",  // between 0 and 1
        "M 6 249.5 L 794 249.5 #000000@0.55", "M 6 250.5 L 794 250.5 #FFFFFF@0.1",      // above the second row
    };
    EXPECT_EQ(added, expected);
    EXPECT_EQ(dividers(true).size(), dividers(false).size() + 4);
}

TEST(StaticLayer, BackgroundFallsBackToTheSkin) {
    // The background is painted before anything else, so the first fill stands for it. Name, stops
    // and colour are joined into one string, which lets a gradient and a flat colour be compared
    // the same way.
    const auto firstOp = [](Json design) {
        Scene s;
        s.design = std::move(design);
        s.drawAll();
        for (const gfx::RecordedOp& op : s.rec.ops())
            if (op.name == "fill" || op.name == "fillLinearGradient")
                return op.name + " " + op.arg("stops") + op.arg("color");
        return std::string();
    };
    const std::string skin = firstOp(Json::object());
    EXPECT_NE(skin.find("#2B2C2F"), std::string::npos) << skin;  // ORIGINAL LOOK, top colour first
    EXPECT_EQ(firstOp({{"background", "NO SUCH BACKGROUND"}}), skin);
    EXPECT_EQ(firstOp({{"background", "YOUR IMAGE"}}), skin);  // no picture stored: not black
    EXPECT_EQ(firstOp({{"background", "PURE BLACK"}}), "fill #000000");
    EXPECT_NE(firstOp({{"background", "STEEL BLUE"}}).find("#34465A"), std::string::npos);
}

class HeaderTexts : public ::testing::Test {
protected:
    HeaderTexts() {
        s.design = {{"name", "NAME"}, {"subtitle", "SUB"}, {"brand", "brand"}};
        s.L.brandRect = {16, 17, 80, 24};
        s.L.nameRect = {120, 17, 60, 24};
        s.L.subRect = {200, 22, 40, 14};
    }
    // Vertical lines at the separator's x.
    int separators() const {
        int n = 0;
        // The separator is recognised by its exact path. Its x of 109 lies in the gap between the
        // brand's right edge at 96 and the name's left edge at 120, so moving those frames means
        // revising this string.
        for (const gfx::RecordedOp* op : s.rec.find("stroke")) n += op->arg("path") == "M 109 21 L 109 37";
        return n;
    }
    Scene s;
};

TEST_F(HeaderTexts, BarStyle) {
    s.drawAll();
    ASSERT_NE(s.text1("BRAND"), nullptr);  // upper-cased
    ASSERT_NE(s.text1("NAME"), nullptr);
    ASSERT_NE(s.text1("SUB"), nullptr);
    EXPECT_EQ(s.text1("NAME")->arg("color"), "#EDE3CF");  // on the dark default header
    EXPECT_EQ(s.text1("SUB")->arg("color"), "#EDE3CF@0.5");
    EXPECT_EQ(separators(), 1);

    // From here each step builds on the previous design. Switching the strip off removes the
    // brand, and hideSub removes the subtitle although its frame is still set.
    s.design["strip"] = false;
    s.design["headerArrange"] = {{"name", {{"x", 4}}}};
    s.design["headerColor"] = "#E0E0E0";  // light: dark texts
    s.L.hideSub = true;
    s.drawAll();
    EXPECT_TRUE(s.texts("BRAND").empty());
    EXPECT_TRUE(s.texts("SUB").empty());
    EXPECT_EQ(separators(), 0);
    ASSERT_NE(s.text1("NAME"), nullptr);
    EXPECT_EQ(s.text1("NAME")->arg("color"), "#1E1E1E");

    // With the strip back on, headerArrange is still there and alone keeps the separator away.
    // Next the arrangement goes and the name is hidden, which must keep it away as well.
    s.design["strip"] = true;
    s.drawAll();
    EXPECT_EQ(separators(), 0);  // arranged header items: no separator
    s.design.erase("headerArrange");
    s.design["showName"] = false;
    s.drawAll();
    EXPECT_EQ(separators(), 0);
    EXPECT_TRUE(s.texts("NAME").empty());
}

TEST_F(HeaderTexts, ClassicStyle) {
    // The fixture's frames are for the bar style, so name and subtitle get new ones here. The
    // brand needs none: it is expected at x 22, centred in the 36-point strip, not at brandRect.
    s.L.bar = false;
    s.L.strip = 36;
    s.L.nameRect = {22, 42, 450, 34};
    s.L.subRect = {24, 74, 450, 14};
    s.design["subtitleColor"] = "#102030";
    s.design["tagline"] = "warm";
    s.drawAll();
    ASSERT_NE(s.text1("NAME"), nullptr);
    EXPECT_EQ(s.text1("NAME")->arg("at"), at(22, 42 + 17 - 1.25 * 24 / 2));
    EXPECT_EQ(s.text1("NAME")->arg("size"), "24");
    ASSERT_NE(s.text1("SUB"), nullptr);
    // The subtitle starts 1 point right of its frame and at its top, not centred in height as the
    // name is. A colour of its own is used at full strength, without the 0.5 opacity of the
    // default.
    EXPECT_EQ(s.text1("SUB")->arg("at"), at(25, 74));
    EXPECT_EQ(s.text1("SUB")->arg("color"), "#102030");
    ASSERT_NE(s.text1("BRAND"), nullptr);
    EXPECT_EQ(s.text1("BRAND")->arg("at"), at(22, 18 - 1.25 * 12.5 / 2));
    // The upper-cased tagline and the version share one text, three spaces apart. It is
    // right-aligned 22 points from the panel's edge: 13 glyphs of 4.5 + 2.4 are 89.7 wide, so x is
    // 788.3.
    const std::string line = "WARM   V1.0.0";
    ASSERT_NE(s.text1(line), nullptr);
    EXPECT_EQ(s.text1(line)->arg("at"), at(900 - 22 - FixedAdvance::width(line, 9, 2.4), 18 - 1.25 * 9 / 2));
}

}  // namespace
}  // namespace zul::test
