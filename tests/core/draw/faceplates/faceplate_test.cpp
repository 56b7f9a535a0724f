/*
 * Turns the recorder's text arguments back into numbers so that tests can compare geometry within
 * a tolerance, and reduces drawings to pixels or hashes for whole-picture checks.
 */
#include "tests/core/draw/faceplates/faceplate_test.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <vector>

#include "platform/gfx/format.h"

namespace zul::test {

std::string colour(int rgb, double alpha) {
    return gfx::formatColor(gfx::rgb(rgb, alpha));
}

gfx::Rect pathBounds(const std::string& describe) {
    std::istringstream in(describe);
    std::vector<double> v;
    std::string token;
    while (in >> token) {
        // Tokens without a digit are path letters and are dropped. The rest pair up as x, y, so
        // curve control points widen the bounds too.
        if (token.find_first_of("0123456789") != std::string::npos) v.push_back(std::stod(token));
    }
    // Without a full point the result is an empty rectangle.
    if (v.size() < 2) return {};
    double x0 = v[0], x1 = v[0], y0 = v[1], y1 = v[1];
    for (std::size_t i = 0; i + 1 < v.size(); i += 2) {
        x0 = std::min(x0, v[i]), x1 = std::max(x1, v[i]), y0 = std::min(y0, v[i + 1]), y1 = std::max(y1, v[i + 1]);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool near(const gfx::Rect& a, const gfx::Rect& b, double tol) {
    return std::abs(a.x - b.x) <= tol && std::abs(a.y - b.y) <= tol && std::abs(a.maxX() - b.maxX()) <= tol &&
           std::abs(a.maxY() - b.maxY()) <= tol;
}

gfx::Point pointArg(const std::string& text) {
    gfx::Point p;
    std::sscanf(text.c_str(), "%lf,%lf", &p.x, &p.y);
    return p;
}

std::uint64_t bytesHash(const std::vector<std::uint8_t>& bytes) {
    std::uint64_t h = 14695981039346656037ull;
    // XOR comes before the multiplication, and unsigned overflow wraps as the hash intends.
    for (std::uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
    return h;
}

std::uint64_t imageHash(const gfx::Image& image) {
    return image ? bytesHash(image.rgba()) : 0;
}

gfx::Image rendered(int w, int h, const std::function<void(gfx::Context&)>& draw) {
    gfx::Bitmap bitmap(w, h, 1);
    // The image is taken after drawing, while the bitmap still exists.
    draw(bitmap.context());
    return bitmap.image();
}

}  // namespace zul::test
