#include "platform/gfx/raster.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace zul::gfx::raster {
namespace {

// Centred box of width 2r+1 along each row (src and dst distinct, n ≥ 1).
void boxRows(const float* src, float* dst, int width, int height, int r) {
    const float inv = 1.0f / static_cast<float>(2 * r + 1);
    for (int y = 0; y < height; ++y) {
        const float* s = src + static_cast<std::ptrdiff_t>(y) * width;
        float* d = dst + static_cast<std::ptrdiff_t>(y) * width;
        float acc = 0;
        for (int i = 0; i <= std::min(r, width - 1); ++i) acc += s[i];
        for (int x = 0; x < width; ++x) {
            d[x] = acc * inv;
            if (x + r + 1 < width) acc += s[x + r + 1];
            if (x - r >= 0) acc -= s[x - r];
        }
    }
}

// The same along columns, sweeping rows so that memory is read in order.
void boxColumns(const float* src, float* dst, int width, int height, int r, std::vector<float>& acc) {
    const float inv = 1.0f / static_cast<float>(2 * r + 1);
    acc.assign(static_cast<std::size_t>(width), 0.0f);
    for (int y = 0; y <= std::min(r, height - 1); ++y) {
        const float* s = src + static_cast<std::ptrdiff_t>(y) * width;
        for (int x = 0; x < width; ++x) acc[x] += s[x];
    }
    for (int y = 0; y < height; ++y) {
        float* d = dst + static_cast<std::ptrdiff_t>(y) * width;
        for (int x = 0; x < width; ++x) d[x] = acc[x] * inv;
        if (y + r + 1 < height) {
            const float* add = src + static_cast<std::ptrdiff_t>(y + r + 1) * width;
            for (int x = 0; x < width; ++x) acc[x] += add[x];
        }
        if (y - r >= 0) {
            const float* sub = src + static_cast<std::ptrdiff_t>(y - r) * width;
            for (int x = 0; x < width; ++x) acc[x] = std::max(acc[x] - sub[x], 0.0f);
        }
    }
}

// One Gaussian pass along `count` lines of n values. A value whose taps all
// fall on zeros is zero, as their sum would be (the values are never
// negative): only the span within r of a line's non-zero values is summed.
void kernelPass(const float* src, float* dst, int n, int count, int stride, int step,
                const std::vector<float>& kernel) {
    const int r = static_cast<int>(kernel.size() / 2);
    for (int k = 0; k < count; ++k) {
        const float* s = src + static_cast<std::ptrdiff_t>(k) * stride;
        float* d = dst + static_cast<std::ptrdiff_t>(k) * stride;
        int first = 0, last = n - 1;
        while (first < n && s[first * step] == 0) ++first;
        while (last > first && s[last * step] == 0) --last;
        const int from = std::max(first - r, 0), to = first < n ? std::min(last + r, n - 1) : -1;
        for (int i = 0; i < from; ++i) d[i * step] = 0;
        for (int i = from; i <= to; ++i) {
            float acc = 0;
            const int lo = std::max(-r, -i), hi = std::min(r, n - 1 - i);
            for (int j = lo; j <= hi; ++j) acc += s[(i + j) * step] * kernel[static_cast<std::size_t>(j + r)];
            d[i * step] = acc;
        }
        for (int i = std::max(to + 1, from); i < n; ++i) d[i * step] = 0;
    }
}

}  // namespace

void blurAlpha(std::vector<float>& mask, int width, int height, double sigma) {
    if (!(sigma > 0.05) || width < 1 || height < 1) return;
    std::vector<float> tmp(mask.size());
    if (sigma < 2.0) {
        const int r = static_cast<int>(std::ceil(3 * sigma));
        std::vector<float> kernel(static_cast<std::size_t>(2 * r + 1));
        float sum = 0;
        for (int i = -r; i <= r; ++i)
            sum += kernel[static_cast<std::size_t>(i + r)] = std::exp(-0.5f * float(i * i) / float(sigma * sigma));
        for (float& k : kernel) k /= sum;
        kernelPass(mask.data(), tmp.data(), width, height, width, 1, kernel);
        kernelPass(tmp.data(), mask.data(), height, width, 1, width, kernel);
        return;
    }
    // Three box blurs of width d approximate the Gaussian (W3C feGaussianBlur).
    const int d = static_cast<int>(std::floor(sigma * 3 * std::sqrt(2 * std::numbers::pi) / 4 + 0.5));
    const int r = d / 2;
    // Boxes of odd width 2·⌊d/2⌋ + 1 (d + 1 for an even d) keep the blur centred.
    std::vector<float> acc;
    for (int pass = 0; pass < 3; ++pass) {
        boxRows(mask.data(), tmp.data(), width, height, r);
        boxColumns(tmp.data(), mask.data(), width, height, r, acc);
    }
}

namespace {

// A wide blur is computed on a grid of step × step blocks: the result is
// smooth, and the image is later drawn scaled up by `step` with interpolation.
int shadowStep(double sigma) {
    return sigma >= 3 ? static_cast<int>(sigma / 1.5) : 1;
}

int shadowPad(double sigma, int step) {
    return (sigma > 0.05 ? static_cast<int>(std::ceil(3 * sigma)) + step : 0) + 1;
}

}  // namespace

double shadowSpread(double sigma) {
    // Pixel for pixel, the padding lies within 3σ + 2; on a grid of blocks,
    // add the last block's overhang and a pixel of interpolation.
    const int step = shadowStep(sigma);
    return step == 1 ? 3 * sigma + 2 : shadowPad(sigma, step) + step;
}

QImage shadowOf(const QImage& layer, Color color, double sigma, Point shift, int& pad, int& step) {
    step = shadowStep(sigma);
    pad = shadowPad(sigma, step);
    const int fullW = layer.width() + 2 * pad, fullH = layer.height() + 2 * pad;
    const int w = (fullW + step - 1) / step, h = (fullH + step - 1) / step;
    std::vector<float> mask(static_cast<std::size_t>(w) * h, 0.0f);
    const float cell = 1.0f / (255.0f * static_cast<float>(step * step));
    // The block each column falls in, found once rather than by a division a pixel.
    std::vector<int> block(static_cast<std::size_t>(layer.width()));
    for (int x = 0; x < layer.width(); ++x) block[static_cast<std::size_t>(x)] = (x + pad) / step;
    for (int y = 0; y < layer.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(layer.constScanLine(y));
        float* m = mask.data() + static_cast<std::size_t>((y + pad) / step) * w;
        if (step == 1) {
            for (int x = 0; x < layer.width(); ++x)
                if (const int a = qAlpha(row[x])) m[x + pad] += static_cast<float>(a) * cell;
        } else {
            for (int x = 0; x < layer.width(); ++x)
                if (const int a = qAlpha(row[x])) m[block[static_cast<std::size_t>(x)]] += static_cast<float>(a) * cell;
        }
    }
    blurAlpha(mask, w, h, sigma / step);
    const float fx = static_cast<float>(shift.x / step), fy = static_cast<float>(shift.y / step);
    if (fx > 0 || fy > 0) {
        // The non-zero extent of each row: past it and the row above, the
        // moved mask stays zero.
        std::vector<std::pair<int, int>> extent(static_cast<std::size_t>(h), {w, -1});
        for (int y = 0; y < h; ++y) {
            const float* m = mask.data() + static_cast<std::size_t>(y) * w;
            int first = 0, last = w - 1;
            while (first < w && m[first] == 0) ++first;
            while (last >= first && m[last] == 0) --last;
            if (first < w) extent[static_cast<std::size_t>(y)] = {first, last};
        }
        // Moves the mask by the fraction of a cell, interpolating bilinearly.
        for (int y = h - 1; y >= 0; --y) {
            float* m = mask.data() + static_cast<std::size_t>(y) * w;
            const float* up = y > 0 ? m - w : nullptr;
            auto [from, to] = extent[static_cast<std::size_t>(y)];
            if (up) {
                from = std::min(from, extent[static_cast<std::size_t>(y) - 1].first);
                to = std::max(to, extent[static_cast<std::size_t>(y) - 1].second);
            }
            for (int x = std::min(to + 1, w - 1); x >= from; --x) {
                const float left = x > 0 ? m[x - 1] : 0, above = up ? up[x] : 0, diag = (up && x > 0) ? up[x - 1] : 0;
                m[x] = (1 - fx) * (1 - fy) * m[x] + fx * (1 - fy) * left + (1 - fx) * fy * above + fx * fy * diag;
            }
        }
    }
    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    const float a = std::clamp(color.a, 0.0f, 1.0f);
    const float r = std::clamp(color.r, 0.0f, 1.0f), g = std::clamp(color.g, 0.0f, 1.0f),
                b = std::clamp(color.b, 0.0f, 1.0f);
    for (int y = 0; y < h; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        const float* m = mask.data() + static_cast<std::size_t>(y) * w;
        for (int x = 0; x < w; ++x) {
            if (m[x] == 0) {
                row[x] = 0;  // clear, as the sum below gives
                continue;
            }
            // Premultiplied colour × coverage; every term is ≥ 0, so +0.5 and truncation round.
            const float alpha = std::clamp(m[x], 0.0f, 1.0f) * a * 255;
            row[x] = qRgba(static_cast<int>(r * alpha + 0.5f), static_cast<int>(g * alpha + 0.5f),
                           static_cast<int>(b * alpha + 0.5f), static_cast<int>(alpha + 0.5f));
        }
    }
    out.setDotsPerMeterX(layer.dotsPerMeterX());
    out.setDotsPerMeterY(layer.dotsPerMeterY());
    return out;
}

namespace {

struct Rgb {
    double r, g, b;
};
double lum(Rgb c) {
    return 0.3 * c.r + 0.59 * c.g + 0.11 * c.b;
}
Rgb clipColor(Rgb c) {
    const double l = lum(c);
    const double n = std::min({c.r, c.g, c.b}), x = std::max({c.r, c.g, c.b});
    if (n < 0) c = {l + (c.r - l) * l / (l - n), l + (c.g - l) * l / (l - n), l + (c.b - l) * l / (l - n)};
    if (x > 1)
        c = {l + (c.r - l) * (1 - l) / (x - l), l + (c.g - l) * (1 - l) / (x - l), l + (c.b - l) * (1 - l) / (x - l)};
    return c;
}
Rgb setLum(Rgb c, double l) {
    const double d = l - lum(c);
    return clipColor({c.r + d, c.g + d, c.b + d});
}

}  // namespace

QRgb blendColor(QRgb backdrop, QRgb source, double opacity) {
    const double as = qAlpha(source) / 255.0 * opacity, ab = qAlpha(backdrop) / 255.0;
    if (as <= 0) return backdrop;
    const double sa = qAlpha(source) / 255.0;
    const Rgb cs{qRed(source) / 255.0 / sa, qGreen(source) / 255.0 / sa, qBlue(source) / 255.0 / sa};
    const Rgb cb = ab > 0
                       ? Rgb{qRed(backdrop) / 255.0 / ab, qGreen(backdrop) / 255.0 / ab, qBlue(backdrop) / 255.0 / ab}
                       : Rgb{0, 0, 0};
    const Rgb mixed = setLum(cs, lum(cb));
    // Cs' = (1 − αb)·Cs + αb·B(Cb, Cs); co = αs·Cs' + αb·Cb·(1 − αs); αo = αs + αb·(1 − αs).
    auto channel = [&](double s, double b, double m) {
        const double sp = (1 - ab) * s + ab * m;
        const double co = as * sp + ab * b * (1 - as);
        return static_cast<int>(std::lround(std::clamp(co, 0.0, 1.0) * 255));
    };
    const double ao = as + ab * (1 - as);
    return qRgba(channel(cs.r, cb.r, mixed.r), channel(cs.g, cb.g, mixed.g), channel(cs.b, cb.b, mixed.b),
                 static_cast<int>(std::lround(std::clamp(ao, 0.0, 1.0) * 255)));
}

void gradientTable(const Gradient& g, QRgb (&table)[256]) {
    for (int i = 0; i < 256; ++i) {
        const Color c = g.at(i / 255.0);
        const float a = std::clamp(c.a, 0.0f, 1.0f);
        auto ch = [a](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * a * 255)); };
        table[i] = qRgba(ch(c.r), ch(c.g), ch(c.b), static_cast<int>(std::lround(a * 255)));
    }
}

}  // namespace zul::gfx::raster
