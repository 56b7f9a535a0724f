// The notice line under the preview.
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <cstdio>

#include "core/document/usable_slots.h"

#include "designer/app/main_views.h"
#include "designer/app/overlays.h"
#include "designer/app/palette_view.h"
#include "designer/app/services.h"
#include "designer/kit/view_kit.h"
#include "designer/session/design_session.h"

namespace {

// A line of text under the preview, gone when clicked.
class NoticeLabel final : public QLabel {
public:
    explicit NoticeLabel(QWidget* parent) : QLabel(parent) {
        setWordWrap(true);
        setMargin(8);
        setCursor(Qt::PointingHandCursor);
        setStyleSheet(QStringLiteral("background: #3a2a1e; color: #f2e6d8; border: 1px solid #8a6a4a;"));
    }

protected:
    // The label is hidden, not deleted, so showNotice() can use it again.
    void mousePressEvent(QMouseEvent* event) override {
        event->accept();
        hide();
    }
};

}  // namespace

namespace zul::designer {

const QLabel* Overlays::notice() const { return _notice; }

// The message goes to stderr first, and so is reported even before the views exist. One label
// serves all notices: a new message replaces the one showing.
void Overlays::showNotice(const std::string& message) {
    std::fprintf(stderr, "KORVANDE: %s\n", message.c_str());
    if (!_views.rootView() || !_views.previewScroll()) return;
    if (!_notice) _notice = new NoticeLabel(_views.rootView());
    _notice->setText(QString::fromStdString(message));
    const QRect preview = _views.previewScroll()->geometry();
    const int width = preview.width() - 24;
    // Measured after the text is set, since the wrapped height depends on it. A preview 364 wide
    // gives a label of 340, and longer messages grow upwards from the bottom edge.
    const int height = _notice->heightForWidth(width);
    _notice->setGeometry(preview.x() + 12, preview.bottom() - 12 - height, width, height);
    _notice->show();
    _notice->raise();
}

void Overlays::withdrawChainFull() {
    // The text is compared so that a different notice stays.
    if (!_notice || _notice->isHidden() || _notice->text() != QString::fromUtf8(ZULPaletteView::kChainFull)) return;
    // The notice goes once the design has room for another slot.
    if (zul::designSlots(_session.design()).size() < zul::kMaxSlots) _notice->hide();
}

}  // namespace zul::designer
