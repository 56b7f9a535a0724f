// The static layer's cache on items of its own: whatever changes between
// updates (an item moved, recoloured, added or removed, a backdrop under
// unchanged items, a pixel scale), the bitmap equals drawing every item
// afresh, pixel for pixel, and only the items that changed, or that lie over
// a change, are drawn again.
#include "core/panel/static_cache.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <string>
#include <vector>

#include "platform/gfx/gfx.h"
#include "platform/gfx/qt_context.h"
#include "platform/gfx/recorder.h"
#include "tests/support/test_support.h"

namespace zul::test {
namespace {

using ui::ItemKind;
using ui::StaticCache;
using ui::StaticItem;

// A plate with a soft shadow, an outline and a word: what a brick draws.
struct Plate {
    double x, y, w, h;
    int colour;
    std::string word;
};

struct Scene {
    int backdrop = 0x303848;
    std::vector<Plate> plates;
    std::string over;  // a word drawn over everything
};

std::vector<StaticItem> itemsOf(const Scene& s) {
    std::vector<StaticItem> out;
    ui::ItemKey k;
    k.integer(s.backdrop);
    out.push_back({ItemKind::Backdrop, 0, k.bytes(), [&s](gfx::Context& c) {
                       c.fillLinearGradient(gfx::Gradient(gfx::rgb(s.backdrop), gfx::rgb(0xC8B8A0)),
                                            gfx::Path::rect({0, 0, 200, 150}), 70);
                   }});
    for (std::size_t i = 0; i < s.plates.size(); ++i) {
        const Plate& p = s.plates[i];
        ui::ItemKey key;
        key.rect({p.x, p.y, p.w, p.h}), key.integer(p.colour), key.text(p.word);
        out.push_back({ItemKind::Plate, i, key.bytes(), [p](gfx::Context& c) {
                           gfx::SaveState saved(c);
                           c.setShadow(0, -3, 8, gfx::rgb(0x000000, 0.7));
                           c.setFillColor(gfx::rgb(p.colour));
                           c.fill(gfx::Path::roundedRect({p.x, p.y, p.w, p.h}, 4));
                           c.clearShadow();
                           c.setStrokeColor(gfx::rgb(0xFFFFFF, 0.3));
                           c.setLineWidth(1);
                           c.stroke(gfx::Path::roundedRect({p.x + 0.5, p.y + 0.5, p.w - 1, p.h - 1}, 3.5));
                           c.drawText(p.word, {p.x + 4.3, p.y + 3.7},
                                      gfx::TextStyle(gfx::systemFont(9), gfx::rgb(0xEDE3CF, 0.9), 1));
                       }});
    }
    ui::ItemKey top;
    top.text(s.over);
    out.push_back(
        {ItemKind::FreeTexts, 0, top.bytes(), [&s](gfx::Context& c) {
             c.drawText(s.over, {60.2, 61.4}, gfx::TextStyle(gfx::systemFont(14), gfx::rgb(0xF0B04A, 0.8), 0.5));
         }});
    return out;
}

// Every item drawn afresh into a new bitmap.
QImage fresh(const Scene& s, QSize size, double scale) {
    gfx::Bitmap b(size.width(), size.height(), scale);
    for (const StaticItem& p : itemsOf(s)) p.draw(b.context());
    return gfx::toQImage(b.image());
}

// Differing pixels, and their bounding box.
int differences(const QImage& a, const QImage& b, QRect* box = nullptr) {
    if (a.size() != b.size()) return -1;
    int n = 0;
    QRect r;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) ++n, r |= QRect(x, y, 1, 1);
    if (box) *box = r;
    return n;
}

Scene threePlates() {
    // Stacked tight, as rack bricks are: each shadow reaches the next plate.
    return {
        0x303848,
        {{10, 10, 180, 40, 0x3A3D42, "ONE"}, {10, 50, 180, 40, 0x8A2A2A, "TWO"}, {10, 90, 180, 40, 0x2A6A3A, "THREE"}},
        "OVER"};
}

TEST(StaticCache, EqualsDrawingAfreshAfterEveryKindOfChange) {
    gfx::Recorder ctx;  // the context the cache is drawn for
    const struct Change {
        const char* what;
        void (*apply)(Scene&);
        int drawnAtMost;  // items drawn again (one reaching past its old place is drawn twice)
    } changes[] = {
        {"nothing", [](Scene&) {}, 0},
        {"a word of the middle plate", [](Scene& s) { s.plates[1].word = "TWO!"; }, 3},
        {"the middle plate moved half a point", [](Scene& s) { s.plates[1].x += 0.5; }, 4},
        {"the first plate recoloured: the shadow on the second changes",
         [](Scene& s) { s.plates[0].colour = 0x5D7082; }, 5},
        {"the backdrop", [](Scene& s) { s.backdrop = 0x102030; }, 5},
        {"a plate added",
         [](Scene& s) {
             s.plates.push_back({40, 120, 60, 25, 0x444444, "FOUR"});
         },
         2},
        {"the middle plate removed", [](Scene& s) { s.plates.erase(s.plates.begin() + 1); }, 5},
        {"the word over everything", [](Scene& s) { s.over = "OVER IT"; }, 2},
    };
    for (const double scale : {1.0, 2.0, 1.37}) {
        const QSize size(static_cast<int>(std::ceil(200 * scale)), static_cast<int>(std::ceil(150 * scale)));
        for (const Change& change : changes) {
            SCOPED_TRACE(std::string(change.what) + " at " + std::to_string(scale));
            Scene scene = threePlates();
            StaticCache cache;
            EXPECT_EQ(cache.update(ctx, itemsOf(scene), size, scale), QRegion(0, 0, size.width(), size.height()));
            const QImage before = cache.pixels().copy();
            const unsigned drawn = cache.itemsDrawn();
            EXPECT_EQ(drawn, 5u);
            change.apply(scene);
            const QRegion changed = cache.update(ctx, itemsOf(scene), size, scale);
            EXPECT_LE(int(cache.itemsDrawn() - drawn), change.drawnAtMost) << cache.itemsDrawn() - drawn;
            const QImage expected = fresh(scene, size, scale);
            EXPECT_EQ(differences(cache.pixels(), expected), 0);
            // What changed lies in the region reported.
            QRect box;
            if (differences(before, cache.pixels(), &box) > 0) {
                EXPECT_TRUE(changed.boundingRect().contains(box));
            }
            // And again, with nothing changed: nothing is drawn.
            const unsigned settled = cache.itemsDrawn();
            EXPECT_TRUE(cache.update(ctx, itemsOf(scene), size, scale).isEmpty());
            EXPECT_EQ(cache.itemsDrawn(), settled);
            EXPECT_EQ(differences(cache.pixels(), expected), 0);
        }
    }
}

// With room for few copies, the items without one are drawn on every update,
// and the bitmap is exact all the same.
TEST(StaticCache, ItemsPastThePixelBoundKeepNoCopy) {
    gfx::Recorder ctx;  // the context the cache is drawn for
    const QSize size(200, 150);
    Scene scene = threePlates();
    StaticCache cache(200 * 150 + 100);  // the backdrop's copy, hardly more
    cache.update(ctx, itemsOf(scene), size, 1);
    EXPECT_LE(cache.keptPixels(), 200u * 150 + 100);
    EXPECT_GE(cache.keptPixels(), 200u * 150);
    scene.plates[2].word = "3";
    const unsigned drawn = cache.itemsDrawn();
    cache.update(ctx, itemsOf(scene), size, 1);
    EXPECT_GE(cache.itemsDrawn() - drawn, 3u);
    EXPECT_EQ(differences(cache.pixels(), fresh(scene, size, 1)), 0);
}

TEST(StaticCache, ANewSizeOrScaleStartsAfreshAndTooLargeHoldsNone) {
    gfx::Recorder ctx;  // the context the cache is drawn for
    Scene scene = threePlates();
    StaticCache cache;
    cache.update(ctx, itemsOf(scene), QSize(200, 150), 1);
    const QRegion all = cache.update(ctx, itemsOf(scene), QSize(400, 300), 2);
    EXPECT_EQ(all, QRegion(0, 0, 400, 300));
    EXPECT_EQ(cache.pixelScale(), 2);
    EXPECT_EQ(differences(cache.pixels(), fresh(scene, QSize(400, 300), 2)), 0);
    EXPECT_TRUE(cache.update(ctx, itemsOf(scene), QSize(1 << 14, 1 << 13), 2).isEmpty());  // 2^27 pixels
    EXPECT_TRUE(cache.pixels().isNull());
    EXPECT_EQ(cache.keptPixels(), 0u);
}

}  // namespace
}  // namespace zul::test
