// The live layer's kept sprites merged into the backdrop of whole repaints:
// a repaint from the merged backdrop leaves, pixel for pixel, what a repaint
// drawing every element over the plain backdrop leaves, whatever lies under
// or before a sprite; what a later frame draws over a merged sprite is left
// to the next repaint, and a sprite drawn otherwise ends the merge. After an
// edit, the merge brought up to date where the edit reached leaves what a
// whole merge leaves.
#include <gtest/gtest.h>

#include <QImage>
#include <QRegion>
#include <optional>
#include <string>
#include <vector>

#include "core/panel/live_sprites.h"
#include "platform/gfx/gfx.h"
#include "platform/gfx/qt_context.h"

namespace zul::test {
namespace {

constexpr int kSize = 48;

// A frame's elements: a meter drawn afresh (a translucent bar), then
// translucent antialiased discs kept as sprites.
struct Frame {
    gfx::Rect meter;
    std::vector<gfx::Point> discs;
    int discColour = 0xF0C040;
};

std::vector<ui::LiveItem> itemsOf(const Frame& f) {
    std::vector<ui::LiveItem> items;
    items.push_back({ui::LiveKey{0, f.meter.x, f.meter.y, f.meter.w, f.meter.h}, {}, false, 1,
                     [r = f.meter](gfx::Context& c) {
                         if (r.empty()) return;  // a meter with nothing to show
                         c.setFillColor(gfx::rgb(0x40E080, 0.6));
                         c.fillRect(r);
                     }});
    for (const gfx::Point p : f.discs)
        items.push_back({ui::LiveKey{1, p.x, p.y, double(f.discColour)}, gfx::Rect::around(p, 6), true, 0.8,
                         [p, colour = f.discColour](gfx::Context& c) {
                             c.setFillColor(gfx::rgb(colour, 0.7));
                             c.fill(gfx::Path::circle({p.x + 0.3, p.y + 0.4}, 4.6));
                         }});
    return items;
}

// An opaque backdrop of varied pixels; `hole` transparent.
QImage backdrop(const QRect& hole = {}) {
    QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            image.setPixel(x, y, hole.contains(x, y) ? 0 : qRgba(40 + 4 * x, 200 - 3 * y, (x * y) % 256, 255));
    return image;
}

// One whole repaint: `from`'s pixels, then the elements (those merged in
// `from` skipped when `over`).
QImage repaint(ui::LiveSprites& live, const std::vector<ui::LiveItem>& items, const QImage& from, bool over) {
    QImage target = from.copy();
    {
        gfx::QtContext c(target, 1);
        live.begin(c, {}, nullptr, over);
        for (const ui::LiveItem& item : items) live.draw(item);
        live.end();
    }
    return target;
}

// The first pixel in which a and b differ outside `allowed`, or "".
std::string difference(const QImage& a, const QImage& b, const QRegion& allowed = {}) {
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            if (a.pixel(x, y) != b.pixel(x, y) && !allowed.contains(QPoint(x, y)))
                return std::to_string(x) + "," + std::to_string(y);
    return "";
}

TEST(LiveMerge, ARepaintOverTheMergedBackdropEqualsDrawingEveryElement) {
    const struct Case {
        const char* what;
        QRect hole;     // transparent backdrop pixels
        Frame drawn;    // the frames before the merge
        Frame next;     // the frame drawn over the merged backdrop
        bool merges;    // some sprite goes into the backdrop
        bool stands;    // and stays there after the next frame
    } cases[] = {
        {"sprites apart from the meter", {}, {{2, 2, 10, 6}, {{24, 24}, {36, 10}}}, {{2, 2, 10, 8}, {{24, 24}, {36, 10}}},
         true, true},
        {"a sprite over the meter drawn before it", {}, {{2, 2, 14, 14}, {{10, 10}, {34, 34}}},
         {{2, 2, 14, 13}, {{10, 10}, {34, 34}}}, true, true},
        {"a sprite over a sprite that cannot merge", {}, {{2, 2, 14, 14}, {{12, 12}, {18, 16}, {36, 36}}},
         {{2, 2, 14, 14}, {{12, 12}, {18, 16}, {36, 36}}}, true, true},
        {"after a meter that draws nothing", {}, {{2, 2, 0, 0}, {{24, 24}, {36, 10}}},
         {{2, 2, 0, 0}, {{24, 24}, {36, 10}}}, true, true},
        {"a backdrop not opaque under a sprite", QRect(20, 20, 8, 8), {{2, 2, 6, 6}, {{24, 24}}},
         {{2, 2, 6, 6}, {{24, 24}}}, false, false},
        {"the meter grows onto a merged sprite", {}, {{2, 2, 8, 8}, {{24, 24}}}, {{2, 2, 26, 26}, {{24, 24}}}, true,
         false},
        {"a sprite drawn otherwise", {}, {{2, 2, 8, 8}, {{24, 24}}}, {{2, 2, 8, 8}, {{24, 24}}, 0x4080F0}, true,
         false},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        const QImage plainBackdrop = backdrop(t.hole);
        const std::vector<ui::LiveItem> drawn = itemsOf(t.drawn), next = itemsOf(t.next);
        ui::LiveSprites merging, plain;
        // Two frames: the sprites are drawn, then composited from what they kept.
        for (int i = 0; i < 2; ++i) {
            repaint(merging, drawn, plainBackdrop, false);
            repaint(plain, drawn, plainBackdrop, false);
        }
        QImage merged = plainBackdrop.copy();
        bool any = false;
        {
            gfx::QtContext c(merged, 1);
            any = merging.merge(c, drawn, {}, plainBackdrop);
        }
        EXPECT_EQ(any, t.merges);
        EXPECT_EQ(merging.mergedStand(drawn, {}, gfx::State{}), t.merges);
        // Whether the merged backdrop stands for the next frame is the caller's to ask.
        const bool over = merging.mergedStand(next, {}, gfx::State{});
        const QImage overMerged = repaint(merging, next, over ? merged : plainBackdrop, over);
        const QImage expected = repaint(plain, next, plainBackdrop, false);
        EXPECT_EQ(difference(overMerged, expected, merging.leftOut()), "");
        EXPECT_EQ(merging.mergedStand(next, {}, gfx::State{}), t.stands);
        // What was left out, drawn by the next repaint, gives the frame it should have been.
        if (!merging.leftOut().isEmpty()) {
            QImage fixed = overMerged.copy();
            {
                gfx::QtContext c(fixed, 1);
                const QRegion only = merging.leftOut();
                c.save();
                c.resetPixels(only, plainBackdrop);
                merging.begin(c, {}, &only);
                for (const ui::LiveItem& item : next) merging.draw(item);
                merging.end();
                c.restore();
            }
            EXPECT_EQ(difference(fixed, expected), "");
        }
    }
}

// An opaque backdrop of varied pixels, repainted in `changed` with other
// pixels (transparent ones in `hole`).
QImage editedBackdrop(const QRect& changed, const QRect& hole) {
    QImage image = backdrop(hole);
    for (int y = changed.top(); y <= changed.bottom(); ++y)
        for (int x = changed.left(); x <= changed.right(); ++x)
            if (!hole.contains(x, y)) image.setPixel(x, y, qRgba(220 - 5 * y, 30 + 3 * x, 90, 255));
    return image;
}

TEST(LiveMerge, MergingAgainWhereAnEditReachedEqualsAWholeMerge) {
    // Discs overlap in a row, so that each composites over the one before;
    // after the edit, the merged backdrop is brought up to date twice: in the
    // frame of the edit (the edited discs drawn otherwise stay out) and in
    // the next one (they join again where they may).
    const std::vector<gfx::Point> row = {{10, 12}, {16, 14}, {22, 16}, {28, 18}, {38, 38}};
    const struct Case {
        const char* what;
        Frame next;     // the frame after the edit
        QRect changed;  // backdrop pixels the edit repainted
        QRect hole;     // of those, pixels left transparent
    } cases[] = {
        {"nothing changed", {{2, 40, 6, 6}, row}, {}, {}},
        {"a disc moved a pixel among the others",
         {{2, 40, 6, 6}, {{10, 12}, {17, 14}, {22, 16}, {28, 18}, {38, 38}}},
         {},
         {}},
        {"a disc and the backdrop under it moved",
         {{2, 40, 6, 6}, {{10, 12}, {16, 14}, {22, 17}, {28, 18}, {38, 38}}},
         {18, 10, 10, 14},
         {}},
        {"a disc moved away from under the next one",
         {{2, 40, 6, 6}, {{10, 12}, {16, 14}, {22, 16}, {28, 18}, {8, 34}}},
         {},
         {}},
        {"a disc moved onto the meter", {{2, 40, 6, 6}, {{10, 12}, {16, 14}, {22, 16}, {28, 18}, {6, 40}}}, {}, {}},
        {"the backdrop turned transparent under a disc", {{2, 40, 6, 6}, row}, {30, 30, 16, 16}, {34, 34, 8, 8}},
        {"the backdrop changed under every disc", {{2, 40, 6, 6}, row}, {0, 0, 48, 30}, {}},
        {"every disc drawn otherwise", {{2, 40, 6, 6}, row, 0x4080F0}, {}, {}},
    };
    const std::vector<ui::LiveItem> drawn = itemsOf({{2, 40, 6, 6}, row});
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        const QImage before = backdrop(), after = editedBackdrop(t.changed, t.hole);
        const std::vector<ui::LiveItem> next = itemsOf(t.next);
        // The same frames in both; one merges once and then again where the
        // edit reached, the other merges whole every time.
        ui::LiveSprites partial, whole;
        for (int i = 0; i < 2; ++i) {
            repaint(partial, drawn, before, false);
            repaint(whole, drawn, before, false);
        }
        QImage merged = before.copy();
        {
            gfx::QtContext c(merged, 1);
            ASSERT_TRUE(partial.merge(c, drawn, {}, before));
        }
        QRegion changed = t.changed;
        for (int frame = 0; frame < 2; ++frame) {
            SCOPED_TRACE(frame == 0 ? "the frame of the edit" : "the next frame");
            std::optional<bool> again;
            {
                gfx::QtContext c(merged, 1);
                again = partial.remerge(c, next, {}, after, changed);
            }
            QImage expected = after.copy();
            bool any = false;
            {
                gfx::QtContext c(expected, 1);
                any = whole.merge(c, next, {}, after);
            }
            ASSERT_TRUE(again.has_value());
            EXPECT_EQ(*again, any);
            EXPECT_EQ(difference(merged, expected), "");
            EXPECT_EQ(partial.mergedStand(next, {}, gfx::State{}), whole.mergedStand(next, {}, gfx::State{}));
            repaint(partial, next, after, false);
            repaint(whole, next, after, false);
            changed = QRegion();
        }
    }
}

TEST(LiveMerge, OnlyAWholeMergeTellsAfterTheElementsOrTheirSpaceChanged) {
    const Frame f{{2, 2, 6, 6}, {{24, 24}, {36, 10}}};
    const std::vector<ui::LiveItem> items = itemsOf(f);
    std::vector<ui::LiveItem> fewer = itemsOf({f.meter, {{24, 24}}});
    const QImage plain = backdrop();
    const struct Case {
        const char* what;
        void (*after)(ui::LiveSprites&, const std::vector<ui::LiveItem>&, const QImage&);
        bool held;  // a merge still stands behind the backdrop
    } cases[] = {
        {"no merge made", nullptr, false},
        {"another stamp", [](ui::LiveSprites& live, const std::vector<ui::LiveItem>& items,
                             const QImage& from) {
             QImage target = from.copy();
             gfx::QtContext c(target, 1);
             ui::LiveStamp other;
             other.scaleMode = 3;
             live.begin(c, other);
             for (const ui::LiveItem& item : items) live.draw(item);
             live.end();
         },
         false},
        {"another device space", [](ui::LiveSprites& live, const std::vector<ui::LiveItem>& items,
                                    const QImage& from) {
             QImage target = from.copy();
             gfx::QtContext c(target, 1);
             c.translate(3, 0);
             live.begin(c, {});
             for (const ui::LiveItem& item : items) live.draw(item);
             live.end();
         },
         false},
        {"a repaint over the merged backdrop", [](ui::LiveSprites& live, const std::vector<ui::LiveItem>& items,
                                                  const QImage& from) { repaint(live, items, from, true); },
         true},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        ui::LiveSprites live;
        for (int i = 0; i < 2; ++i) repaint(live, items, plain, false);
        QImage merged = plain.copy();
        if (t.after) {
            gfx::QtContext c(merged, 1);
            ASSERT_TRUE(live.merge(c, items, {}, plain));
        }
        if (t.after) t.after(live, items, merged);
        for (int i = 0; t.after && !t.held && i < 2; ++i) repaint(live, items, plain, false);  // back as they were
        gfx::QtContext c(merged, 1);
        EXPECT_EQ(live.remerge(c, items, {}, plain, {}).has_value(), t.held);
        // Other elements than the merge was made for: only a whole merge tells.
        EXPECT_FALSE(live.remerge(c, fewer, {}, plain, {}).has_value());
    }
}

}  // namespace
}  // namespace zul::test
