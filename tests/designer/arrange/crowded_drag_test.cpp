// Dragging elements of crowded modules through the window: making room never
// puts an element outside its module or onto another module; where a module
// has no room the drop moves instead; one undo restores everything; and the
// overlap check counts what still overlaps, names of modules included.
#include <gtest/gtest.h>

#include <QTest>
#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "core/document/qt/design_new.h"
#include "core/panel/arrange_rules.h"
#include "designer/app/ZULController.h"
#include "designer/arrange/arrange_commands.h"
#include "designer/arrange/arrange_tools.h"
#include "designer/app/main_views.h"
#include "designer/app/start_screens.h"
#include "designer/panel_editor/panel_editor.h"
#include "tests/designer/app/controller_fixture.h"
#include "tests/designer/app/controller_probe.h"

namespace zul::test {
namespace {

using gfx::Rect;

Json control(int slot, const char* key) {
    return ui::controlPick(slot, key);
}

bool within(const Rect& r, const Rect& box) {
    return r.x >= box.x - 0.5 && r.y >= box.y - 0.5 && r.maxX() <= box.maxX() + 0.5 && r.maxY() <= box.maxY() + 0.5;
}

std::string describe(const Json& pick, const Rect& r) {
    std::ostringstream out;
    out << pick.dump() << " (" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << ")";
    return out.str();
}

// Where every element of every module is, by pick.
std::map<std::string, Rect> places(const designer::PanelEditor& e) {
    std::map<std::string, Rect> out;
    for (const Json& pick : e.allPicks()) out[pick.dump()] = e.spacingRectForPick(pick);
    return out;
}

// The controls and meters that are not wholly inside their own module, one line each.
std::vector<std::string> outsiders(const designer::PanelEditor& e) {
    std::vector<std::string> out;
    for (const Json& pick : e.allPicks()) {
        const std::string type = ui::pickType(pick);
        if (type != "control" && type != "meter") continue;
        const Rect r = e.spacingRectForPick(pick);
        const Rect module = e.rectForPick(ui::slotPick("module", ui::pickSlot(pick)));
        if (!r.empty() && !within(r, module)) out.push_back(describe(pick, r));
    }
    return out;
}

// The modules in which two controls or meters overlap (each shrunk by 1), or
// one covers the module's title.
int crowdedModules(const designer::PanelEditor& e) {
    std::map<int, std::vector<Rect>> elements, names;
    for (const Json& pick : e.allPicks()) {
        const std::string type = ui::pickType(pick);
        if (type == "title" || type == "logo") names[ui::pickSlot(pick)].push_back(e.rectForPick(pick));
        if (type != "control" && type != "meter") continue;
        const Rect r = e.spacingRectForPick(pick);
        if (!r.empty()) elements[ui::pickSlot(pick)].push_back(r);
    }
    const auto meet = [](const Rect& a, const Rect& b) { return !a.inset(1, 1).intersected(b.inset(1, 1)).empty(); };
    int count = 0;
    for (const auto& [slot, R] : elements) {
        bool crowded = false;
        for (std::size_t i = 0; i < R.size(); ++i) {
            for (std::size_t j = i + 1; j < R.size(); ++j) crowded = crowded || meet(R[i], R[j]);
            for (const Rect& n : names[slot]) crowded = crowded || meet(R[i], n);
        }
        count += crowded ? 1 : 0;
    }
    return count;
}

// The design without the live values the engine hands back on every edit.
Json arranged(Json d) {
    d.erase("global");
    for (Json& slot : d["slots"]) slot.erase("values");
    return d;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

// A master chain crowded into a 2U strip, BUS COMP (slot 5) between an EQ and
// the MASTERING EQ and TILT EQ; or the same modules in another layout.
Json masterChain(const char* layout) {
    Json d = zul::blankDesign("MASTER", "STRIP");
    d["layout"] = layout;
    d["stripU"] = 2;
    const std::pair<const char*, const char*> modules[] = {
        {"GATE", "GATE"},         {"EQ_5BAND", "EQ"},         {"COMP_VCA", "COMP"},         {"SAT_TAPE", "TAPE"},
        {"EQ_PROGRAM", "TONE"},   {"COMP_BUS", "BUS COMP"},   {"EQ_MASTER", "MASTERING EQ"}, {"EQ_TILT", "TILT EQ"},
        {"ENH_AIR", "AIR"},       {"ST_WIDE", "WIDTH"},       {"COMP_VARIMU", "GLUE"},      {"MST_LIMITER", "LIMIT"},
    };
    for (const auto& [key, title] : modules) {
        Json slot = *zul::makeSlot(d, key);
        slot["title"] = title;
        d["slots"].push_back(slot);
    }
    return d;
}

void snapshot(designer::PanelEditor& e, std::string name) {
    for (char& ch : name) ch = std::isalnum(static_cast<unsigned char>(ch)) ? static_cast<char>(std::tolower(ch)) : '_';
    const gfx::Size size = e.view().baseSize();
    EXPECT_TRUE(e.view().renderRegion({0, 0, size.w, size.h}, 1).writePng(outputDir() / (name + ".png")));
}

// Drags the element from its centre by (dx, dy), free of snapping, as a user would.
void drag(ZULController& c, const Json& pick, QPoint by) {
    const Rect r = c.editor()->rectForPick(pick);
    const QPoint from = QPointF(r.midX(), r.midY()).toPoint();
    QTest::mousePress(c.panel(), Qt::LeftButton, Qt::AltModifier, from);
    QTest::mouseEvent(QTest::MouseMove, c.panel(), Qt::NoButton, Qt::AltModifier, from + by / 2);
    QTest::mouseEvent(QTest::MouseMove, c.panel(), Qt::NoButton, Qt::AltModifier, from + by);
    QTest::mouseRelease(c.panel(), Qt::LeftButton, Qt::AltModifier, from + by);
}

TEST(CrowdedDrag, NoElementLeavesItsModuleAndOneUndoRestoresAll) {
    const int kBus = 5;
    const Json threshold = control(kBus, "THRESHOLD");
    for (const char* layout : {"RACKSTRIP", "RACK", "LUNCHBOX"}) {
        ControllerHarness h;
        auto c = h.make();
        c->adopt(masterChain(layout), designer::DesignSession::Origin::Opened);
        c->setArrange(true);
        c->views().setZoom(1);
        c->views().fitPreview();
        ASSERT_EQ(c->panel()->uiScale(), 1);
        h.clock += 1;
        auto& e = *c->editor();
        ASSERT_EQ(joined(outsiders(e)), "") << layout << ": the fresh layout";
        const Json before = arranged(c->design());
        const std::map<std::string, Rect> at = places(e);

        // Onto each other element of BUS COMP, and beyond its edges towards its neighbours.
        std::vector<std::pair<std::string, QPoint>> moves;
        const Rect t = e.rectForPick(threshold);
        for (const Json& pick : e.allPicks()) {
            if (ui::pickSlot(pick) != kBus || pick == threshold || ui::pickType(pick) != "control") continue;
            const Rect r = e.rectForPick(pick);
            moves.emplace_back("onto " + ui::pickKey(pick), QPointF(r.midX() - t.midX(), r.midY() - t.midY()).toPoint());
        }
        const Rect bus = e.rectForPick(ui::slotPick("module", kBus));
        moves.emplace_back("past the right edge", QPoint(int(bus.maxX() - t.x + 60), 0));
        moves.emplace_back("past the left edge", QPoint(int(bus.x - t.maxX() - 60), 0));
        moves.emplace_back("past the bottom", QPoint(0, int(bus.maxY() - t.y + 60)));
        ASSERT_GE(moves.size(), 5u);

        for (const auto& [what, by] : moves) {
            SCOPED_TRACE(std::string(layout) + ": THRESHOLD " + what);
            const std::size_t steps = probe(*c).session().undoCount();
            drag(*c, threshold, by);
            EXPECT_EQ(probe(*c).session().undoCount(), steps + 1) << "the drag and the room made for it are one step";
            EXPECT_EQ(joined(outsiders(e)), "");
            // Nothing of another module moved.
            for (const auto& [pick, r] : places(e))
                if (ui::pickSlot(Json::parse(pick)) != kBus) {
                    EXPECT_EQ(r, at.at(pick)) << pick;
                }
            // What still overlaps, the check sees.
            EXPECT_EQ(c->arrangeTools().fixOverlaps(false), crowdedModules(e));
            if (std::string(layout) == "RACKSTRIP" && what == "past the right edge") snapshot(e, "crowded drag strip right");
            c->undo();
            EXPECT_EQ(arranged(c->design()), before) << Json::diff(before, arranged(c->design())).dump();
            h.clock += 1;
        }
    }
}

// A 2U strip's module that has no room left: the drop, not its neighbours, moves.
TEST(CrowdedDrag, WithoutRoomTheDropMovesNotTheNeighbours) {
    ControllerHarness h;
    auto c = h.make();
    c->adopt(masterChain("RACKSTRIP"), designer::DesignSession::Origin::Opened);
    c->setArrange(true);
    h.clock += 1;
    auto& e = *c->editor();
    const int kTilt = 7;
    // Grow every knob of TILT EQ until the module is full.
    Json grow = Json::array();
    for (const Json& pick : e.allPicks())
        if (ui::pickSlot(pick) == kTilt && ui::pickType(pick) == "control") grow.push_back({{"pick", pick}, {"dx", 0}, {"dy", 0}, {"f", 1.6}});
    c->arrangeCommands().applyDeltas(grow);
    h.clock += 1;
    const Json tilt = control(kTilt, "TILT"), center = control(kTilt, "CENTER");
    const std::map<std::string, Rect> at = places(e);
    const Rect a = e.rectForPick(tilt), b = e.rectForPick(center);
    drag(*c, tilt, QPointF(b.midX() - a.midX(), b.midY() - a.midY()).toPoint());
    // CENTER and the rest stay; TILT lands where it fits in its module (here
    // the one free place is where it came from), over nothing.
    for (const auto& [pick, r] : places(e))
        if (pick != tilt.dump()) {
            EXPECT_EQ(r, at.at(pick)) << pick;
        }
    EXPECT_EQ(joined(outsiders(e)), "");
    EXPECT_EQ(crowdedModules(e), 0);
    EXPECT_EQ(c->arrangeTools().fixOverlaps(false), 0);
}

// A switch moved over its module's name: "Nothing overlaps" must not be said,
// and fixing moves the switch off the name, inside its module.
TEST(OverlapCheck, ASwitchOverTheModulesNameCounts) {
    ControllerHarness h;
    auto c = h.make();
    c->startScreens().loadRecipe(2);  // CHANNEL STRIP: the VCA compressor is titled COMP
    c->change(
        [](Json& d) {
            d["slots"][3]["elemShiftY"] = -40;
            d["slots"][3]["elemSpread"] = 40;
        },
        designer::Refresh::None);
    c->setArrange(true);
    h.clock += 1;
    auto& e = *c->editor();
    const Json overeasy = control(3, "OVEREASY");
    const Rect name = e.rectForPick(ui::slotPick("title", 3));
    ASSERT_FALSE(name.empty());
    snapshot(e, "overeasy over comp before fix");
    ASSERT_FALSE(e.spacingRectForPick(overeasy).inset(1, 1).intersected(name.inset(1, 1)).empty())
        << "the fixture: OVEREASY lies over COMP";
    EXPECT_EQ(c->arrangeTools().fixOverlaps(false), crowdedModules(e));
    EXPECT_GE(c->arrangeTools().fixOverlaps(false), 1);

    const std::size_t steps = probe(*c).session().undoCount();
    c->arrangeTools().fixOverlaps(true);
    EXPECT_EQ(probe(*c).session().undoCount(), steps + 1);
    EXPECT_TRUE(e.spacingRectForPick(overeasy).inset(1, 1).intersected(name.inset(1, 1)).empty());
    EXPECT_EQ(joined(outsiders(e)), "");
    EXPECT_EQ(c->arrangeTools().fixOverlaps(false), crowdedModules(e));
    snapshot(e, "overeasy over comp after fix");
}

}  // namespace
}  // namespace zul::test
