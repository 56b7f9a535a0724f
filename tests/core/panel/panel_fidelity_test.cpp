// What a person sees on the panels of the pictures: meters that read right and
// stay whole in the rectangles the layouts give them, and texts that stay on
// their own plate and can be read on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "core/draw/meters/meter_dispatch.h"
#include "core/draw/meters/vu_dial.h"
#include "core/panel/static_layer.h"
#include "core/panel/text_measure.h"
#include "core/panel/value_text.h"
#include "platform/gfx/recorder.h"
#include "tests/core/draw/meters/text_ink.h"
#include "tests/core/panel/panel_fixture.h"
#include "tests/core/panel/panel_rig.h"
#include "tests/support/recorder_helpers.h"

namespace zul::test {
namespace {

gfx::Rect pathBox(const gfx::RecordedOp& op) {
    gfx::Rect box;
    for (const gfx::Point p : pathPoints(op.arg("path"))) box = box.united({p.x, p.y, 1e-9, 1e-9});
    return box;
}

bool inside(const gfx::Rect& inner, const gfx::Rect& outer, double tol = 0.01) {
    return inner.x >= outer.x - tol && inner.y >= outer.y - tol && inner.maxX() <= outer.maxX() + tol &&
           inner.maxY() <= outer.maxY() + tol;
}

// The vector VU faces ("VU …" styles) keep their scale arc and its numbers
// inside the dial's window in every meter rectangle of the pictures' layouts.
TEST(PanelFidelity, VectorDialScaleStaysInsideItsWindow) {
    int reductionFaces = 0;
    for (const auto& [name, design] : pictureDesigns()) {
        PanelRig rig(design);
        ui::viz::VizStates viz;
        for (const ui::Brick& b : rig.view->layout().bricks) {
            if (!b.analog || b.meterPid < 0 || !std::string_view(b.meterStyle).starts_with("VU")) continue;
            SCOPED_TRACE(name + " slot " + std::to_string(b.slot) + " " + b.meterStyle);
            reductionFaces += b.gr ? 1 : 0;
            gfx::Recorder rec;
            {
                gfx::Context& ctx = rec;
                ui::drawMeter(ctx, b, rig.view->host(), rig.view->table(), viz, [] { return 0.0; });
            }
            const double u = b.meterRect.h / 156;
            const int frame = ui::kit::vuFaceFor(b.meterStyle).frame;
            const double inset = (frame == 3 ? 0 : frame == 4 ? 10 : frame == 1 ? 7 : 8) * u;  // the bezels
            const gfx::Rect window = b.meterRect.inset(inset, inset);
            int numbers = 0;
            for (const gfx::RecordedOp* op : rec.find("drawText")) {
                if (op->arg("text") == "VU" || op->arg("text") == "GR") continue;  // the caption
                ++numbers;
                EXPECT_TRUE(inside(textInk(*op), window))
                    << op->arg("text") << " " << ::testing::PrintToString(textInk(*op));
            }
            EXPECT_GE(numbers, 8);
            // The arc: the thin stroke of 1.3u with most points.
            std::vector<gfx::Point> arc;
            for (const gfx::RecordedOp* op : rec.find("stroke")) {
                if (op->arg("width") != gfx::Recorder::num(1.3 * u)) continue;
                const auto pts = pathPoints(op->arg("path"));
                if (pts.size() > arc.size()) arc = pts;
            }
            ASSERT_GE(arc.size(), 60u);
            for (const gfx::Point p : arc) EXPECT_TRUE(inside({p.x, p.y, 0, 0}, window)) << p.x << "," << p.y;
        }
    }
    EXPECT_GE(reductionFaces, 1);
}

// The name badge of the first module stays on that module's brick: it is
// larger than the logo box that the layout keeps inside the brick.
TEST(PanelFidelity, NameBadgeStaysInsideItsBrick) {
    for (const double shift : {0.0, 5000.0}) {  // as laid out, and pushed against the brick's right end
        Json design = pictureDesigns().back().second;
        ASSERT_EQ(design["logoStyle"], "BADGE");
        design["slots"][0]["arrange"] = {{"logo", {{"x", shift}}}};
        PanelRig rig(design);
        const ui::Layout& L = rig.view->layout();
        gfx::Recorder rec;
        {
            gfx::Context& ctx = rec;
            ui::drawPlatesAndLabels(ctx, {rig.view->design(), rig.view->skin(), L, ui::fontMeasurer()});
        }
        const auto badges = rec.find("fill");
        int found = 0;
        for (const gfx::RecordedOp* op : badges) {
            if (op->arg("color") != color(0xB8BBBF)) continue;
            ++found;
            const auto first =
                std::find_if(L.bricks.begin(), L.bricks.end(), [](const ui::Brick& b) { return b.slot == 0; });
            ASSERT_NE(first, L.bricks.end());
            EXPECT_TRUE(inside(pathBox(*op), first->rect)) << shift << " " << ::testing::PrintToString(pathBox(*op));
        }
        EXPECT_EQ(found, 1) << shift;
    }
}

// "#RRGGBB" or "#RRGGBB@alpha" laid over an opaque plate colour.
int overPlate(const std::string& recorded, int plate) {
    const int colour = std::stoi(recorded.substr(1, 6), nullptr, 16);
    const double alpha = recorded.size() > 8 ? std::stod(recorded.substr(8)) : 1;
    int out = 0;
    for (int shift : {16, 8, 0}) {
        const double c = alpha * ((colour >> shift) & 0xFF) + (1 - alpha) * ((plate >> shift) & 0xFF);
        out |= static_cast<int>(std::lround(c)) << shift;
    }
    return out;
}

// Every value text of the strip panels reads at 3 : 1 or more over the plate
// drawn under it: the strip's common plate, not the module's own colour.
TEST(PanelFidelity, StripValueTextsReadOnTheStripPlate) {
    for (const auto& [name, design] : pictureDesigns()) {
        if (design.value("layout", "") != "RACKSTRIP") continue;
        PanelRig rig(design);
        const ui::Layout& L = rig.view->layout();
        gfx::Recorder rec(1, {L.W, L.H});
        rig.view->drawPanel(rec, 1);
        int checked = 0;
        for (const ui::Brick& b : L.bricks) {
            if (b.slot < 0) continue;
            const int plate = b.inStrip ? L.stripPlate : b.color;
            for (const ui::Ctl& c : b.ctls) {
                SCOPED_TRACE(name + " slot " + std::to_string(b.slot) + " " + c.label);
                int found = 0;
                for (const gfx::RecordedOp* op : rec.find("drawText")) {
                    const gfx::Rect ink = textInk(*op);
                    if (std::abs(pointArg(op->arg("at")).y - (c.labelRect.maxY() + 1)) > 0.01 ||
                        std::abs(ink.midX() - c.c.x) > 2)
                        continue;
                    ++found;
                    EXPECT_GE(ui::contrastRatio(overPlate(op->arg("color"), plate), plate), 3)
                        << op->arg("text") << " " << op->arg("color") << " on " << std::hex << plate;
                }
                EXPECT_EQ(found, 1);
                checked += found;
            }
        }
        EXPECT_GE(checked, 10) << name;
    }
}

// The upright bar of a gain-reduction meter in the strips lights nothing at
// rest (no reduction), as the same module's meter does in the other layouts.
TEST(PanelFidelity, StripReductionBarIsDarkAtRest) {
    int bars = 0;
    for (const auto& [name, design] : pictureDesigns()) {
        if (design.value("layout", "") != "RACKSTRIP") continue;
        PanelRig rig(design);
        ui::viz::VizStates viz;
        for (const ui::Brick& b : rig.view->layout().bricks) {
            if (!b.gr || !b.vertical || b.meterPid < 0) continue;
            ++bars;
            SCOPED_TRACE(name + " slot " + std::to_string(b.slot) + " " + b.meterStyle);
            ASSERT_GT(rig.view->host()->get(b.meterPid), -0.5f) << "the module reduces: not at rest";
            gfx::Recorder rec;
            {
                gfx::Context& ctx = rec;
                ui::drawMeter(ctx, b, rig.view->host(), rig.view->table(), viz, [] { return 0.0; });
            }
            // Unlit segments are drawn at alpha 0.12; a lit one is opaque.
            int lit = 0;
            for (const gfx::RecordedOp* op : rec.find("fill"))
                lit += op->arg("color").find('@') == std::string::npos && op->alpha == 1 &&
                       inside(pathBox(*op), b.meterRect) && pathBox(*op).h < b.meterRect.h / 2;
            EXPECT_EQ(lit, 0);
        }
    }
    EXPECT_GE(bars, 1);
}

}  // namespace
}  // namespace zul::test
