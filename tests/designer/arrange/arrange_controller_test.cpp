// The controller's arrange tools on a live panel: arrange mode, picks,
// visibility and renaming, deltas and size steps, alignment, making room,
// overlap fixing, centring, auto layout and previews; a drag and an arrow key
// through the window.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <limits>

#include "core/document/qt/design_new.h"
#include "core/engine/engine.h"
#include "core/engine/engine_host.h"
#include "designer/app/preset_commands.h"
#include "designer/panel_editor/panel_editor.h"
#include "designer/app/ZULController.h"
#include "designer/app/start_screens.h"
#include "designer/arrange/arrange_commands.h"
#include "designer/app/main_views.h"
#include "designer/arrange/arrange_tools.h"
#include "designer/app/ruler.h"
#include "tests/designer/app/controller_fixture.h"
#include "tests/designer/app/controller_probe.h"

namespace zul::test {
namespace {

using gfx::Rect;

const std::string kDot = " \xC2\xB7 ";

Json control(int slot, const char* key) {
    return {{"type", "control"}, {"slot", slot}, {"key", key}};
}
Json of(const char* type, int slot) {
    return {{"type", type}, {"slot", slot}};
}

// A controller whose design is `design` (every top-level default added), one
// second after that change, so that the next edit is an undo step of its own.
std::unique_ptr<ZULController> showing(ControllerHarness& h, const Json& slots, bool arrange = true) {
    auto c = h.make();
    Json d = zul::blankDesign("TEST", "ARRANGE");
    d["layout"] = "LUNCHBOX";
    d["slots"] = slots;
    c->adopt(d, designer::DesignSession::Origin::Opened);
    if (arrange) c->setArrange(true);
    h.clock += 1;
    return c;
}

// The first template, "VOCAL CHAIN": CLEAN UP (FILTER), GRAB (COMP_FET), LEVEL,
// DE-ESS, AIR, PLATE in a lunchbox; arrange mode on, and an edit on the undo
// stack, so that the next edit is a step of its own.
std::unique_ptr<ZULController> vocalChain(ControllerHarness& h) {
    auto c = h.make();
    c->startScreens().loadRecipe(0);
    h.clock += 1;
    c->change([](Json& d) { d["subtitle"] = "ARRANGED"; }, designer::Refresh::None);
    c->setArrange(true);
    h.clock += 1;
    return c;
}

// A design whose first "slots" entry is junk: usable slot n is "slots"[n + 1].
Json junkFirst() {
    return Json::array({"junk",
                        {{"key", "GATE"}, {"title", "COMP"}},
                        {{"key", "FILTER"}, {"title", "F"}},
                        {{"key", "COMP_FET"}, {"title", "FET COMP"}}});
}

const Json& at(const ZULController& c, const char* pointer) {
    static const Json none;
    const Json::json_pointer p(pointer);
    return c.design().contains(p) ? c.design()[p] : none;
}

TEST(ArrangeMode, SwitchingClearsThePicksAndChangesNothing) {
    ControllerHarness h;
    auto c = h.make();
    c->startScreens().loadRecipe(0);
    c->select(2);
    c->editor()->setImageEditSlot(1);
    c->pickElement(control(0, "LOW CUT"));
    c->editor()->setPicked(control(0, "LOW CUT"));
    c->editor()->setSelection(Json::array({control(0, "LOW CUT")}));
    const Json before = c->design();
    const std::size_t steps = probe(*c).session().undoCount();
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        c->setArrange(on);
        EXPECT_EQ(c->panel()->arrangeMode(), on);
        EXPECT_EQ(c->editor()->imageEditSlot(), zul::kNoSlot);
        EXPECT_TRUE(c->picked().is_null());
        EXPECT_TRUE(c->editor()->picked().is_null());
        EXPECT_EQ(c->selection(), Json::array());
        EXPECT_EQ(c->editor()->selection(), Json::array());
        EXPECT_EQ(c->selected(), 0);  // the pick of slot 0 selected it; switching keeps it
        EXPECT_EQ(c->views().rulerH()->isVisible(), on);
        EXPECT_EQ(c->design(), before);
        EXPECT_EQ(probe(*c).session().undoCount(), steps);
    }
}

TEST(Picks, MakeAPickCurrent) {
    ControllerHarness h;
    auto c = showing(h, junkFirst());
    const struct {
        const char* what;
        Json pick;
        bool selects;  // the selection holds the pick
        int selected;  // -77: unchanged
        std::string label;
    } cases[] = {
        {"a knob of usable slot 2", control(2, "DRIVE"), true, 3, "DRIVE" + kDot + "FET COMP"},
        {"a module plate", of("module", 0), false, 1, "MODULE" + kDot + "COMP"},
        {"the OUT section", of("io", -2), false, -2, "IO" + kDot + "OUT"},
        {"an IN knob", control(-1, "INPUT"), true, -1, "INPUT" + kDot + "IN"},
        {"the top bar", {{"type", "headerbar"}}, false, -77, "HEADERBAR" + kDot},
        {"the background", {{"type", "panel"}}, false, -77, "PANEL" + kDot},
        {"a top-bar item", {{"type", "header"}, {"key", "preset"}}, true, -77, "PRESET"},
        {"a free text", {{"type", "text"}, {"index", 0}}, true, -77, "TEXT"},
        {"none", Json(), false, -77, ""},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        c->setSelectedOnly(-77);
        c->pickElement(k.pick);
        EXPECT_EQ(c->picked(), k.pick);
        EXPECT_EQ(c->selection(), k.selects ? Json::array({k.pick}) : Json::array());
        EXPECT_EQ(c->selected(), k.selected);
        if (!k.pick.is_null()) {
            EXPECT_EQ(c->arrangeCommands().pickName(k.pick), k.label);
        }
    }
    // Placing the picture of usable slot 2 goes on while its own elements are picked.
    c->editor()->setImageEditSlot(2);
    c->pickElement(of("meter", 2));
    EXPECT_EQ(c->editor()->imageEditSlot(), 2);
    c->pickElement(of("meter", 0));
    EXPECT_EQ(c->editor()->imageEditSlot(), zul::kNoSlot);
}

TEST(Visibility, HidingThePickedKnobMovesThePickAndEmptiesItsPlace) {
    ControllerHarness h;
    auto c = vocalChain(h);
    const Json low = control(0, "LOW CUT"), high = control(0, "HIGH CUT");
    const int lowIndex = flatIndex(*c, "CLEAN UP" + kDot + "LOW CUT");
    ASSERT_GE(lowIndex, 0);
    const double def = c->engine()->params()[static_cast<std::size_t>(lowIndex)].def;
    c->host()->set(lowIndex, 5000);
    c->pickElement(low);
    c->setSelection(Json::array({low, high}));
    c->editor()->setPicked(low);

    c->arrangeCommands().setVisible(low, false);
    EXPECT_EQ(c->picked(), of("module", 0));
    EXPECT_EQ(c->selection(), Json::array({high}));
    EXPECT_EQ(c->editor()->picked(), of("module", 0));
    EXPECT_EQ(c->editor()->selection(), Json::array({high}));
    EXPECT_EQ(at(*c, "/slots/0/controls/0"), (Json{{"param", "LOW CUT"}, {"hidden", true}}));
    EXPECT_DOUBLE_EQ(at(*c, "/slots/0/values/LOW CUT").get<double>(), def);  // back to its default
    EXPECT_FALSE(c->arrangeCommands().isVisible(low));
    const Json picks = c->editor()->allPicks();
    EXPECT_EQ(std::find(picks.begin(), picks.end(), low), picks.end());

    // The arrow key moves what is still selected, not the hidden knob.
    QTest::keyClick(c->panel(), Qt::Key_Right);
    EXPECT_TRUE(at(*c, "/slots/0/arrange/LOW CUT").is_null());
    EXPECT_EQ(at(*c, "/slots/0/arrange/HIGH CUT/x"), 1);

    // Shown again at the same place; the IN section hidden makes the background the pick.
    c->arrangeCommands().setVisible(low, true);
    EXPECT_TRUE(c->arrangeCommands().isVisible(low));
    c->pickElement(of("io", -1));
    c->arrangeCommands().setVisible(of("io", -1), false);
    EXPECT_EQ(c->picked(), Json({{"type", "panel"}}));
    EXPECT_EQ(at(*c, "/showInput"), false);
    // A meter set to "NONE" and shown gets the module's own meter back.
    c->change([](Json& d) { d["slots"][1]["meter"] = "NONE"; }, designer::Refresh::None);
    EXPECT_FALSE(c->arrangeCommands().isVisible(of("meter", 1)));
    c->arrangeCommands().setVisible(of("meter", 1), true);
    EXPECT_FALSE(c->design()["slots"][1].contains("meter"));
    EXPECT_FALSE(c->design()["slots"][1].contains("hideMeter"));
    EXPECT_TRUE(c->arrangeCommands().isVisible(of("meter", 1)));
}

TEST(Rename, TheRightModuleWithAJunkFirstEntry) {
    ControllerHarness h;
    Json slots = junkFirst();
    auto c = showing(h, slots, false);
    c->change(
        [](Json& d) {
            d["presets"] = Json::array({{{"name", "P"}, {"values", {{"FET COMP" + kDot + "INPUT", 3}}}}});
        },
        designer::Refresh::None);
    h.clock += 1;
    const std::size_t steps = probe(*c).session().undoCount();
    c->arrangeCommands().rename("slot.2.title", "comp");  // usable slot 2: "slots"[3]
    EXPECT_EQ(probe(*c).session().undoCount(), steps + 1);
    EXPECT_EQ(at(*c, "/slots/0"), "junk");
    EXPECT_EQ(at(*c, "/slots/1/title"), "COMP");
    EXPECT_EQ(at(*c, "/slots/3/title"), "COMP 2");
    EXPECT_EQ(at(*c, "/presets/0/values"), (Json{{"COMP 2" + kDot + "INPUT", 3}}));
    // The engine was rebuilt with the new names, and the preset still recalls the value.
    const int input = flatIndex(*c, "COMP 2" + kDot + "INPUT");
    ASSERT_GE(input, 0);
    c->presets().recallPreset(1);
    EXPECT_FLOAT_EQ(c->engine()->value(input), c->engine()->params()[static_cast<std::size_t>(input)].clamp(3));

    c->arrangeCommands().rename("name", "my verb");
    c->arrangeCommands().rename("brand", "Zu Zuvide ");
    EXPECT_EQ(at(*c, "/name"), "MY VERB");
    EXPECT_EQ(at(*c, "/brand"), "Zu Zuvide ");
}

TEST(Deltas, OneUndoStepPerCallAndNoEngineRebuild) {
    ControllerHarness h;
    auto c = vocalChain(h);
    const auto engine = c->engine();
    const std::size_t steps = probe(*c).session().undoCount();
    c->arrangeCommands().applyDeltas(Json::array(
        {{{"pick", control(0, "LOW CUT")}, {"dx", 5}}, {{"pick", control(0, "HIGH CUT")}, {"dy", 7}, {"f", 1.4}}}));
    h.clock += 1;
    c->arrangeCommands().applyDeltas(Json::array({{{"pick", control(0, "LOW CUT")}, {"dx", 1}}}));
    EXPECT_EQ(probe(*c).session().undoCount(), steps + 2);
    EXPECT_EQ(at(*c, "/slots/0/arrange/LOW CUT"), (Json{{"x", 6}, {"y", 0}}));
    EXPECT_EQ(at(*c, "/slots/0/arrange/HIGH CUT"), (Json{{"x", 0}, {"y", 7}, {"s", 1.4}}));
    EXPECT_EQ(c->engine(), engine);
    c->undo();
    EXPECT_EQ(at(*c, "/slots/0/arrange/LOW CUT/x"), 5);
    c->undo();
    EXPECT_TRUE(at(*c, "/slots/0/arrange").is_null());
}

TEST(Deltas, SizeStepsFieldsAndPlacements) {
    ControllerHarness h;
    auto c = showing(h, junkFirst());
    c->change([](Json& d) { d["texts"] = Json::array({{{"text", "HI"}}}); }, designer::Refresh::None);
    const Json knob = control(0, "THRESHOLD"), text = {{"type", "text"}, {"index", 0}},
               master = {{"type", "masterlamp"}};
    c->arrangeCommands().presetSize(1.4, Json::array({master, knob, text}));
    EXPECT_EQ(at(*c, "/stripLampScale"), 1.4);
    EXPECT_EQ(at(*c, "/slots/1/arrange/THRESHOLD"), (Json{{"s", 1.4}, {"x", 0}, {"y", 0}}));
    EXPECT_EQ(at(*c, "/texts/0/size"), 20);
    for (const Json& p : {master, knob, text}) EXPECT_EQ(c->arrangeCommands().sizePresetOf(p), 2) << p.dump();

    // Refused texts and scales make no edit.
    h.clock += 1;
    const Json before = c->design();
    const std::size_t steps = probe(*c).session().undoCount();
    for (const char* typed : {"nan", "inf", "1e999", "-1e999"}) c->arrangeCommands().setArr(0, "THRESHOLD", "s", typed, 100);
    c->arrangeCommands().presetSize(std::numeric_limits<double>::quiet_NaN(), Json::array({knob}));
    c->arrangeCommands().presetSize(std::numeric_limits<double>::infinity(), Json::array({master}));
    EXPECT_EQ(c->design(), before);
    EXPECT_EQ(probe(*c).session().undoCount(), steps);

    c->arrangeCommands().setArr(0, "THRESHOLD", "s", "140", 100);
    EXPECT_EQ(at(*c, "/slots/1/arrange/THRESHOLD/s"), 1.4);
    c->arrangeCommands().setArr(0, "THRESHOLD", "d", " 36\t", 1);
    EXPECT_EQ(at(*c, "/slots/1/arrange/THRESHOLD"), (Json{{"d", 36}, {"x", 0}, {"y", 0}}));
    c->arrangeCommands().setArr(0, "THRESHOLD", "d", "", 1);
    EXPECT_EQ(at(*c, "/slots/1/arrange/THRESHOLD"), (Json{{"x", 0}, {"y", 0}}));
    c->arrangeCommands().arrange(zul::kDeviceGroupSlot, "INPUT", {{"x", 12}});
    EXPECT_EQ(at(*c, "/deviceArrange/INPUT"), (Json{{"x", 12}, {"y", 0}}));
    c->arrangeCommands().arrange(2, "meter", {{"x", 3}, {"y", -4}, {"s", 1.5}});
    EXPECT_EQ(at(*c, "/slots/3/arrange/meter"), (Json{{"x", 3}, {"y", -4}, {"s", 1.5}}));
    EXPECT_EQ(c->arrangeCommands().arrFor(2, "meter"), (Json{{"x", 3}, {"y", -4}, {"s", 1.5}}));
    EXPECT_EQ(c->arrangeCommands().arrFor(3, "meter"), Json::object());
}

// The spacing rectangle of a pick as the panel shows it now.
Rect spacing(const ZULController& c, const Json& pick) {
    return c.editor()->spacingRectForPick(pick);
}

TEST(Align, SelectedElementsAndOnePick) {
    ControllerHarness h;
    auto c = vocalChain(h);
    const Json high = control(0, "HIGH CUT"), resonance = control(0, "RESONANCE");
    std::size_t steps = probe(*c).session().undoCount();
    c->setSelection(Json::array({high, resonance}));
    c->arrangeTools().alignSelection("left");
    EXPECT_EQ(probe(*c).session().undoCount(), steps + 1);
    EXPECT_EQ(spacing(*c, high).x, spacing(*c, resonance).x);
    EXPECT_EQ(spacing(*c, high).y, 184);  // only across

    // One pick, or a size copied from an element the panel cannot place: no edit.
    h.clock += 1;
    const Json before = c->design();
    steps = probe(*c).session().undoCount();
    c->setSelection(Json::array({high}));
    for (const char* op : {"left", "row", "spin"}) c->arrangeTools().alignSelection(op);
    c->setSelection(Json::array({control(0, "NOPE"), high, resonance}));
    c->arrangeTools().alignSelection("sameSize");
    EXPECT_EQ(c->design(), before);
    EXPECT_EQ(probe(*c).session().undoCount(), steps);

    // An element the panel cannot place gets no delta; the others line up
    // around the master with the fixed gap: INPUT, OUTPUT and ATTACK of GRAB.
    const Json in = control(1, "INPUT"), out = control(1, "OUTPUT"), attack = control(1, "ATTACK");
    c->setSelection(Json::array({in, control(1, "NOPE"), out, attack}));
    c->arrangeTools().setMasterPick(out);
    c->arrangeTools().setFixedGap(10);
    // Spacing rectangles 78 wide, 4 apart: INPUT goes 6 left, ATTACK 6 right.
    ASSERT_EQ(spacing(*c, out).x - spacing(*c, in).maxX(), 4);
    ASSERT_EQ(spacing(*c, attack).x - spacing(*c, out).maxX(), 4);
    c->arrangeTools().alignSelection("row");
    EXPECT_EQ(at(*c, "/slots/1/arrange"), (Json{{"INPUT", {{"x", -6}, {"y", 0}}}, {"ATTACK", {{"x", 6}, {"y", 0}}}}));
}

TEST(Align, AnElementShownClampedLandsWhereItIsSent) {
    ControllerHarness h;
    auto c = vocalChain(h);
    const Json low = control(0, "LOW CUT"), high = control(0, "HIGH CUT");
    // Stored far beyond its module: the panel shows it at the module's right edge.
    c->change([](Json& d) { d["slots"][0]["arrange"] = {{"HIGH CUT", {{"x", 500}, {"y", 0}}}}; }, designer::Refresh::None);
    h.clock += 1;
    const Rect shown = c->editor()->rectForPick(high);
    ASSERT_EQ(shown.maxX(), c->editor()->rectForPick(of("module", 0)).maxX());
    const double dx = spacing(*c, low).x - spacing(*c, high).x;
    c->setSelection(Json::array({low, high}));
    c->arrangeTools().alignSelection("left");
    // A move of -dx from the stored 500 would still show at the edge.
    EXPECT_EQ(c->editor()->rectForPick(high).x, shown.x + dx);
    EXPECT_LT(at(*c, "/slots/0/arrange/HIGH CUT/x").get<double>(), 0);
}

TEST(MakeRoom, ADroppedKnobMovesItsNeighbour) {
    ControllerHarness h;
    auto c = vocalChain(h);
    const Json low = control(0, "LOW CUT"), high = control(0, "HIGH CUT");
    // LOW CUT half onto HIGH CUT, whose spacing rectangle starts 82 to the right.
    c->arrangeCommands().applyDeltas(Json::array({{{"pick", low}, {"dx", 41}}}));
    const Rect dropped = spacing(*c, low);
    ASSERT_FALSE(dropped.intersected(spacing(*c, high)).empty());
    c->arrangeTools().makeRoomFor(Json::array({low}));
    const Rect moved = spacing(*c, high);
    EXPECT_TRUE(dropped.inset(-2, -2).intersected(moved.inset(-2, -2)).empty());
    const Rect box = c->editor()->containerRectForPick(high).inset(4, 4);
    EXPECT_TRUE(moved.x >= box.x && moved.maxX() <= box.maxX() && moved.y >= box.y && moved.maxY() <= box.maxY());
    // Every move is in 4-point steps from where it stood.
    EXPECT_EQ(std::fmod(at(*c, "/slots/0/arrange/HIGH CUT/y").get<double>(), 4), 0);
    EXPECT_EQ(at(*c, "/slots/0/arrange/LOW CUT"), (Json{{"x", 41}, {"y", 0}}));
}

TEST(MakeRoom, HiddenNeighboursLampsAndTitlesStay) {
    ControllerHarness h;
    auto c = vocalChain(h);
    // The meter of CLEAN UP hidden; HIGH CUT dropped onto the title, the lamp and the meter's place.
    c->arrangeCommands().setVisible(of("meter", 0), false);
    const Json high = control(0, "HIGH CUT");
    c->arrangeCommands().applyDeltas(Json::array({{{"pick", high}, {"dx", -70}, {"dy", -130}}}));
    ASSERT_FALSE(spacing(*c, high).intersected(c->editor()->rectForPick(of("title", 0))).empty());
    ASSERT_FALSE(spacing(*c, high).intersected(c->editor()->rectForPick(of("lamp", 0))).empty());
    const Json before = at(*c, "/slots/0/arrange");
    c->arrangeTools().makeRoomFor(Json::array({high}));
    EXPECT_EQ(at(*c, "/slots/0/arrange"), before);

    // Out of arrange mode nothing moves, even under a dropped knob.
    c->arrangeCommands().applyDeltas(Json::array({{{"pick", control(0, "LOW CUT")}, {"dy", 100}}}));  // onto RESONANCE
    c->setArrange(false);
    const Json still = c->design();
    c->arrangeTools().makeRoomFor(Json::array({control(0, "LOW CUT")}));
    EXPECT_EQ(c->design(), still);
}

// A drag through the window changes the dragged knob's position in the
// design and nothing else, though knobs of the same and of other modules
// overlapped one another before it.
TEST(MakeRoom, ADragMovesWhatIsPickedAndNothingElse) {
    ControllerHarness h;
    auto c = h.make();
    Json d = zul::blankDesign("DRAG", "EFFECT CHAIN");
    d["layout"] = "RACK";
    for (const char* key : {"COMP_TUBE", "EQ_CHANNEL", "REV_PLATE"}) d["slots"].push_back(*zul::makeSlot(d, key));
    // Overlaps from before: RATIO onto THRESHOLD, LOW MID GAIN onto LOW GAIN, DAMP onto DECAY.
    d["slots"][0]["arrange"] = {{"RATIO", {{"x", -120}, {"y", 0}}}};
    d["slots"][1]["arrange"] = {{"LOW MID GAIN", {{"x", -50}, {"y", 0}}}};
    d["slots"][2]["arrange"] = {{"DAMP", {{"x", -100}, {"y", 0}}}};
    c->adopt(d, designer::DesignSession::Origin::Opened);
    c->setArrange(true);
    c->views().setZoom(1);
    c->views().fitPreview();
    ASSERT_EQ(c->panel()->uiScale(), 1);
    ASSERT_EQ(c->arrangeTools().fixOverlaps(false), 3);
    h.clock += 1;
    const Json before = c->design();

    const Json knob = control(0, "ATTACK");
    const QPoint from = QPointF(c->editor()->rectForPick(knob).midX(), c->editor()->rectForPick(knob).midY()).toPoint();
    QTest::mousePress(c->panel(), Qt::LeftButton, Qt::AltModifier, from);
    QTest::mouseEvent(QTest::MouseMove, c->panel(), Qt::NoButton, Qt::AltModifier, from + QPoint(0, 12));
    QTest::mouseRelease(c->panel(), Qt::LeftButton, Qt::AltModifier, from + QPoint(0, 12));

    Json expected = before;
    expected["slots"][0]["arrange"]["ATTACK"] = {{"x", 0}, {"y", 12}};
    Json after = c->design();
    for (Json* design : {&expected, &after})
        for (Json& slot : (*design)["slots"]) slot.erase("values");  // the live values, harvested
    EXPECT_EQ(after, expected) << Json::diff(expected, after).dump();
}

// One module whose three knobs stand in one column at first.
Json threeKnobs() {
    return Json::array(
        {{{"key", "COMP_FET"},
          {"title", "FET"},
          {"hideMeter", true},
          {"growW", 200},
          {"controls", Json::array({{{"param", "INPUT"}}, {{"param", "OUTPUT"}}, {{"param", "ATTACK"}}})}}});
}

TEST(FixOverlaps, CountsWithoutEditingAndSpreadsOneRow) {
    ControllerHarness h;
    auto c = showing(h, threeKnobs());
    EXPECT_EQ(c->arrangeTools().fixOverlaps(false), 0);
    // Stack the three onto one row, each 20 right of the one before.
    c->arrangeCommands().applyDeltas(Json::array({{{"pick", control(0, "OUTPUT")}, {"dx", 20}, {"dy", -100}},
                                {{"pick", control(0, "ATTACK")}, {"dx", 40}, {"dy", -200}}}));
    h.clock += 1;
    const Json before = c->design();
    const std::size_t steps = probe(*c).session().undoCount();
    EXPECT_EQ(c->arrangeTools().fixOverlaps(false), 1);
    EXPECT_EQ(c->design(), before);
    EXPECT_EQ(probe(*c).session().undoCount(), steps);

    // The spacing rectangles as measured before (each its width w and its knob
    // o in from its left) are spread with equal gaps between 16 inside either
    // side of the brick, along one row.
    const char* keys[] = {"INPUT", "OUTPUT", "ATTACK"};
    double w[3], o[3];
    for (int i = 0; i < 3; ++i) {
        w[i] = spacing(*c, control(0, keys[i])).w;
        o[i] = c->editor()->rectForPick(control(0, keys[i])).x - spacing(*c, control(0, keys[i])).x;
    }
    EXPECT_EQ(c->arrangeTools().fixOverlaps(true), 1);
    EXPECT_EQ(probe(*c).session().undoCount(), steps + 1);
    EXPECT_EQ(c->arrangeTools().fixOverlaps(false), 0);
    const Rect brick = c->editor()->rectForPick(of("module", 0));
    double edge = brick.x + 16;  // the right edge of the one before
    std::vector<double> gaps;
    for (int i = 0; i < 3; ++i) {
        const Rect knob = c->editor()->rectForPick(control(0, keys[i]));
        gaps.push_back(knob.x - o[i] - edge);
        edge = knob.x - o[i] + w[i];
        EXPECT_EQ(knob.y, c->editor()->rectForPick(control(0, "INPUT")).y);
    }
    gaps.push_back(brick.maxX() - 16 - edge);
    EXPECT_GT(gaps[0], 2);
    for (double g : gaps) EXPECT_NEAR(g, gaps[0], 1);

    // Two modules with overlaps count 2, fixed or not.
    Json two = threeKnobs();
    two.push_back(two[0]);
    auto d = showing(h, two);
    for (int slot : {0, 1})
        d->arrangeCommands().applyDeltas(Json::array({{{"pick", control(slot, "OUTPUT")}, {"dx", 20}, {"dy", -100}}}));
    EXPECT_EQ(d->arrangeTools().fixOverlaps(false), 2);
    const Json unfixed = d->design();
    EXPECT_EQ(d->arrangeTools().fixOverlaps(true), 2);
    EXPECT_NE(d->design(), unfixed);
}

TEST(Centre, TheSelectionInItsContainer) {
    ControllerHarness h;
    auto c = vocalChain(h);
    const Json in = control(1, "INPUT"), out = control(1, "OUTPUT");
    c->setSelection(Json::array({in, out}));
    const Rect box = c->editor()->containerRectForPick(in);
    c->arrangeTools().centerInContainer(true);
    const Rect both = spacing(*c, in).united(spacing(*c, out));
    EXPECT_NEAR(both.midX(), box.midX(), 0.51);
    EXPECT_EQ(at(*c, "/slots/1/arrange/INPUT"), at(*c, "/slots/1/arrange/OUTPUT"));
    c->arrangeTools().centerInContainer(false);
    EXPECT_NEAR(spacing(*c, in).united(spacing(*c, out)).midY(), box.midY(), 0.51);
    // Nothing picked: nothing happens.
    c->setSelection(Json::array());
    c->setPicked(nullptr);
    const Json before = c->design();
    c->arrangeTools().centerInContainer(true);
    EXPECT_EQ(c->design(), before);
}

TEST(Window, ADragAndAnArrowKeyInArrangeMode) {
    ControllerHarness h;
    auto c = vocalChain(h);
    c->views().setZoom(1);
    c->views().fitPreview();
    ASSERT_EQ(c->panel()->uiScale(), 1);
    // GRAB's AUTO GAIN stands alone in its row: the drag moves nothing else.
    const Json knob = control(1, "AUTO GAIN");
    const QPoint from(353, 405);
    ASSERT_EQ(c->editor()->rectForPick(knob), (Rect{332, 384, 42, 42}));
    const std::size_t steps = probe(*c).session().undoCount();
    QTest::mousePress(c->panel(), Qt::LeftButton, Qt::AltModifier, from);
    QTest::mouseEvent(QTest::MouseMove, c->panel(), Qt::NoButton, Qt::AltModifier, from + QPoint(30, 0));
    QTest::mouseRelease(c->panel(), Qt::LeftButton, Qt::AltModifier, from + QPoint(30, 0));
    EXPECT_EQ(at(*c, "/slots/1/arrange/AUTO GAIN"), (Json{{"x", 30}, {"y", 0}}));
    EXPECT_EQ(probe(*c).session().undoCount(), steps + 1);
    EXPECT_EQ(c->picked(), knob);
    h.clock += 1;
    QTest::keyClick(c->panel(), Qt::Key_Right);
    EXPECT_EQ(at(*c, "/slots/1/arrange/AUTO GAIN"), (Json{{"x", 31}, {"y", 0}}));
    c->undo();
    EXPECT_EQ(at(*c, "/slots/1/arrange/AUTO GAIN/x"), 30);
    c->undo();
    EXPECT_TRUE(at(*c, "/slots/1/arrange").is_null());

    // A click that moves nothing makes no edit.
    h.clock += 1;
    const std::size_t clicked = probe(*c).session().undoCount();
    QTest::mouseClick(c->panel(), Qt::LeftButton, Qt::NoModifier, QPoint(173, 205));  // LOW CUT
    EXPECT_EQ(c->picked(), control(0, "LOW CUT"));
    EXPECT_EQ(probe(*c).session().undoCount(), clicked);
}

TEST(Preview, ThePanelScaledIntoTheLargestSize) {
    ControllerHarness h;
    Json slots = Json::array({{{"key", "FILTER"}, {"title", "F"}, {"growW", 352}, {"growH", 118}}});
    auto c = showing(h, slots, false);
    ASSERT_EQ(c->panel()->baseSize(), (gfx::Size{900, 400}));
    const std::optional<gfx::Image> image = c->arrangeCommands().previewOf(c->design(), {600, 300});
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 600);
    EXPECT_EQ(image->pixelHeight(), 267);
    image->writePng(outputDir() / "arrange_preview_600.png");

    // Below the panel's smallest zoom (0.3) the whole panel is drawn and scaled
    // down, not cropped: it matches the 0.3 preview scaled by the same factor.
    const std::optional<gfx::Image> small = c->arrangeCommands().previewOf(c->design(), {90, 90});
    const std::optional<gfx::Image> third = c->arrangeCommands().previewOf(c->design(), {270, 270});
    ASSERT_TRUE(small && third);
    EXPECT_EQ(small->pixelWidth(), 90);
    EXPECT_EQ(small->pixelHeight(), 40);
    small->writePng(outputDir() / "arrange_preview_90.png");
    const auto qimage = [](const gfx::Image& i) {
        const std::vector<std::uint8_t> bytes = i.encodePng();
        return QImage::fromData(bytes.data(), static_cast<int>(bytes.size())).convertToFormat(QImage::Format_RGB32);
    };
    const QImage expected = qimage(*third).scaled(90, 40, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage got = qimage(*small);
    double difference = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 90; ++x) difference += std::abs(qGray(got.pixel(x, y)) - qGray(expected.pixel(x, y)));
    EXPECT_LT(difference / (90 * 40), 12);

    // A panel under 10 points, or no room: no image.
    EXPECT_FALSE(c->arrangeCommands().previewOf(c->design(), {0, 300}));
}

// What the automation steps call, without the automation run: a pick moved
// by "zulMoveX", a "zulMulti" selection aligned by "zulAlign", "zulAutoLayout"
// through the funnel and "zulPreviewPng" from an auto-laid-out copy.
TEST(AutomationSteps, PickMoveAlignLayoutAndPreview) {
    ControllerHarness h;
    auto c = h.make();
    c->startScreens().loadRecipe(0);
    c->setArrange(true);
    c->setSelection(Json::array({control(0, "HIGH CUT"), control(0, "RESONANCE")}));
    c->arrangeTools().alignSelection("left");
    EXPECT_EQ(spacing(*c, control(0, "HIGH CUT")).x, spacing(*c, control(0, "RESONANCE")).x);

    c->pickElement(control(0, "LOW CUT"));
    c->arrangeCommands().applyDeltas(Json::array({{{"pick", c->picked()}, {"dx", 30}, {"dy", 0}, {"f", 1}}}));
    EXPECT_EQ(at(*c, "/slots/0/arrange/LOW CUT"), (Json{{"x", 30}, {"y", 0}}));

    const Json before = c->design();
    Json copy = c->design();
    c->arrangeCommands().autoLayout("RACK", copy);
    const std::optional<gfx::Image> image = c->arrangeCommands().previewOf(copy, {700, 700});
    EXPECT_EQ(c->design(), before);
    ASSERT_TRUE(image);
    EXPECT_EQ(std::max(image->pixelWidth(), image->pixelHeight()), 700);
    image->writePng(outputDir() / "arrange_preview_rack.png");

    c->change([&](Json& d) { c->arrangeCommands().autoLayout("COMPACT", d); }, designer::Refresh::Inspector);
    const Json& d = c->design();
    EXPECT_EQ(d["layout"], "RACKSTRIP");
    EXPECT_EQ(d["stripRows"], 0);
    EXPECT_EQ(d["stripMaxW"], 760);
    EXPECT_EQ(d["stripU"], 1);
    EXPECT_EQ(d["knobSize"], 0);
    for (const Json& slot : d["slots"]) EXPECT_FALSE(slot.contains("arrange"));
}

}  // namespace
}  // namespace zul::test
