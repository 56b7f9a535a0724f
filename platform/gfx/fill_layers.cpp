#include "platform/gfx/fill_layers.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace zul::gfx {

namespace {

// A pixel map of the highest layer drawn so far is kept over the boxes'
// bounds; beyond this many pixels in the bounds or in the boxes themselves
// the caller keeps its simpler runs.
constexpr std::int64_t kMostPixels = 1 << 18;

}  // namespace

int fillLayers(std::span<const PixelBox> boxes, std::vector<int>& layerOf) {
    if (boxes.empty()) return 0;
    int left = std::numeric_limits<int>::max(), top = left, right = std::numeric_limits<int>::min(), bottom = right;
    std::int64_t covered = 0;
    for (const PixelBox& b : boxes) {
        if (b.x1 <= b.x0 || b.y1 <= b.y0) continue;
        left = std::min(left, b.x0), top = std::min(top, b.y0);
        right = std::max(right, b.x1), bottom = std::max(bottom, b.y1);
        covered += std::int64_t(b.x1 - b.x0) * (b.y1 - b.y0);
        if (covered > kMostPixels) return 0;
    }
    if (right <= left) return 0;
    const std::int64_t w = std::int64_t(right) - left, h = std::int64_t(bottom) - top;
    if (w * h > kMostPixels) return 0;
    std::vector<int> drawn(static_cast<std::size_t>(w * h), 0);  // 1 + the top layer at each pixel
    layerOf.resize(boxes.size());
    int layers = 0;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const PixelBox& b = boxes[i];
        int layer = 0;
        if (b.x1 <= b.x0 || b.y1 <= b.y0) {  // no pixels: meets nothing
            layerOf[i] = 0;
            continue;
        }
        for (int y = b.y0; y < b.y1; ++y) {
            const int* row = drawn.data() + (y - top) * w;
            for (int x = b.x0; x < b.x1; ++x) layer = std::max(layer, row[x - left]);
        }
        for (int y = b.y0; y < b.y1; ++y) {
            int* row = drawn.data() + (y - top) * w;
            for (int x = b.x0; x < b.x1; ++x) row[x - left] = layer + 1;
        }
        layerOf[i] = layer;
        layers = std::max(layers, layer + 1);
    }
    return layers;
}

}  // namespace zul::gfx
