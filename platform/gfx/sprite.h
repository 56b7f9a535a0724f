#pragma once
// Drawing once and compositing the result again: a sprite keeps what one
// drawing routine painted on the QPainter backend, as premultiplied pixels
// over a transparent backdrop, and puts them back while the routine would
// paint the same. Source-over compositing is associative, so the result is
// what drawing afresh gives, up to 8-bit rounding.
//
// The owner says when the routine would paint the same (its inputs are
// unchanged); the sprite checks that the context's state equals the one it
// was painted under, up to a move by whole device pixels. A drawing is drawn
// afresh, and not kept, when it reaches outside the area its owner named, or
// depends on what lies under it (a backdrop-reading blend mode changing a
// pixel it had left transparent) or on the clip's extent. The recording
// backend and the null context always get the routine's own operations.
#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/gfx/context.h"
#include "platform/gfx/geometry.h"

namespace zul::gfx {

struct SpriteData;

class Sprite {
public:
    Sprite();
    ~Sprite();
    Sprite(Sprite&&) noexcept;
    Sprite& operator=(Sprite&&) noexcept;

    // Draws what `paint` draws into c: paint(Context&) is handed c, or the
    // context of a scratch image the routine runs through. With `same` set,
    // the pixels kept by the last call are composited when they fit c's
    // state; otherwise paint runs, into a scratch image over `area` (user
    // space) whose result is kept and composited when the drawing qualifies.
    template <class Paint>
    void draw(Context& c, bool same, const Rect& area, Paint&& paint) {
        using Fn = std::remove_reference_t<Paint>;
        drawThrough(
            c, same, area, [](const void* f, Context& into) { (*static_cast<const Fn*>(f))(into); },
            std::addressof(paint));
    }

    // Forgets the kept pixels.
    void clear();
    // Pixels are kept (the last drawing qualified).
    bool kept() const;
    std::size_t bytes() const;

private:
    void drawThrough(Context& c, bool same, const Rect& area, void (*call)(const void*, Context&), const void* paint);
    std::unique_ptr<SpriteData> d_;
};

// While one exists on the calling thread, every sprite draws its routine
// afresh and keeps nothing: to compare with drawing without sprites.
class SpritesOff {
public:
    SpritesOff();
    ~SpritesOff();
    SpritesOff(const SpritesOff&) = delete;
    SpritesOff& operator=(const SpritesOff&) = delete;
};

}  // namespace zul::gfx
