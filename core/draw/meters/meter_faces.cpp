#include "core/draw/meters/meter_faces.h"

namespace zul::ui {

void MeterFaces::draw(gfx::Context& c, const std::string& key, const std::function<void()>& face) {
    draw(c, key, {}, face);
}

void MeterFaces::draw(gfx::Context& c, const std::string& key, std::string_view inputs,
                      const std::function<void()>& drawing) {
    const gfx::Transform& m = c.state().ctm;
    if (c.pixelScale() != pixelScale_ || m.a != scaleX_ || m.d != scaleY_) {
        clear();
        pixelScale_ = c.pixelScale();
        scaleX_ = m.a;
        scaleY_ = m.d;
    }
    // A meter's inputs changed, or there are more meters than the bound holds: start again.
    auto at = faces_.find(key);
    if (at == faces_.end()) {
        if (faces_.size() >= kMaxFaces || pixels() > kMaxPixels) faces_.clear();
        at = faces_.try_emplace(key).first;
    }
    Kept& kept = at->second;
    const bool same = kept.inputs == inputs;
    if (!same) kept.inputs = inputs;
    kept.drawing.draw(c, same, drawing);
}

void MeterFaces::clear() {
    faces_.clear();
}

std::size_t MeterFaces::pixels() const {
    std::size_t n = 0;
    for (const auto& [key, kept] : faces_) n += kept.drawing.pixels();
    return n;
}

}  // namespace zul::ui
