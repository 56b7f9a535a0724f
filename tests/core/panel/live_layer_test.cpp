// The repaint: when the static cache is rebuilt, and what the live layer
// draws over it (preset and zoom texts, opacity of switched-off, locked and
// tempo-dimmed controls, switch words, value scales, highlights).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/draw/controls/pro_knob.h"
#include "designer/panel_editor/panel_editor.h"
#include "platform/gfx/recorder.h"
#include "tests/core/panel/panel_fixture.h"

namespace zul::test {
namespace {

using View = ZULPanel;

// An editor that only shows what it is told: a library element held over the panel.
struct ShowingHooks final : ui::PanelEditHooks {
    // The handlers refuse or do nothing, the overlay draws nothing and deviceDrag() is empty, so
    // shown() is the one way these hooks can affect a repaint.
    bool press(gfx::Point, int, Qt::KeyboardModifiers) override { return false; }
    bool pressLate(gfx::Point, int) override { return false; }
    void pressOnPanel(gfx::Point) override {}
    bool drag(gfx::Point, Qt::KeyboardModifiers) override { return false; }
    bool release(gfx::Point, Qt::KeyboardModifiers) override { return false; }
    void arrangeModeChanged(bool) override {}
    void drawOverlay(gfx::Context&) override {}
    ui::device::ArrangeDrag deviceDrag() const override { return {}; }
    ui::EditShown shown() const override { return what; }
    ui::EditShown what;
};

// Records the live layer without the cache copy beneath it. texts() and alphaOf() search what the
// last live() left in rec, so call live() after each change and before either of them.
class LiveView : public View {
public:
    // The live layer alone, into a fresh recording.
    const gfx::Recorder& live() {
        // Texts of earlier frames would otherwise pile up in rec and break the checks that a text
        // is drawn exactly once.
        rec.clear();
        gfx::Context& ctx = rec;
        drawLive(ctx);
        return rec;
    }
    void setDrop(bool on, gfx::Rect r) {
        hooks.what.dropping = on;
        hooks.what.dropTarget = r;
        // The view gets a plain pointer to a member of this same object; what is filled in first,
        // so the view finds the new state whenever it asks.
        setEditHooks(&hooks);
    }
    // Text operations drawing exactly this text.
    std::vector<const gfx::RecordedOp*> texts(const std::string& t) const {
        // The operations belong to rec, so the pointers are good only until the next live() clears
        // it.
        std::vector<const gfx::RecordedOp*> out;
        for (const gfx::RecordedOp* op : rec.find("drawText"))
            if (op->arg("text") == t) out.push_back(op);
        return out;
    }
    // The global alpha under which the one text t was drawn; -1 when it was not drawn once.
    double alphaOf(const std::string& t) const {
        const auto found = texts(t);
        // No real alpha is negative, so a text that is missing or drawn twice fails the comparison
        // instead of passing by accident.
        return found.size() == 1 ? found.front()->alpha : -1;
    }
    gfx::Recorder rec;
    ShowingHooks hooks;
};

std::shared_ptr<const Json> shared(Json d) {
    return std::make_shared<const Json>(std::move(d));
}

TEST(PanelCache, RebuiltOnlyWhenDroppedOrThePixelScaleChanges) {
    Table t;
    // The comma runs t.on(0) first, so the slot's on row comes before A; a is A's index, used
    // below to write its value in the host.
    const int a = (t.on(0), t.param(0, "A", -24, 24, Unit::Decibels));
    auto host = std::make_shared<FakeHost>(t.list().size());
    View v;
    // Declared after v, so it is destroyed before the view it refers to.
    designer::PanelEditor editor(v);  // the designer's, for the pick below
    EXPECT_EQ(v.backingScale(), 2);  // in no window
    const Json design = {{"slots", {slot("EQ_TILT", {"A"})}}};
    v.setDesign(shared(design), &t.list(), host);
    gfx::Recorder target;

    // The steps build on one another: zoom, modes and selection carry over, and builds is a
    // running total, so a step inserted or moved shifts the counts after it. At zoom 1.5 a backing
    // of 2 gives 2 × 1.5 = 3; going back to a backing of 1 gives 1.5 and the fourth build. From
    // there the scale stays put, and further builds come from the selected slot, edit mode,
    // setting the zoom (even to the same value) and a new design.
    const struct Step {
        const char* what;
        std::function<void()> act;
        double backing;
        unsigned builds;    // cache builds after the repaint
        double pixelScale;  // backing scale × zoom of the cache
    } steps[] = {
        {"first repaint", [] {}, 1, 1, 1},
        {"nothing changed", [] {}, 1, 1, 1},
        {"a value changed", [&] { host->values[static_cast<std::size_t>(a)] = 6, v.tick(); }, 1, 1, 1},
        {"high-resolution screen", [] {}, 2, 2, 2},
        {"again", [] {}, 2, 2, 2},
        {"zoom 1.5", [&] { v.setUiScale(1.5); }, 2, 3, 3},
        {"standard screen", [] {}, 1, 4, 1.5},
        {"arrange mode", [&] { v.setArrangeMode(true); }, 1, 4, 1.5},
        {"a pick",
         [&] {
             // A pick made through the editor leaves the cache alone, unlike setSelectedSlot() in
             // the next step, which costs a build.
             editor.setPicked({{"type", "module"}, {"slot", 0}});
         },
         1, 4, 1.5},
        {"selected slot", [&] { v.setSelectedSlot(0); }, 1, 5, 1.5},
        {"edit mode", [&] { v.setEditMode(true); }, 1, 6, 1.5},
        {"the same zoom again", [&] { v.setUiScale(1.5); }, 1, 7, 1.5},
        {"a new design", [&] { v.setDesign(shared(design), &t.list(), host); }, 1, 8, 1.5},
    };
    for (const Step& s : steps) {
        s.act();
        // Leaves one repaint in the recording, so that exactly one drawImage can be demanded even
        // when the cache was reused.
        target.clear();
        v.drawPanel(target, s.backing);
        EXPECT_EQ(v.cacheBuilds(), s.builds) << s.what;
        EXPECT_EQ(v.cacheScale(), s.pixelScale) << s.what;
        // The cache is copied whole: ceil(W × zoom × backing) pixels onto as many device pixels.
        const auto images = target.find("drawImage");
        ASSERT_EQ(images.size(), 1u) << s.what;
        const auto px = [&](double points) {
            // Rounding up keeps a partly covered last pixel: a side of 333 points at scale 1.5 is
            // 499.5 and takes 500 pixels.
            return std::to_string(static_cast<int>(std::ceil(points * s.pixelScale)));
        };
        EXPECT_EQ(images[0]->arg("size"), px(v.baseSize().w) + "x" + px(v.baseSize().h)) << s.what;
    }
}

TEST(PanelCache, NoDesignFillsThePanel) {
    View v;
    v.setUiScale(1);  // the default layout's frame
    gfx::Recorder target;
    // With no design there is nothing to cache, so the whole 900 × 400 frame is a single fill and
    // no image is copied.
    v.drawPanel(target, 1);
    EXPECT_EQ(v.cacheBuilds(), 0u);
    ASSERT_EQ(target.find("fill").size(), 1u);
    EXPECT_EQ(target.find("fill")[0]->arg("color"), "#111214");
    EXPECT_EQ(target.find("fill")[0]->arg("path"), "M 0 0 L 900 0 L 900 400 L 0 400 Z");
    EXPECT_TRUE(target.find("drawImage").empty());
}

TEST(LiveLayer, PresetNameAndZoom) {
    Table t;
    LiveView v;
    v.setDesign(shared(Json::object()), &t.list(), nullptr);
    v.live();
    EXPECT_EQ(v.texts("Default").size(), 1u);  // no host
    EXPECT_EQ(v.texts("100%").size(), 1u);

    auto host = std::make_shared<FakeHost>(t.list().size());
    host->preset = "";
    v.setDesign(shared(Json::object()), &t.list(), host);
    v.setUiScale(1.25);
    v.live();
    EXPECT_EQ(v.texts("Default").size(), 1u);  // an empty preset name
    EXPECT_EQ(v.texts("125%").size(), 1u);
    // Only the host's field changes here, with no new setDesign(), so the name has to be read from
    // the host when the layer is drawn.
    host->preset = "Warm";
    v.setUiScale(0.75);
    v.live();
    EXPECT_EQ(v.texts("Warm").size(), 1u);
    EXPECT_EQ(v.texts("75%").size(), 1u);

    // The host still says Warm and the zoom is still 0.75, so both texts would appear if the two
    // flags were ignored.
    v.setDesign(shared({{"hidePreset", true}, {"hideSize", true}}), &t.list(), host);
    v.live();
    EXPECT_TRUE(v.texts("Warm").empty());
    EXPECT_TRUE(v.texts("75%").empty());
}

// One module with a dB knob, a switch, and a threshold the switch locks.
class Opacity : public ::testing::Test {
protected:
    Opacity() {
        on = t.on(0);
        gain = t.param(0, "GAIN", -24, 24, Unit::Decibels);
        autoOn = t.param(0, "AUTO", 0, 1, Unit::List, {"Off", "On"});
        thresh = t.param(0, "THRESH", -40, 0, Unit::Decibels);
        list = t.list();
        // The lock is set on the fixture's copy of the table, and the view is given that copy.
        // lockedBy holds the index of the switch, and the control is locked while that switch is
        // at 1.
        list[static_cast<std::size_t>(thresh)].lockedBy = autoOn;
        host = std::make_shared<FakeHost>(list.size());
        value(on) = 1;
        value(thresh) = -20;
        v.setDesign(shared({{"slots", {slot("COMP_VCA", {"GAIN", "AUTO", "THRESH"})}}}), &list, host);
    }
    float& value(int i) { return host->values[static_cast<std::size_t>(i)]; }

    // Order matters: list is declared before v, so it outlives the view that was given its
    // address.
    Table t{false};  // no input and output bricks
    int on, gain, autoOn, thresh;
    std::vector<FlatParam> list;
    std::shared_ptr<FakeHost> host;
    LiveView v;
};

TEST_F(Opacity, SwitchedOffModulesAndLockedControls) {
    // The dimming factors multiply: a module switched off gives 0.45, a locked control 0.35, and
    // both together 0.35 × 0.45 = 0.1575. A locked control shows the name of the switch that locks
    // it in place of its value.
    const struct {
        float on, locked;
        double gain, autoSwitch, thresh;  // alpha of each control's value text
        const char* threshText;
    } cases[] = {
        {1, 0, 1, 1, 1, "-20.0 dB"},
        {1, 1, 1, 1, 0.35, "AUTO"},
        {0, 0, 0.45, 0.45, 0.45, "-20.0 dB"},
        {0, 1, 0.45, 0.45, 0.35 * 0.45, "AUTO"},
    };
    for (const auto& c : cases) {
        value(on) = c.on;
        value(autoOn) = c.locked;
        v.live();
        EXPECT_NEAR(v.alphaOf("+0.0 dB"), c.gain, 1e-9) << c.on << c.locked;
        EXPECT_NEAR(v.alphaOf(c.locked ? "On" : "Off"), c.autoSwitch, 1e-9) << c.on << c.locked;
        // alphaOf() wants the text exactly once, so in the locked cases AUTO may come only from
        // the threshold; the switch's own label must not be in the live layer.
        EXPECT_NEAR(v.alphaOf(c.threshText), c.thresh, 1e-9) << c.on << c.locked;
    }
}

TEST_F(Opacity, ValueTextsFollowTheDesign) {
    v.setDesign(shared({{"slots", {slot("COMP_VCA", {"GAIN"})}}, {"valueSize", 10}, {"valueColor", "#123456"}}), &list,
                host);
    v.live();
    ASSERT_EQ(v.texts("+0.0 dB").size(), 1u);
    const gfx::RecordedOp* text = v.texts("+0.0 dB").front();
    EXPECT_EQ(text->arg("size"), "10");
    EXPECT_EQ(text->arg("color"), "#123456");
    // Centred on the knob, one point under its label.
    const ui::Ctl& c = v.layout().bricks.front().ctls.front();
    // Must match the font and size the panel uses for the value, since the expected left edge is
    // the knob's centre less half the measured width: a text 40 wide on a knob at x = 100 starts
    // at 80.
    const gfx::TextStyle style(ui::panelFont("AvenirNext-Medium", 10, gfx::Weight::Regular), gfx::kBlack, 0);
    EXPECT_EQ(text->arg("at"),
              gfx::Recorder::point({c.c.x - gfx::measureText("+0.0 dB", style).width / 2, c.labelRect.maxY() + 1}));

    v.setDesign(shared({{"slots", {slot("COMP_VCA", {"GAIN"})}}, {"hideValues", true}}), &list, host);
    v.live();
    EXPECT_TRUE(v.texts("+0.0 dB").empty());
    v.setDesign(shared({{"slots", {slot("COMP_VCA", {"GAIN"})}}}), &list, nullptr);
    v.live();
    EXPECT_TRUE(v.texts("+0.0 dB").empty());  // no host: no controls
}

TEST(LiveLayer, TempoSyncDimsTimeOrNote) {
    Table t;
    t.on(0);
    const int time = t.param(0, "TIME", 1, 2000, Unit::Milliseconds);
    t.param(0, "NOTE", 0, 2, Unit::List, {"1/4", "1/8", "1/16"});
    const int sync = t.param(0, "SYNC", 0, 1, Unit::List, {"Off", "On"});
    t.on(1);
    t.param(1, "TIME", 1, 2000, Unit::Milliseconds);  // another slot without SYNC
    auto host = std::make_shared<FakeHost>(t.list().size());
    host->values[static_cast<std::size_t>(time)] = 250;
    // The rows follow the order of the calls above: counted from time, -1 is slot 0's on, +1 NOTE,
    // +2 SYNC, +3 slot 1's on and +4 slot 1's TIME. A parameter added between them shifts these
    // offsets.
    host->values[static_cast<std::size_t>(time) + 4] = 500;
    host->values[static_cast<std::size_t>(time) - 1] = 1;  // slot 0 on
    host->values[static_cast<std::size_t>(time) + 3] = 1;  // slot 1 on
    LiveView v;
    // SYNC is left out of the slot's controls, so the dimming has to follow the parameter's value
    // and not a switch on the panel.
    v.setDesign(shared({{"slots", {slot("DLY_DIGITAL", {"TIME", "NOTE"}), slot("DLY_TAPE", {"TIME"})}}}), &t.list(),
                host);
    for (const float s : {1.0f, 0.0f}) {
        host->values[static_cast<std::size_t>(sync)] = s;
        v.live();
        // With sync on the note value counts and the time dims to 0.4; with sync off it is the
        // reverse. The times 250 and 500 differ so that each slot's text is found once.
        EXPECT_EQ(v.alphaOf("250 ms"), s > 0 ? 0.4 : 1) << s;
        EXPECT_EQ(v.alphaOf("1/4"), s > 0 ? 1 : 0.4) << s;
        EXPECT_EQ(v.alphaOf("500 ms"), 1) << s;
    }
}

TEST(LiveLayer, SwitchWords) {
    // The words are the value names in capitals, cut at the hyphen: Stereo-Link becomes STEREO.
    const struct {
        std::vector<std::string> names;
        const char* on;
        const char* off;
    } cases[] = {
        {{"Off", "On"}, "ON", "OFF"},
        {{"Low", "High"}, "HIGH", "LOW"},
        {{"Stereo-Link", "Dual"}, "DUAL", "STEREO"},
    };
    for (const auto& c : cases) {
        Table t(false);
        t.on(0);
        t.param(0, "MODE", 0, 1, Unit::List, c.names);
        auto host = std::make_shared<FakeHost>(t.list().size());
        Json s = slot("COMP_VCA");
        s["controls"] = Json::array({{{"param", "MODE"}, {"switch", "BAT TOGGLE"}}});
        LiveView v;
        v.setDesign(shared({{"slots", {s}}}), &t.list(), host);
        // Makes sure the design's switch style was taken over, since the words below are checked
        // for this style.
        ASSERT_EQ(v.layout().bricks.front().ctls.front().sw, "BAT TOGGLE");
        v.live();
        // Both words are drawn whatever the switch's position, as the value is the same for both
        // checks.
        EXPECT_EQ(v.texts(c.on).size(), 1u) << c.on;
        EXPECT_EQ(v.texts(c.off).size(), 1u) << c.off;
    }
}

TEST(LiveLayer, ValueScaleOnOneKnobOnly) {
    Table t(false);
    t.on(0);
    t.param(0, "A", -24, 24, Unit::Decibels);
    t.param(0, "B", -24, 24, Unit::Decibels);
    auto host = std::make_shared<FakeHost>(t.list().size());
    Json s = slot("COMP_VCA");
    s["controls"] = Json::array({{{"param", "A"}, {"scale", "VALUES"}}, {{"param", "B"}}});
    LiveView v;
    // The panel-wide TICKS gives mode 0, while A's own VALUES gives scale 4 and wins for that knob
    // alone.
    v.setDesign(shared({{"slots", {s}}, {"knobScale", "TICKS"}}), &t.list(), host);
    ASSERT_EQ(v.scaleMode(), 0);
    ASSERT_EQ(v.layout().bricks.front().ctls[0].scale, 4);
    gfx::Context& ctx = v.rec;
    // 3 differs from both the panel's 0 and A's 4, so either one leaking into the caller's context
    // would show in the last check.
    ui::hw::knobScaleMode(ctx) = 3;  // the recording context's own style
    v.live();
    // Both knobs have the same range, so a legend on B as well would make this count 2.
    EXPECT_EQ(v.texts("+12").size(), 1u);  // A's legend; B keeps its ticks
    EXPECT_EQ(v.texts("-24").size(), 1u);
    EXPECT_EQ(ui::hw::knobScaleMode(ctx), 3);  // the panel drew in its own style and left the caller's alone
}

TEST(LiveLayer, SelectionHighlight) {
    Table t;
    t.on(0);
    t.param(0, "A");
    auto host = std::make_shared<FakeHost>(t.list().size());
    LiveView v;
    v.setDesign(shared({{"slots", {slot("COMP_VCA", {"A"})}}}), &t.list(), host);
    // Repaints on each call and counts strokes by colour and width together, so a change to either
    // in the panel makes the count 0.
    const auto outlines = [&] {
        v.live();
        int n = 0;
        for (const gfx::RecordedOp* op : v.rec.find("stroke"))
            n += op->arg("color") == "#4FD1FF" && op->arg("width") == "3";
        return n;
    };
    v.setSelectedSlot(0);
    EXPECT_EQ(outlines(), 0);  // not in edit mode
    v.setEditMode(true);
    EXPECT_EQ(outlines(), 1);
    // Edit mode stays on here, so it is arrange mode that hides the outline.
    v.setArrangeMode(true);
    EXPECT_EQ(outlines(), 0);
    v.setArrangeMode(false);
    v.setSelectedSlot(-1);  // the input brick is never highlighted
    EXPECT_EQ(outlines(), 0);
    // Selects a real slot again, so that the missing outline below is due to the device layout and
    // not to the -1.
    v.setSelectedSlot(0);
    v.setDesign(shared({{"layout", "DEVICE"}, {"slots", {slot("COMP_FET", {"A"})}}}), &t.list(), host);
    ASSERT_EQ(v.layout().device, 1);
    EXPECT_EQ(outlines(), 0);  // never on device layouts
}

TEST(LiveLayer, DropHighlight) {
    Table t(false);
    LiveView v;
    v.setDesign(shared(Json::object()), &t.list(), nullptr);
    v.setDrop(true, {100, 100, 50, 40});
    v.live();
    // With no bricks and no host nothing else fills, so the one fill is the highlight.
    ASSERT_EQ(v.rec.find("fill").size(), 1u);
    EXPECT_EQ(v.rec.find("fill")[0]->arg("color"), "#4FD1FF@0.16");
    // Takes the last stroke, as the highlight's outline comes after whatever else the layer
    // strokes.
    EXPECT_EQ(v.rec.find("stroke").back()->arg("width"), "2.5");
    // dropping stays true, so the empty target rectangle alone must suppress the highlight.
    v.setDrop(true, {});
    v.live();
    EXPECT_TRUE(v.rec.find("fill").empty());
}

}  // namespace
}  // namespace zul::test
