// Inline rename: a one-line editor laid over a text of the panel; Return or
// the next press on the panel confirms it, and a text that is not blank is
// reported with the element's design path.
#include <QLineEdit>

#include "core/document/qt/strings.h"
#include "core/document/strings.h"
#include "designer/panel_editor/panel_editor.h"

using Editor = zul::designer::PanelEditor;

void Editor::beginEdit(std::string path, zul::gfx::Rect r, std::string text, double size) {
    endEdit(false);
    const double s = _view->uiScale();
    auto* field = new QLineEdit(_view);
    field->setGeometry(QRectF(r.x * s, r.y * s, std::max(120.0, r.w) * s, std::max(18.0, r.h) * s).toRect());
    field->setText(zul::ns(text));
    QFont font = field->font();
    font.setBold(true);
    font.setPointSizeF(size * s * 72.0 / _view->logicalDpiY());  // size × zoom view units
    field->setFont(font);
    field->setAlignment(Qt::AlignCenter);
    field->setFrame(true);
    field->setAttribute(Qt::WA_MacShowFocusRect, false);
    QObject::connect(field, &QLineEdit::returnPressed, this, [this] { editDone(); });
    field->show();
    field->setFocus(Qt::OtherFocusReason);
    _editor = field;
    _editPath = std::move(path);
}

QLineEdit* Editor::editor() const {
    return _editor.data();
}

void Editor::editDone() {
    endEdit(true);
}

void Editor::endEdit(bool commit) {
    if (!_editor) return;
    QLineEdit* field = _editor.data();
    const std::string text = zul::trimBlanks(zul::str(field->text()));
    std::string path = std::move(_editPath);
    // Deleted later: this may run inside the field's own signal.
    field->hide();
    field->setParent(nullptr);
    field->deleteLater();
    _editor = nullptr;
    _editPath.clear();
    if (commit && !text.empty()) zul::ui::callOut(onRename, std::move(path), text);
}
