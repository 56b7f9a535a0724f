/*
 * Keeps decoded images in one list whose order is the order of use: a hit moves its entry to the
 * front, an insertion evicts from the back, and the byte total changes with the list under the
 * same mutex.
 */
#include "core/draw/controls/picture_cache.h"

#include <functional>

namespace zul::ui {
namespace {
std::size_t pixelBytes(const gfx::Image& image) {
    return static_cast<std::size_t>(image.pixelWidth()) * static_cast<std::size_t>(image.pixelHeight()) * 4;
}
}  // namespace

PictureCache::PictureCache(std::size_t maxEntries, std::size_t maxBytes)
    : maxEntries_(maxEntries), maxBytes_(maxBytes) {}

gfx::Image PictureCache::find(std::string_view base64) {
    const std::size_t hash = std::hash<std::string_view>{}(base64);
    std::lock_guard lock(mutex_);
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        // The hash only rejects mismatches cheaply; the full text comparison still decides, so two
        // texts with equal hashes can't be given each other's picture.
        if (it->hash != hash || it->text != base64) continue;
        entries_.splice(entries_.begin(), entries_, it);
        return it->image;
    }
    return {};
}

void PictureCache::insert(std::string_view base64, const gfx::Image& image) {
    const std::size_t size = pixelBytes(image);
    if (image.isNull() || size > maxBytes_ || maxEntries_ == 0) return;
    const std::size_t hash = std::hash<std::string_view>{}(base64);
    std::lock_guard lock(mutex_);
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->hash == hash && it->text == base64) {
            bytes_ -= it->bytes;
            entries_.erase(it);
            break;
        }
    }
    // The count test is >= because one entry is about to be added: with a limit of 48 and 48 held,
    // one goes and 47 remain before the push. The size check above ensures that an empty list has
    // room.
    while (!entries_.empty() && (entries_.size() >= maxEntries_ || bytes_ + size > maxBytes_)) {
        bytes_ -= entries_.back().bytes;
        entries_.pop_back();
    }
    entries_.push_front({hash, std::string(base64), image, size});
    bytes_ += size;
}

std::size_t PictureCache::entries() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

std::size_t PictureCache::bytes() const {
    std::lock_guard lock(mutex_);
    return bytes_;
}

PictureCache& pictureCache() {
    static PictureCache cache(48, std::size_t{256} << 20);
    return cache;
}

}  // namespace zul::ui
