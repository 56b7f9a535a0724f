/*
 * Supports the meter view tests by feeding views with made-up input and examining the drawing
 * operations they record. vizInput builds the input, a view draws into the recorder, and the
 * fixture's queries then search the recorded operations by text, colour or shape. textClashes goes
 * further and replays the operations in order, tracking the clip, to find texts that touch each
 * other or are covered by strokes and fills. The queries cover whatever the recorder holds, so a
 * test has to clear it between frames it wants to tell apart.
 */
#include "tests/core/draw/meters/viz_test.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "tests/core/draw/meters/text_ink.h"

namespace zul::test {

namespace {

// Strict comparisons let boxes share an edge without counting as a clash.
bool meets(const gfx::Rect& a, const gfx::Rect& b) {
    return a.x < b.maxX() && b.x < a.maxX() && a.y < b.maxY() && b.y < a.maxY();
}

// Shared edges are allowed here, so a backing exactly as large as its text still holds it.
bool inside(const gfx::Rect& inner, const gfx::Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.maxX() <= outer.maxX() && inner.maxY() <= outer.maxY();
}

// Whether the segment a–b, widened by r on each side, meets the box within the clip (sampled every quarter point).
bool segmentMeets(gfx::Point a, gfx::Point b, double r, const gfx::Rect& box, const gfx::Rect& clip) {
    // Growing the box by the stroke's half width lets the centre line be tested as a line without
    // thickness.
    const gfx::Rect grown = box.inset(-r, -r);
    // At least one step keeps a segment of zero length from dividing by zero below. A segment 5
    // long gets 20 steps.
    const int n = std::max(1, static_cast<int>(std::ceil(std::hypot(b.x - a.x, b.y - a.y) / 0.25)));
    for (int i = 0; i <= n; ++i) {
        const double t = static_cast<double>(i) / n;
        const gfx::Point p{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
        if (p.x > grown.x && p.x < grown.maxX() && p.y > grown.y && p.y < grown.maxY() && clip.contains(p)) return true;
    }
    return false;
}

// A colour without an @ part is opaque; otherwise the number after it is the opacity.
double colourAlpha(const std::string& colour) {
    const auto at = colour.find('@');
    return at == std::string::npos ? 1 : std::stod(colour.substr(at + 1));
}

std::string describe(const gfx::Rect& r) {
    return "(" + gfx::Recorder::num(r.x) + ", " + gfx::Recorder::num(r.y) + ", " + gfx::Recorder::num(r.w) + "x" +
           gfx::Recorder::num(r.h) + ")";
}

}  // namespace

std::vector<std::string> textClashes(const gfx::Recorder& rec, const gfx::Rect& screen) {
    struct Ink {
        std::string text;
        gfx::Rect box;
    };
    std::vector<Ink> inks;
    // The first pass remembers, for each text, the fill most recently drawn before it. Whether
    // that fill really encloses the text is decided later, when fills are tested.
    const gfx::RecordedOp* lastFill = nullptr;
    // The pointers refer to the recorder's own operations and are later compared by address, so
    // the recorder must not change during the call.
    std::vector<const gfx::RecordedOp*> backings;  // the fill drawn right before a text, when it holds the text
    for (const gfx::RecordedOp& op : rec.ops()) {
        if (op.name == "fill") lastFill = &op;
        if (op.name != "drawText") continue;
        inks.push_back({op.arg("text"), textInk(op)});
        if (lastFill) backings.push_back(lastFill);
    }
    std::vector<std::string> out;
    for (std::size_t i = 0; i < inks.size(); ++i)
        for (std::size_t j = i + 1; j < inks.size(); ++j)
            if (meets(inks[i].box, inks[j].box))
                out.push_back("\"" + inks[i].text + "\" meets \"" + inks[j].text + "\"");
    // The clip's bounding box, followed through save, clip and restore.
    gfx::Rect clip{-1e9, -1e9, 2e9, 2e9};
    // A stack is needed because saves nest: each restore brings back the clip of its own save. A
    // restore without a save is ignored.
    std::vector<gfx::Rect> saved;
    for (const gfx::RecordedOp& op : rec.ops()) {
        if (op.name == "save") saved.push_back(clip);
        if (op.name == "restore" && !saved.empty()) {
            clip = saved.back();
            saved.pop_back();
        }
        if (op.name == "clip") {
            gfx::Rect box;
            for (const gfx::Point p : pathPoints(op.arg("path")))
                box = box.united(gfx::Rect{op.ctm.map(p).x, op.ctm.map(p).y, 1e-9, 1e-9});
            // A clip can only shrink the current one; just a restore widens it again.
            clip = clip.intersected(box);
        }
        const bool stroke = op.name == "stroke", fill = op.name == "fill";
        if (!stroke && !fill) continue;
        // Both opacities multiply: 0.5 in the colour and 0.5 on the operation give 0.25, which
        // counts for a stroke (from 0.2) but not for a fill (from 0.45).
        const double alpha = colourAlpha(op.arg("color")) * op.alpha;
        std::vector<gfx::Point> pts;
        for (const gfx::Point p : pathPoints(op.arg("path"))) pts.push_back(op.ctm.map(p));
        // The fill branch starts its box from the first point, so an empty path has to leave here.
        if (pts.empty()) continue;
        if (stroke && alpha >= 0.2) {
            // Half the line width is scaled by the transform's horizontal factor: width 2 at scale
            // 1.5 gives 1.5.
            const double r = std::stod(op.arg("width")) * op.ctm.mapVector({1, 0}).x / 2;
            for (const Ink& ink : inks)
                for (std::size_t k = 1; k < pts.size(); ++k)
                    if (segmentMeets(pts[k - 1], pts[k], r, ink.box, clip)) {
                        out.push_back("\"" + ink.text + "\" " + describe(ink.box) + " crossed by a stroke " +
                                      op.arg("color"));
                        // One crossing is enough, so a curve of many segments is reported once per
                        // text.
                        break;
                    }
        }
        if (fill && alpha >= 0.45) {
            gfx::Rect box{pts[0].x, pts[0].y, 0, 0};
            for (const gfx::Point p : pts) box = box.united({p.x, p.y, 1e-9, 1e-9});
            // A fill covering half the screen or more counts as background. Its size is taken
            // before clipping, so a large fill under a small clip is skipped as well.
            if (box.w * box.h >= screen.w * screen.h / 2) continue;
            box = box.intersected(clip);
            // A text's own backing is excused only if it encloses the text completely, and only
            // for that text; any other text it touches is still reported.
            const bool backing = std::find(backings.begin(), backings.end(), &op) != backings.end();
            for (const Ink& ink : inks)
                if (meets(box, ink.box) && !(backing && inside(ink.box, box)))
                    out.push_back("\"" + ink.text + "\" " + describe(ink.box) + " under a fill " + op.arg("color") +
                                  " " + describe(box));
        }
    }
    return out;
}

ui::viz::In vizInput(VizValues values, float level, double time, bool active) {
    ui::viz::In in;
    // The closure owns the map, so the input stays usable after the caller's values are gone. A
    // name not in the map gives NaN, which is how a view sees a value that was never set.
    in.value = [values = std::move(values)](const char* name) {
        const auto it = values.find(name);
        return it == values.end() ? std::numeric_limits<float>::quiet_NaN() : it->second;
    };
    in.level = level;
    in.time = time;
    in.active = active;
    return in;
}

std::vector<std::string> VizViewTest::texts() const {
    std::vector<std::string> out;
    for (const auto* op : rec.find("drawText")) out.push_back(op->arg("text"));
    return out;
}

// Relies on textColor returning an empty string for a text that was not drawn.
bool VizViewTest::drew(const std::string& text) const {
    return !textColor(text).empty();
}

// If the same text was drawn more than once, the colour of the first one is returned.
std::string VizViewTest::textColor(const std::string& text) const {
    for (const auto* op : rec.find("drawText")) {
        if (op->arg("text") == text) return op->arg("color");
    }
    return {};
}

std::vector<gfx::Rect> VizViewTest::rectFills(int rgb, double alpha) const {
    std::vector<gfx::Rect> out;
    for (const auto* op : opsWith("fill", "color", color(rgb, alpha))) {
        const std::string path = op->arg("path");
        // A rectangle is recognised by its path: it starts with a move, has no curves and has
        // exactly four points. Rounded boxes and circles of the same colour are left out.
        if (path.rfind("M ", 0) == 0 && path.find('C') == std::string::npos && pathPoints(path).size() == 4) {
            out.push_back(pathBounds(path));
        }
    }
    return out;
}

// The search runs over each operation's text form, so a bad coordinate is found whichever argument
// it ended up in.
bool VizViewTest::anyNaN() const {
    for (const auto& op : rec.ops()) {
        const std::string t = op.text();
        if (t.find("nan") != std::string::npos || t.find("inf") != std::string::npos) return true;
    }
    return false;
}

}  // namespace zul::test
