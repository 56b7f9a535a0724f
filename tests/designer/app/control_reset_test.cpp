// A double-click, an Alt-click or Home on a control of the designer's panel
// returns it to its module's own default, never to the value the design
// stored when it was opened (which is what the engine was built with).
#include <gtest/gtest.h>

#include <QTest>
#include <functional>

#include "core/document/qt/design_new.h"
#include "core/engine/engine_host.h"
#include "core/modules/factories.h"
#include "core/panel/input_rules.h"
#include "core/panel/ZULPanel.h"
#include "core/panel/panel_name.h"
#include "designer/app/ZULController.h"
#include "tests/designer/app/controller_fixture.h"
#include "tests/designer/app/controller_probe.h"

namespace zul::test {
namespace {

using Panel = ZULPanel;

// Turns a point of the panel's layout into widget pixels, rounded to the nearest: at scale 1.5,
// (101, 40) becomes (152, 60).
QPoint viewPoint(const Panel& v, gfx::Point p) {
    return QPointF(p.x * v.uiScale(), p.y * v.uiScale()).toPoint();
}

// The result points into the panel's layout, so it must be fetched after the last rebuild. It is
// null if no brick has a control with this pid.
const ui::Ctl* controlOf(const Panel& v, int pid) {
    for (const ui::Brick& b : v.layout().bricks)
        for (const ui::Ctl& c : b.ctls)
            if (c.pid == pid) return &c;
    return nullptr;
}

// Asks a newly made module, because the engine's own idea of a default is the stored value. An
// unknown parameter is recorded as a failure and gives 0, without stopping the test.
float moduleDefault(const char* key, const std::string& param) {
    const std::unique_ptr<Module> module = makeModule(key);
    for (const ParamInfo& info : module->params())
        if (info.name == param) return info.def;
    ADD_FAILURE() << "no " << param << " in " << key;
    return 0.0f;
}

struct Reset {
    const char* what;
    std::function<void(Panel& v, const ui::Ctl& k)> perform;
};

const Reset kResets[] = {
    {"double-click",
     [](Panel& v, const ui::Ctl& k) {
         const QPoint at = viewPoint(v, k.c);
         QTest::mouseDClick(&v, Qt::LeftButton, Qt::NoModifier, at);
         QTest::mouseRelease(&v, Qt::LeftButton, Qt::NoModifier, at);
     }},
    {"Alt-click", [](Panel& v, const ui::Ctl& k) { QTest::mouseClick(&v, Qt::LeftButton, Qt::AltModifier, viewPoint(v, k.c)); }},
    {"Home",
     [](Panel& v, const ui::Ctl& k) {
         // A key press carries no position, so the control must have the focus first.
         v.setFocusedPid(k.pid);
         QTest::keyClick(&v, Qt::Key_Home);
     }},
};

TEST(ControlReset, ReturnsToTheModulesDefaultNotTheValueStoredAtOpen) {
    // Stored values away from the module's defaults, as an opened design holds them.
    const Json stored = {{"THRESHOLD", -20.8}, {"OUTPUT", 9.6}};
    // Each gesture and parameter gets a new controller, so one reset cannot hide the failure of
    // another.
    for (const Reset& reset : kResets) {
        for (const char* param : {"THRESHOLD", "OUTPUT"}) {
            SCOPED_TRACE(std::string(reset.what) + " on " + param);
            ControllerHarness h;
            auto c = h.make();
            // The rebuild makes an engine from the stored values; pid and control are looked up
            // only afterwards.
            c->change(
                [&](Json& d) {
                    d["slots"] = Json::array();
                    d["slots"].push_back(*zul::makeSlot(d, "COMP_PUNCH", stored, QStringLiteral("PUNCH")));
                },
                designer::Refresh::Rebuild);
            const int pid = flatIndex(*c, std::string("PUNCH \xC2\xB7 ") + param);
            ASSERT_GE(pid, 0);
            Panel& v = *c->panel();
            const ui::Ctl* k = controlOf(v, pid);
            ASSERT_TRUE(k) << "no control on the panel";
            const float def = moduleDefault("COMP_PUNCH", param);
            // If the stored value equalled the default, the test would pass without any reset.
            ASSERT_NE(c->host()->get(pid), def);
            // Edits closer than a third of a second merge, so the clock moves on to give the reset
            // its own undo step.
            h.clock += 1;
            const std::size_t steps = probe(*c).session().undoCount();

            reset.perform(v, *k);
            EXPECT_FLOAT_EQ(c->host()->get(pid), def);
            // The gesture changes the host; harvesting copies its values into the design, which is
            // read next.
            probe(*c).session().harvest();
            EXPECT_FLOAT_EQ(c->design()["slots"][0]["values"][param].get<float>(), def);
            EXPECT_EQ(probe(*c).session().undoCount(), steps + 1);  // one step, undone as any other edit
            c->undo();
            EXPECT_NEAR(c->host()->get(pid), stored[param].get<float>(), 1e-4);
        }
    }
}

}  // namespace
}  // namespace zul::test
