#pragma once
// A small first-in first-out cache of procedural texture bitmaps, keyed by the
// exact request. Lookups search from the oldest entry and do not reorder, so
// the entry that goes is always the one inserted first. Main thread only.
#include <cstddef>
#include <deque>
#include <utility>

#include "platform/gfx/image.h"

namespace zul::ui::hw {

template <class Key>
class TextureCache {
public:
    // capacity: entries kept. keepFailures: a build that gave no image is kept
    // as an empty entry, so later equal requests return none without building.
    // byteBudget: pixel bytes kept at most; older entries go first, the newest always stays.
    TextureCache(std::size_t capacity, bool keepFailures, std::size_t byteBudget)
        : capacity_(capacity), keepFailures_(keepFailures), budget_(byteBudget) {}

    // The image cached for key, else build() (a gfx::Image, null on failure) stored and returned.
    template <class Build>
    gfx::Image get(const Key& key, Build&& build) {
        for (const Entry& e : entries_) {
            if (e.key == key) return e.image;
        }
        gfx::Image image = std::forward<Build>(build)();
        if (!image && !keepFailures_) return image;
        const std::size_t bytes = image ? 4u * image.pixelWidth() * image.pixelHeight() : 0u;
        entries_.push_back({key, image, bytes});
        bytes_ += bytes;
        while (entries_.size() > 1 && (entries_.size() > capacity_ || bytes_ > budget_)) {
            bytes_ -= entries_.front().bytes;
            entries_.pop_front();
        }
        return image;
    }

    std::size_t size() const { return entries_.size(); }
    std::size_t bytes() const { return bytes_; }

private:
    struct Entry {
        Key key;
        gfx::Image image;
        std::size_t bytes;
    };
    std::size_t capacity_;
    bool keepFailures_;
    std::size_t budget_;
    std::size_t bytes_ = 0;
    std::deque<Entry> entries_;
};

}  // namespace zul::ui::hw
