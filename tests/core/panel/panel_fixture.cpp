/*
 * Builds the input of a panel layout by hand and reads bricks back out of the result. A test
 * appends entries to a Table, keeps the flat indices it gets back, writes a design with slot() and
 * passes both to lay(); modules() and brickOf() then search the layout. The order of the Table
 * calls matters, because an entry's flat index is its position in the list.
 */
#include "tests/core/panel/panel_fixture.h"

#include <gtest/gtest.h>

namespace zul::gfx {
void PrintTo(const Rect& r, std::ostream* os) {
    *os << "(" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << ")";
}
void PrintTo(const Point& p, std::ostream* os) {
    *os << "(" << p.x << ", " << p.y << ")";
}
}  // namespace zul::gfx

namespace zul::test {

double FixedAdvance::width(std::string_view utf8, double size, double kern) {
    double n = 0;
    // Continuation bytes have the form 10xxxxxx and are skipped, so "SLOT · ON" counts 9 code
    // points in 10 bytes, and at size 10 with kern 1 it is 9 × (5 + 1) = 54 wide.
    for (unsigned char ch : utf8)
        if ((ch & 0xC0) != 0x80) ++n;
    return n * (0.5 * size + kern);
}

gfx::Size FixedAdvance::measure(std::string_view utf8, const gfx::TextStyle& style) const {
    return {width(utf8, style.font.size, style.kern), 1.25 * style.font.size};
}

Table::Table(bool globals) {
    if (!globals) return;
    const auto global = [&](const char* name, float lo, float hi, Unit unit, std::vector<std::string> labels,
                            bool meter) {
        FlatParam p;
        p.name = p.shortName = name;
        p.min = lo;
        p.max = hi;
        p.unit = unit;
        p.labels = std::move(labels);
        p.isMeter = meter;
        // Read before the push, so the index equals the flat position: INPUT gets 0 and AUTO GAIN
        // DB gets 6.
        p.index = static_cast<int>(list_.size());
        list_.push_back(p);
    };
    global("INPUT", -24, 24, Unit::Decibels, {}, false);
    global("OUTPUT", -24, 24, Unit::Decibels, {}, false);
    global("MIX", 0, 100, Unit::Percent, {}, false);
    global("AUTO GAIN", 0, 1, Unit::List, {"Off", "On"}, false);
    global("IN LEVEL", -60, 6, Unit::Decibels, {}, true);
    global("OUT LEVEL", -60, 6, Unit::Decibels, {}, true);
    global("AUTO GAIN DB", -24, 24, Unit::Decibels, {}, true);
}

int Table::on(int slot) {
    FlatParam p;
    p.shortName = "ON";
    p.name = "SLOT · ON";
    p.max = 1;
    p.unit = Unit::List;
    p.labels = {"Off", "On"};
    p.slot = slot;
    // The switch takes no number from next_, so the slot's first module parameter still gets index
    // 0.
    p.index = -1;
    list_.push_back(p);
    return static_cast<int>(list_.size()) - 1;
}

int Table::param(int slot, std::string name, float min, float max, Unit unit, std::vector<std::string> labels) {
    if (next_.size() <= static_cast<std::size_t>(slot)) next_.resize(static_cast<std::size_t>(slot) + 1, 0);
    FlatParam p;
    p.shortName = name;
    p.name = "SLOT · " + name;
    p.min = min;
    p.max = max;
    // The default is the minimum: a parameter from -18 to 18 defaults to -18, not 0.
    p.def = min;
    p.unit = unit;
    p.labels = std::move(labels);
    p.slot = slot;
    // Counts per slot, unlike the flat index returned below, and includes meters, since meter()
    // comes through here.
    p.index = next_[static_cast<std::size_t>(slot)]++;
    list_.push_back(p);
    return static_cast<int>(list_.size()) - 1;
}

int Table::meter(int slot, std::string name) {
    const int k = param(slot, std::move(name), -60, 6, Unit::Decibels);
    list_.back().isMeter = true;
    return k;
}

Json slot(const std::string& key, std::vector<std::string> controls) {
    Json s = {{"key", key}, {"controls", Json::array()}};
    for (std::string& c : controls) s["controls"].push_back({{"param", std::move(c)}});
    return s;
}

ui::LayoutResult lay(const Json& design, const std::vector<FlatParam>& table, const ui::Skin& skin) {
    static const FixedAdvance measurer;
    return ui::layoutPanel(design, table, skin, measurer);
}

ui::LayoutResult lay(const Json& design, const std::vector<FlatParam>& table, const char* skin) {
    return lay(design, table, ui::skinNamed(skin));
}

std::vector<ui::Brick> modules(const ui::Layout& L) {
    std::vector<ui::Brick> out;
    for (const ui::Brick& b : L.bricks)
        if (b.slot >= 0) out.push_back(b);
    return out;
}

const ui::Brick& brickOf(const ui::Layout& L, int slot) {
    for (const ui::Brick& b : L.bricks)
        if (b.slot == slot) return b;
    ADD_FAILURE() << "no brick of slot " << slot;
    // Static, so that the returned reference stays valid; ADD_FAILURE records the failure but lets
    // the function run on.
    static const ui::Brick none;
    return none;
}

}  // namespace zul::test
