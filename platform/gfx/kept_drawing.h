#pragma once
// A drawing kept as the pixels it left on the target: while a routine would
// draw the same (its owner says its inputs are unchanged), in the same
// graphics state and over the same pixels as when it was kept, those pixels
// are put back instead of drawing it again. Unlike a sprite (sprite.h) this is
// exact, bit for bit, whatever lies under the drawing: the pixels under it are
// compared, not composited over. What the routine paints must depend only on
// its inputs, the state, the pixels under it and the clip; it is kept only
// when the clip let the whole of it through and it did not read the clip's
// extent (a layer, clipBounds), and put back only under a clip that lets it
// all through. The first drawing notes where the routine draws; the next
// keeps it. QPainter backend only: other contexts get the routine.
#include <cstddef>
#include <memory>
#include <type_traits>

#include "platform/gfx/context.h"

namespace zul::gfx {

struct KeptDrawingData;

class KeptDrawing {
public:
    // Drawings over more target pixels than this are not kept.
    static constexpr std::size_t kMaxPixels = std::size_t(1) << 20;

    KeptDrawing();
    ~KeptDrawing();
    KeptDrawing(KeptDrawing&&) noexcept;
    KeptDrawing& operator=(KeptDrawing&&) noexcept;

    // Draws what `paint` draws into c (paint() draws into c, which it holds).
    // `same`: paint would draw what it drew at the last call.
    template <class Paint>
    void draw(Context& c, bool same, Paint&& paint) {
        using Fn = std::remove_reference_t<Paint>;
        drawThrough(
            c, same, [](const void* f) { (*static_cast<const Fn*>(f))(); }, std::addressof(paint));
    }

    // Forgets what was kept.
    void clear();
    // The last drawing's pixels are kept.
    bool kept() const;
    // Target pixels the kept images span (two images of them are held).
    std::size_t pixels() const;

private:
    void drawThrough(Context& c, bool same, void (*call)(const void*), const void* paint);
    std::unique_ptr<KeptDrawingData> d_;
};

}  // namespace zul::gfx
