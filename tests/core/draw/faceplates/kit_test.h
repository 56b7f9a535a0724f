#pragma once
// Shared pieces of the device kit tests: live values turned into a
// zul::ui::device::DevState, and a recorder fixture that draws a kit with a distinct
// offset for every group, so that each group's operations can be told apart
// (they lie between the translation by that offset and its restore), and
// checks of engraved texts and knob scales against their tables.
#include <cmath>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/draw/faceplates/device_kits.h"
#include "core/draw/faceplates/device_state.h"
#include "tests/core/draw/faceplates/faceplate_test.h"

namespace zul::test {

// Live values of a kit by parameter name; a missing name reads as the panel
// reads it: norm 0, raw NaN, not locked.
struct KitValues {
    std::map<std::string, float> norm;
    std::map<std::string, float> raw;
    std::set<std::string> locked;
    bool on = true;
    float needle0 = -21, needle1 = -21;

    // The state reads this object: keep it alive while the state is used.
    ui::device::DevState state() const;
};

// An engraved text: its group, centre, size and kern.
struct TextRow {
    int group;
    std::string_view text;
    double x, y, size, kern;
};

// A knob scale drawn with zul::ui::device::scale: `marks` ticks or dots between the
// radii over `sweep` degrees, labels centred on labelRadius.
struct ScaleRow {
    int group;
    gfx::Point c;
    double inner, outer, labelRadius, labelSize;
    int marks;
    bool dots;
    double sweep;
    std::vector<std::string_view> labels;
};

class KitTest : public FaceplateTest {
protected:
    // The distinct offset of group g while a kit is drawn.
    static gfx::Point probe(int g) { return {1000.0 + 16 * g, 500.0 + 8 * g}; }
    static ui::device::Offsets probes();

    void drawStatic(const ui::device::Device& kit);
    void drawDynamic(const ui::device::Device& kit, const KitValues& values);

    // Operations named `name` (any, when empty) drawn inside group g, in order.
    std::vector<const Op*> inGroup(int g, std::string_view name = {}) const;
    // Drawing operations outside every group.
    std::vector<const Op*> ungrouped() const;
    // The groups whose translation appears, in drawing order.
    std::vector<int> groupsDrawn() const;

    // Checks each row against the group's texts: font "HelveticaNeue-Bold",
    // size, kern, ink and an engraving shadow (light or dark), centred on (x, y).
    void expectEngraved(std::span<const TextRow> rows, int ink, bool light) const;
    // Checks the group's ticks (or dots) and labels of the scale.
    void expectScale(const ScaleRow& s, int ink) const;

    // Whether the bat toggle at c in group g has its lever up (its ball 26 above c, not below).
    bool leverUp(int g, gfx::Point c) const;
    // Whether the jewel of lens radius r at c in group g is lit (its lens gradient's focus tells).
    bool lampLit(int g, gfx::Point c, double r) const;

    // Centre of a recorded text, the trailing kern left out.
    static gfx::Point textCentre(const Op& op);
    // Dial angle of p seen from c: degrees from straight up, clockwise on screen.
    static double dialAngle(gfx::Point c, gfx::Point p);
    // End points of a recorded segment "M x0 y0 L x1 y1".
    static std::pair<gfx::Point, gfx::Point> segment(const Op& op);
    // A circle's centre and radius from a recorded path's bounds.
    static gfx::Point centreOf(const Op& op);
    static double radiusOf(const Op& op);
};

}  // namespace zul::test
