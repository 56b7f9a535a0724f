#pragma once
// Fixtures of the panel tests: a flat parameter list built by hand, a text
// measurer with a fixed advance, and the layout pass over a small design.
#include <ostream>
#include <string>
#include <vector>

#include "core/document/skins.h"
#include "core/face/flat_param.h"
#include "core/face/panel_host.h"
#include "core/panel/panel_layout.h"

namespace zul::gfx {
void PrintTo(const Rect& r, std::ostream* os);
void PrintTo(const Point& p, std::ostream* os);
}  // namespace zul::gfx

namespace zul::test {

// Every code point advances by 0.5 × the font size plus the kern; a line is
// 1.25 × the font size high.
class FixedAdvance final : public ui::TextMeasurer {
public:
    gfx::Size measure(std::string_view utf8, const gfx::TextStyle& style) const override;
    static double width(std::string_view utf8, double size, double kern);
};

// A flat parameter list: the seven globals, then what the test adds.
class Table {
public:
    explicit Table(bool globals = true);
    // A slot's on-switch; returns its flat index.
    int on(int slot);
    // A module parameter of the slot; returns its flat index.
    int param(int slot, std::string name, float min = 0, float max = 1, Unit unit = Unit::Generic,
              std::vector<std::string> labels = {});
    // A meter value the slot publishes.
    int meter(int slot, std::string name);
    const std::vector<FlatParam>& list() const { return list_; }
    operator const std::vector<FlatParam>&() const { return list_; }

private:
    std::vector<FlatParam> list_;
    std::vector<int> next_;  // next module parameter index per slot
};

// A host over a plain list of values, counting its reads.
class FakeHost final : public ZULPanelHost {
public:
    explicit FakeHost(std::size_t n) : values(n, 0.0f) {}
    float get(int index) const override {
        ++gets;
        return index >= 0 && index < static_cast<int>(values.size()) ? values[static_cast<std::size_t>(index)] : 0.0f;
    }
    void set(int index, float value) override { values[static_cast<std::size_t>(index)] = value; }
    int presetCount() const override { return 0; }
    std::string presetName(int) const override { return {}; }
    int currentPreset() const override { return -1; }
    std::string currentPresetName() const override { return preset; }
    void selectPreset(int) override {}

    std::vector<float> values;
    std::string preset = "Default";
    mutable int gets = 0;
};

// A slot dictionary of a module type with controls for the named parameters.
Json slot(const std::string& key, std::vector<std::string> controls = {});

// Lays the design out under a skin (by name) with the fixed-advance measurer.
ui::LayoutResult lay(const Json& design, const std::vector<FlatParam>& table, const char* skin = "ORIGINAL LOOK");
ui::LayoutResult lay(const Json& design, const std::vector<FlatParam>& table, const ui::Skin& skin);

// The module bricks of a layout (slot 0 or more), in order.
std::vector<ui::Brick> modules(const ui::Layout& L);
// The brick of a slot; fails the test (and returns a default brick) when missing.
const ui::Brick& brickOf(const ui::Layout& L, int slot);

}  // namespace zul::test
