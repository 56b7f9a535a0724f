#pragma once
// The panel's static layer kept as a bitmap, piece by piece (static_pieces.h).
// Each piece keeps its key, the pixels it may have changed (its extent, shadows
// included) and a copy of the bitmap over that extent taken right after it was
// drawn. An update draws again only the pieces whose key changed, or whose
// backdrop changed within their extent, straight into the bitmap in drawing
// order; the other pieces put their copies back. Copies hold final pixels, so
// putting one back is exact: the bitmap comes out pixel for pixel as drawing
// every piece afresh. Only the part of the bitmap the changed pieces reach is
// composed again. Main thread only.
#include <QImage>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <cstddef>
#include <string>
#include <vector>

#include "core/panel/static_pieces.h"

namespace zul::ui {

class StaticCache {
public:
    // Largest bitmap in pixels: 256 MiB of RGBA, the picture cache's bound. The
    // pieces' copies together keep at most as many pixels (by default); a piece
    // whose copy would go past that keeps none and is drawn again on every update.
    static constexpr double kMaxPixels = 1 << 26;

    // keepPixels: the most pixels the pieces' copies keep together.
    explicit StaticCache(double keepPixels = kMaxPixels) : keep_(keepPixels) {}

    // Brings the bitmap of `size` pixels at pixelScale pixels a point up to date
    // with the keyed pieces, drawn into it in order. A size or scale other than
    // the bitmap's starts a new one. Returns the pixels that changed: all of a
    // new bitmap's. An empty size (or one past kMaxPixels) drops everything.
    QRegion update(const std::vector<StaticPiece>& pieces, QSize size, double pixelScale);
    // Drops the bitmap and every piece.
    void clear();

    // The bitmap: premultiplied ARGB, device pixel ratio 1; null when none is held.
    const QImage& pixels() const { return image_; }
    double pixelScale() const { return scale_; }
    // Pixels kept by the pieces' copies (at most keepPixels).
    std::size_t keptPixels() const;
    // Pieces drawn into the bitmap since it was made.
    unsigned piecesDrawn() const { return drawn_; }

private:
    struct Entry {
        long long order = 0;
        std::string key;
        QRect extent;  // bitmap pixels the piece may have changed
        QImage copy;   // the bitmap over extent right after the piece
        bool kept = false;
    };
    struct Pass;
    bool compose(const std::vector<StaticPiece>& pieces, QRect area, Pass& pass);

    double keep_;
    QImage image_;
    double scale_ = 0;
    std::vector<Entry> entries_;
    unsigned drawn_ = 0;
};

}  // namespace zul::ui
