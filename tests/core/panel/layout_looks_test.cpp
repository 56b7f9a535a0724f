// Brick looks, strip looks and the designer's placement overrides.
#include <gtest/gtest.h>

#include "core/document/parts.h"
#include "core/draw/controls/power.h"
#include "tests/core/panel/panel_fixture.h"

namespace zul::test {
namespace {

using ui::Brick;
using ui::Ctl;

// Checks how a brick gets its look, how the rack strip gets its own, and how the designer's
// arrange entries move and scale elements. Where slot, design and skin can all set a look, the
// tests pin down which one wins. The override tests lay the same design out without and with
// arrange and compare the two, since the base fields must keep the place from before the override.
// Many overrides are absurdly large or small on purpose, so that the result shows the limit and
// not the request.
TEST(LayoutLooks, KnobTranslation) {
    Table t;
    t.on(0);
    // Expected knob numbers after translation. Left alone, STUDIO GLASS would give 9, as the empty
    // choices further down show; translated, it gives 105 with an arc.
    const struct {
        const char* skin;
        int knob, arc;  // arc: -1 none, 1 the accent
    } cases[] = {{"STUDIO GLASS", 105, 1}, {"CARBON", 105, 1}, {"CHROME", 104, -1}, {"CANDY POP", 104, -1},
                 {"BRASS", 104, -1},       {"IVORY", 0, -1},   {"BRUSHED METAL", 5, -1}};
    for (const auto& c : cases) {
        const ui::Layout L = lay({{"slots", {slot("EQ_TILT")}}}, t, c.skin).layout;
        for (const Brick& b : L.bricks) {  // input, module and output alike
            EXPECT_EQ(b.knobStyle, c.knob) << c.skin << " " << b.slot;
            // Compared with the brick's own accent, as the accent may differ from brick to brick.
            EXPECT_EQ(b.arcColor, c.arc < 0 ? -1 : b.accent) << c.skin;
        }
    }
    // Any choice, even an empty one, stops the translation.
    Json empty = slot("EQ_TILT");
    // The presence of the key counts, not its value. The same holds for the design's knobStyle.
    empty["knob"] = "";
    EXPECT_EQ(brickOf(lay({{"slots", {empty}}}, t, "STUDIO GLASS").layout, 0).knobStyle, 9);
    EXPECT_EQ(brickOf(lay({{"knobStyle", ""}, {"slots", {slot("EQ_TILT")}}}, t, "STUDIO GLASS").layout, 0).knobStyle, 9);
    // The light-arc variant is the black knob with an arc in the light colour, whatever the design says.
    Json arc = slot("EQ_TILT");
    arc["knob"] = "STUDIO BLACK + LIGHT ARC";
    // IVORY has no arc of its own and the design asks for PRO SILVER, so both 105 and the arc can
    // only come from the slot's choice.
    const Brick b = brickOf(lay({{"knobStyle", "PRO SILVER"}, {"slots", {arc}}}, t, "IVORY").layout, 0);
    EXPECT_EQ(b.knobStyle, 105);
    EXPECT_EQ(b.arcColor, b.accent);
}

TEST(LayoutLooks, PowerStyles) {
    Table t;
    t.on(0);
    t.on(1);
    // The slot's own power key is the strongest; it beats the module's parts for an otherwise
    // equal slot.
    Json rocker = slot("COMP_FET");
    rocker["power"] = "ROCKER";
    Json d = {{"slots", {slot("COMP_FET"), rocker}}};
    ui::Layout L = lay(d, t).layout;  // plate style 9: the module's own parts
    EXPECT_EQ(brickOf(L, 0).powerStyle, parts::of("COMP_FET").power[0]);
    EXPECT_EQ(brickOf(L, 1).powerStyle, "ROCKER");
    EXPECT_EQ(brickOf(L, -1).powerStyle, "LED");
    // A choice in the design replaces the module's own part and reaches the input and output
    // bricks too.
    d["powerStyle"] = "BAT TOGGLE";
    L = lay(d, t).layout;
    EXPECT_EQ(brickOf(L, 0).powerStyle, "BAT TOGGLE");
    EXPECT_EQ(brickOf(L, -2).powerStyle, "BAT TOGGLE");
    // SKIN DEFAULT is treated as no choice, so the skin decides, and LED remains where the skin
    // brings nothing else.
    d["powerStyle"] = "SKIN DEFAULT";
    L = lay(d, t, "HARDWARE BLACK").layout;
    EXPECT_EQ(brickOf(L, 0).powerStyle, "BAT TOGGLE");  // the skin's
    EXPECT_EQ(brickOf(lay(d, t, "BRUSHED METAL").layout, 0).powerStyle, "LED");
}

TEST(LayoutLooks, LampGlow) {
    const Table t;
    EXPECT_TRUE(lay(Json::object(), t, "STUDIO PHOTOREAL").layout.bricks[0].lampGlow);
    EXPECT_FALSE(lay(Json::object(), t, "ORIGINAL LOOK").layout.bricks[0].lampGlow);
    EXPECT_FALSE(lay(Json::object(), t, "BRUSHED METAL").layout.bricks[0].lampGlow);
    // A number other than zero counts as true. The design's value overrides the skin in both
    // directions.
    EXPECT_TRUE(lay({{"lampGlow", 1}}, t, "BRUSHED METAL").layout.bricks[0].lampGlow);
    EXPECT_FALSE(lay({{"lampGlow", false}}, t, "STUDIO PHOTOREAL").layout.bricks[0].lampGlow);
}

TEST(LayoutLooks, ModuleColours) {
    Table t;
    t.on(0);
    t.on(1);
    Json own = slot("EQ_TILT");
    // Slot 0 sets nearly every colour itself, so each expected value below can come from one key
    // only. It sets no ink, which leaves the ink to be worked out from the light plate.
    own.update({{"material", "GLASS"}, {"colorPicked", true}, {"color", "#F0F0F0"}, {"light", "#00FF00"},
                {"knobColor", "#010203"}, {"labelColor", "#111111"}, {"titleColor", "#222222"},
                {"scaleColor", "#333333"}, {"valueColor", "#444444"}, {"meterLight", "#555555"}});
    Json inked = slot("EQ_TILT");
    // An unknown finish name falls back to the skin's material. The ink given here is taken as it
    // is, not computed from the dark plate.
    inked.update({{"material", "NO SUCH FINISH"}, {"colorPicked", true}, {"color", "#101010"}, {"ink", "#ABCDEF"}});
    // Repeats some keys at design level to show which of them reach a slot: knobColor and
    // meterLight fill in for slot 1, lampColor applies to slot 0, and labelColor is ignored.
    const Json d = {{"knobColor", "#0A0B0C"}, {"meterLight", "#666666"}, {"lampColor", "#777777"},
                    {"labelColor", "#888888"}, {"slots", {own, inked}}};
    const ui::Layout L = lay(d, t, "IVORY").layout;
    const Brick &a = brickOf(L, 0), &b = brickOf(L, 1);
    EXPECT_EQ(a.material, 2);
    EXPECT_EQ(b.material, ui::skinMaterial(ui::skinNamed("IVORY"), 1));
    EXPECT_EQ(a.color, 0xF0F0F0);
    EXPECT_EQ(a.ink, 0x1E1E1E);
    EXPECT_EQ(b.color, 0x101010);
    EXPECT_EQ(b.ink, 0xABCDEF);
    EXPECT_EQ(a.accent, 0x00FF00);
    EXPECT_EQ(a.knobColor, 0x010203);
    EXPECT_EQ(b.knobColor, 0x0A0B0C);
    EXPECT_EQ(a.labelColor, 0x111111);
    EXPECT_EQ(b.labelColor, -1);  // per slot only
    EXPECT_EQ(a.titleColor, 0x222222);
    EXPECT_EQ(a.scaleColor, 0x333333);
    EXPECT_EQ(a.valueColor, 0x444444);
    EXPECT_EQ(a.meterTint, 0x555555);
    EXPECT_EQ(b.meterTint, 0x666666);
    EXPECT_EQ(a.lampColor, 0x777777);
    EXPECT_EQ(brickOf(L, -1).knobColor, -1);  // input and output bricks read no slot keys
}

TEST(LayoutLooks, SwitchKeptOnThePlateAndClearOfTheTitle) {
    Table t;
    t.on(0);
    // Runs each switch style with and without ears, because the styles have hit boxes of different
    // shapes and the ears take room at the left.
    for (const char* ears : {"SKIN DEFAULT", "NONE"}) {
        for (const char* style : {"LED", "BAT TOGGLE", "LIT IN BUTTON", "ROCKER", "SLIDE SWITCH"}) {
            Json s = slot("EQ_TILT");
            s["power"] = style;
            const Json d = {{"layout", "RACK"}, {"rackEars", ears}, {"slots", {s}}};
            const Brick b = brickOf(lay(d, t).layout, 0);
            EXPECT_EQ(b.ears, std::string(ears) != "NONE");
            EXPECT_EQ(b.earStyle, std::string(ears) == "NONE" ? "NONE" : "HEAVY SLOTTED");
            const gfx::Rect h = ui::hw::powerHit(style, b.powerPt, b.powerScale);
            // The hit box, not the switch's point, has to respect this limit: 48 from the plate's
            // edge with ears, 22 without.
            const double leftLimit = b.rect.x + (b.ears ? 26 : 0) + 22;
            // The small tolerance absorbs rounding when the position is worked back from the hit
            // box.
            EXPECT_GE(h.x, leftLimit - 1e-9) << style << " " << ears;
            EXPECT_GE(h.y, b.rect.y + 6 - 1e-9) << style;
            // The unit's automatic lamp lies at x0 + 16: a lamp never starts further right than the limit needs.
            const gfx::Rect h0 = ui::hw::powerHit(style, b.powerPt - gfx::Point{h.x - leftLimit, 0}, b.powerScale);
            EXPECT_NEAR(h0.x, leftLimit, 1e-9);
            const gfx::Rect h1 = ui::hw::powerHit(style, b.powerPt, 1);
            // The title starts at least 6 right of the switch, measured at scale 1.
            EXPECT_GE(b.titleRect.x, h1.maxX() + 6 - 1e-9) << style;
            EXPECT_EQ(b.titleRect.w, 156);  // in the rack only x moves
        }
    }
    // Lunchbox: the title also narrows to the plate.
    const Brick b = brickOf(lay({{"slots", {slot("EQ_TILT")}}}, t).layout, 0);
    const gfx::Rect h = ui::hw::powerHit(b.powerStyle.c_str(), b.powerPt, 1);
    EXPECT_DOUBLE_EQ(b.titleRect.x, h.maxX() + 6);
    // The title ends 12 before the plate's right edge but is never narrower than 30, even if it
    // then runs over.
    EXPECT_DOUBLE_EQ(b.titleRect.w, std::max(30.0, b.rect.maxX() - 12 - b.titleRect.x));
}

TEST(LayoutLooks, ControlOverrides) {
    Table t;
    t.on(0);
    t.param(0, "A");
    t.param(0, "B");
    t.param(0, "C");
    Json s = slot("EQ_TILT", {"A", "B", "C"});
    // One row keeps the plain positions comparable; this layout supplies the expected bases.
    const Json d0 = {{"rows", 1}, {"slots", {s}}};
    const Brick plain = brickOf(lay(d0, t).layout, 0);

    // A asks for a diameter of 400, a radius of 200, and is held at 120. B's scale of 0.1 would
    // give a radius of about 2 and is held at 8. C is sent far off the plate.
    s["arrange"] = {{"A", {{"d", 400}}}, {"B", {{"s", 0.1}, {"y", 5}, {"lg", 4}}}, {"C", {{"x", 5000}}}};
    const Json d = {{"rows", 1}, {"labelGap", 3}, {"slots", {s}}};
    const Brick b = brickOf(lay(d, t).layout, 0);
    EXPECT_EQ(b.ctls[0].r, 120);
    EXPECT_EQ(b.ctls[0].base, plain.ctls[0].c);
    EXPECT_EQ(b.ctls[1].r, 8);
    EXPECT_EQ(b.ctls[1].c, (plain.ctls[1].c + gfx::Point{0, 5}));
    // The control's lg is added to the design's labelGap: 4 + 3 = 7.
    EXPECT_EQ(b.ctls[1].lgap, 7);
    EXPECT_EQ(b.ctls[1].labelRect.y, b.ctls[1].c.y + 8 + 10 + 7);
    // The knob may go right until its edge touches the plate's, so its centre stops one radius,
    // 21, before it.
    EXPECT_EQ(b.ctls[2].c.x, b.rect.maxX() - 21);  // kept on the plate
    EXPECT_EQ(b.ctls[2].hit.w, 64);                  // boxes from placeCtl
    // A plate narrower than the knob: the left bound wins.
    EXPECT_EQ(b.ctls[0].c.x, b.rect.x + 120);
    EXPECT_EQ(b.ctls[0].c.y, b.rect.y + 120);

    Json kd = d0;
    // A diameter for the whole design: 50 gives a radius of 25 and a hit box 2 × 25 + 20 = 70
    // high.
    kd["knobDiameter"] = 50;
    const Brick k = brickOf(lay(kd, t).layout, 0);
    for (const Ctl& c : k.ctls) {
        EXPECT_EQ(c.r, 25);
        EXPECT_EQ(c.hit.h, 70);
    }
}

TEST(LayoutLooks, LampTitleAndMeterOverrides) {
    Table t;
    t.on(0);
    t.param(0, "A");
    t.meter(0, "VU");
    Json s = slot("COMP_TUBE", {"A"});  // needle meter, 112 × 84 in the lunchbox
    s["growW"] = 300;                    // room for a meter twice as wide
    const Brick plain = brickOf(lay({{"slots", {s}}}, t).layout, 0);
    ASSERT_TRUE(plain.analog);
    // The numbers below are multiples of this width, so the test stops if it differs.
    ASSERT_EQ(plain.meterRect.w, 112);
    EXPECT_EQ(plain.meterBase, plain.meterRect);
    EXPECT_EQ(plain.titleBase, plain.titleRect);
    EXPECT_EQ(plain.powerBase, plain.powerPt);

    // The scales of lamp and title both stop at 4. For the meter, w is an absolute width and hk an
    // extra factor on the height.
    s["arrange"] = {{"lamp", {{"x", -500}, {"s", 9}}}, {"title", {{"s", 10}, {"y", 3}}}, {"meter", {{"w", 224}, {"hk", 0.5}}}};
    Brick b = brickOf(lay({{"slots", {s}}}, t).layout, 0);
    EXPECT_EQ(b.powerScale, 4);
    // Pushed 500 to the left, the lamp stops 8 inside the plate; y was not asked for and does not
    // change.
    EXPECT_EQ(b.powerPt, (gfx::Point{b.rect.x + 8, plain.powerPt.y}));
    EXPECT_EQ(b.powerBase, plain.powerPt);
    EXPECT_EQ(b.titleScale, 4);
    EXPECT_EQ(b.titleRect.h, 20 + 48);
    EXPECT_EQ(b.titleRect.y, b.rect.y);  // grown past the top: pushed back in
    EXPECT_EQ(b.titleBase, plain.titleRect);
    EXPECT_EQ(b.meterRect.w, 224);
    EXPECT_EQ(b.meterRect.midX(), plain.meterRect.midX());
    // Twice the width also doubles the height, and hk halves it again, back to 84.
    EXPECT_EQ(b.meterRect.h, 84 * 2 * 0.5);
    EXPECT_EQ(b.meterBase, plain.meterRect);

    // An empty entry must behave like none, which the title shows. The meter's scale of 10 stops
    // at 4, giving 448.
    s["arrange"] = {{"title", Json::object()}, {"meter", {{"s", 10}}}};
    b = brickOf(lay({{"slots", {s}}}, t).layout, 0);
    EXPECT_EQ(b.titleScale, 1);
    EXPECT_EQ(b.titleRect, plain.titleRect);
    EXPECT_EQ(b.meterRect.w, 4 * 112);
    EXPECT_EQ(b.meterRect.x, b.rect.x + 2);  // wider than the plate: at its left edge

    // The design's meter width keeps the centre; a needle keeps its proportions.
    s.erase("arrange");
    b = brickOf(lay({{"meterWidth", 56}, {"slots", {s}}}, t).layout, 0);
    EXPECT_EQ(b.meterRect.w, 56);
    // Half the width gives half of 84, because a needle meter keeps its proportions.
    EXPECT_EQ(b.meterRect.h, 42);
    EXPECT_EQ(b.meterRect.midX(), plain.meterRect.midX());
    // The design's width belongs to the normal layout, not to an override, so the base has it too.
    EXPECT_EQ(b.meterBase, b.meterRect);
}

TEST(LayoutLooks, VisualiserFillsAKnoblessBrick) {
    Table t;
    t.on(0);
    t.meter(0, "GAIN REDUCTION");
    const Brick b = brickOf(lay({{"layout", "RACK"}, {"slots", {slot("GATE")}}}, t).layout, 0);  // "GATE VIEW"
    ASSERT_EQ(b.meterStyle, "GATE VIEW");
    // With no knobs the view takes nearly the whole plate, leaving 38 at each side, 34 above and
    // 10 below.
    EXPECT_EQ(b.meterRect, (gfx::Rect{b.rect.x + 38, b.rect.y + 34, b.rect.w - 76, b.rect.h - 44}));
}

TEST(LayoutLooks, StripLooks) {
    Table t;
    t.on(0);
    Json d = {{"layout", "RACKSTRIP"}, {"slots", {slot("COMP_FET")}}};
    ui::Layout L = lay(d, t).layout;
    EXPECT_EQ(L.stripPlate, 0x3A3D42);
    EXPECT_EQ(L.stripFace, 0);
    EXPECT_EQ(L.stripEarStyle, "HEAVY SLOTTED");
    EXPECT_EQ(L.stripPower, "LED");
    // Each brick takes the strip's plate and ink, so the strip looks like one unit.
    for (const Brick& b : L.bricks) {
        EXPECT_EQ(b.color, 0x3A3D42);
        EXPECT_EQ(b.ink, 0xEDE3CF);
    }
    // The strip's own keys set plate and finish, but for the switch the design's powerStyle wins
    // over stripPower. The light plate turns the ink dark.
    d.update({{"stripColor", "#E0E0E0"}, {"stripMaterial", "GUNMETAL"}, {"stripPower", "LED BUTTON"},
              {"powerStyle", "ROCKER"}});
    L = lay(d, t, "SILVER").layout;
    EXPECT_EQ(L.stripPlate, 0xE0E0E0);
    EXPECT_EQ(L.stripFace, 10);
    EXPECT_EQ(L.stripPower, "ROCKER");
    for (const Brick& b : L.bricks) {
        EXPECT_EQ(b.ink, 0x1E1E1E);
        EXPECT_EQ(b.material, 10);
    }
    // Starts again from a fresh design, as the strip keys set above would otherwise hide what the
    // skin brings.
    d = {{"layout", "RACKSTRIP"}, {"slots", {slot("COMP_FET")}}};
    L = lay(d, t, "HARDWARE BLACK").layout;  // dark plate, the skin's own ink
    EXPECT_EQ(L.stripPlate, ui::skinNamed("HARDWARE BLACK").plate);
    EXPECT_EQ(L.bricks[0].ink, ui::skinNamed("HARDWARE BLACK").ink);
    EXPECT_EQ(L.stripPower, "BAT TOGGLE");
}

TEST(LayoutLooks, StripBoxKeepsElementsInTheStrip) {
    Table t;
    t.on(0);
    t.param(0, "A");
    Json s = slot("EQ_TILT", {"A"});
    s["arrange"] = {{"A", {{"x", 5000}}}};
    // With input and output hidden the module is bricks[0].
    const ui::Layout L = lay({{"layout", "RACKSTRIP"}, {"showInput", false}, {"showOutput", false}, {"slots", {s}}}, t)
                             .layout;
    // In the strip the limit is the strip's own rectangle: the centre stops one radius before its
    // right edge.
    EXPECT_EQ(L.bricks[0].ctls[0].c.x, L.stripR.maxX() - L.bricks[0].ctls[0].r);
}

}  // namespace
}  // namespace zul::test
