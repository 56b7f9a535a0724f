/*
 * Keeps finished meter drawings by key and replays or redraws them through one path. A running
 * draw count dates each entry for eviction, and a running pixel total is adjusted around every
 * draw and removal.
 */
#include "core/draw/meters/meter_faces.h"

#include <algorithm>

namespace zul::ui {

void MeterFaces::draw(gfx::Context& c, const std::string& key, const std::function<void()>& face) {
    draw(c, key, {}, face);
}

void MeterFaces::draw(gfx::Context& c, const std::string& key, std::string_view inputs,
                      const std::function<void()>& drawing) {
    const gfx::Transform& m = c.state().ctm;
    // Kept pixels suit one scale only, so a change empties the map before the lookup.
    if (c.pixelScale() != pixelScale_ || m.a != scaleX_ || m.d != scaleY_) {
        clear();
        pixelScale_ = c.pixelScale();
        scaleX_ = m.a;
        scaleY_ = m.d;
    }
    auto at = faces_.find(key);
    if (at == faces_.end()) {
        // Making room before inserting keeps the new entry from being evicted itself.
        makeRoom();
        at = faces_.try_emplace(key).first;
    }
    Kept& kept = at->second;
    kept.used = ++draws_;
    const bool same = kept.inputs == inputs;
    if (!same) kept.inputs = inputs;
    // The old size comes off first, since drawing may change it.
    pixels_ -= kept.drawing.pixels();
    kept.drawing.draw(c, same, [&] {
        ++drawings_;
        drawing();
    });
    pixels_ += kept.drawing.pixels();
}

void MeterFaces::makeRoom() {
    while (!faces_.empty() && (faces_.size() >= kMaxFaces || pixels_ > kMaxPixels)) {
        const auto oldest = std::ranges::min_element(faces_, {}, [](const auto& face) { return face.second.used; });
        pixels_ -= oldest->second.drawing.pixels();
        faces_.erase(oldest);
    }
}

void MeterFaces::clear() {
    faces_.clear();
    pixels_ = 0;
}

std::size_t MeterFaces::pixels() const {
    return pixels_;
}

}  // namespace zul::ui
