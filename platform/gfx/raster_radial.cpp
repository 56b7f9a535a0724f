// The two-circle radial gradient, painted per pixel.
#include <QRectF>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "platform/gfx/raster.h"

namespace zul::gfx::raster {
namespace {

// The gradient's circle equation, set up once per fill. For a device point p
// (in user space, relative to c0) the circle of t passes through p where
//   a·t² − 2·b·t + c = 0,  a = |c1 − c0|² − (r1 − r0)²,
//   b = p·(c1 − c0) + r0·(r1 − r0),  c = |p|² − r0².
class RadialSolve {
public:
    RadialSolve(const Transform& userToDevice, Point c0, double r0, Point c1, double r1, Extend extend)
        : inv_(userToDevice.inverted()), c0_(c0), c1_(c1), r0_(r0), r1_(r1), cdx_(c1.x - c0.x), cdy_(c1.y - c0.y),
          dr_(r1 - r0), a_(cdx_ * cdx_ + cdy_ * cdy_ - dr_ * dr_), r0dr_(r0 * dr_), r0sq_(r0 * r0),
          lo_(extendsBefore(extend) ? -std::numeric_limits<double>::infinity() : 0.0),
          hi_(extendsAfter(extend) ? std::numeric_limits<double>::infinity() : 1.0),
          linear_(std::abs(a_) < 1e-9 * std::max({cdx_ * cdx_ + cdy_ * cdy_, dr_ * dr_, 1e-12})) {
        tl_ = lo_, th_ = hi_;
        if (dr_ > 0) tl_ = std::max(tl_, -r0_ / dr_);
        if (dr_ < 0) th_ = std::min(th_, r0_ / -dr_);
        const double det = inv_.determinant();
        bounded_ = std::isfinite(tl_) && std::isfinite(th_) && tl_ <= th_ && det != 0 && std::isfinite(det) &&
                   std::isfinite(a_) && std::isfinite(r0_ * dr_);
        if (!bounded_) return;
        // A margin far beyond the solve's rounding, which loses digits when
        // the quadratic is nearly linear.
        const double ra = std::max(0.0, r0_ + tl_ * dr_), rb = std::max(0.0, r0_ + th_ * dr_);
        const double span = std::abs((th_ - tl_) * cdx_) + std::abs((th_ - tl_) * cdy_) + 2 * (ra + rb);
        const double mag = std::abs(c0.x) + std::abs(c0.y) + std::abs(c1.x) + std::abs(c1.y) + std::abs(r0) +
                           std::abs(r1);
        margin_ = 1e-3 * span + 1e-6 * mag + 1e-6;
        const Point u = inv_.mapVector({0.5, 0.5}), v = inv_.mapVector({0.5, -0.5});
        padR0_ = r0_ + std::max(std::hypot(u.x, u.y), std::hypot(v.x, v.y)) + margin_;
        bounded_ = std::isfinite(margin_) && std::isfinite(padR0_);
    }

    // The largest t in the extension whose circle (of radius ≥ 0) passes
    // through device point (x, y); false when there is none.
    bool at(double x, double y, double& t) const {
        const Point p = inv_.map({x, y});
        const double px = p.x - c0_.x, py = p.y - c0_.y;
        const double b = px * cdx_ + py * cdy_ + r0dr_;
        const double c = px * px + py * py - r0sq_;
        if (linear_) {
            if (b == 0) return false;
            t = c / (2 * b);
            return ok(t);
        }
        const double disc = b * b - a_ * c;
        if (disc < 0) return false;
        const double s = std::sqrt(disc);
        // (b + s)/a ≥ (b − s)/a when a > 0 and ≤ when a < 0, rounding being
        // monotonic; the smaller root is only worked out when the larger fails.
        // (A NaN root fails either way, so the order cannot change the result.)
        t = (a_ > 0 ? b + s : b - s) / a_;
        if (ok(t)) return true;
        t = (a_ > 0 ? b - s : b + s) / a_;
        return ok(t);
    }

    // Whether the circles of the extension stay within bounds; only then do
    // reach() and clear() rule pixels out.
    bool bounded() const { return bounded_; }

    // A device box outside which no point solves.
    QRectF reach() const {
        // Centre and radius move linearly with t, so every circle between tl
        // and th lies in the bounding box of those two.
        const double ra = std::max(0.0, r0_ + tl_ * dr_), rb = std::max(0.0, r0_ + th_ * dr_);
        const Point ca{c0_.x + tl_ * cdx_, c0_.y + tl_ * cdy_}, cb{c0_.x + th_ * cdx_, c0_.y + th_ * cdy_};
        const double x0 = std::min(ca.x - ra, cb.x - rb) - margin_, x1 = std::max(ca.x + ra, cb.x + rb) + margin_;
        const double y0 = std::min(ca.y - ra, cb.y - rb) - margin_, y1 = std::max(ca.y + ra, cb.y + rb) + margin_;
        // The device box is taken from the very map the solve inverts.
        const Transform toDevice = inv_.inverted();
        const Point q[4] = {toDevice.map({x0, y0}), toDevice.map({x1, y0}), toDevice.map({x0, y1}),
                            toDevice.map({x1, y1})};
        double dx0 = q[0].x, dx1 = q[0].x, dy0 = q[0].y, dy1 = q[0].y;
        for (const Point& p : q) dx0 = std::min(dx0, p.x), dx1 = std::max(dx1, p.x), dy0 = std::min(dy0, p.y),
                                 dy1 = std::max(dy1, p.y);
        return QRectF(QPointF(dx0 - 2, dy0 - 2), QPointF(dx1 + 2, dy1 + 2));
    }

    // Whether no point of the device pixel square centred on (x, y) solves: a
    // point that solves lies on a circle of radius r(t), so the centre lies
    // within r(t) + ρ of c(t), ρ being the square's half-diagonal in user
    // space. The pixel is clear when F(t) = |q − c(t)|² − (r(t) + ρ + margin)²
    // stays above 0 for every t of the extension (F is quadratic in t).
    bool clear(double x, double y) const {
        const Point p = inv_.map({x, y});
        const double qx = p.x - c0_.x, qy = p.y - c0_.y;
        const double b = qx * cdx_ + qy * cdy_ + padR0_ * dr_;
        const double c = qx * qx + qy * qy - padR0_ * padR0_;
        auto f = [&](double t) { return (a_ * t - 2 * b) * t + c; };
        double least = std::min(f(tl_), f(th_));
        if (a_ > 0) least = std::min(least, f(std::clamp(b / a_, tl_, th_)));
        return least > 0;
    }

private:
    bool ok(double t) const { return t >= lo_ && t <= hi_ && r0_ + t * dr_ >= 0; }

    Transform inv_;
    Point c0_, c1_;
    double r0_, r1_, cdx_, cdy_, dr_, a_, r0dr_, r0sq_, lo_, hi_;
    bool linear_;
    // The range of t whose circles have radius ≥ 0, and what bounds them.
    double tl_ = 0, th_ = 0, margin_ = 0, padR0_ = 0;
    bool bounded_ = false;
};

// Index of t's colour in a 256-entry table: t clamped to 0..1, times 255,
// rounded half up (v − ⌊v⌋ is exact for 0 ≤ v ≤ 255).
int tableIndex(double t) {
    const double v = std::clamp(t, 0.0, 1.0) * 255;
    const int i = static_cast<int>(v);
    return v - i >= 0.5 ? i + 1 : i;
}

// The live span [from, to) of pixels along one axis of `size` pixels starting
// at device `origin`, for the device interval lo..hi.
std::pair<int, int> liveSpan(double lo, double hi, int origin, int size) {
    const double from = std::floor(lo) - origin, to = std::ceil(hi) - origin;
    const int f = static_cast<int>(std::clamp(from, 0.0, static_cast<double>(size)));
    const int t = static_cast<int>(std::clamp(to, 0.0, static_cast<double>(size)));
    return {f, std::max(f, t)};
}

}  // namespace

std::optional<QRect> radialReach(const Transform& userToDevice, Point c0, double r0, Point c1, double r1,
                                 Extend extend) {
    const RadialSolve solve(userToDevice, c0, r0, c1, r1, extend);
    if (!solve.bounded()) return std::nullopt;
    // The same pixels as the live span of radialGradient: those whose square meets the box.
    const QRectF box = solve.reach();
    auto whole = [](double v) { return static_cast<int>(std::clamp(v, -1e9, 1e9)); };
    const int left = whole(std::floor(box.left())), right = whole(std::ceil(box.right()));
    const int top = whole(std::floor(box.top())), bottom = whole(std::ceil(box.bottom()));
    if (left >= right || top >= bottom) return QRect();
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

void radialGradient(QImage& out, QPoint origin, const Transform& userToDevice, const Gradient& g, Point c0, double r0,
                    Point c1, double r1, Extend extend) {
    QRgb table[256];
    gradientTable(g, table);
    const RadialSolve solve(userToDevice, c0, r0, c1, r1, extend);
    const int w = out.width(), h = out.height();
    // Pixels outside the gradient's reach take no circle at any corner or sample: they stay clear.
    std::pair<int, int> xs{0, w}, ys{0, h};
    if (solve.bounded()) {
        const QRectF box = solve.reach();
        xs = liveSpan(box.left(), box.right(), origin.x(), w);
        ys = liveSpan(box.top(), box.bottom(), origin.y(), h);
    }
    // Plain names, not a structured binding: lambdas below capture them.
    const int x0 = xs.first, x1 = xs.second;
    const int y0 = ys.first, y1 = ys.second;
    for (int y = 0; y < h; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        if (y < y0 || y >= y1) {
            std::fill(row, row + w, 0u);
            continue;
        }
        std::fill(row, row + x0, 0u);
        std::fill(row + x1, row + w, 0u);
    }
    if (x0 >= x1 || y0 >= y1) return;

    // Within the span, the pixels no circle reaches (between the rings of a
    // fade and its box's corners, say) are ruled out one by one.
    const int pw = x1 - x0;
    std::vector<unsigned char> clear(static_cast<std::size_t>(pw) * (y1 - y0), 0);
    if (solve.bounded()) {
        for (int y = y0; y < y1; ++y) {
            unsigned char* c = clear.data() + static_cast<std::size_t>(y - y0) * pw;
            const double cy = origin.y() + y + 0.5;
            for (int x = x0; x < x1; ++x) c[x - x0] = solve.clear(origin.x() + x + 0.5, cy);
        }
    }
    auto needed = [&](int x, int y) {
        return x >= x0 && x < x1 && y >= y0 && y < y1 && !clear[static_cast<std::size_t>(y - y0) * pw + (x - x0)];
    };

    // Which pixel corners of the live span some circle passes through (those
    // of clear pixels alone are never read).
    const int cw = pw + 1;
    std::vector<unsigned char> corner(static_cast<std::size_t>(cw) * (y1 - y0 + 1), 0);
    double t = 0;
    for (int y = y0; y <= y1; ++y) {
        unsigned char* c = corner.data() + static_cast<std::size_t>(y - y0) * cw;
        const double dy = origin.y() + y;
        for (int x = x0; x <= x1; ++x) {
            if (needed(x - 1, y - 1) || needed(x, y - 1) || needed(x - 1, y) || needed(x, y))
                c[x - x0] = solve.at(origin.x() + x, dy, t);
        }
    }
    for (int y = y0; y < y1; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        const unsigned char* above = corner.data() + static_cast<std::size_t>(y - y0) * cw;
        const unsigned char* below = above + cw;
        const unsigned char* skip = clear.data() + static_cast<std::size_t>(y - y0) * pw;
        const double dy = origin.y() + y;
        for (int x = x0; x < x1; ++x) {
            const int i = x - x0;
            if (skip[i]) {
                row[x] = 0;
                continue;
            }
            const double dx = origin.x() + x;
            if (above[i] + above[i + 1] + below[i] + below[i + 1] == 4) {
                row[x] = solve.at(dx + 0.5, dy + 0.5, t) ? table[tableIndex(t)] : 0;
                continue;
            }
            // Edge pixels (and pixels too small to tell) take 4 × 4 samples.
            double acc[4] = {0, 0, 0, 0};
            int hits = 0;
            for (int sy = 0; sy < 4; ++sy) {
                for (int sx = 0; sx < 4; ++sx) {
                    if (!solve.at(dx + (sx + 0.5) / 4, dy + (sy + 0.5) / 4, t)) continue;
                    const QRgb c = table[tableIndex(t)];
                    acc[0] += qRed(c), acc[1] += qGreen(c), acc[2] += qBlue(c), acc[3] += qAlpha(c);
                    ++hits;
                }
            }
            if (hits == 0) {
                row[x] = 0;
                continue;
            }
            auto avg = [](double v) { return static_cast<int>(std::lround(v / 16)); };
            row[x] = qRgba(avg(acc[0]), avg(acc[1]), avg(acc[2]), avg(acc[3]));
        }
    }
}

}  // namespace zul::gfx::raster
