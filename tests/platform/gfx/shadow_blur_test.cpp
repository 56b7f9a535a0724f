// The shadow blur against a plain reference: the narrow Gaussian summed over
// every tap of every value, bit for bit, on masks whose lines are mostly
// empty (a needle's diagonal, lone dots at the edges, empty rows and
// columns), which the blur skips; and the shadow image built from it.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/gfx/raster.h"

namespace zul::gfx {
namespace {

// Rows, then columns, each value summing all 2r + 1 taps within the mask in order.
void referenceBlur(std::vector<float>& mask, int width, int height, double sigma) {
    const int r = static_cast<int>(std::ceil(3 * sigma));
    std::vector<float> kernel(static_cast<std::size_t>(2 * r + 1));
    float sum = 0;
    for (int i = -r; i <= r; ++i)
        sum += kernel[static_cast<std::size_t>(i + r)] = std::exp(-0.5f * float(i * i) / float(sigma * sigma));
    for (float& k : kernel) k /= sum;
    const auto pass = [&](const std::vector<float>& src, std::vector<float>& dst, bool rows) {
        const int n = rows ? width : height, count = rows ? height : width;
        for (int k = 0; k < count; ++k) {
            for (int i = 0; i < n; ++i) {
                float acc = 0;
                for (int j = std::max(-r, -i); j <= std::min(r, n - 1 - i); ++j) {
                    const int at = rows ? k * width + i + j : (i + j) * width + k;
                    acc += src[static_cast<std::size_t>(at)] * kernel[static_cast<std::size_t>(j + r)];
                }
                dst[static_cast<std::size_t>(rows ? k * width + i : i * width + k)] = acc;
            }
        }
    };
    std::vector<float> tmp(mask.size());
    pass(mask, tmp, true);
    pass(tmp, mask, false);
}

struct Mask {
    const char* name;
    int width, height;
    std::function<float(int x, int y)> value;
};

const Mask kMasks[] = {
    {"a needle's diagonal", 90, 70,
     [](int x, int y) { return std::abs(x - 10 - y) < 2 ? 0.25f * float(2 - std::abs(x - 10 - y)) : 0.0f; }},
    {"dots at the corners", 40, 30,
     [](int x, int y) { return (x == 0 || x == 39) && (y == 0 || y == 29) ? 0.8f : 0.0f; }},
    {"one row and one column", 50, 44, [](int x, int y) { return y == 21 || x == 3 ? 0.5f : 0.0f; }},
    {"empty", 17, 9, [](int, int) { return 0.0f; }},
    {"dense", 23, 19, [](int x, int y) { return float((x * 7 + y * 13) % 11) / 10.0f; }},
};

}  // namespace

TEST(ShadowBlur, SparseMasksBlurAsTheDenseSum) {
    for (const Mask& m : kMasks) {
        for (const double sigma : {0.6, 1.25, 1.9}) {
            SCOPED_TRACE(std::string(m.name) + ", sigma " + std::to_string(sigma));
            std::vector<float> mask(static_cast<std::size_t>(m.width * m.height));
            for (int y = 0; y < m.height; ++y)
                for (int x = 0; x < m.width; ++x) mask[static_cast<std::size_t>(y * m.width + x)] = m.value(x, y);
            std::vector<float> expected = mask;
            referenceBlur(expected, m.width, m.height, sigma);
            raster::blurAlpha(mask, m.width, m.height, sigma);
            EXPECT_EQ(mask, expected);
        }
    }
}

TEST(ShadowBlur, ShadowOfASparseLayerIsItsBlurredAlphaInTheColour) {
    // A needle drawn into its layer: antialiased alpha along a diagonal, clear elsewhere.
    QImage layer(60, 48, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < layer.height(); ++y)
        for (int x = 0; x < layer.width(); ++x) {
            const int a = std::max(0, 255 - 120 * std::abs(x - y - 6));
            layer.setPixel(x, y, qRgba(0, 0, 0, a));
        }
    const Color colour{0.2f, 0.1f, 0.05f, 0.35f};
    // Moved by no fraction of a pixel, and by fractions across and down (the
    // mask interpolated, which keeps to the rows' non-zero stretches).
    // Unblurred too, where the mask's edges are sharp enough to show in the pixels.
    for (const double sigma : {1.25, 0.0})
        for (const Point shift : {Point{0, 0}, Point{0.4, 0.7}, Point{0.6, 0}, Point{0, 0.25}}) {
            SCOPED_TRACE("sigma " + std::to_string(sigma) + ", shift " + std::to_string(shift.x) + ", " +
                         std::to_string(shift.y));
            int pad = 0, step = 0;
            const QImage shadow = raster::shadowOf(layer, colour, sigma, shift, pad, step);
            ASSERT_EQ(step, 1);
            const int w = layer.width() + 2 * pad, h = layer.height() + 2 * pad;
            ASSERT_EQ(shadow.size(), QSize(w, h));
            std::vector<float> mask(static_cast<std::size_t>(w * h), 0.0f);
            const float cell = 1.0f / 255.0f;
            for (int y = 0; y < layer.height(); ++y)
                for (int x = 0; x < layer.width(); ++x)
                    mask[static_cast<std::size_t>((y + pad) * w + x + pad)] += float(qAlpha(layer.pixel(x, y))) * cell;
            if (sigma > 0) referenceBlur(mask, w, h, sigma);
            const float fx = float(shift.x), fy = float(shift.y);
            if (fx > 0 || fy > 0)
                for (int y = h - 1; y >= 0; --y)
                    for (int x = w - 1; x >= 0; --x) {
                        const auto at = [&](int i, int j) {
                            return i < 0 || j < 0 ? 0.0f : mask[static_cast<std::size_t>(j * w + i)];
                        };
                        mask[static_cast<std::size_t>(y * w + x)] =
                            (1 - fx) * (1 - fy) * at(x, y) + fx * (1 - fy) * at(x - 1, y) +
                            (1 - fx) * fy * at(x, y - 1) + fx * fy * at(x - 1, y - 1);
                    }
            int clear = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const float alpha =
                        std::clamp(mask[static_cast<std::size_t>(y * w + x)], 0.0f, 1.0f) * colour.a * 255;
                    const QRgb want = qRgba(int(colour.r * alpha + 0.5f), int(colour.g * alpha + 0.5f),
                                            int(colour.b * alpha + 0.5f), int(alpha + 0.5f));
                    ASSERT_EQ(reinterpret_cast<const QRgb*>(shadow.constScanLine(y))[x], want) << x << "," << y;
                    clear += want == 0;
                }
            EXPECT_GT(clear, w * h / 3);  // most of the layer's box is clear
        }
}

}  // namespace zul::gfx
