#pragma once
// Fixtures of the pointer and keyboard tests (and of the editor's, which
// attach an editor to this view): a host that logs every edit, a view that
// exposes its interaction state, and synthetic Qt events (QTest) in panel units.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/panel/ZULPanel.h"
#include "platform/gfx/recorder.h"
#include "tests/core/panel/panel_fixture.h"

namespace zul::test {

using View = ZULPanel;

// A host over a list of values with presets, logging "begin i", "set i v",
// "end i" and "preset i" in order (values with up to 4 decimals).
class EditHost final : public ZULPanelHost {
public:
    explicit EditHost(std::size_t n) : values(n, 0.0f) {}
    float get(int index) const override;
    void set(int index, float value) override;
    void gesture(int index, bool begin) override;
    int presetCount() const override { return static_cast<int>(presets.size()); }
    std::string presetName(int index) const override;
    int currentPreset() const override { return current; }
    std::string currentPresetName() const override { return current >= 0 ? presetName(current) : ""; }
    void selectPreset(int index) override;

    float& at(int index) { return values[static_cast<std::size_t>(index)]; }
    // The log since the last call, emptied.
    std::vector<std::string> take();

    std::vector<float> values;
    std::vector<std::string> presets;
    int current = -1;
    std::vector<std::string> log;
};

// The view with its interaction state in reach, and events sent in panel
// units through QTest (points are rounded to whole view pixels).
class InputView : public View {
public:
    InputView();

    // Hands over a design, the table and the host.
    void show(Json design, const std::vector<FlatParam>& table, std::shared_ptr<ZULPanelHost> host);

    void press(gfx::Point p, Qt::KeyboardModifiers mods = Qt::NoModifier);
    void doubleClick(gfx::Point p, Qt::KeyboardModifiers mods = Qt::NoModifier);
    void move(gfx::Point p, Qt::KeyboardModifiers mods = Qt::NoModifier);
    void release(gfx::Point p, Qt::KeyboardModifiers mods = Qt::NoModifier);
    // Press at from, one move to `to`, release there.
    void drag(gfx::Point from, gfx::Point to, Qt::KeyboardModifiers mods = Qt::NoModifier);
    void click(gfx::Point p, Qt::KeyboardModifiers mods = Qt::NoModifier);
    // A wheel event: dy points (precise) or lines; returns whether the view took it.
    bool wheel(gfx::Point p, double dy, bool precise, Qt::KeyboardModifiers mods = Qt::NoModifier);
    void key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier);

    // The live layer alone, into a fresh recording.
    const gfx::Recorder& live();

    int dragPid() const { return draggedParam(); }
    int eqBand() const { return draggedBand(); }
    using View::focusChain;

    std::shared_ptr<Json> doc;
    gfx::Recorder rec;
};

// One module with a knob, a twelve-way list, a switch and a knob the switch
// locks, on a view with a logging host; GAIN starts at -24 (its default is 3).
struct OneModuleControls : ::testing::Test {
    void SetUp() override;
    const ui::Ctl& ctl(int i) const { return brickOf(v.layout(), 0).ctls[static_cast<std::size_t>(i)]; }

    std::vector<FlatParam> table;
    std::shared_ptr<EditHost> host;
    InputView v;
    int on = 0, gain = 0, mode = 0, sw = 0, locked = 0;
};

// Two modules for the arrange tests, after the globals: slot 0 (EQ_TILT)
// with knobs "A" and "B" and a meter value "VU", slot 1 (COMP_FET) with knob
// "C"; the design adds a free text "HELLO" at (300, 200). Lunchbox layout,
// so the bricks are the input brick, the two modules and the output brick.
struct TwoModules {
    TwoModules();
    std::vector<FlatParam> table;
    Json design;
};

// The two modules in the strip ("RACKSTRIP"), with knobs "A" and "C".
Json stripDesign();

}  // namespace zul::test
