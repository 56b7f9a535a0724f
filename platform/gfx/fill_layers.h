#pragma once
// Sorting a run of rectangles into fills whose pixels do not meet, keeping
// the order in which any two that share a pixel are drawn.
#include <span>
#include <vector>

namespace zul::gfx {

// A rectangle's device pixels: columns x0..x1−1, rows y0..y1−1.
struct PixelBox {
    int x0, y0, x1, y1;
};

// Gives each box the first layer after every earlier box it shares a pixel
// with, so filling layer by layer blends each pixel's boxes in their order
// and no layer touches a pixel twice. Returns the number of layers, or 0
// (layerOf untouched) when the boxes spread over too many pixels to track.
int fillLayers(std::span<const PixelBox> boxes, std::vector<int>& layerOf);

}  // namespace zul::gfx
