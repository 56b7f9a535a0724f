// Power switches and lamps by style name: hit rectangles, switch words,
// halos, stock colours, dispatch rectangles, and the kit's own styles.
#include "core/draw/controls/power.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "core/document/style_tables.h"
#include "core/draw/controls/hw_primitives.h"
#include "core/draw/controls/lamps.h"
#include "platform/gfx/text.h"
#include "tests/core/draw/controls/kit_test.h"

namespace {

using zul::gfx::Point;
using zul::gfx::Rect;
using zul::test::circle;
using zul::test::color;
using zul::test::pathPoints;

// Positions in the tests are offsets from this centre in multiples of r, with y growing downwards.
// The scale of 1.5 makes r = 12 * 1.5 = 18, so 1.3r above the centre is y = 150 - 23.4 = 126.6.
constexpr Point kPowerC{200, 150};
constexpr double kScale = 1.5;
constexpr double kR = 12 * kScale;
constexpr int kGreen = 0x52E07A;

// The fixture draws through power() and then reads the recorded operations back. The counts in the
// tests hold because each power() call leaves just its own operations in the recorder, so
// operations are fetched again after every new drawing.
class PowerTest : public zul::test::KitTest {
protected:
    // Returns the drawing's log as text, so two drawings can be compared whole with one string
    // comparison. The defaults mean lit, no halo, no colour chosen by the user and the style's own
    // words. A null word asks for the style's default, which is not the same as passing an empty
    // string.
    std::string power(const char* style, bool on, int colour = kGreen, bool glow = false, bool user = false,
                      const char* onWord = nullptr, const char* offWord = nullptr) {
        return logOf([&] { zul::ui::hw::drawPower(ctx, style, kPowerC, on, colour, kScale, glow, user, onWord, offWord); });
    }
    // Halo gradients of the last drawing (their stops fade 0.7, 0.3, 0).
    std::vector<const zul::gfx::RecordedOp*> halos() const {
        std::vector<const zul::gfx::RecordedOp*> out;
        for (const auto* op : ops("drawRadialGradient")) {
            if (op->arg("stops").find("@0.7 0.35:") != std::string::npos) out.push_back(op);
        }
        return out;
    }
    // The centre of a recorded text drawn by kit::textFont (undoing its half-kern shift).
    static double textCentreX(const zul::gfx::RecordedOp& op, const char* font) {
        // Size and kern are taken from the recorded operation, so the text is measured as it was
        // drawn.
        const double size = std::stod(op.arg("size")), kern = std::stod(op.arg("kern"));
        // The font must be the one the drawing used, since another font gives another width and so
        // another centre. The colour has no effect on the measurement.
        const zul::gfx::TextStyle style(zul::gfx::fontNamed(font, size, zul::gfx::systemFont(size)), zul::gfx::kWhite,
                                        kern);
        const double w = zul::gfx::measureText(op.arg("text"), style).width;
        // The recorded point is the left edge of the text. With a left edge of 100, a measured
        // width of 30 and a kern of 2, the result is 100 + 15 - 1 = 114.
        return zul::test::pointArg(op.arg("at")).x + w / 2 - kern / 2;
    }
};

// Compares the hit area of each style with a table in units of r. Each row is symmetric about the
// centre, so a is -w/2 and b is -h/2. The area is a matter of its own and need not equal what is
// drawn: RUBY PILOT LAMP is drawn in a 1.9r square but is hit in a 2.1r one.
TEST_F(PowerTest, HitRectanglesFollowTheTable) {
    struct Case {
        const char* style;
        // Left and top offsets from the centre, then width and height, all in r.
        double a, b, w, h;
    };
    // The last rows share the 2.1r square that also answers for a null name and for a name in the
    // wrong case, so a misspelt style still gets a usable hit area.
    const Case cases[] = {
        {"BAT TOGGLE", -1.0, -1.5, 2.0, 3.0},
        {"ROCKER", -1.0, -1.5, 2.0, 3.0},
        {"CHROME TOGGLE", -1.0, -1.5, 2.0, 3.0},  // drawn in a 3r square
        {"CHROME BAT TOGGLE SWITCH", -1.2, -1.75, 2.4, 3.5},
        {"WARM VACUUM TUBE LAMP", -0.95, -1.2, 1.9, 2.4},
        {"BRITISH ILLUMINATED PUSHBUTTON", -1.25, -0.95, 2.5, 1.9},
        {"STUDIO CHROME TOGGLE", -1.1, -1.5, 2.2, 3.0},
        {"ILLUMINATED SQUARE PUSHBUTTON", -1.35, -0.9, 2.7, 1.8},
        {"CONSOLE ILLUMINATED PUSHBUTTON", -1.55, -0.85, 3.1, 1.7},
        {"DUAL TRIODE WINDOW", -1.6, -1.0, 3.2, 2.0},
        {"AGED BAT TOGGLE", -1.05, -1.5, 2.1, 3.0},
        {"METAL SLIT-LED BUTTON", -1.65, -0.75, 3.3, 1.5},
        {"AMERICAN RECT ILLUMINATED BUTTON", -1.4, -0.9, 2.8, 1.8},
        {"LIT IN BUTTON", -1.4, -0.8, 2.8, 1.6},
        {"SLIDE SWITCH", -1.4, -0.8, 2.8, 1.6},
        {"SQUARE LIT", -1.05, -1.05, 2.1, 2.1},  // its face is 1.7r
        {"LED", -1.05, -1.05, 2.1, 2.1},
        {"RUBY PILOT LAMP", -1.05, -1.05, 2.1, 2.1},
        {"bat toggle", -1.05, -1.05, 2.1, 2.1},  // names compare case-sensitively
        {nullptr, -1.05, -1.05, 2.1, 2.1},
    };
    for (const Case& c : cases) {
        const Rect hit = zul::ui::hw::powerHit(c.style, kPowerC, kScale);
        // For BAT TOGGLE this gives x = 200 - 18 = 182, y = 150 - 27 = 123, a width of 36 and a
        // height of 54.
        const Rect expected{kPowerC.x + c.a * kR, kPowerC.y + c.b * kR, c.w * kR, c.h * kR};
        EXPECT_NEAR(hit.x, expected.x, 1e-9) << (c.style ? c.style : "null");
        EXPECT_NEAR(hit.y, expected.y, 1e-9) << (c.style ? c.style : "null");
        EXPECT_NEAR(hit.w, expected.w, 1e-9) << (c.style ? c.style : "null");
        EXPECT_NEAR(hit.h, expected.h, 1e-9) << (c.style ? c.style : "null");
    }
}

// Words come out in upper case and names of up to six characters stay whole. Longer ones fall to
// four characters, or to the part before a dash that is not in first place: "Lo-Fi Dirt" gives
// "LO", not "LO-F". Input that is not valid UTF-8 gives an empty word, even when it starts with
// good letters.
TEST(SwitchWord, ShortensValueNamesByWholeCharacters) {
    struct Case {
        const char* name;
        const char* word;
    };
    // The emoji literals are split in two because a hex escape in C++ takes in all the hex digits
    // that follow. Written in one piece, "\x80def" would be read as a single escape that does not
    // fit a char.
    const Case cases[] = {
        {"Stereo", "STEREO"},
        {"Normal", "NORMAL"},  // 6 characters stay
        {"Cassette", "CASS"},
        {"Compress", "COMP"},
        {"Ping-Pong", "PING"},
        {"Lo-Fi Dirt", "LO"},
        {"-6 dB", "-6 DB"},  // a dash in first place is kept
        {"", ""},
        {"\xC3\xA9l\xC3\xA9phant", "\xC3\x89L\xC3\x89P"},  // "éléphant": two-byte characters, not cut inside
        {"abc\xF0\x9F\x98\x80"
         "def",
         "ABC\xF0\x9F\x98\x80"},  // 7 characters: the emoji is the 4th, kept whole
        {"ab\xF0\x9F\x98\x80"
         "d",
         "AB\xF0\x9F\x98\x80"
         "D"},             // 4 characters stay
        {"\xFF\xFE", ""},  // invalid UTF-8
        {"On\xC3", ""},    // a sequence cut short
    };
    // Lengths count characters, not bytes. "éléphant" has 8 characters in 10 bytes and is cut
    // after 4 characters, which are 6 bytes; "ab", the emoji and "d" take 7 bytes but are 4
    // characters, so nothing is cut.
    for (const Case& c : cases) EXPECT_EQ(zul::ui::switchWord(c.name), c.word) << c.name;
}

// Goes through the kit's own list of styles, so a newly listed style is tested here at once. It is
// expected to have a halo unless its name is added to the set below.
TEST_F(PowerTest, HaloOnlyWhenGlowingAndLitAndNeverOnMechanicalSwitches) {
    // Names must match the listed styles letter for letter, because they are compared as strings.
    const std::set<std::string> mechanical = {"STUDIO CHROME TOGGLE", "BAT TOGGLE",    "ROCKER",
                                              "SLIDE SWITCH",         "CHROME TOGGLE", "CHROME BAT TOGGLE SWITCH",
                                              "AGED BAT TOGGLE",      "ROUND PUSH"};
    for (const char* style : zul::ui::hw::powerStyles()) {
        power(style, true, kGreen, true);
        // The count must be exactly one, so a halo drawn twice fails as well as one left out.
        EXPECT_EQ(halos().size(), mechanical.count(style) ? 0u : 1u) << style;
        power(style, false, kGreen, true);
        EXPECT_TRUE(halos().empty()) << style;
        power(style, true, kGreen, false);
        EXPECT_TRUE(halos().empty()) << style;
        // Every save must be matched by a restore, or the transform and clip of one control would
        // leak into the next.
        EXPECT_EQ(rec.saveDepth(), 0) << style;
    }
}

TEST_F(PowerTest, HaloIsFlatUnderButtonsAndRoundElsewhere) {
    struct Case {
        const char* style;
        // Radius of the gradient before the transform is applied: 2.6r is 46.8 and 2.0r is 36.
        double radius;  // in r
        bool flat;
    };
    for (const Case& c : {Case{"LIT IN BUTTON", 2.6, true}, Case{"SQUARE LIT", 2.6, true},
                          Case{"METAL SLIT-LED BUTTON", 2.6, true}, Case{"CONSOLE ILLUMINATED PUSHBUTTON", 2.6, true},
                          Case{"LIGHT RING", 2.0, false}, Case{"LED", 2.0, false}, Case{"JEWEL LAMP", 2.0, false}}) {
        power(c.style, true, kGreen, true);
        const auto h = halos();
        // This has to be an ASSERT, because h[0] is read next and would be out of bounds with no
        // halo recorded. It ends the whole test, so the remaining styles are not tried.
        ASSERT_EQ(h.size(), 1u) << c.style;
        EXPECT_EQ(h[0]->arg("r0"), "0");
        EXPECT_EQ(h[0]->arg("r1"), zul::gfx::Recorder::num(c.radius * kR)) << c.style;
        EXPECT_EQ(h[0]->arg("extend"), "none");
        // The flattening lies in the transform and not in the recorded radius. A flat halo of
        // radius 46.8 therefore reaches just 46.8 * 0.7 = 32.76 above and below the centre.
        EXPECT_NEAR(h[0]->ctm.d, c.flat ? 0.7 : 1, 1e-12) << c.style;
        // The recorded centre is in the coordinates of the halo's own transform. Mapping it back
        // shows that the vertical squeeze is made about the switch's centre; squeezing about the
        // origin would shift the halo upwards.
        const Point centre = h[0]->ctm.map(zul::test::pointArg(h[0]->arg("c0")));
        EXPECT_NEAR(centre.x, kPowerC.x, 1e-9);
        EXPECT_NEAR(centre.y, kPowerC.y, 1e-9);
    }
}

// Three rules meet here. A style with a stock colour glows in it until the user chooses a colour,
// the valve styles keep their orange in either case, and the others, unknown names included, glow
// in the colour passed in.
TEST_F(PowerTest, HaloColoursFollowStockAndValveRules) {
    struct Case {
        const char* style;
        bool user;
        int halo;
    };
    const Case cases[] = {
        {"JEWEL RED", false, 0xEF4444},  // its body comes from the y-up routine
        {"JEWEL RED", true, 0x123456},
        {"RUBY PILOT LAMP", false, 0xEF4444},
        {"RUBY JEWEL LAMP", false, 0xEF4444},
        {"CONSOLE ILLUMINATED PUSHBUTTON", false, 0xEF4444},
        {"ILLUMINATED SQUARE PUSHBUTTON", false, 0xF59E0B},
        {"POWER STATUS LED", false, 0x22C55E},
        {"POWER STATUS LED", true, 0x123456},
        {"WARM VACUUM TUBE LAMP", true, 0xF97316},  // whatever userColour says
        {"DUAL TRIODE WINDOW", false, 0xF97316},
        {"LED", false, 0x123456},
        {"NO SUCH STYLE", false, 0x123456},
    };
    for (const Case& c : cases) {
        power(c.style, true, 0x7F123456, true, c.user);  // only the low 24 bits count
        const auto h = halos();
        ASSERT_EQ(h.size(), 1u) << c.style;
        // Comparing the full text fixes the places, colours and alphas of all three stops at once.
        // The colour stays the same throughout and only its alpha falls to 0, so the edge fades
        // out without changing hue.
        EXPECT_EQ(h[0]->arg("stops"),
                  "0:" + color(c.halo, 0.7) + " 0.35:" + color(c.halo, 0.3) + " 1:" + color(c.halo, 0))
            << c.style << " user " << c.user;
    }
}

// Whole logs are compared, so the fallback must repeat the LED operation for operation, halo
// included.
TEST_F(PowerTest, UnknownAndNullNamesDrawTheLed) {
    const std::string led = power("LED", true, kGreen, true);
    EXPECT_EQ(power("NO SUCH STYLE", true, kGreen, true), led);
    EXPECT_EQ(power(nullptr, true, kGreen, true), led);
    EXPECT_EQ(power("led", false), power("LED", false));

    // With the glow off, the switch must draw nothing beyond the kit's lamp routine. The LED has a
    // radius of 0.42 * 18 = 7.56 and the jewel below one of 0.75 * 18 = 13.5.
    const std::string direct = logOf([this] { zul::ui::kit::drawLed(ctx, kPowerC, 1, kGreen, nullptr, 0.42 * kR); });
    EXPECT_EQ(power("LED", true), direct);
    const std::string jewel = logOf([this] { zul::ui::kit::drawJewel(ctx, kPowerC, 0, kGreen, nullptr, 0.75 * kR); });
    EXPECT_EQ(power("JEWEL LAMP", false), jewel);
}

// Each style is drawn in two different colours. Equal logs mean that the colour passed in was
// ignored, unequal ones that it was used.
TEST_F(PowerTest, StockColoursGiveWayOnlyToTheUsersColour) {
    for (const char* style : {"RUBY PILOT LAMP", "RUBY JEWEL LAMP", "POWER STATUS LED", "ILLUMINATED SQUARE PUSHBUTTON",
                              "CONSOLE ILLUMINATED PUSHBUTTON"}) {
        EXPECT_EQ(power(style, true, 0x00FF00), power(style, true, 0x0000FF)) << style;
        // With userColour set, the same styles must follow the argument, so the flag alone decides
        // between the stock colour and the caller's.
        EXPECT_NE(power(style, true, 0x00FF00, false, true), power(style, true, 0x0000FF, false, true)) << style;
    }
    // Styles that take the colour argument whatever userColour says, and styles that ignore it.
    for (const char* style : {"THRUST MODE STATUS LED", "METAL SLIT-LED BUTTON", "WARM VACUUM TUBE LAMP", "ROCKER"}) {
        EXPECT_EQ(power(style, true, 0x00FF00, false, false), power(style, true, 0x00FF00, false, true)) << style;
        // Without this line, a style that ignores its colour altogether would also pass the
        // comparison above. WARM VACUUM TUBE LAMP is in this list because its body follows the
        // argument, although its halo does not.
        EXPECT_NE(power(style, true, 0x00FF00), power(style, true, 0x0000FF)) << style;
    }
    // These are drawn with the glow and userColour off, so the result speaks for the body alone.
    // JEWEL RED's halo does take the passed colour once userColour is set.
    for (const char* style : {"PILOT LAMP", "BAT TOGGLE", "DUAL TRIODE WINDOW", "CHROME TOGGLE", "JEWEL RED"}) {
        EXPECT_EQ(power(style, true, 0x00FF00), power(style, true, 0x0000FF)) << style;
    }
}

// Checks the placing of each routine through the transform in force at its first paint operation,
// without looking at the details of the picture. These rectangles are the drawn ones and differ
// from the hit rectangles for several styles.
TEST_F(PowerTest, PhotoRealAndYUpStylesAreFittedIntoTheirRectangles) {
    struct Case {
        const char* style;
        double a, b, w, h;  // R in r
        double cw, ch;      // the routine's canvas; 0 for the y-up routines (R itself)
    };
    const Case cases[] = {
        {"WARM VACUUM TUBE LAMP", -0.95, -1.2, 1.9, 2.4, 38, 48},
        {"BRITISH ILLUMINATED PUSHBUTTON", -1.25, -0.95, 2.5, 1.9, 46, 34},
        {"AMERICAN RECT ILLUMINATED BUTTON", -1.4, -0.9, 2.8, 1.8, 48, 30},
        {"STUDIO CHROME TOGGLE", -1.1, -1.5, 2.2, 3.0, 44, 60},
        {"RUBY PILOT LAMP", -0.95, -0.95, 1.9, 1.9, 32, 32},
        {"ILLUMINATED SQUARE PUSHBUTTON", -1.35, -0.9, 2.7, 1.8, 54, 36},
        {"CONSOLE ILLUMINATED PUSHBUTTON", -1.55, -0.85, 3.1, 1.7, 62, 34},
        {"POWER STATUS LED", -0.65, -0.65, 1.3, 1.3, 26, 26},
        {"DUAL TRIODE WINDOW", -1.6, -1.0, 3.2, 2.0, 54, 34},
        {"AGED BAT TOGGLE", -1.05, -1.5, 2.1, 3.0, 42, 60},
        {"RUBY JEWEL LAMP", -0.95, -0.95, 1.9, 1.9, 32, 32},
        {"METAL SLIT-LED BUTTON", -1.65, -0.75, 3.3, 1.5, 66, 30},
        {"THRUST MODE STATUS LED", -0.6, -0.6, 1.2, 1.2, 18, 18},
        {"CHROME BAT TOGGLE SWITCH", -1.2, -1.75, 2.4, 3.5, 46, 66},
        {"CHROME TOGGLE", -1.5, -1.5, 3.0, 3.0, 0, 0},
        {"JEWEL RED", -0.9, -0.9, 1.8, 1.8, 0, 0},
        {"SMALL LED", -0.5, -0.5, 1.0, 1.0, 0, 0},
    };
    for (const Case& c : cases) {
        power(c.style, true);
        // The rectangle R in context coordinates, built in the same way as the hit rectangles.
        const Rect R{kPowerC.x + c.a * kR, kPowerC.y + c.b * kR, c.w * kR, c.h * kR};
        const zul::gfx::RecordedOp* first = nullptr;
        // Takes the first operation that lays down paint, because later ones may run under further
        // transforms of the routine's own.
        for (const auto& op : rec.ops()) {
            if (op.name == "fill" || op.name == "fillLinearGradient" || op.name == "fillRadialGradient" ||
                op.name == "drawLinearGradient") {
                first = &op;
                break;
            }
        }
        ASSERT_NE(first, nullptr) << c.style;
        if (c.cw > 0) {
            // The canvas is scaled to fit R and centred in it.
            const double s = std::min(R.w / c.cw, R.h / c.ch);
            EXPECT_NEAR(first->ctm.a, s, 1e-9) << c.style;
            // The middle of the canvas must land on the middle of R, which shares the spare room
            // equally between both sides.
            const Point mid = first->ctm.map({c.cw / 2, c.ch / 2});
            EXPECT_NEAR(mid.x, kPowerC.x + (c.a + c.w / 2) * kR, 1e-9) << c.style;
            EXPECT_NEAR(mid.y, kPowerC.y + (c.b + c.h / 2) * kR, 1e-9) << c.style;
        } else {
            // y-up: R mirrored onto itself.
            EXPECT_FALSE(first->flipped) << c.style;
            // A mirror about the horizontal midline of R swaps its top and bottom edges and so
            // covers the same area. For CHROME TOGGLE, y becomes 300 - y and the edges 123 and 177
            // change places. A mirror about any other line would move the rectangle.
            const Rect mapped = first->ctm.mapRect(R);
            EXPECT_NEAR(mapped.x, R.x, 1e-9) << c.style;
            EXPECT_NEAR(mapped.y, R.y, 1e-9) << c.style;
            EXPECT_NEAR(mapped.w, R.w, 1e-9) << c.style;
            EXPECT_NEAR(mapped.h, R.h, 1e-9) << c.style;
        }
    }
}

// A control that leaves a changed state behind would alter whatever is drawn after it. Each style
// is drawn dark and lit with halo, user colour and both words given, so that the optional parts
// run as well.
TEST_F(PowerTest, EveryStyleLeavesTheContextAsItFoundIt) {
    // A copy taken before the first drawing, so later changes to the recorder's state do not reach
    // it.
    const zul::gfx::State fresh = rec.state();
    for (const char* style : zul::ui::hw::powerStyles()) {
        for (bool on : {false, true}) {
            power(style, on, kGreen, true, true, "HI", "LO");
            const zul::gfx::State& st = rec.state();
            // The depth is compared besides the state, because a routine could put the values back
            // by hand and still leave a save open.
            EXPECT_EQ(rec.saveDepth(), 0) << style;
            EXPECT_EQ(st.ctm, fresh.ctm) << style;
            EXPECT_EQ(st.fill, fresh.fill) << style;
            EXPECT_EQ(st.stroke, fresh.stroke) << style;
            EXPECT_EQ(st.line.width, fresh.line.width) << style;
            EXPECT_EQ(st.line.cap, fresh.line.cap) << style;
            EXPECT_EQ(st.shadow, fresh.shadow) << style;
            EXPECT_EQ(st.flipped, fresh.flipped) << style;
        }
    }
}

TEST_F(PowerTest, BatToggleLeverAndWords) {
    // The ball tip sits 1.3r above the centre when on, below when off.
    for (bool on : {true, false}) {
        power("BAT TOGGLE", on);
        // With r = 18 the tip lies at y = 126.6 when on and 173.4 when off, as a disc of radius
        // 4.68.
        const Point tip{kPowerC.x, kPowerC.y + (on ? -1.3 : 1.3) * kR};
        EXPECT_EQ(opsWith("fillLinearGradient", "path", circle(tip, 0.26 * kR)).size(), 1u) << on;
    }

    // Default words: "ON" 1.25r right and r above, "OFF" 1.35r right and r below.
    power("BAT TOGGLE", true);
    auto words = ops("drawText");
    // Both words are drawn in either state, the on-word first, so the index tells which is which.
    ASSERT_EQ(words.size(), 2u);
    const char* font = "AvenirNextCondensed-DemiBold";
    EXPECT_EQ(words[0]->arg("text"), "ON");
    EXPECT_NEAR(textCentreX(*words[0], font), kPowerC.x + 1.25 * kR, 0.01);
    // The word of the current state is drawn at 0.95 and the other at 0.45, so the lit word shows
    // the position as well as the lever does.
    EXPECT_EQ(words[0]->arg("color"), color(0xE8E4D8, 0.95));
    EXPECT_EQ(words[1]->arg("text"), "OFF");
    EXPECT_NEAR(textCentreX(*words[1], font), kPowerC.x + 1.35 * kR, 0.01);
    EXPECT_EQ(words[1]->arg("color"), color(0xE8E4D8, 0.45));
    EXPECT_EQ(words[0]->arg("size"), zul::gfx::Recorder::num(0.55 * kR));

    // Given words: 1.15r + 0.13r per character; an empty word sits at 1.15r.
    power("BAT TOGGLE", false, kGreen, false, false, "HI", "");
    words = ops("drawText");
    ASSERT_EQ(words.size(), 2u);
    // "HI" has two characters: 1.15 + 2 * 0.13 = 1.41r, or x = 225.38. The default words do not
    // follow this rule, since "ON" stands at 1.25r, so leaving the word null differs from passing
    // "ON".
    EXPECT_NEAR(textCentreX(*words[0], font), kPowerC.x + 1.41 * kR, 0.01);
    EXPECT_EQ(words[0]->arg("color"), color(0xE8E4D8, 0.45));
    // The empty word is still recorded as a text operation, which keeps the off-word at index 1.
    EXPECT_EQ(words[1]->arg("text"), "");
    EXPECT_EQ(words[1]->arg("color"), color(0xE8E4D8, 0.95));
}

// The rows agree with a size of 1.75r divided by the number of characters, held to at most 0.8r.
// "ON" would get 0.875r and stays at 0.8r, or 14.4, while "STEREO" shrinks to 0.2917r, or 5.25. A
// null word draws "I" or "O" at the full 0.8r.
TEST_F(PowerTest, RockerWordSizeAndPlace) {
    struct Case {
        const char* word;
        bool on;
        double size;  // in r
    };
    for (const Case& c : {Case{nullptr, true, 0.8}, Case{nullptr, false, 0.8}, Case{"OFF", false, 1.75 / 3},
                          Case{"A", true, 0.8}, Case{"ON", true, 0.8}, Case{"STEREO", true, 1.75 / 6}}) {
        // The same word goes in for both states, so the row's own word is drawn whichever state is
        // chosen.
        power("ROCKER", c.on, kGreen, false, false, c.word, c.word);
        const auto words = ops("drawText");
        ASSERT_EQ(words.size(), 1u);
        EXPECT_EQ(words[0]->arg("text"), c.word ? c.word : (c.on ? "I" : "O"));
        EXPECT_EQ(words[0]->arg("size"), zul::gfx::Recorder::num(c.size * kR)) << (c.word ? c.word : "null");
        EXPECT_EQ(words[0]->arg("color"), color(c.on ? 0xFFFFFF : 0x8A8A8A));
        // The recorded point is the top of the text, so the height at the same font and size is
        // needed to find the middle.
        const double h = zul::gfx::measureText(
                             words[0]->arg("text"),
                             zul::gfx::TextStyle(
                                 zul::gfx::fontNamed("AvenirNext-Bold", c.size * kR, zul::gfx::systemFont(c.size * kR)),
                                 zul::gfx::kWhite))
                             .height;
        // The word sits on the half that belongs to the state: its middle is at y = 140.1 when on
        // and 159.9 when off.
        EXPECT_NEAR(zul::test::pointArg(words[0]->arg("at")).y + h / 2, kPowerC.y + (c.on ? -0.55 : 0.55) * kR, 0.01);
    }
}

TEST_F(PowerTest, LitInLabelSizeAndSquareLitHasNone) {
    struct Case {
        const char* label;
        double size;  // in r
    };
    // "POWER" gets 0.1 + 1.86 / 5 = 0.472r. The same sum for the three letters of "OFF" would give
    // 0.72r, but the label stays at 0.62r, the size of the default "IN".
    for (const Case& c : {Case{nullptr, 0.62}, Case{"OFF", 0.62}, Case{"POWER", 0.1 + 1.86 / 5}}) {
        power("LIT IN BUTTON", true, kGreen, false, false, c.label);
        const auto words = ops("drawText");
        ASSERT_EQ(words.size(), 1u);
        EXPECT_EQ(words[0]->arg("text"), c.label ? c.label : "IN");
        EXPECT_EQ(words[0]->arg("size"), zul::gfx::Recorder::num(c.size * kR));
        EXPECT_EQ(words[0]->arg("color"), color(0x1A1A1A, 0.85));
    }
    power("LIT IN BUTTON", false);
    EXPECT_EQ(ops("drawText")[0]->arg("color"), color(0x8A8A8A));
    // A word is passed on purpose here, to show that SQUARE LIT draws no text even when it is
    // given one.
    power("SQUARE LIT", true, kGreen, false, false, "ON");
    EXPECT_TRUE(ops("drawText").empty());
}

TEST_F(PowerTest, SlideSwitchKnobMovesRightWhenOn) {
    for (bool on : {true, false}) {
        power("SLIDE SWITCH", on);
        // The knob's centre moves between x = 188.3 and 211.7, at the height of the switch's
        // centre.
        const Point knob{kPowerC.x + (on ? 0.65 : -0.65) * kR, kPowerC.y};
        const auto discs = opsWith("fillLinearGradient", "path", circle(knob, 0.52 * kR));
        ASSERT_EQ(discs.size(), 1u) << on;
        EXPECT_TRUE(discs[0]->shadow.has_value());
        // The slot shows the state too: lit, it is the switch colour mixed 30% towards black;
        // dark, it is a fixed near-black that does not depend on the colour passed in.
        EXPECT_EQ(opsWith("fill", "color", color(on ? zul::ui::hw::mix(kGreen, 0, 0.3) : 0x0E0E10)).size(), 1u);
    }
}

}  // namespace
