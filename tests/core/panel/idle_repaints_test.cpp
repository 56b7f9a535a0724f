// A panel at rest draws nothing. Shown in a window and polled 30 times over a
// simulated second by the clock its visualisers follow, a panel whose values
// hold still repaints no pixel once it has settled after opening, and again
// once it has settled after its meters moved and stopped. What moves is
// repainted, and only there; a visualiser that animates by the clock alone
// goes on while the panel settles, then stands still with it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QRect>
#include <algorithm>
#include <string>
#include <vector>

#include "core/document/meter_types.h"
#include "tests/core/panel/panel_rig.h"

namespace zul::test {
namespace {

// The panel polled and its posted repaints delivered, `frames` times, the
// clock a thirtieth of a second on each time.
void run(PanelRig& rig, double& clock, int frames) {
    for (int i = 0; i < frames; ++i) {
        clock += 1.0 / 30;
        rig.view->tick();
        QCoreApplication::processEvents();
    }
}

// Repaints and pixels drawn over `frames` frames.
ZULPanel::Repaints over(PanelRig& rig, double& clock, int frames) {
    const ZULPanel::Repaints before = rig.view->repaints();
    run(rig, clock, frames);
    const ZULPanel::Repaints after = rig.view->repaints();
    return {after.count - before.count, after.pixels - before.pixels};
}

// A meter of the layout that is no visualiser; -1 when none.
int plainMeter(const ui::Layout& L, gfx::Rect* where) {
    for (const ui::Brick& b : L.bricks)
        if (b.meterPid >= 0 && !ui::isViz(b.meterStyle)) {
            *where = b.meterRect;
            return b.meterPid;
        }
    return -1;
}

// The pixels of the visualisers, which may animate by the clock alone,
// whatever their signal (an air curve's rising sparkles, a drive view's
// wave), with what their bezels reach past them.
double vizPixels(const ui::Layout& L, double scale) {
    double n = 0;
    for (const ui::Brick& b : L.bricks)
        if (ui::isViz(b.meterStyle)) n += (b.meterRect.w + 2 * 14) * (b.meterRect.h + 2 * 14) * scale * scale;
    return n;
}

// Whether the design has a visualiser that animates without a signal.
bool animates(const ui::Layout& L) {
    return std::ranges::any_of(L.bricks, [](const ui::Brick& b) {
        return b.meterStyle == "AIR CURVE" || b.meterStyle == "DRIVE VIEW";
    });
}

// Ten seconds of silence through the rig's engine: its tails die away and its meters fall.
void silence(PanelRig& rig) {
    constexpr unsigned kBlock = 512;
    std::vector<float> left(kBlock), right(kBlock);
    float* io[2] = {left.data(), right.data()};
    for (unsigned b = 0; b < 10 * 48000 / kBlock; ++b) {
        std::fill(left.begin(), left.end(), 0.0f);
        std::fill(right.begin(), right.end(), 0.0f);
        rig.engine->process(io, io, 2, 2, kBlock);
    }
}

TEST(IdleRepaints, APanelWhoseValuesHoldStillRepaintsNothing) {
    const std::vector<std::string> all = oneKeyPerCategory();
    const struct Panel {
        const char* name;
        Json design;
        double zoom;
    } panels[] = {
        // De-esser and plate views, a filter's curve, meters and needles.
        {"vocal chain",
         designWith({"FILTER", "COMP_FET", "COMP_OPTO", "DEESSER", "REV_PLATE"}, {{"layout", "LUNCHBOX"}}), 1},
        {"mastering rack at 150 %", designWith({"EQ_MASTER", "COMP_VARIMU", "MST_LIMITER"}), 1.5},
        // With an air curve and a drive view, whose animations go on: only they are repainted.
        {"one module of each category", designWith(std::vector<std::string>(all.begin(), all.begin() + 12)), 0.5},
        {"vocal chain with air", designWith({"FILTER", "COMP_FET", "COMP_OPTO", "DEESSER", "ENH_AIR", "REV_PLATE"}), 1},
    };
    for (const Panel& panel : panels) {
        SCOPED_TRACE(panel.name);
        PanelRig rig(panel.design);
        silence(rig);
        double clock = 1000;
        rig.view->setClock([&clock] { return clock; });
        rig.view->setUiScale(panel.zoom);
        rig.view->show();
        const double scale = rig.view->backingScale() * panel.zoom;
        const double panelPixels = rig.view->baseSize().w * rig.view->baseSize().h * scale * scale;
        const double animated = animates(rig.view->layout()) ? vizPixels(rig.view->layout(), scale) : 0;
        const auto expectIdle = [&](const ZULPanel::Repaints& r) {
            EXPECT_EQ(r.count, 0u);
            EXPECT_EQ(r.pixels, 0);
        };
        // Opened: the first repaint, then the visualisers drawn until they
        // hold still, or the clock's animations until the panel has settled.
        const ZULPanel::Repaints opened = over(rig, clock, ZULPanel::kSettlePolls / 2);
        ASSERT_GT(opened.count, 0u);
        if (animated > 0) {
            EXPECT_GE(opened.count, unsigned(ZULPanel::kSettlePolls / 2));
        }
        run(rig, clock, ZULPanel::kSettlePolls / 2 + 1);
        expectIdle(over(rig, clock, 30));

        // A meter moves for one frame: repainted there, far less than the panel; then nothing again.
        gfx::Rect meter;
        const int pid = plainMeter(rig.view->layout(), &meter);
        ASSERT_GE(pid, 0);
        rig.host->set(pid, rig.host->get(pid) > 0.5f ? 0.1f : 0.9f);
        const ZULPanel::Repaints moved = over(rig, clock, 1);
        EXPECT_GE(moved.count, 1u);
        EXPECT_GT(moved.pixels, 0);
        EXPECT_LT(double(moved.pixels), animated + panelPixels / 8)
            << "a meter of " << meter.w << " x " << meter.h << " points";
        // What animates by the clock alone goes on there while the panel settles.
        const ZULPanel::Repaints settling = over(rig, clock, 30);
        if (animated > 0) {
            EXPECT_EQ(settling.count, 30u);
            EXPECT_LE(double(settling.pixels), 30 * animated) << "of " << panelPixels << " a frame";
        }
        run(rig, clock, ZULPanel::kSettlePolls);
        expectIdle(over(rig, clock, 30));
    }
}

}  // namespace
}  // namespace zul::test
