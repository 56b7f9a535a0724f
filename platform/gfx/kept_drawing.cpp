#include "platform/gfx/kept_drawing.h"

#include <QImage>
#include <QRect>
#include <optional>

#include "platform/gfx/qt_context.h"

namespace zul::gfx {

struct KeptDrawingData {
    State state;        // the state the routine drew under
    double pixelScale;  // and the context's pixel scale
    QRect area;         // target pixels the routine may change (noted by the last drawing)
    QImage under;       // the area before the routine drew, when kept
    QImage over;        // and after
};

KeptDrawing::KeptDrawing() = default;
KeptDrawing::~KeptDrawing() = default;
KeptDrawing::KeptDrawing(KeptDrawing&&) noexcept = default;
KeptDrawing& KeptDrawing::operator=(KeptDrawing&&) noexcept = default;

void KeptDrawing::clear() {
    d_.reset();
}

bool KeptDrawing::kept() const {
    return d_ && !d_->over.isNull();
}

std::size_t KeptDrawing::pixels() const {
    return kept() ? static_cast<std::size_t>(d_->area.width()) * static_cast<std::size_t>(d_->area.height()) : 0;
}

void KeptDrawing::drawThrough(Context& c, bool same, void (*call)(const void*), const void* paint) {
    auto* qt = dynamic_cast<QtContext*>(&c);
    if (!qt) {
        d_.reset();
        call(paint);
        return;
    }
    const bool sameState = d_ && d_->state == c.state() && d_->pixelScale == c.pixelScale();
    if (same && sameState && !d_->over.isNull() && qt->clipCovers(d_->area) && qt->devicePixelsEqual(d_->area, d_->under)) {
        qt->putDevicePixels(d_->over, d_->area.topLeft());
        return;
    }
    // Where the last drawing went is where this one will: what lies there now is noted first.
    QImage under;
    if (sameState && !d_->area.isEmpty() && qt->clipCovers(d_->area)) under = qt->copyDevicePixels(d_->area);
    const QtContext::CaptureMark outer = qt->beginInnerCapture();
    call(paint);
    const std::optional<QRect> reached = qt->endInnerCapture(outer);
    if (!d_) d_ = std::make_unique<KeptDrawingData>();
    d_->over = QImage();
    if (!under.isNull() && reached && d_->area.contains(*reached & qt->targetPixels())) {
        d_->under = std::move(under);
        d_->over = qt->copyDevicePixels(d_->area);
        return;
    }
    d_->state = c.state();
    d_->pixelScale = c.pixelScale();
    d_->under = QImage();
    d_->area = QRect();
    // Nothing lies past the target's edges.
    const QRect area = reached ? *reached & qt->targetPixels() : QRect();
    if (!area.isEmpty() && static_cast<std::size_t>(area.width()) * static_cast<std::size_t>(area.height()) <= kMaxPixels)
        d_->area = area;
}

}  // namespace zul::gfx
