/*
 * Holds the drawing state that backends share: setters change one current state, while save and
 * restore push and pop whole copies of it. The matrix starts as the pixel scale, and later
 * transforms go through the virtual concat, so a backend overriding that sees them too.
 */
#include "platform/gfx/context.h"

#include <algorithm>
#include <cmath>

namespace zul::gfx {

Style::~Style() = default;

// A zero, negative or NaN scale becomes 1.
Context::Context(double pixelScale) : pixelScale_(pixelScale > 0 ? pixelScale : 1) {
    state_.ctm = Transform::scaling(pixelScale_, pixelScale_);
}

Context::~Context() = default;

void Context::save() {
    stack_.push_back(state_);
}

void Context::restore() {
    if (stack_.empty()) return;
    state_ = std::move(stack_.back());
    stack_.pop_back();
}

double Context::deviceScale() const {
    const Point v = state_.ctm.mapVector({1, 1});
    return std::abs(v.x);
}

void Context::translate(double dx, double dy) {
    concat(Transform::translation(dx, dy));
}
void Context::scale(double sx, double sy) {
    concat(Transform::scaling(sx, sy));
}
void Context::rotate(double radians) {
    concat(Transform::rotation(radians));
}
void Context::concat(const Transform& t) {
    // The newest transform acts first: at pixel scale 2, translate(10, 0) then scale(3, 3) takes x
    // = 1 to 2 · (3 + 10) = 26.
    state_.ctm = t.then(state_.ctm);
}
void Context::setFlipped(bool flipped) {
    state_.flipped = flipped;
}
void Context::adoptStyle(std::unique_ptr<Style> s) {
    // A later style is destroyed on return, so pointers already handed out by ownStyle() stay
    // valid.
    if (!ownStyle_) ownStyle_ = std::move(s);
}
void Context::setFillColor(Color c) {
    state_.fill = c;
}
void Context::setStrokeColor(Color c) {
    state_.stroke = c;
}
void Context::setLineWidth(double w) {
    state_.line.width = w;
}
void Context::setLineCap(LineCap cap) {
    state_.line.cap = cap;
}
void Context::setLineJoin(LineJoin join) {
    state_.line.join = join;
}
void Context::setMiterLimit(double limit) {
    state_.line.miterLimit = limit;
}
void Context::setLineDash(std::span<const double> lengths, double phase) {
    // The lengths are copied, so the caller's array may go away afterwards.
    state_.line.dashes.assign(lengths.begin(), lengths.end());
    state_.line.dashPhase = phase;
}
void Context::fillRects(std::span<const Rect> rects) {
    for (const Rect& r : rects) fillRect(r);
}
void Context::setAlpha(double alpha) {
    state_.alpha = std::clamp(alpha, 0.0, 1.0);
}
void Context::setBlendMode(Blend mode) {
    state_.blend = mode;
}
void Context::setShadow(double dx, double dy, double blur, Color color) {
    state_.shadow = Shadow{dx, dy, std::max(blur, 0.0), color};
}
void Context::clearShadow() {
    state_.shadow.reset();
}

}  // namespace zul::gfx
