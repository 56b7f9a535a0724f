#pragma once
// The live layer's lamps and controls kept as sprites between repaints: one
// per element in drawing order, each with the inputs it was drawn from, so
// that a repaint in which a meter moves composites the knobs instead of
// drawing them again. Main thread only.
#include <array>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/gfx/sprite.h"

namespace zul::ui {

// What one element was drawn from besides the layout, compared bit for bit
// (so a NaN value equals itself).
class LiveKey {
public:
    LiveKey() = default;
    LiveKey(std::initializer_list<double> inputs) {
        std::size_t i = 0;
        for (double v : inputs)
            if (i < values_.size()) values_[i++] = v;
    }
    friend bool operator==(const LiveKey& a, const LiveKey& b) {
        return std::memcmp(a.values_.data(), b.values_.data(), sizeof a.values_) == 0;
    }

private:
    std::array<double, 16> values_{};
};

// The design's settings the live layer reads on every repaint.
struct LiveLook {
    bool hideValues = false;
    double valueSize = 0;
    std::string valueFont;
    int valueColor = -2;  // -2: not given
    int buttonStyle = 0;
    int lampColor = -1;
    friend bool operator==(const LiveLook&, const LiveLook&) = default;
};

class LiveSprites {
public:
    // Starts a repaint. Every sprite is dropped when the owner's generation or
    // the look differ from the last repaint's.
    void begin(unsigned generation, const LiveLook& look) {
        if (generation != generation_ || !(look == look_)) elements_.clear();
        generation_ = generation;
        look_ = look;
        next_ = 0;
    }
    // Draws the next element: its sprite when `key` equals the one it was
    // drawn from, else `paint` (into gfx::current()) through a new sprite over `area`.
    template <class Paint>
    void draw(gfx::Context& c, const LiveKey& key, const gfx::Rect& area, Paint&& paint) {
        if (next_ == elements_.size()) elements_.push_back({key, {}, false});
        Element& e = elements_[next_++];
        const bool same = e.drawn && e.key == key;
        e.key = key;
        e.drawn = true;
        e.sprite.draw(c, same, area, paint);
    }
    // Ends the repaint: drops the sprites of elements it no longer drew.
    void end() { elements_.erase(elements_.begin() + static_cast<std::ptrdiff_t>(next_), elements_.end()); }

    std::size_t bytes() const {
        std::size_t n = 0;
        for (const Element& e : elements_) n += e.sprite.bytes();
        return n;
    }

private:
    struct Element {
        LiveKey key;
        gfx::Sprite sprite;
        bool drawn;
    };
    std::vector<Element> elements_;
    unsigned generation_ = 0;
    LiveLook look_;
    std::size_t next_ = 0;
};

}  // namespace zul::ui
