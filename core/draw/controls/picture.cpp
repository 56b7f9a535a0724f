/*
 * Turns a design's Base64 picture text into an image and draws it into a rectangle. Lookup goes
 * from picture id to text, then to the shared cache, and decodes just on a miss. Drawing first
 * works out the target rectangle from the placement record, then paints the whole image there
 * without clipping, so a covering picture can spill over the rectangle.
 */
#include "core/draw/controls/picture.h"

#include <QByteArray>
#include <algorithm>
#include <cmath>

#include "core/draw/controls/picture_cache.h"
#include "platform/gfx/context.h"

namespace zul::ui {

gfx::Image designImage(const Json& design, std::string_view pictureId) {
    if (pictureId.empty()) return {};
    const std::string* text = dstrPtr(ddict(design, "images"), pictureId);
    if (!text || text->empty()) return {};
    // The key is the text, not the id, so ids with equal text share one image and edited text is
    // decoded afresh.
    if (gfx::Image cached = pictureCache().find(*text)) return cached;
    // Characters outside the Base64 alphabet (line breaks, spaces) are skipped.
    const auto decoded =
        QByteArray::fromBase64Encoding(QByteArray::fromRawData(text->data(), static_cast<qsizetype>(text->size())),
                                       QByteArray::IgnoreBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty()) return {};
    const gfx::Image image = gfx::Image::decode({reinterpret_cast<const std::uint8_t*>(decoded.decoded.constData()),
                                                 static_cast<std::size_t>(decoded.decoded.size())});
    if (image.isNull()) return {};  // failures are not cached: decoded again next time
    pictureCache().insert(*text, image);
    return image;
}

gfx::Rect placedImageRect(gfx::Size image, const gfx::Rect& rect, const Json& placement, gfx::Point shift) {
    const std::string fit = dstr(placement, "fit", "FILL");
    double s = dnum(placement, "s", 1);
    // clamp would let NaN through, hence the finite test. Zero and negative scales become 0.05.
    s = std::isfinite(s) ? std::clamp(s, 0.05, 20.0) : 1;
    const double w = image.w, h = image.h, W = rect.w, H = rect.h;
    gfx::Size drawn;
    if (fit == "STRETCH") {
        drawn = {W, H};
    } else {
        // Example: a 200 × 100 image in a 100 × 100 rectangle gets k = 0.5 and 100 × 50 for FIT,
        // but k = 1 and 200 × 100 for FILL.
        double k;
        if (fit == "FIT")
            k = std::min(W / w, H / h);
        else if (fit == "HEIGHT")
            k = H / h;
        else if (fit == "WIDTH")
            k = W / w;
        else
            k = std::max(W / w, H / h);
        drawn = {w * k, h * k};
    }
    drawn = {drawn.w * s, drawn.h * s};
    const double x = dnum(placement, "x", 0), y = dnum(placement, "y", 0);
    // The offsets are added after scaling, so s enlarges the picture about its centre without
    // magnifying them.
    return {rect.midX() - drawn.w / 2 + x + shift.x, rect.midY() - drawn.h / 2 + y + shift.y, drawn.w, drawn.h};
}

void drawImagePlaced(gfx::Context& ctx, const gfx::Image& image, const gfx::Rect& rect, double alpha,
                     const Json& placement, gfx::Point shift) {
    // Written as a negated >= so that a NaN width is refused too.
    if (image.isNull() || !(image.size().w >= 1)) return;
    ctx.drawImage(image, placedImageRect(image.size(), rect, placement, shift), std::clamp(alpha, 0.0, 1.0));
}

void drawImageFill(gfx::Context& ctx, const gfx::Image& image, const gfx::Rect& rect, double alpha) {
    static const Json kEmpty = Json::object();
    drawImagePlaced(ctx, image, rect, alpha, kEmpty, {0, 0});
}

}  // namespace zul::ui
