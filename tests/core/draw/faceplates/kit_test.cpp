#include "tests/core/draw/faceplates/kit_test.h"

#include <cstdio>

#include "platform/gfx/recorder.h"
#include "platform/gfx/text.h"

namespace zul::test {

ui::device::DevState KitValues::state() const {
    ui::device::DevState s;
    s.norm = [this](const char* n) {
        const auto it = norm.find(n);
        return it == norm.end() ? 0.0f : it->second;
    };
    s.raw = [this](const char* n) {
        const auto it = raw.find(n);
        return it == raw.end() ? NAN : it->second;
    };
    s.locked = [this](const char* n) { return locked.count(n) > 0; };
    s.on = on;
    s.needle = {needle0, needle1};
    return s;
}

ui::device::Offsets KitTest::probes() {
    ui::device::Offsets o;
    for (int g = 0; g < ui::device::kMaxGroups; ++g) o[g] = probe(g);
    return o;
}

void KitTest::drawStatic(const ui::device::Device& kit) {
    rec.clear();
    kit.drawStatic(ctx, probes());
}

void KitTest::drawDynamic(const ui::device::Device& kit, const KitValues& values) {
    rec.clear();
    kit.drawDynamic(ctx, probes(), values.state());
}

namespace {

bool isDrawing(const gfx::RecordedOp& op) {
    static const std::set<std::string> names{"fill",
                                             "stroke",
                                             "drawLinearGradient",
                                             "drawRadialGradient",
                                             "drawText",
                                             "fillLinearGradient",
                                             "fillRadialGradient",
                                             "drawImage"};
    return names.count(op.name) > 0;
}

// Group of each operation (-1 outside every group), from the translations by the probe offsets.
std::vector<int> groupOfOps(const std::vector<gfx::RecordedOp>& ops, std::vector<int>* order = nullptr) {
    std::vector<int> group(ops.size(), -1);
    int current = -1, depth = 0;
    for (std::size_t i = 0; i < ops.size(); ++i) {
        const gfx::RecordedOp& op = ops[i];
        if (current < 0) {
            // zul::ui::device::at: save, then the translation (which the recorder also logs as a concat).
            std::size_t k = i;
            while (k > 0 && ops[k - 1].name == "concat") --k;
            if (op.name == "translate" && k > 0 && ops[k - 1].name == "save") {
                for (int g = 0; g < ui::device::kMaxGroups; ++g) {
                    if (op.arg("by") == gfx::Recorder::point({1000.0 + 16 * g, 500.0 + 8 * g})) {
                        current = g, depth = 0;
                        if (order) order->push_back(g);
                    }
                }
            }
            continue;
        }
        if (op.name == "save") ++depth;
        if (op.name == "restore" && depth-- == 0) {
            current = -1;
            continue;
        }
        group[i] = current;
    }
    return group;
}

}  // namespace

std::vector<const gfx::RecordedOp*> KitTest::inGroup(int g, std::string_view name) const {
    const auto& all = rec.ops();
    const std::vector<int> group = groupOfOps(all);
    std::vector<const Op*> out;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (group[i] == g && (name.empty() || all[i].name == name)) out.push_back(&all[i]);
    }
    return out;
}

std::vector<const gfx::RecordedOp*> KitTest::ungrouped() const {
    const auto& all = rec.ops();
    const std::vector<int> group = groupOfOps(all);
    std::vector<const Op*> out;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (group[i] < 0 && isDrawing(all[i])) out.push_back(&all[i]);
    }
    return out;
}

std::vector<int> KitTest::groupsDrawn() const {
    std::vector<int> order;
    groupOfOps(rec.ops(), &order);
    return order;
}

bool KitTest::leverUp(int g, gfx::Point c) const {
    for (const Op* op : inGroup(g, "drawRadialGradient")) {
        if (op->arg("c0") == gfx::Recorder::point({c.x - 2, c.y - 28})) return true;
        if (op->arg("c0") == gfx::Recorder::point({c.x - 2, c.y + 24})) return false;
    }
    ADD_FAILURE() << "no lever at " << c.x << "," << c.y;
    return false;
}

bool KitTest::lampLit(int g, gfx::Point c, double r) const {
    for (const Op* op : inGroup(g, "drawRadialGradient")) {
        if (op->arg("c0") == gfx::Recorder::point({c.x - 0.15 * r, c.y - 0.2 * r})) return true;
        if (op->arg("c0") == gfx::Recorder::point({c.x - 0.2 * r, c.y - 0.3 * r})) return false;
    }
    ADD_FAILURE() << "no lamp at " << c.x << "," << c.y;
    return false;
}

gfx::Point KitTest::textCentre(const Op& op) {
    gfx::Font font;
    font.family = op.arg("family");
    font.name = op.arg("font");
    font.size = std::stod(op.arg("size"));
    font.weight = std::stoi(op.arg("weight"));
    const double kern = std::stod(op.arg("kern"));
    const gfx::TextMetrics m = gfx::measureText(op.arg("text"), gfx::TextStyle(font, gfx::kBlack, kern));
    const gfx::Point at = pointArg(op.arg("at"));
    return {at.x + (m.width - kern) / 2, at.y + m.height / 2};
}

double KitTest::dialAngle(gfx::Point c, gfx::Point p) {
    return std::atan2(p.x - c.x, -(p.y - c.y)) / 0.017453292519943295;
}

std::pair<gfx::Point, gfx::Point> KitTest::segment(const Op& op) {
    gfx::Point a, b;
    std::sscanf(op.arg("path").c_str(), "M %lf %lf L %lf %lf", &a.x, &a.y, &b.x, &b.y);
    return {a, b};
}

gfx::Point KitTest::centreOf(const Op& op) {
    return pathBounds(op.arg("path")).center();
}

double KitTest::radiusOf(const Op& op) {
    return pathBounds(op.arg("path")).w / 2;
}

void KitTest::expectEngraved(std::span<const TextRow> rows, int ink, bool light) const {
    const std::string shadow = light ? colour(0xFFFFFF, 0.55) : colour(0x000000, 0.85);
    for (const TextRow& row : rows) {
        SCOPED_TRACE(std::string(row.text));
        const Op* best = nullptr;
        double bestD = 1e9;
        for (const Op* op : inGroup(row.group, "drawText")) {
            if (op->arg("text") != row.text) continue;
            const gfx::Point c = textCentre(*op);
            const double d = std::hypot(c.x - row.x, c.y - row.y);
            if (d < bestD) best = op, bestD = d;
        }
        ASSERT_NE(best, nullptr);
        EXPECT_LT(bestD, 0.02);
        EXPECT_EQ(best->arg("font"), "HelveticaNeue-Bold");
        EXPECT_EQ(best->arg("size"), gfx::Recorder::num(row.size));
        EXPECT_EQ(best->arg("kern"), gfx::Recorder::num(row.kern));
        EXPECT_EQ(best->arg("color"), colour(ink));
        ASSERT_TRUE(best->shadow.has_value());
        EXPECT_EQ(gfx::Recorder::color(best->shadow->color), shadow);
        EXPECT_EQ(best->shadow->dy, -1);
    }
}

void KitTest::expectScale(const ScaleRow& s, int ink) const {
    const double ringR = (s.inner + s.outer) / 2;
    std::vector<double> angles;
    if (s.dots) {
        for (const Op* op : inGroup(s.group, "fill")) {
            const double r = radiusOf(*op);
            const gfx::Point c = centreOf(*op);
            if ((std::abs(r - 2.1) < 0.01 || std::abs(r - 1.2) < 0.01) &&
                std::abs(std::hypot(c.x - s.c.x, c.y - s.c.y) - ringR) < 0.02) {
                EXPECT_EQ(op->arg("color").substr(0, 7), colour(ink));
                angles.push_back(dialAngle(s.c, c));
            }
        }
    } else {
        const double minorFrom = s.inner + 0.4 * (s.outer - s.inner);
        for (const Op* op : inGroup(s.group, "stroke")) {
            const auto [a, b] = segment(*op);
            const double ra = std::hypot(a.x - s.c.x, a.y - s.c.y), rb = std::hypot(b.x - s.c.x, b.y - s.c.y);
            if ((std::abs(ra - s.inner) < 0.02 || std::abs(ra - minorFrom) < 0.02) && std::abs(rb - s.outer) < 0.02) {
                EXPECT_EQ(op->arg("color").substr(0, 7), colour(ink));
                angles.push_back(dialAngle(s.c, b));
            }
        }
    }
    ASSERT_EQ(static_cast<int>(angles.size()), s.marks);
    EXPECT_NEAR(*std::min_element(angles.begin(), angles.end()), -s.sweep / 2, 0.05);
    EXPECT_NEAR(*std::max_element(angles.begin(), angles.end()), s.sweep / 2, 0.05);

    const std::size_t n = s.labels.size();
    for (std::size_t j = 0; j < n; ++j) {
        const double t = (n > 1 ? j * s.sweep / (n - 1) : 0) - s.sweep / 2;
        const gfx::Point want{s.c.x + s.labelRadius * std::sin(t * 0.017453292519943295),
                              s.c.y - s.labelRadius * std::cos(t * 0.017453292519943295)};
        bool found = false;
        for (const Op* op : inGroup(s.group, "drawText")) {
            if (op->arg("text") != s.labels[j] || op->arg("size") != gfx::Recorder::num(s.labelSize)) continue;
            const gfx::Point c = textCentre(*op);
            if (std::hypot(c.x - want.x, c.y - want.y) < 0.02) found = true;
        }
        EXPECT_TRUE(found) << "label " << s.labels[j] << " of the scale at " << s.c.x << "," << s.c.y;
    }
}

}  // namespace zul::test
