#pragma once
// The live layer's elements kept between repaints: one per element in drawing
// order, each with the inputs it was drawn from and the pixels it covered.
// Lamps and controls keep sprites, so that a repaint in which a meter moves
// composites the knobs instead of drawing them again; meters and texts are
// drawn afresh. From the inputs a repaint would draw, the elements tell which
// pixels change, so that a repaint can draw only those (dirty rectangles).
// Kept sprites that hold still can be merged into the backdrop of whole
// repaints (live_merge.cpp), which then skip them.
// Main thread only.
#include <QImage>
#include <QRect>
#include <QRegion>
#include <cstddef>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/gfx/context.h"
#include "platform/gfx/geometry.h"
#include "platform/gfx/sprite.h"

namespace zul::gfx {
class QtContext;
}

namespace zul::ui {

// What one element was drawn from besides the panel-wide inputs (LiveStamp),
// compared byte for byte (so a NaN value equals itself). A poll makes one
// for every element of the panel: the bytes of a typical key (a control's
// some 40 inputs) are held in place, longer ones on the heap.
class LiveKey {
public:
    LiveKey() = default;
    LiveKey(std::initializer_list<double> inputs) {
        for (double v : inputs) num(v);
    }
    LiveKey(const LiveKey& other) { *this = other; }
    LiveKey(LiveKey&& other) noexcept { *this = std::move(other); }
    LiveKey& operator=(const LiveKey& other);
    LiveKey& operator=(LiveKey&& other) noexcept;
    LiveKey& num(double v) {
        append(&v, sizeof v);
        return *this;
    }
    LiveKey& text(std::string_view s);
    friend bool operator==(const LiveKey& a, const LiveKey& b) { return a.bytes() == b.bytes(); }

private:
    static constexpr std::size_t kInlineBytes = 320;
    std::string_view bytes() const { return spilled_ ? std::string_view(heap_) : std::string_view(inline_, size_); }
    // A poll appends some 3000 inputs: in place without a call.
    void append(const void* data, std::size_t n) {
        if (!spilled_ && size_ + n <= kInlineBytes) {
            std::memcpy(inline_ + size_, data, n);
            size_ += n;
        } else {
            spill(data, n);
        }
    }
    void spill(const void* data, std::size_t n);

    char inline_[kInlineBytes];
    std::size_t size_ = 0;  // bytes in inline_ while not spilled
    bool spilled_ = false;  // the bytes are in heap_
    std::string heap_;
};

// The design's settings the live layer reads on every repaint.
struct LiveLook {
    bool hideValues = false;
    double valueSize = 0;
    std::string valueFont;
    int valueColor = -2;  // -2: not given
    int buttonStyle = 0;
    int lampColor = -1;
    friend bool operator==(const LiveLook&, const LiveLook&) = default;
};

// What every element of the live layer reads: the look, the skin, the knob
// scale mode, the tall-rack factor and the flat parameter list (by a number
// its owner changes when the list does).
struct LiveStamp {
    LiveLook look;
    const void* skin = nullptr;
    int scaleMode = 0;
    double tallK = 1;
    unsigned table = 0;
    friend bool operator==(const LiveStamp&, const LiveStamp&) = default;
};

// One element a repaint draws: a sprite (lamps, controls) drawn within `area`
// (user space), or an element drawn afresh each time it is drawn (meters,
// texts), under the opacity `alpha`. An element drawn afresh with an `area`
// (a text in its box) has that area repainted at once when it changes; what
// it draws past it is the next repaint's. A `clocked` element (a visualiser)
// follows a clock and a state of its own besides its key: the pixels it leaves
// are compared from one drawing to the next, so that its owner can tell when it
// holds still (stillAt) and stop drawing it until its inputs change.
struct LiveItem {
    LiveKey key;
    gfx::Rect area;
    bool sprite = false;
    double alpha = 1;
    std::function<void(gfx::Context&)> paint;
    bool clocked = false;
    // Where it may draw at most (user space), when known besides `area`: a
    // meter within its module. Empty: anywhere.
    gfx::Rect bounds{};
};

class LiveSprites {
public:
    // Starts a repaint into c. Every element is dropped when the stamp differs
    // from the last repaint's. With `only` (c's device pixels), the repaint
    // draws the elements that reach those pixels and leaves the others as
    // they are; c is then a QtContext clipped to them.
    // With `overMerged` (and no `only`), c starts with the sprites merged into
    // it (merge) and the repaint leaves them as they are.
    void begin(gfx::Context& c, const LiveStamp& stamp, const QRegion* only = nullptr, bool overMerged = false);
    // Draws the next element.
    void draw(const LiveItem& item);
    // Whether a poll follows every repaint (the owner's refresh runs): an
    // element whose inputs changed outside the pixels a repaint was given is
    // then left to it, which finds the change, rather than asked for at once
    // (leftOut) in a repaint that would find other such elements in turn.
    void setPolled(bool polled) { polled_ = polled; }
    // Ends the repaint: drops the elements it no longer drew.
    void end();

    // The device pixels that a repaint drawing `items` would change, from what
    // the elements were last drawn from and where; none when only a whole
    // repaint can tell (no repaint yet, other elements, another stamp). The
    // pixels of an element drawn afresh that such pixels reach are added, so
    // that it is drawn whole.
    std::optional<QRegion> changes(const std::vector<LiveItem>& items, const LiveStamp& stamp) const;
    // Whether a repaint drawing `items` would change any of `pixels` (device
    // pixels), the last repaint having drawn every element whole; true when
    // only a repaint can tell. An element that left no pixel there changes
    // none while its inputs hold, nor when they change if its bounds lie
    // elsewhere.
    bool changesIn(const std::vector<LiveItem>& items, const LiveStamp& stamp, const QRect& pixels) const;
    // Pixels the last repaint could not draw (an element drawn past the
    // pixels it was given, or one that changed unforeseen): the next repaint's.
    const QRegion& leftOut() const { return leftOut_; }
    // Drawings in a row after which a clocked element that left the same
    // pixels each time counts as holding still.
    static constexpr int kStillDrawings = 8;
    // Whether the element at this place in drawing order is clocked and its
    // last kStillDrawings drawings left the same pixels.
    bool stillAt(std::size_t index) const;
    // Some clocked element does not hold still: its pixels changed lately.
    bool anyMoving() const;
    // The device transform and pixel scale of the last repaint.
    const gfx::Transform& ctm() const { return ctm_; }
    double pixelScale() const { return pixelScale_; }

    std::size_t bytes() const;

    // --- a whole repaint's backdrop with the kept sprites in it ---
    // Composites into c, which holds `backdrop` (its top-left pixel on c's),
    // the kept sprites of the last repaint that `items` draw the same, each
    // where nothing drawn before it reaches and the backdrop is opaque, so
    // that compositing them first leaves the pixels a repaint would. c is
    // set up as the repaint's context would be at its first element. A
    // repaint that starts from c's pixels then skips them (begin with
    // overMerged). Returns whether any sprite was merged.
    bool merge(gfx::Context& c, const std::vector<LiveItem>& items, const LiveStamp& stamp, const QImage& backdrop);
    // Brings c's pixels, which held the backdrop with the sprites of the last
    // merge (or remerge) in them, to what merge would leave over `backdrop`,
    // whose pixels changed only in `changed` since: the pixels whose sprites
    // or backdrop differ are set from `backdrop` again and the sprites of the
    // new merge that reach them composited there in order; every other pixel
    // stays. Returns whether any sprite is merged, as merge does; none when
    // only a whole merge can tell (none made, or made for other elements, in
    // another device space).
    std::optional<bool> remerge(gfx::QtContext& c, const std::vector<LiveItem>& items, const LiveStamp& stamp,
                                const QImage& backdrop, const QRegion& changed);
    // Whether a merge into a context whose state is `state` at its first
    // element, at pixelScale, could take sprites of the last repaint: the
    // same elements under the same stamp in the same device space.
    bool mergeFits(const std::vector<LiveItem>& items, const LiveStamp& stamp, const gfx::State& state,
                   double pixelScale) const;
    // Whether the sprites merged last still stand for what `items` draw under
    // `stamp`, in a context whose state is `state` at its first element.
    bool mergedStand(const std::vector<LiveItem>& items, const LiveStamp& stamp, const gfx::State& state) const;
    // The last repaint drew every sprite as it was drawn before.
    bool steady() const { return steady_; }
    // A sprite was drawn otherwise (or none was merged) since the last merge.
    bool changedSinceMerge() const { return changedSinceMerge_; }

private:
    struct Element {
        LiveKey key;
        gfx::Sprite sprite;
        bool drawn = false;
        bool fresh = false;  // drawn afresh each time: a meter, a text, a sprite not kept
        bool merged = false; // composited into the backdrop of whole repaints (merge)
        QRect pixels;        // device pixels it may have changed when last drawn
        // Its pixels that the repaints since its key last changed cut off:
        // what it drew there before is not what it draws now.
        QRegion missing;
        // A clocked element: the pixels it left when last drawn, where, and
        // how many drawings in a row left the same.
        bool clocked = false;
        QImage look;
        QRect lookAt;
        int still = 0;
    };
    // What the backdrop of the last merge holds of one element: its sprite,
    // drawn from `key` over `pixels`, when `in`; and whether the backdrop is
    // opaque over `opaqueFor`, as last checked.
    struct Held {
        bool in = false;
        LiveKey key;
        QRect pixels;
        QRect opaqueFor;
        bool opaque = false;
    };
    QRect reach(const Element& e, const LiveItem& item) const;
    // Which elements a merge over `backdrop` composites, in order; the
    // backdrop's opaqueness under an element is checked again when `changed`
    // (all of it when null) reached the pixels last checked or they moved.
    std::vector<char> mergeable(const std::vector<LiveItem>& items, const QImage& backdrop, const QRegion* changed);

    std::vector<Element> elements_;
    std::vector<Held> held_;  // one per element; empty when no merge stands behind a backdrop
    LiveStamp stamp_;
    bool stamped_ = false;
    gfx::Context* target_ = nullptr;
    gfx::QtContext* qt_ = nullptr;
    std::optional<QRegion> only_;
    QRegion leftOut_;
    gfx::Transform ctm_;
    double pixelScale_ = 0;
    std::size_t next_ = 0;
    bool overMerged_ = false;
    bool polled_ = false;
    bool anyMerged_ = false;
    bool steady_ = false;
    bool changedSinceMerge_ = true;
};

}  // namespace zul::ui
