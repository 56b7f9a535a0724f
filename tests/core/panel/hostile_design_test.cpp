// Designs that ask for far more than a panel shows: thousands of slots,
// controls and texts, sizes of 1e9. The panel builds at most kMaxSlots
// modules with one control per parameter and draws at most kMaxTexts texts,
// within kMaxPanelSide a side: a hostile design draws exactly what the same
// design cut down to those bounds draws, and that is a bounded amount.
#include <gtest/gtest.h>

#include <QString>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/document/design_limits.h"
#include "core/engine/chain_setup.h"
#include "core/engine/engine.h"
#include "core/modules/factories.h"
#include "core/panel/ZULPanel.h"
#include "platform/gfx/recorder.h"
#include "tests/core/panel/panel_fixture.h"

namespace zul::test {
namespace {

using View = ZULPanel;

// Operations (setters included) a panel may record, static and live layers
// together. Plates, textures and the background draw in proportion to their
// area, so the most comes of a panel of kMaxPanelSide a side covered with
// plates: about 760,000. Unbounded, the designs below would draw many times that.
constexpr std::size_t kMaxOps = 1'000'000;

class DrawnView : public View {
public:
    // The static and the live layer, recorded afresh.
    const gfx::Recorder& drawn() {
        rec.clear();
        gfx::Context& ctx = rec;
        drawStatic(ctx);
        drawLive(ctx);
        return rec;
    }
    gfx::Recorder rec;
};

// A design on a real engine, shown on a panel.
struct Shown {
    explicit Shown(Json d) : design(std::make_shared<const Json>(std::move(d))) {
        engine.build(chainFromDesign(*design), makeModule);
        host = std::make_shared<FakeHost>(engine.params().size());
        view.setDesign(design, &engine.params(), host);
    }
    std::shared_ptr<const Json> design;
    Engine engine;
    std::shared_ptr<FakeHost> host;
    DrawnView view;
};

const char* const kKeys[] = {"EQ_CHANNEL", "COMP_FET", "REV_PLATE", "DLY_TAPE", "CR_STUTTER"};

std::vector<std::string> parameterNames(const std::string& key) {
    std::vector<std::string> names;
    const std::unique_ptr<Module> module = makeModule(key);
    for (const ParamInfo& p : module->params()) names.push_back(p.name);
    return names;
}

// `count` slots of the modules above in turn, each with `controls` entries
// naming its parameters over and over.
Json slots(int count, int controls, const Json& extra = Json::object()) {
    std::vector<Json> kinds;
    for (const char* key : kKeys) {
        const std::vector<std::string> names = parameterNames(key);
        Json s = {{"key", key}, {"controls", Json::array()}};
        for (int j = 0; j < controls; ++j)
            s["controls"].push_back({{"param", names[static_cast<std::size_t>(j) % names.size()]}});
        s.update(extra);
        kinds.push_back(std::move(s));
    }
    Json list = Json::array();
    for (int i = 0; i < count; ++i) list.push_back(kinds[static_cast<std::size_t>(i) % kinds.size()]);
    return list;
}

// The design cut down by hand to what the panel uses: the first kMaxSlots
// slots (every slot here is usable), the first entry naming each parameter,
// the first kMaxTexts texts.
Json bounded(Json d) {
    if (d["slots"].size() > kMaxSlots) d["slots"].erase(d["slots"].begin() + kMaxSlots, d["slots"].end());
    for (Json& s : d["slots"]) {
        Json kept = Json::array();
        std::set<std::string> named;
        for (const Json& e : s["controls"])
            if (named.insert(e.value("param", "")).second) kept.push_back(e);
        s["controls"] = kept;
    }
    if (d.contains("texts") && d["texts"].size() > kMaxTexts)
        d["texts"].erase(d["texts"].begin() + kMaxTexts, d["texts"].end());
    return d;
}

bool finite(const gfx::Rect& r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.w) && std::isfinite(r.h);
}

TEST(HostileDesign, IsLaidOutAndDrawnWithinBounds) {
    const double huge = 1e9;
    Json arrange = Json::object();
    for (const std::string& name : parameterNames("EQ_CHANNEL"))
        arrange[name] = {{"x", huge}, {"y", -huge}, {"d", huge}, {"lg", huge}};
    arrange["meter"] = {{"w", huge}, {"hk", huge}, {"x", huge}};
    arrange["title"] = {{"s", huge}, {"x", huge}};
    arrange["lamp"] = {{"x", -huge}, {"s", huge}};
    const Json sizes = {{"growW", huge}, {"growH", huge}, {"units", huge}, {"arrange", arrange}, {"elemSpread", huge}};

    Json texts = Json::array();
    for (int i = 0; i < 10'000; ++i)
        texts.push_back({{"text", "TEXT " + std::to_string(i)}, {"size", 1e6}, {"x", huge}, {"y", i}, {"kern", huge}});

    // Sizes of 1e9 make a panel of kMaxPanelSide a side with one brick in it,
    // the first; the other eleven would start beyond its edge.
    const struct Case {
        const char* name;
        Json design;
        std::size_t modules;  // engine slots
        std::size_t bricks;   // module bricks laid out
    } cases[] = {
        {"lunchbox of 10,000 slots", {{"layout", "LUNCHBOX"}, {"slots", slots(10'000, 8)}}, kMaxSlots, kMaxSlots},
        {"rack of 100 slots with 60 controls each",
         {{"layout", "RACK"}, {"slots", slots(100, 60)}},
         kMaxSlots,
         kMaxSlots},
        {"strip of 5,000 controls a slot, sizes of 1e9",
         {{"layout", "RACKSTRIP"},
          {"slots", slots(16, 5'000, sizes)},
          {"rackU", huge},
          {"stripRows", 0},
          {"stripMaxW", huge},
          {"knobDiameter", huge},
          {"meterWidth", huge},
          {"labelGap", huge},
          {"labelSize", huge},
          {"valueSize", huge},
          {"moduleTitleSize", huge},
          {"stripLampPos", {{"x", huge}, {"y", huge}}},
          {"headerArrange", {{"name", {{"x", huge}, {"s", huge}}}}}},
         kMaxSlots,
         1},
        {"10,000 texts of size 1e6", {{"layout", "LUNCHBOX"}, {"slots", slots(3, 4)}, {"texts", texts}}, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shown hostile(c.design);
        const ui::Layout& L = hostile.view.layout();

        EXPECT_EQ(hostile.engine.slots().size(), c.modules);
        const std::vector<ui::Brick> bricks = modules(L);
        EXPECT_EQ(bricks.size(), c.bricks);
        for (const ui::Brick& b : bricks) {
            const Engine::Slot& slot = hostile.engine.slots()[static_cast<std::size_t>(b.slot)];
            std::size_t controls = 0;
            for (const ParamInfo& p : slot.module->params()) controls += p.isMeter ? 0 : 1;
            EXPECT_LE(b.ctls.size(), controls) << slot.key;
            EXPECT_TRUE(finite(b.rect) && finite(b.meterRect) && finite(b.titleRect)) << slot.key;
            for (const ui::Ctl& k : b.ctls) EXPECT_TRUE(finite(k.hit) && finite(k.labelRect) && k.r < 1000) << k.akey;
        }
        const gfx::Size base = hostile.view.baseSize();
        EXPECT_GT(base.w, 0);
        EXPECT_GT(base.h, 0);
        EXPECT_LE(base.w, kMaxPanelSide);
        EXPECT_LE(base.h, kMaxPanelSide);
        for (const ui::Brick& b : L.bricks) EXPECT_TRUE(b.rect.x < base.w && b.rect.y < base.h) << b.title;

        const gfx::Recorder& drawn = hostile.view.drawn();
        EXPECT_LE(drawn.ops().size(), kMaxOps);
        // Label, value and title sizes of 1e9 are drawn no larger than the panel's largest text.
        std::set<std::string> labels;
        for (const ui::Brick& b : bricks)
            for (const ui::Ctl& k : b.ctls) labels.insert(QString::fromStdString(k.label).toUpper().toStdString());
        for (const gfx::RecordedOp* op : drawn.find("drawText")) {
            if (!labels.contains(op->arg("text"))) continue;
            ASSERT_LE(std::stod(op->arg("size")), ui::kMaxPanelFontSize) << op->text();
        }

        // Counted content cut down by hand draws the same; sizes are no
        // count to cut, and a panel of kMaxPanelSide a side is costly to draw twice.
        if (c.bricks < c.modules) continue;
        Shown cut(bounded(c.design));
        EXPECT_EQ(cut.view.baseSize().w, base.w);
        EXPECT_EQ(cut.view.baseSize().h, base.h);
        EXPECT_EQ(cut.view.drawn().log(), drawn.log());
    }
}

// A panel too large for the static cache at its zoom draws the static layer
// straight into the view, every time, and keeps no bitmap.
TEST(HostileDesign, AStaticLayerBeyondTheCacheBoundIsDrawnDirectly) {
    Shown shown({{"layout", "LUNCHBOX"}, {"slots", slots(1, 2, {{"growW", 9000}})}});
    DrawnView& view = shown.view;
    ASSERT_EQ(view.baseSize().w, kMaxPanelSide);
    view.setUiScale(4);  // 8 pixels a point: far more than the cache holds
    for (int repaint = 0; repaint < 2; ++repaint) {
        gfx::Recorder target;
        view.drawPanel(target, 2);
        EXPECT_EQ(view.cacheBuilds(), 0u);
        EXPECT_EQ(view.cacheScale(), 0);
        EXPECT_TRUE(target.find("drawImage").empty());
        // The background covers the whole panel, in view points.
        ASSERT_FALSE(target.find("fillLinearGradient").empty());
        const gfx::RecordedOp& background = *target.find("fillLinearGradient").front();
        EXPECT_EQ(background.arg("path"), gfx::Path::rect({0, 0, kMaxPanelSide, view.baseSize().h}).describe());
        EXPECT_EQ(background.ctm.a, 4);
    }
}

}  // namespace
}  // namespace zul::test
