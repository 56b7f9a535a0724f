#include "designer/arrange/arrange_room.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace zul::designer {

using zul::gfx::Point;
using zul::gfx::Rect;

namespace {

constexpr int kRings = 199;   // rings searched at most
constexpr double kStep = 4;   // points between offsets
constexpr double kClear = 2;  // each rectangle grows by this when tested: 4 points between them

bool clash(const Rect& a, const Rect& b) {
    return !a.inset(-kClear, -kClear).intersected(b.inset(-kClear, -kClear)).empty();
}

bool clashesAny(const Rect& r, const std::vector<Rect>& occupied) {
    return std::ranges::any_of(occupied, [&](const Rect& o) { return clash(r, o); });
}

bool inside(const Rect& r, const Rect& c) {
    return r.x >= c.x && r.maxX() <= c.maxX() && r.y >= c.y && r.maxY() <= c.maxY();
}

// The nearest free offset for r inside c; none within the rings.
std::optional<Point> freePlace(const Rect& r, const Rect& c, const std::vector<Rect>& occupied) {
    if (r.w > c.w || r.h > c.h) return std::nullopt;
    // An offset on ring k moves by 4k along x or y; once that passes the
    // farthest edge of the container no later ring can fit, so the search
    // ends there with the same result as all 199 rings.
    const double reach = std::max(
        {std::abs(c.x - r.x), std::abs(c.maxX() - r.maxX()), std::abs(c.y - r.y), std::abs(c.maxY() - r.maxY())});
    const int rings = std::min(kRings, static_cast<int>(reach / kStep));
    for (int k = 1; k <= rings; ++k) {
        std::optional<Point> best;
        double bestD = 0;
        const auto offer = [&](double dx, double dy) {
            const Rect moved = r.offset(dx, dy);
            if (!inside(moved, c) || clashesAny(moved, occupied)) return;
            const double d = dx * dx + dy * dy;
            if (!best || d < bestD) {
                best = Point{dx, dy};
                bestD = d;
            }
        };
        const double K = kStep * k;
        for (int j = -k; j <= k; ++j) {
            const double J = kStep * j;
            offer(J, -K);
            offer(J, K);
            offer(-K, J);
            offer(K, J);
        }
        if (best) return best;
    }
    return std::nullopt;
}

bool overlapVertically(const Rect& a, const Rect& b) {
    return a.y < b.maxY() && b.y < a.maxY();
}

bool meetShrunk(const Rect& a, const Rect& b) {
    return !a.inset(1, 1).intersected(b.inset(1, 1)).empty();
}

}  // namespace

RoomPlan makeRoom(std::span<const RoomCandidate> dropped, std::span<const RoomCandidate> candidates) {
    RoomPlan plan;
    plan.candidates.resize(candidates.size());
    plan.dropped.resize(dropped.size());
    // A drop lands wholly inside its container, label and all.
    std::vector<Rect> drops(dropped.size());
    std::vector<Point> into(dropped.size());
    for (std::size_t i = 0; i < dropped.size(); ++i) {
        if (dropped[i].r.empty()) continue;
        into[i] = intoBox(dropped[i].r, dropped[i].container);
        drops[i] = dropped[i].r.offset(into[i].x, into[i].y);
        if (into[i].x != 0 || into[i].y != 0) plan.dropped[i] = into[i];
    }
    std::vector<Rect> occupied;
    for (const Rect& r : drops)
        if (!r.empty()) occupied.push_back(r);
    // Only what the dropped elements cover moves: elements that overlapped one
    // another before stay as they were (the overlap fixing is for them).
    const std::vector<Rect> covering = occupied;
    std::vector<std::size_t> movers;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const Rect& r = candidates[i].r;
        if (r.empty()) continue;
        if (clashesAny(r, covering))
            movers.push_back(i);
        else
            occupied.push_back(r);  // an element that stays is in the way of those that move
    }
    bool allFit = true;
    for (const std::size_t i : movers) {
        const Rect& r = candidates[i].r;
        plan.candidates[i] = freePlace(r, candidates[i].container.inset(4, 4), occupied);
        allFit = allFit && plan.candidates[i].has_value();
        occupied.push_back(plan.candidates[i] ? r.offset(plan.candidates[i]->x, plan.candidates[i]->y) : r);
    }
    if (allFit) return plan;

    // No room in some module: the others stay, and the drop moves instead.
    std::ranges::fill(plan.candidates, std::nullopt);
    std::vector<Rect> standing;
    for (const RoomCandidate& c : candidates)
        if (!c.r.empty()) standing.push_back(c.r);
    for (std::size_t i = 0; i < dropped.size(); ++i) {
        Rect r = drops[i];
        if (r.empty()) continue;
        if (clashesAny(r, standing)) {
            if (const std::optional<Point> place = freePlace(r, dropped[i].container.inset(4, 4), standing)) {
                plan.dropped[i] = Point{into[i].x + place->x, into[i].y + place->y};
                r = r.offset(place->x, place->y);
            }
        }
        standing.push_back(r);
    }
    return plan;
}

std::optional<Point> nearestFreePlace(const Rect& r, const Rect& container, const std::vector<Rect>& obstacles) {
    return freePlace(r, container, obstacles);
}

bool meetsAny(const Rect& r, std::span<const Rect> others) {
    return std::ranges::any_of(others, [&](const Rect& o) { return meetShrunk(r, o); });
}

bool anyOverlap(std::span<const Rect> R) {
    for (std::size_t i = 0; i < R.size(); ++i)
        for (std::size_t j = i + 1; j < R.size(); ++j)
            if (meetShrunk(R[i], R[j])) return true;
    return false;
}

Point intoBox(const Rect& r, const Rect& box) {
    // Whole points away from zero, so that a fraction is not left outside.
    const auto whole = [](double d) { return d < 0 ? std::floor(d) : std::ceil(d); };
    const auto axis = [&](double lo, double size, double boxLo, double boxSize) {
        if (size >= boxSize || lo < boxLo) return whole(boxLo - lo);
        return lo + size > boxLo + boxSize ? whole(boxLo + boxSize - size - lo) : 0.0;
    };
    if (r.empty() || box.empty()) return {};
    return {axis(r.x, r.w, box.x, box.w), axis(r.y, r.h, box.y, box.h)};
}

std::vector<double> spreadApart(std::span<const Rect> R, double lo, double hi) {
    const std::size_t n = R.size();
    std::vector<double> X(n);
    for (std::size_t i = 0; i < n; ++i) X[i] = R[i].x;
    if (n == 0) return X;
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::ranges::stable_sort(order, {}, [&](std::size_t i) { return R[i].midX(); });

    bool oneRow = true;
    for (std::size_t i = 0; i < n && oneRow; ++i)
        for (std::size_t j = i + 1; j < n && oneRow; ++j) oneRow = overlapVertically(R[i], R[j]);

    if (oneRow) {
        double widths = 0;
        for (const Rect& r : R) widths += r.w;
        const double gap = std::max((hi - lo - widths) / double(n + 1), 2.0);
        double x = lo + gap;
        for (const std::size_t i : order) {
            X[i] = x;
            x += R[i].w + gap;
        }
        return X;
    }
    const auto at = [&](std::size_t i) { return Rect{X[i], R[i].y, R[i].w, R[i].h}; };
    for (std::size_t k = 1; k < n; ++k) {
        const std::size_t i = order[k];
        for (std::size_t l = 0; l < k; ++l) {
            const std::size_t j = order[l];
            if (meetShrunk(at(i), at(j))) X[i] = std::max(X[i], X[j] + R[j].w + 6);
        }
    }
    double left = X[0], right = X[0] + R[0].w;
    for (std::size_t i = 0; i < n; ++i) {
        left = std::min(left, X[i]);
        right = std::max(right, X[i] + R[i].w);
    }
    if (right > hi && left < right)
        for (double& x : X) x = (x - left) * (hi - left) / (right - left) + left;
    return X;
}

}  // namespace zul::designer
