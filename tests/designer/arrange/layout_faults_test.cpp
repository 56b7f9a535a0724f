// Laid-out panels without faults a producer sees: no two controls or meters
// of a module overlap (knob, label and value text included), none lies
// outside its module and no knob is cut by its module's edge. Over every
// template, in its own layout and as a rack, at the normal rack height, tall
// and back; and over a module whose elements are moved and spread as far as
// the inspector lets them go. "Fix overlaps" agrees, and brings an element
// arranged outside its module back in.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/document/qt/design_new.h"
#include "designer/panel_editor/panel_editor.h"
#include "core/panel/arrange_rules.h"
#include "designer/app/ZULController.h"
#include "designer/app/start_screens.h"
#include "designer/arrange/arrange_commands.h"
#include "designer/arrange/arrange_tools.h"
#include "designer/app/recipes.h"
#include "designer/panel_editor/panel_editor.h"
#include "tests/designer/app/controller_fixture.h"
#include "tests/support/test_support.h"
#include "tests/designer/app/controller_probe.h"

namespace zul::test {
namespace {

using gfx::Rect;

struct Element {
    Json pick;
    Rect r;
};

std::string describe(const std::string& what, const Rect& r) {
    std::ostringstream out;
    out << what << " (" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << ")";
    return out.str();
}

bool within(const Rect& r, const Rect& box) {
    return r.x >= box.x - 0.5 && r.y >= box.y - 0.5 && r.maxX() <= box.maxX() + 0.5 && r.maxY() <= box.maxY() + 0.5;
}

// What is wrong with the panel's controls and meters, one line each: pairs of
// one module that overlap (each shrunk by 1, as "Fix overlaps" tells them),
// elements over their module's title, elements not wholly inside their
// module, and knobs or switches whose hit box (the knob with its scale) the
// module's edge cuts.
std::vector<std::string> layoutFaults(const designer::PanelEditor& panel) {
    std::map<int, std::vector<Element>> modules;
    std::map<int, Rect> titles;
    for (const Json& pick : panel.allPicks()) {
        const std::string type = ui::pickType(pick);
        if (type == "title") titles[ui::pickSlot(pick)] = panel.rectForPick(pick);
        if (type != "control" && type != "meter") continue;
        const Rect r = panel.spacingRectForPick(pick);
        if (!r.empty()) modules[ui::pickSlot(pick)].push_back({pick, r});
    }
    std::vector<std::string> faults;
    for (const auto& [slot, elements] : modules) {
        const Rect box = panel.containerRectForPick(elements.front().pick);
        for (std::size_t i = 0; i < elements.size(); ++i) {
            const Rect& a = elements[i].r;
            if (!within(a, box))
                faults.push_back(describe(elements[i].pick.dump(), a) + " outside " + describe("its module", box));
            if (const auto t = titles.find(slot);
                t != titles.end() && !a.inset(1, 1).intersected(t->second.inset(1, 1)).empty())
                faults.push_back(describe(elements[i].pick.dump(), a) + " over " + describe("its title", t->second));
            for (std::size_t j = i + 1; j < elements.size(); ++j)
                if (!a.inset(1, 1).intersected(elements[j].r.inset(1, 1)).empty())
                    faults.push_back(describe(elements[i].pick.dump(), a) + " overlaps " +
                                     describe(elements[j].pick.dump(), elements[j].r));
        }
    }
    for (const ui::Brick& b : panel.view().layout().bricks)
        for (const ui::Ctl& c : b.ctls)
            if (!within(c.hit, b.rect)) faults.push_back(describe(c.label + " cut", c.hit));
    return faults;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

// The panel as it shows outside arrange mode, into the test output folder.
void snapshot(designer::PanelEditor& panel, std::string name) {
    for (char& ch : name) ch = ch == ' ' || ch == ',' ? '_' : static_cast<char>(std::tolower(ch));
    ZULPanel& view = panel.view();
    const bool arranging = view.arrangeMode();
    view.setArrangeMode(false);
    const gfx::Size size = view.baseSize();
    const gfx::Image img = view.renderRegion({0, 0, size.w, size.h}, 1);
    EXPECT_TRUE(img.writePng(outputDir() / (name + ".png")));
    view.setArrangeMode(arranging);
}

void setTall(ZULController& c, bool tall) {
    c.change(
        [tall](Json& d) {
            if (tall)
                d["tallRack"] = true;
            else
                d.erase("tallRack");
        },
        designer::Refresh::None);
}

TEST(LayoutFaults, EveryTemplateNormalTallAndBack) {
    ControllerHarness h;
    const auto recipes = designer::recipes();
    for (std::size_t i = 0; i < recipes.size(); ++i) {
        for (const bool asRack : {false, true}) {
            if (asRack && recipes[i].layout == "RACK") continue;
            const std::string name = std::string(recipes[i].name) + (asRack ? " as RACK" : "");
            SCOPED_TRACE(name);
            auto c = h.make();
            c->startScreens().loadRecipe(static_cast<int>(i));
            if (asRack) c->change([](Json& d) { d["layout"] = "RACK"; }, designer::Refresh::None);
            c->setArrange(true);
            auto& panel = *c->editor();
            EXPECT_EQ(joined(layoutFaults(panel)), "") << "normal";
            EXPECT_EQ(c->arrangeTools().fixOverlaps(false), 0) << "normal";

            setTall(*c, true);
            EXPECT_EQ(joined(layoutFaults(panel)), "") << "tall";
            EXPECT_EQ(c->arrangeTools().fixOverlaps(false), 0) << "tall";
            const std::size_t steps = probe(*c).session().undoCount();
            c->arrangeTools().fixOverlaps(true);
            EXPECT_EQ(probe(*c).session().undoCount(), steps) << "the fix found nothing to do";
            if (asRack || recipes[i].layout == "RACK") snapshot(panel, "template " + name + " tall");

            setTall(*c, false);
            EXPECT_EQ(joined(layoutFaults(panel)), "") << "back to normal";
            EXPECT_EQ(c->arrangeTools().fixOverlaps(false), 0) << "back to normal";
        }
    }
}

// A rack of a tube compressor, a channel EQ and a plate, the compressor's
// elements moved, and spread outwards, as far as the steppers go.
TEST(LayoutFaults, ShiftsAndSpreadKeepEveryControlInItsModule) {
    ControllerHarness h;
    const struct {
        const char* layout;
        bool tall;
        int elem, meter, spread;
    } cases[] = {
        {"RACK", false, -40, 0, 140},   {"RACK", false, -40, -60, 300}, {"RACK", false, 60, 60, 300},
        {"RACK", true, -40, 0, 140},    {"RACK", true, 60, -60, 300},   {"LUNCHBOX", false, -40, 0, 140},
        {"LUNCHBOX", false, 60, 60, 300},
    };
    for (const auto& k : cases) {
        std::ostringstream name;
        name << k.layout << (k.tall ? " tall" : "") << " move " << k.elem << " meter " << k.meter << " spread "
             << k.spread;
        SCOPED_TRACE(name.str());
        auto c = h.make();
        Json d = zul::blankDesign("SHIFTS", "EFFECT CHAIN");
        d["layout"] = k.layout;
        if (k.tall) d["tallRack"] = true;
        for (const char* key : {"COMP_TUBE", "EQ_CHANNEL", "REV_PLATE"}) d["slots"].push_back(*zul::makeSlot(d, key));
        d["slots"][0].update({{"elemShiftY", k.elem}, {"meterShiftY", k.meter}, {"elemSpread", k.spread}});
        c->adopt(d, designer::DesignSession::Origin::Opened);
        c->setArrange(true);
        EXPECT_EQ(joined(layoutFaults(*c->editor())), "");
        EXPECT_EQ(c->arrangeTools().fixOverlaps(false), 0);
        const ui::Brick* tube = nullptr;
        for (const ui::Brick& b : c->panel()->layout().bricks)
            if (b.slot == 0) tube = &b;
        ASSERT_NE(tube, nullptr);
        EXPECT_EQ(tube->ctls.size(), 6u);  // AUTO GAIN among them
        if (k.elem == -40 && k.spread == 140 && !k.tall && std::string(k.layout) == "RACK")
            snapshot(*c->editor(), "shifts_rack_move_up_40_spread_140");
    }
}

TEST(LayoutFaults, FixOverlapsBringsAnElementBackIntoItsModule) {
    ControllerHarness h;
    auto c = h.make();
    Json d = zul::blankDesign("OUTSIDE", "EFFECT CHAIN");
    d["layout"] = "LUNCHBOX";
    d["slots"].push_back(*zul::makeSlot(d, "COMP_TUBE"));
    c->adopt(d, designer::DesignSession::Origin::Opened);
    c->setArrange(true);
    h.clock += 1;
    ASSERT_EQ(c->arrangeTools().fixOverlaps(false), 0);
    // Dragged as far down as the panel lets a knob go: its label and value
    // text hang below the module.
    const Json knob = {{"type", "control"}, {"slot", 0}, {"key", "AUTO GAIN"}};
    c->arrangeCommands().applyDeltas(Json::array({{{"pick", knob}, {"dx", 0}, {"dy", 400}}}));
    h.clock += 1;
    const Rect module = c->editor()->containerRectForPick(knob);
    ASSERT_GT(c->editor()->spacingRectForPick(knob).maxY(), module.maxY());
    const std::size_t steps = probe(*c).session().undoCount();
    EXPECT_EQ(c->arrangeTools().fixOverlaps(false), 1);
    EXPECT_EQ(probe(*c).session().undoCount(), steps);
    EXPECT_EQ(c->arrangeTools().fixOverlaps(true), 1);
    EXPECT_EQ(probe(*c).session().undoCount(), steps + 1);
    EXPECT_TRUE(within(c->editor()->spacingRectForPick(knob), module));
    EXPECT_EQ(joined(layoutFaults(*c->editor())), "");
    EXPECT_EQ(c->arrangeTools().fixOverlaps(false), 0);
}

}  // namespace
}  // namespace zul::test
