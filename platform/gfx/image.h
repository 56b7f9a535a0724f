#pragma once
// Immutable images and RGBA bitmap contexts.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

#include "platform/gfx/color.h"
#include "platform/gfx/geometry.h"

namespace zul::gfx {

class Context;
struct ImageData;
struct BitmapData;

// 8-bit straight-alpha RGBA of one pixel.
struct Rgba8 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(const Rgba8&, const Rgba8&) = default;
};

// An immutable, shared image: copies are cheap and refer to the same pixels.
// A default-constructed Image is null and draws nothing.
class Image {
public:
    Image() = default;

    // Decodes PNG or JPEG file bytes; null when they are no image.
    static Image decode(std::span<const std::uint8_t> bytes);
    // Wraps a copy of rows of 4-byte pixels R, G, B, x (the fourth byte
    // ignored, the image opaque), first row on top.
    static Image fromRGBX(int width, int height, const std::uint8_t* data, int bytesPerRow);

    bool isNull() const { return !data_; }
    explicit operator bool() const { return !isNull(); }
    int pixelWidth() const;
    int pixelHeight() const;
    // Size in points: pixels divided by the image's scale (1 for decoded images).
    Size size() const;
    double scale() const;
    // Same for copies of one image, different for images made separately.
    std::uint64_t identity() const;
    Rgba8 pixel(int x, int y) const;
    // Premultiplied R, G, B, A bytes, rows top first, 4 · pixelWidth bytes a row.
    std::vector<std::uint8_t> rgba() const;
    // PNG file bytes; empty for a null image.
    std::vector<std::uint8_t> encodePng() const;
    // A PNG file at the fastest compression (the same pixels, a larger file):
    // these are pictures to look at, written many at a time.
    bool writePng(const std::filesystem::path& file) const;

    const std::shared_ptr<const ImageData>& data() const { return data_; }
    explicit Image(std::shared_ptr<const ImageData> d) : data_(std::move(d)) {}

private:
    std::shared_ptr<const ImageData> data_;
};

// An 8-bit RGBA bitmap (premultiplied alpha) with a drawing context on it.
// The context's user space is y-down points with the origin at the top-left
// pixel; `scale` device pixels make one point. The bitmap starts transparent.
class Bitmap {
public:
    Bitmap(int pixelWidth, int pixelHeight, double scale = 1);
    ~Bitmap();
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

    bool valid() const;  // false when the size was not positive or memory ran out
    int pixelWidth() const;
    int pixelHeight() const;
    double scale() const;
    Size size() const;  // in points
    Context& context();
    // An immutable snapshot of the pixels drawn so far, of the bitmap's scale.
    Image image() const;
    Rgba8 pixel(int x, int y) const;
    std::vector<std::uint8_t> rgba() const;
    void clear(Color c = kClear);

    BitmapData& data() { return *d_; }

private:
    std::unique_ptr<BitmapData> d_;
};

}  // namespace zul::gfx
