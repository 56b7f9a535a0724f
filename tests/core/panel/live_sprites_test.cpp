// The live layer's sprites: a repaint that composites the lamps and controls
// kept from earlier repaints shows what drawing them afresh shows, on real
// panels at 1× and 2× and at a zoom that puts controls off the pixel grid,
// after values, power switches and locks change.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/document/catalogue.h"
#include "platform/gfx/sprite.h"
#include "tests/core/panel/panel_rig.h"

namespace zul::test {
namespace {

// Antialiased edges may round differently by a few levels when a drawing is
// composited as one image instead of operation by operation.
constexpr int kTolerance = 8;

// One panel drawn at one backing scale, compared outside its meters (their
// visualisers follow the clock).
class Frames {
public:
    Frames(PanelRig& rig, double backing) : rig_(rig), backing_(backing) {
        const gfx::Image first = rig.render(backing);
        w_ = first.pixelWidth();
        h_ = first.pixelHeight();
        mask_.assign(static_cast<std::size_t>(w_) * h_, 1);
        const double s = backing * rig.view->uiScale();  // pixels a layout point
        for (const ui::Brick& b : rig.view->layout().bricks) {
            if (b.meterRect.empty()) continue;
            const gfx::Rect r = b.meterRect.inset(-14, -14);  // and their glows
            for (int y = std::max(0, int(r.y * s)); y < std::min(h_, int(std::ceil(r.maxY() * s))); ++y)
                for (int x = std::max(0, int(r.x * s)); x < std::min(w_, int(std::ceil(r.maxX() * s))); ++x)
                    mask_[static_cast<std::size_t>(y) * w_ + x] = 0;
        }
    }

    gfx::Image afresh() {
        const gfx::SpritesOff off;
        return rig_.render(backing_);
    }
    gfx::Image throughSprites() { return rig_.render(backing_); }

    // The first pixel differing by more than the tolerance, or "".
    std::string difference(const gfx::Image& a, const gfx::Image& b) const {
        const std::vector<std::uint8_t> p = a.rgba(), q = b.rgba();
        if (p.size() != q.size() || p.size() != mask_.size() * 4) return "sizes differ";
        for (std::size_t i = 0; i < mask_.size(); ++i) {
            if (!mask_[i]) continue;
            for (std::size_t k = 0; k < 4; ++k) {
                const int d = std::abs(int(p[4 * i + k]) - int(q[4 * i + k]));
                if (d > kTolerance)
                    return std::to_string(i % w_) + "," + std::to_string(i / w_) + " by " + std::to_string(d);
            }
        }
        return "";
    }

private:
    PanelRig& rig_;
    double backing_;
    int w_ = 0, h_ = 0;
    std::vector<std::uint8_t> mask_;
};

// Every control value moved to the other end of its range, and the first
// module switched off.
void moveEverything(PanelRig& rig) {
    const ui::Layout& L = rig.view->layout();
    for (const ui::Brick& b : L.bricks)
        for (const ui::Ctl& c : b.ctls)
            if (c.pid >= 0) rig.host->set(c.pid, rig.host->get(c.pid) > 0.5f ? 0.0f : 1.0f);
    for (const ui::Brick& b : L.bricks)
        if (b.powerPid >= 0) {
            rig.host->set(b.powerPid, 0);
            break;
        }
}

// The panel drawn afresh and through sprites (captured, then composited),
// then, unless `once`, again after every value moved.
void checkPanel(const std::string& name, const Json& design, std::vector<double> backings, double zoom = 1,
                bool once = false) {
    PanelRig rig(design);
    rig.view->setUiScale(zoom);
    for (const double backing : backings) {
        const std::string what = name + " at " + std::to_string(backing * zoom);
        Frames f(rig, backing);
        const gfx::Image plain = f.afresh();
        EXPECT_EQ(f.difference(plain, f.throughSprites()), "") << what << ", first repaint";
        EXPECT_EQ(f.difference(plain, f.throughSprites()), "") << what << ", from sprites";
        EXPECT_GT(rig.view->liveSpriteBytes(), 0u) << what;
        if (once) continue;
        f.throughSprites();
        moveEverything(rig);
        const gfx::Image kept = f.throughSprites();  // before drawing afresh, which drops every sprite
        const gfx::Image moved = f.afresh();
        EXPECT_EQ(f.difference(moved, kept), "") << what << ", values moved";
    }
}

// A key tells its inputs apart byte for byte, short or long (a long one is
// kept on the heap), through copies and moves: a key that equals another
// where its inputs differ would leave a stale element on screen.
TEST(LiveKey, EqualOnlyForTheSameInputs) {
    const auto key = [](int values, double last, std::string_view text) {
        ui::LiveKey k{2, 0.5};
        for (int i = 0; i < values; ++i) k.num(i);
        k.num(last).text(text);
        return k;
    };
    for (const int values : {0, 30, 35, 36, 200}) {  // in place, up to the edge, past it on its text, far past
        SCOPED_TRACE(values);
        const ui::LiveKey a = key(values, 1, "ON");
        EXPECT_EQ(a, key(values, 1, "ON"));
        EXPECT_NE(a, key(values, 2, "ON"));
        EXPECT_NE(a, key(values, 1, "OFF"));
        EXPECT_NE(a, key(values + 1, 1, "ON"));
        EXPECT_EQ(key(values, std::nan(""), "ON"), key(values, std::nan(""), "ON"));
        ui::LiveKey copy = a;
        EXPECT_EQ(copy, a);
        ui::LiveKey moved = std::move(copy);
        EXPECT_EQ(moved, a);
        moved = key(0, 7, "");
        EXPECT_EQ(moved, key(0, 7, ""));
        moved = a;
        EXPECT_EQ(moved, a);
        moved.num(3);
        EXPECT_NE(moved, a);
    }
}

TEST(LiveSprites, RepaintsMatchDrawingAfresh) {
    const std::vector<std::string> all = oneKeyPerCategory();
    const std::vector<std::string> twelve(all.begin(), all.begin() + 12);
    checkPanel("rack", designWith(twelve), {1, 2});
    checkPanel("lunchbox", designWith(twelve, {{"layout", "LUNCHBOX"}, {"skin", "BRUSHED METAL"}}), {1});
    checkPanel("strip", designWith({all[0], all[1], all[2], all[3]}, {{"layout", "RACKSTRIP"}, {"stripU", 1}}), {2});
    checkPanel("values and lamps",
               designWith({"COMP_VCA", "EQ_TILT", "DLY_DIGITAL", "REV_PLATE"},
                          {{"knobScale", "VALUES"}, {"skin", "SILVER"}, {"valueColor", "#F0B04A"}}),
               {1});
}

// A design edit that changes only how the controls look (their knob style
// and the skin) reaches the screen: the sprites of the old look are dropped.
TEST(LiveSprites, ALookChangeInTheDesignRedrawsTheControls) {
    PanelRig rig(designWith({"COMP_VCA", "EQ_TILT", "DLY_DIGITAL"}));
    Frames f(rig, 1);
    f.throughSprites();
    gfx::Image before = f.throughSprites();
    const std::vector<std::pair<std::string, Json>> edits = {
        {"/slots/0/color", "#2050C0"},
        {"/knobStyle", "FLUTED ALUMINUM KNOB"},
        {"/skin", "SILVER"},
    };
    for (const auto& [path, value] : edits) {
        (*rig.design)[Json::json_pointer(path)] = value;
        rig.view->setDesign(rig.design, &rig.engine->params(), rig.host);
        const gfx::Image kept = f.throughSprites();  // before drawing afresh, which drops every sprite
        const gfx::Image fresh = f.afresh();
        EXPECT_NE(f.difference(before, fresh), "") << path << " changes nothing";
        EXPECT_EQ(f.difference(fresh, kept), "") << path;
        before = f.throughSprites();
    }
}

// Every module type's controls, switches and lamps, twelve to a panel, at a
// pixel scale that puts them off the pixel grid.
TEST(LiveSprites, EveryModuleTypeMatchesDrawingAfresh) {
    const std::vector<ModuleType>& types = moduleTypes();
    for (std::size_t start = 0; start < types.size(); start += 12) {
        std::vector<std::string> keys;
        for (std::size_t i = start; i < std::min(types.size(), start + 12); ++i) keys.push_back(types[i].key);
        checkPanel("modules from " + keys.front(), designWith(keys), {1}, 0.6, true);
    }
}

}  // namespace
}  // namespace zul::test
