#pragma once
// The static layer as a list of items in drawing order, each with the inputs
// its drawing reads: the backdrop (background, header band and boxes), the
// strip's common plate, per brick its plate and its marks (title or logo and
// control labels), then the device art, the side pieces, the header texts and
// the free texts. Drawing every item in order is the static layer; a cache
// keeps each item's pixels and draws again only the items whose key changed.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/document/design.h"
#include "core/face/brick.h"
#include "core/panel/static_layer.h"
#include "platform/gfx/geometry.h"
#include "platform/gfx/image.h"

namespace zul::ui {

// The bytes of every input an item's drawing reads. Two items with equal keys
// draw equal pixels over equal backdrops: numbers are kept bit for bit,
// pictures by their identity (equal text decodes to one image object), a
// skin by its values. Nothing is keyed by its address: an object made where
// a freed one lay would take the freed one's key.
class ItemKey {
public:
    void num(double v);
    void integer(long long v);
    void text(std::string_view s);
    void json(const Json& j);
    // The design's value under `name`, told apart from its absence.
    void field(const Json& design, const char* name);
    void rect(const gfx::Rect& r);
    void point(gfx::Point p);
    void image(const gfx::Image& picture);
    // A C string told apart from a null one.
    void name(const char* s);
    void skin(const Skin& s);
    void ctl(const Ctl& c);
    void brick(const Brick& b);
    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
};

// What an item draws, in drawing order (a brick's plate, then its marks).
enum class ItemKind { Backdrop, Strip, Plate, Marks, Device, Sides, HeaderTexts, FreeTexts };

struct StaticItem {
    ItemKind kind = ItemKind::Backdrop;
    std::size_t brick = 0;  // the brick of a plate or marks item
    // The item's place in the static layer: the same for the same part of
    // the panel from one layout to the next, increasing in drawing order.
    long long order() const;
    std::string key;  // empty when the list was made without keys
    // Draws the item into the given context, setting first the panel-wide
    // values of core/face/wear.h and the theme it reads; leaves the
    // context's state as found.
    std::function<void(gfx::Context&)> draw;
};

// The items of the scene in drawing order; with `keyed`, each with its key.
// The scene must outlive the items.
std::vector<StaticItem> staticItems(gfx::Context& ctx, const StaticScene& scene, bool keyed);

}  // namespace zul::ui
