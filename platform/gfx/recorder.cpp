/*
 * Logs drawing calls instead of painting them: each becomes a RecordedOp holding a name, key=value
 * strings and a snapshot of the graphics state. State setters run the Context method first and log
 * afterwards, while painting calls write their arguments and then append any alpha, blend or
 * shadow that differs from the default. Beside the log runs a clip rectangle in device space, cut
 * down by the clip calls and read back by clipBounds(). Its stack moves in step with the states
 * saved in Context. Save/restore and beginLayer/endLayer share that stack, so the two kinds of
 * pair must be properly nested.
 */
#include "platform/gfx/recorder.h"

#include <cmath>

#include "platform/gfx/format.h"

namespace zul::gfx {
namespace {

const char* ruleName(FillRule r) {
    return r == FillRule::EvenOdd ? "evenodd" : "nonzero";
}
const char* capName(LineCap c) {
    return c == LineCap::Round ? "round" : c == LineCap::Square ? "square" : "butt";
}
const char* joinName(LineJoin j) {
    return j == LineJoin::Round ? "round" : j == LineJoin::Bevel ? "bevel" : "miter";
}
// Normal and any value without a case of its own share the default name.
const char* blendName(Blend b) {
    switch (b) {
        case Blend::Multiply:
            return "multiply";
        case Blend::Screen:
            return "screen";
        case Blend::Color:
            return "color";
        default:
            return "normal";
    }
}
const char* extendName(Extend e) {
    // Read as two bits, 1 for before and 2 for after, so 3 means both; other values give "none".
    switch (static_cast<unsigned>(e)) {
        case 1:
            return "before";
        case 2:
            return "after";
        case 3:
            return "both";
        default:
            return "none";
    }
}

// Stops keep their stored order, separated by spaces. A gradient without stops gives an empty
// string.
std::string stopsText(const Gradient& g) {
    std::string s;
    for (const GradientStop& st : g.stops) {
        if (!s.empty()) s += ' ';
        s += formatNumber(st.location) + ":" + formatColor(st.color);
    }
    return s;
}

// Lengths are joined by commas and followed by @ and the phase: dashes 4 and 2 at phase 1 take the
// form 4,2@1. Without dashes the phase is left out, as it has nothing to shift.
std::string dashText(const StrokeStyle& ls) {
    if (ls.dashes.empty()) return "none";
    std::string s;
    for (double d : ls.dashes) s += (s.empty() ? "" : ",") + formatNumber(d);
    return s + "@" + formatNumber(ls.dashPhase);
}

std::string shadowText(const Shadow& sh) {
    return formatNumber(sh.dx) + "," + formatNumber(sh.dy) + " blur " + formatNumber(sh.blur) + " " +
           formatColor(sh.color);
}

}  // namespace

// The first match wins. A missing key gives an empty string, just as a key with an empty value
// does.
std::string RecordedOp::arg(std::string_view key) const {
    for (const auto& [k, v] : args) {
        if (k == key) return v;
    }
    return {};
}

// Arguments appear in the order they were stored, and values go in unescaped. Since stops and
// drawn text may contain spaces, use arg() to get at a single value rather than splitting this
// line.
std::string RecordedOp::text() const {
    std::string s = name;
    for (const auto& [k, v] : args) s += " " + k + "=" + v;
    return s;
}

// The clip starts as the whole surface in device pixels: 100 × 50 at a pixel scale of 2 gives 200
// × 100. The accessor is named through this-> because the parameter hides it.
Recorder::Recorder(double pixelScale, Size surface)
    : Context(pixelScale), deviceClip_{0, 0, surface.w * this->pixelScale(), surface.h * this->pixelScale()} {}

// Gives pointers into the log in recording order, not copies. Use them before recording anything
// more, as a growing log may move its elements.
std::vector<const RecordedOp*> Recorder::find(std::string_view name) const {
    std::vector<const RecordedOp*> out;
    for (const RecordedOp& op : ops_) {
        if (op.name == name) out.push_back(&op);
    }
    return out;
}

int Recorder::count(std::string_view name) const {
    return static_cast<int>(find(name).size());
}

std::string Recorder::log() const {
    std::string s;
    for (const RecordedOp& op : ops_) s += op.text() + "\n";
    return s;
}

std::string Recorder::num(double v) {
    return formatNumber(v);
}
std::string Recorder::point(Point p) {
    return formatPoint(p);
}
std::string Recorder::color(Color c) {
    return formatColor(c);
}

// Snapshots the state as it is at this moment, so callers that change state must do so before
// calling. The returned reference is to the newest op; fill it in before the next add(), which may
// move it.
RecordedOp& Recorder::add(std::string name, bool drawing) {
    RecordedOp op;
    op.name = std::move(name);
    op.ctm = state_.ctm;
    op.flipped = state_.flipped;
    op.alpha = state_.alpha;
    op.blend = state_.blend;
    // Only painting ops carry the shadow; for state changes and clips it stays unset.
    if (drawing) op.shadow = state_.shadow;
    ops_.push_back(std::move(op));
    return ops_.back();
}

void Recorder::save() {
    Context::save();
    clipStack_.push_back(deviceClip_);
    add("save", false);
}

void Recorder::restore() {
    // With nothing saved, the call is logged as unbalanced and both the state and the clip stay as
    // they are.
    if (saveDepth() == 0) {
        add("restore", false).args = {{"unbalanced", "1"}};
        return;
    }
    Context::restore();
    deviceClip_ = clipStack_.back();
    clipStack_.pop_back();
    add("restore", false);
}

void Recorder::translate(double dx, double dy) {
    Context::translate(dx, dy);
    add("translate", false).args = {{"by", formatPoint({dx, dy})}};
}

void Recorder::scale(double sx, double sy) {
    Context::scale(sx, sy);
    add("scale", false).args = {{"by", formatPoint({sx, sy})}};
}

void Recorder::rotate(double radians) {
    Context::rotate(radians);
    add("rotate", false).args = {{"radians", formatNumber(radians)}};
}

void Recorder::concat(const Transform& t) {
    Context::concat(t);
    add("concat", false).args = {{"matrix", formatNumber(t.a) + "," + formatNumber(t.b) + "," + formatNumber(t.c) +
                                                "," + formatNumber(t.d) + "," + formatNumber(t.tx) + "," +
                                                formatNumber(t.ty)}};
}

void Recorder::setFlipped(bool flipped) {
    Context::setFlipped(flipped);
    add("setFlipped", false).args = {{"value", flipped ? "1" : "0"}};
}

void Recorder::setFillColor(Color c) {
    Context::setFillColor(c);
    add("setFillColor", false).args = {{"value", formatColor(c)}};
}

void Recorder::setStrokeColor(Color c) {
    Context::setStrokeColor(c);
    add("setStrokeColor", false).args = {{"value", formatColor(c)}};
}

void Recorder::setLineWidth(double w) {
    Context::setLineWidth(w);
    add("setLineWidth", false).args = {{"value", formatNumber(w)}};
}

void Recorder::setLineCap(LineCap cap) {
    Context::setLineCap(cap);
    add("setLineCap", false).args = {{"value", capName(cap)}};
}

void Recorder::setLineJoin(LineJoin join) {
    Context::setLineJoin(join);
    add("setLineJoin", false).args = {{"value", joinName(join)}};
}

void Recorder::setMiterLimit(double limit) {
    Context::setMiterLimit(limit);
    add("setMiterLimit", false).args = {{"value", formatNumber(limit)}};
}

void Recorder::setLineDash(std::span<const double> lengths, double phase) {
    Context::setLineDash(lengths, phase);
    // The text comes from the stored line style rather than the arguments, so the log shows what
    // Context kept. setAlpha does the same.
    add("setLineDash", false).args = {{"value", dashText(state_.line)}};
}

void Recorder::setAlpha(double alpha) {
    Context::setAlpha(alpha);
    add("setAlpha", false).args = {{"value", formatNumber(state_.alpha)}};
}

void Recorder::setBlendMode(Blend mode) {
    Context::setBlendMode(mode);
    add("setBlendMode", false).args = {{"value", blendName(mode)}};
}

void Recorder::setShadow(double dx, double dy, double blur, Color color) {
    Context::setShadow(dx, dy, blur, color);
    // Relies on Context::setShadow having left a shadow in the state, since the optional is
    // dereferenced unchecked.
    add("setShadow", false).args = {{"value", shadowText(*state_.shadow)}};
}

void Recorder::clearShadow() {
    Context::clearShadow();
    add("clearShadow", false);
}

namespace {
// Call this after op.args has been assigned, because that assignment replaces the whole list. It
// reads the op rather than the current state, so a shadow replaced in the op is the one written.
// An op with alpha 0.5, normal blending and no shadow gains just the alpha entry.
void addDrawState(RecordedOp& op) {
    if (op.alpha != 1) op.args.push_back({"alpha", formatNumber(op.alpha)});
    if (op.blend != Blend::Normal) op.args.push_back({"blend", blendName(op.blend)});
    if (op.shadow) op.args.push_back({"shadow", shadowText(*op.shadow)});
}
}  // namespace

void Recorder::fill(const Path& path, FillRule rule) {
    RecordedOp& op = add("fill", true);
    op.args = {{"path", path.describe()}, {"rule", ruleName(rule)}, {"color", formatColor(state_.fill)}};
    addDrawState(op);
}

void Recorder::stroke(const Path& path) {
    RecordedOp& op = add("stroke", true);
    const StrokeStyle& ls = state_.line;
    op.args = {{"path", path.describe()}, {"color", formatColor(state_.stroke)}, {"width", formatNumber(ls.width)},
               {"cap", capName(ls.cap)},  {"join", joinName(ls.join)},           {"dash", dashText(ls)}};
    addDrawState(op);
}

void Recorder::clip(const Path& path, FillRule rule) {
    // The path counts by its bounds alone, so a circle clips as its box and the fill rule has no
    // effect here. Keeping the result in device space means later matrix changes don't disturb it.
    deviceClip_ = deviceClip_.intersected(state_.ctm.mapRect(path.bounds()));
    add("clip", false).args = {{"path", path.describe()}, {"rule", ruleName(rule)}};
}

void Recorder::clipToStroke(const Path& path) {
    const StrokeStyle& ls = state_.line;
    // How far the stroke may reach past the path. Miter joins can extend to half the width times
    // the limit: width 4 with limit 10 gives 20. Other joins use 1.5 half widths, here 3, which
    // also covers the corner of a square cap at about 1.41 half widths.
    const double m = ls.width / 2 * (ls.join == LineJoin::Miter ? std::max(ls.miterLimit, 1.0) : 1.5);
    // The negative inset grows the bounds by m on each side before they are mapped.
    deviceClip_ = deviceClip_.intersected(state_.ctm.mapRect(path.bounds().inset(-m, -m)));
    add("clipToStroke", false).args = {{"path", path.describe()},
                                       {"width", formatNumber(ls.width)},
                                       {"cap", capName(ls.cap)},
                                       {"join", joinName(ls.join)},
                                       {"dash", dashText(ls)}};
}

// Converts the device clip to user space with the current matrix, so the answer changes with the
// matrix even when the clip doesn't: after scale(2, 2) it is half as wide and high as before.
Rect Recorder::clipBounds() const {
    return state_.ctm.inverted().mapRect(deviceClip_);
}

void Recorder::drawLinearGradient(const Gradient& g, Point start, Point end, Extend extend) {
    RecordedOp& op = add("drawLinearGradient", true);
    op.args = {{"stops", stopsText(g)},
               {"start", formatPoint(start)},
               {"end", formatPoint(end)},
               {"extend", extendName(extend)}};
    addDrawState(op);
}

void Recorder::drawRadialGradient(const Gradient& g, Point c0, double r0, Point c1, double r1, Extend extend) {
    RecordedOp& op = add("drawRadialGradient", true);
    op.args = {{"stops", stopsText(g)}, {"c0", formatPoint(c0)},  {"r0", formatNumber(r0)},
               {"c1", formatPoint(c1)}, {"r1", formatNumber(r1)}, {"extend", extendName(extend)}};
    addDrawState(op);
}

void Recorder::fillLinearGradient(const Gradient& g, const Path& path, double angleDegrees) {
    RecordedOp& op = add("fillLinearGradient", true);
    op.args = {{"stops", stopsText(g)}, {"path", path.describe()}, {"angle", formatNumber(angleDegrees)}};
    addDrawState(op);
}

void Recorder::fillRadialGradient(const Gradient& g, const Path& path, Point relativeCenter) {
    RecordedOp& op = add("fillRadialGradient", true);
    op.args = {{"stops", stopsText(g)}, {"path", path.describe()}, {"center", formatPoint(relativeCenter)}};
    addDrawState(op);
}

void Recorder::beginLayer() {
    // Recorded before the reset below, so this op shows the alpha, blend and shadow in force for
    // the layer as a whole.
    RecordedOp& op = add("beginLayer", true);
    addDrawState(op);
    Context::save();
    clipStack_.push_back(deviceClip_);
    // Content inside the layer starts from neutral settings, otherwise the layer's effects would
    // show up again on each op within it. With alpha 0.5 outside, beginLayer logs 0.5 and a plain
    // fill inside logs no alpha; endLayer brings the 0.5 back.
    state_.alpha = 1;
    state_.blend = Blend::Normal;
    state_.shadow.reset();
    ++layers_;
}

void Recorder::endLayer() {
    if (layers_ == 0) {
        add("endLayer", false).args = {{"unbalanced", "1"}};
        return;
    }
    --layers_;
    Context::restore();
    deviceClip_ = clipStack_.back();
    clipStack_.pop_back();
    // Logged after the restore, so the op carries the outer state again.
    add("endLayer", false);
}

void Recorder::addText(std::string name, std::string_view utf8, Point p, const TextStyle& style) {
    RecordedOp& op = add(std::move(name), true);
    // A shadow in the text style takes the place of the context's. It has to be set before
    // addDrawState(), which writes whatever shadow the op holds.
    if (style.shadow) op.shadow = style.shadow;
    // The text is copied, as the view may not outlive the call. What "at" refers to depends on the
    // op's name: the top left for drawText, the left end of the baseline for drawTextAtBaseline.
    op.args = {{"text", std::string(utf8)},
               {"at", formatPoint(p)},
               {"font", style.font.name},
               {"family", style.font.family},
               {"size", formatNumber(style.font.size)},
               {"weight", std::to_string(style.font.weight)},
               {"color", formatColor(style.color)},
               {"kern", formatNumber(style.kern)}};
    addDrawState(op);
}

void Recorder::drawText(std::string_view utf8, Point topLeft, const TextStyle& style) {
    addText("drawText", utf8, topLeft, style);
}

void Recorder::drawTextAtBaseline(std::string_view utf8, Point baselineLeft, const TextStyle& style) {
    addText("drawTextAtBaseline", utf8, baselineLeft, style);
}

void Recorder::drawImage(const Image& image, const Rect& rect, double alpha) {
    RecordedOp& op = add("drawImage", true);
    // "size" is the image's own pixel size and "rect" its destination. The call's alpha is stored
    // as "opacity" to keep it apart from the context's "alpha", which addDrawState() may add.
    op.args = {{"size", std::to_string(image.pixelWidth()) + "x" + std::to_string(image.pixelHeight())},
               {"rect", formatNumber(rect.x) + "," + formatNumber(rect.y) + "," + formatNumber(rect.w) + "," +
                            formatNumber(rect.h)},
               {"opacity", formatNumber(alpha)}};
    addDrawState(op);
}

}  // namespace zul::gfx
