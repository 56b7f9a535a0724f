#pragma once
// The process-wide cache of decoded design pictures, keyed on the picture's
// Base64 text itself (never on its id or length alone, which can repeat with
// other content) and bounded in entries and decoded bytes, least recently
// used first out. Safe for concurrent use.
#include <cstddef>
#include <list>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/gfx/image.h"

namespace zul::ui {

class PictureCache {
public:
    PictureCache(std::size_t maxEntries, std::size_t maxBytes);

    // The image decoded from exactly this text, or a null image.
    gfx::Image find(std::string_view base64);
    // Remembers an image for the text; an image larger than the byte bound is not kept.
    void insert(std::string_view base64, const gfx::Image& image);

    std::size_t entries() const;
    std::size_t bytes() const;  // decoded pixel bytes held

private:
    struct Entry {
        std::size_t hash;
        std::string text;
        gfx::Image image;
        std::size_t bytes;
    };
    const std::size_t maxEntries_, maxBytes_;
    mutable std::mutex mutex_;
    std::list<Entry> entries_;  // most recently used first
    std::size_t bytes_ = 0;
};

// The one cache of the process: 48 pictures, 256 MB of pixels (a design holds
// at most about 20 pictures of at most 1400 × 1400 pixels).
PictureCache& pictureCache();

}  // namespace zul::ui
