#pragma once
// The static layer as a list of pieces in drawing order, each with the inputs
// its drawing reads: the backdrop (background, header band and boxes), the
// strip's common plate, per brick its plate and its marks (title or logo and
// control labels), then the device art, the side pieces, the header texts and
// the free texts. Drawing every piece in order is the static layer; a cache
// keeps each piece's pixels and draws again only the pieces whose key changed.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/document/design.h"
#include "core/panel/records/brick.h"
#include "core/panel/static_layer.h"
#include "platform/gfx/geometry.h"
#include "platform/gfx/image.h"

namespace zul::ui {

// The bytes of every input a piece's drawing reads. Two pieces with equal keys
// draw equal pixels over equal backdrops: numbers are kept bit for bit,
// pictures by their identity (equal text decodes to one image object).
class PieceKey {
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
    void pointer(const void* p);
    void ctl(const Ctl& c);
    void brick(const Brick& b);
    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
};

// What a piece draws, in drawing order (a brick's plate, then its marks).
enum class PieceKind { Backdrop, Strip, Plate, Marks, Device, Sides, HeaderTexts, FreeTexts };

struct StaticPiece {
    PieceKind kind = PieceKind::Backdrop;
    std::size_t brick = 0;  // the brick of a plate or marks piece
    // The piece's place in the static layer: the same for the same part of
    // the panel from one layout to the next, increasing in drawing order.
    long long order() const;
    std::string key;  // empty when the list was made without keys
    // Draws the piece into the current context, setting first the panel-wide
    // values of core/panel/records/wear.h and the theme it reads; leaves the
    // context's state as found.
    std::function<void()> draw;
};

// The pieces of the scene in drawing order; with `keyed`, each with its key.
// The scene must outlive the pieces.
std::vector<StaticPiece> staticPieces(const StaticScene& scene, bool keyed);

}  // namespace zul::ui
