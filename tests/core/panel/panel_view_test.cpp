// The panel view object: design hand-over, zoom and frame, modes, cache
// dropping, the host poll and its timer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <cmath>
#include <memory>

#include "designer/panel_editor/panel_editor.h"
#include "platform/gfx/recorder.h"
#include "tests/core/panel/panel_fixture.h"

namespace zul::test {
namespace {

using View = ZULPanel;

std::shared_ptr<const Json> design(Json d) {
    return std::make_shared<const Json>(std::move(d));
}

TEST(PanelView, ZoomAndFrame) {
    View v;
    int calls = 0;
    gfx::Size reported;
    v.onResize = [&](gfx::Size s) {
        ++calls;
        reported = s;
    };
    EXPECT_EQ(v.uiScale(), 1);
    EXPECT_EQ(v.baseSize(), (gfx::Size{900, 400}));
    v.setUiScale(1.25);
    EXPECT_EQ(v.size(), QSize(1125, 500));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(reported, (gfx::Size{1125, 500}));
    const unsigned drops = v.cacheGeneration();
    v.setUiScale(1.25);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(v.cacheGeneration(), drops + 1);  // the cache is dropped all the same

    const struct { double asked, kept; } zooms[] = {{0.1, 0.3}, {5, 4}, {0.3, 0.3}, {4, 4}, {2, 2}, {NAN, 2}};
    for (const auto& z : zooms) {
        v.setUiScale(z.asked);
        EXPECT_EQ(v.uiScale(), z.kept) << z.asked;
        EXPECT_EQ(v.size(),
                  QSize(static_cast<int>(std::lround(900 * z.kept)), static_cast<int>(std::lround(400 * z.kept))));
    }
}

TEST(PanelView, FrameRoundsHalvesUp) {
    // A non-edge-to-edge lunchbox of one brick 873 wide: 901 × 401.
    Table t(false);
    t.on(0);
    t.param(0, "A");
    Json s = slot("EQ_TILT", {"A"});
    s["growW"] = 873 - 98;
    s["growH"] = 181;
    View v;
    v.setDesign(design({{"edgeToEdge", false}, {"slots", {s}}}), &t.list(), nullptr);
    ASSERT_EQ(v.baseSize(), (gfx::Size{901, 401}));
    EXPECT_EQ(v.size(), QSize(901, 401));
    v.setUiScale(0.5);
    EXPECT_EQ(v.size(), QSize(451, 201));
}

TEST(PanelView, ModesAndCache) {
    View v;
    unsigned drops = v.cacheGeneration();
    EXPECT_EQ(v.selectedSlot(), kNoBrickSlot);
    v.setSelectedSlot(kNoBrickSlot);
    EXPECT_EQ(v.cacheGeneration(), drops);
    v.setSelectedSlot(3);
    EXPECT_EQ(v.cacheGeneration(), ++drops);
    v.setSelectedSlot(3);
    EXPECT_EQ(v.cacheGeneration(), drops);
    v.setEditMode(false);
    EXPECT_EQ(v.cacheGeneration(), ++drops);  // also when unchanged
    v.setEditMode(true);
    EXPECT_TRUE(v.editMode());
    EXPECT_EQ(v.cacheGeneration(), ++drops);

    // The designer's editor attached; the keyboard in every mode: steps on
    // the focused control, nudges in arrange mode.
    designer::PanelEditor e(v);
    EXPECT_EQ(v.cacheGeneration(), ++drops);
    EXPECT_EQ(v.focusPolicy(), Qt::StrongFocus);
    v.setArrangeMode(true);
    EXPECT_TRUE(v.arrangeMode());
    EXPECT_EQ(v.focusPolicy(), Qt::StrongFocus);
    e.setPicked({{"type", "headerbar"}});
    e.setSelection(Json::array({{{"type", "module"}, {"slot", 1}}}));
    EXPECT_EQ(v.cacheGeneration(), drops);  // arrange mode, picks and selection only repaint
    EXPECT_EQ(e.picked()["type"], "headerbar");
    EXPECT_EQ(e.selection().size(), 1u);
    v.setArrangeMode(false);
    EXPECT_EQ(v.focusPolicy(), Qt::StrongFocus);

    EXPECT_EQ(e.imageEditSlot(), kNoSlot);
    e.setGridSize(8);
    e.setGridSnap(true);
    v.setScaleKey("zoom.key");
    EXPECT_EQ(v.cacheGeneration(), drops);
    EXPECT_EQ(v.scaleKey(), "zoom.key");
}

TEST(PanelView, DesignHandOver) {
    Table t;
    t.on(0);
    auto owner = std::make_shared<Json>(Json{{"skin", "SILVER"}, {"slots", {slot("EQ_TILT")}}});
    auto host = std::make_shared<FakeHost>(t.list().size());
    std::weak_ptr<FakeHost> watch = host;
    View v;
    v.setDesign(owner, &t.list(), host);
    host.reset();
    EXPECT_STREQ(v.skin().name, "SILVER");
    EXPECT_TRUE(v.stripHasModules());
    ASSERT_NE(v.param(0), nullptr);
    EXPECT_EQ(v.param(0)->shortName, "INPUT");
    EXPECT_EQ(v.param(-1), nullptr);
    EXPECT_EQ(v.param(static_cast<int>(t.list().size())), nullptr);

    // The design is shared: the owner's change shows at the next layout pass.
    (*owner)["slots"] = Json::array();
    EXPECT_TRUE(v.stripHasModules());
    v.rebuild();
    EXPECT_FALSE(v.stripHasModules());

    // Handing over the panel's own list keeps it; a new host releases the old one.
    v.setDesign(owner, &v.table(), std::make_shared<FakeHost>(1));
    EXPECT_EQ(v.table().size(), t.list().size());
    EXPECT_TRUE(watch.expired());
    v.setDesign(design({{"skin", "NO SUCH SKIN"}}), nullptr, nullptr);
    EXPECT_STREQ(v.skin().name, "ORIGINAL LOOK");
    EXPECT_TRUE(v.table().empty());
    EXPECT_EQ(v.param(0), nullptr);
    v.setDesign(nullptr, nullptr, nullptr);
    EXPECT_TRUE(v.design().is_object());
}

TEST(PanelView, ResizeCallbackMayHandOverAnotherDesign) {
    Table t;
    View v;
    int calls = 0;
    v.onResize = [&](gfx::Size) {
        if (++calls == 1) {
            v.onResize = nullptr;  // the callback replaces itself while it runs
            v.setDesign(design({{"layout", "RACK"}}), &t.list(), nullptr);
        }
    };
    v.setDesign(design(Json::object()), &t.list(), nullptr);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(v.size(), QSize(static_cast<int>(v.baseSize().w), static_cast<int>(v.baseSize().h)));
    EXPECT_EQ(v.layout().bricks.front().rect.w, v.baseSize().w);  // the rack's layout stands
}

TEST(PanelView, PollRepaintsOnlyOnChange) {
    Table t;
    View v;
    EXPECT_FALSE(v.tick());  // no host: nothing happens
    auto host = std::make_shared<FakeHost>(t.list().size());
    v.setDesign(design(Json::object()), &t.list(), host);
    EXPECT_TRUE(v.tick());  // the first poll fills the shown values
    EXPECT_EQ(host->gets, static_cast<int>(t.list().size()));
    EXPECT_FALSE(v.tick());
    host->values[2] = 50;
    EXPECT_TRUE(v.tick());
    EXPECT_FALSE(v.tick());
    host->preset = "Warm";
    EXPECT_TRUE(v.tick());
    EXPECT_FALSE(v.tick());
    host->preset = "\xFF\xFE";  // not UTF-8: shown as ""
    EXPECT_TRUE(v.tick());
    host->preset = "";
    EXPECT_FALSE(v.tick());
    host->values[0] = NAN;
    EXPECT_TRUE(v.tick());
    EXPECT_TRUE(v.tick());  // NaN never equals what was shown
    host->values[0] = 0;
    EXPECT_TRUE(v.tick());
    EXPECT_FALSE(v.tick());
    v.setDesign(design(Json::object()), &t.list(), host);
    EXPECT_TRUE(v.tick());  // a hand-over empties the shown values
}

TEST(PanelView, SettlingDeviceNeedleKeepsRepainting) {
    Table t;
    const int on = t.on(0);
    t.meter(0, "VU");
    auto host = std::make_shared<FakeHost>(t.list().size());
    View v;
    gfx::Recorder target;
    const auto device = design({{"layout", "DEVICE"}, {"slots", {slot("COMP_FET")}}});
    v.setDesign(device, &t.list(), host);
    ASSERT_EQ(v.layout().device, 1);
    v.tick();
    v.drawPanel(target, 1);  // switched off: the needle rests
    EXPECT_FALSE(v.tick());
    host->values[static_cast<std::size_t>(on)] = 1;  // switched on: the needle heads for 0 dB
    v.tick();
    v.drawPanel(target, 1);
    EXPECT_TRUE(v.tick());  // nothing changed but the needle, which is still on its way

    v.setDesign(design({{"slots", {slot("COMP_FET")}}}), &t.list(), host);
    v.tick();
    EXPECT_FALSE(v.tick());  // no device layout, no needle to follow

    v.setDesign(device, &t.list(), host);
    v.tick();
    int frames = 0;
    do {
        v.drawPanel(target, 1);
    } while (v.tick() && ++frames < 200);
    EXPECT_LT(frames, 200);
    EXPECT_FALSE(v.tick());  // settled
}

TEST(PanelView, TimerRunsWhileShown) {
    QWidget first, second;  // windows; the view is deleted before them
    auto v = std::make_unique<View>();
    EXPECT_FALSE(v->polling());
    v->show();
    EXPECT_TRUE(v->polling());
    v->hide();
    EXPECT_FALSE(v->polling());

    v->setParent(&first);
    first.show();
    v->show();
    EXPECT_TRUE(v->polling());
    v->setParent(nullptr);  // taken out of its window
    EXPECT_FALSE(v->polling());
    v->setParent(&second);
    second.show();
    v->show();
    EXPECT_TRUE(v->polling());
    first.hide();
    EXPECT_TRUE(v->polling());
    second.hide();
    EXPECT_FALSE(v->polling());
}

}  // namespace
}  // namespace zul::test
