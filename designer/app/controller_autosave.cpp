// What the user is told about the autosave and pictures: the earlier autosave
// offered when the autosave cannot be read, and the notice line in the window.
#include <QLabel>
#include <QMainWindow>
#include <QMouseEvent>
#include <QScrollArea>
#include <cstdio>

#include "designer/app/ZULController.h"
#include "designer/app/main_views.h"
#include "designer/app/view_kit.h"

namespace fs = std::filesystem;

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
    void mousePressEvent(QMouseEvent* event) override {
        event->accept();
        hide();
    }
};

}  // namespace

std::optional<zul::Json> ZULController::offerBackup(const fs::path& file, const app::DesignSession::Restored& r) {
    const std::string kept = r.keptAside.empty() ? " It could not be copied aside, so it is not written over."
                                                 : " It is kept as " + r.keptAside.filename().string() + ".";
    const bool usable = r.backup && !zul::darr(*r.backup, "slots").empty();
    if (!usable || unattended()) {
        showNotice("The autosave " + file.filename().string() + " could not be read; starting from a template." + kept);
        return std::nullopt;
    }
    const int answer = dialogs().ask(_window, "The autosave could not be read.",
                                     "The autosave made before it, " + autosaveBackupURL().filename().string() +
                                         ", can be opened instead." + kept,
                                     {"Open the Earlier Autosave", "Start From a Template"});
    if (answer == 0) return r.backup;
    return std::nullopt;
}

void ZULController::showNotice(const std::string& message) {
    std::fprintf(stderr, "KORVANDE: %s\n", message.c_str());
    if (!_views->rootView() || !_views->previewScroll()) return;
    if (!_notice) _notice = new NoticeLabel(_views->rootView());
    _notice->setText(QString::fromStdString(message));
    const QRect preview = _views->previewScroll()->geometry();
    const int width = preview.width() - 24;
    const int height = _notice->heightForWidth(width);
    _notice->setGeometry(preview.x() + 12, preview.bottom() - 12 - height, width, height);
    _notice->show();
    _notice->raise();
}

