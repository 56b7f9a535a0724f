// Small pieces the inspector's pages share.
#include <QColorDialog>
#include <QMainWindow>
#include <QMetaObject>
#include <QPointer>
#include <QPushButton>
#include <span>

#include "core/document/style_tables.h"
#include "designer/arrange/element_library.h"
#include "designer/inspector/inspector_edits.h"
#include "designer/inspector/pages.h"
#include "designer/kit/pictures.h"
#include "designer/kit/qt_color.h"

namespace zul::designer {

// The tests come before the indexing, so a failed lookup returns null and leaves the design
// untouched. The pointer refers into the array itself: use it before slots are inserted or erased.
zul::Json* slotAt(zul::Json& design, int raw) {
    if (raw < 0 || !design.is_object() || !design.contains("slots")) return nullptr;
    zul::Json& slots = design["slots"];
    if (!slots.is_array() || static_cast<std::size_t>(raw) >= slots.size()) return nullptr;
    zul::Json& slot = slots[static_cast<std::size_t>(raw)];
    return slot.is_object() ? &slot : nullptr;
}

// Read-only twin for page building. The selection codes -1 and -2 (IN and OUT) give null here,
// like a position past the end.
const zul::Json* slotAt(const zul::Json& design, int raw) {
    const zul::Json& slots = zul::darr(design, "slots");
    if (raw < 0 || static_cast<std::size_t>(raw) >= slots.size()) return nullptr;
    const zul::Json& slot = slots[static_cast<std::size_t>(raw)];
    return slot.is_object() ? &slot : nullptr;
}

void editSlot(designer::InspectorEdits& ctrl, int raw, const std::function<void(zul::Json& slot, zul::Json& design)>& edit,
              Refresh refresh) {
    // The slot is looked up inside the change, in the design handed to it, so no pointer from
    // before the edit is used. The lambda holds its arguments by reference and must therefore run
    // before this function returns.
    ctrl.change(
        [&](zul::Json& d) {
            if (zul::Json* slot = slotAt(d, raw)) edit(*slot, d);
        },
        refresh);
}

bool importChosenPicture(designer::InspectorEdits& ctrl,
                         const std::function<void(zul::Json& design, const std::string& id)>& store) {
    // The choice is made before the change begins, so cancelling makes no edit.
    const std::optional<std::filesystem::path> file = choosePicture(ctrl);
    if (!file) return false;
    ctrl.change(
        [&](zul::Json& d) {
            if (const std::optional<std::string> id = ctrl.importPicture(d, *file)) store(d, *id);
        },
        Refresh::Inspector);
    // Reports that a file was chosen, not that it was stored: a failed import skips the store
    // callback and still ends here.
    return true;
}

QString firstCharacters(const QString& text, int n) {
    // Counting in UCS-4 makes a surrogate pair one character: 24 emoji are 48 QChar units, yet
    // pass a limit of 24 whole.
    const QList<uint> points = text.toUcs4();
    if (points.size() <= n) return text;
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData()), n);
}

void colourRow(RowKit& k, const std::string& label, int shown, bool set, std::function<void(int)> changed,
               std::function<void()> reset) {
    k.smallLabel(label, 18, 110, kText);
    // The page is not rebuilt for a well change, so the dialog stays open; the
    // row's button follows in place.
    const auto button = std::make_shared<QPointer<QPushButton>>();
    // The well's callback is made before the button exists, so it holds a shared cell that is
    // filled below. The cell is a QPointer, which reads null if the button has been deleted by the
    // time a colour changes.
    k.colorWellRow(shown, 148, [changed = std::move(changed), button](int colour) {
        changed(colour);
        if (QPushButton* b = *button) {
            b->setText(QStringLiteral("Reset"));
            b->setEnabled(true);
        }
    });
    *button = k.resetButton(set, QRect(202, static_cast<int>(k.y) - 1, 80, 24), std::move(reset));
    k.y += 30;
}

namespace {

std::optional<int> sampleWithDialog(designer::InspectorEdits& c, int current) {
    // Qt's own dialog is forced because it carries the screen picking button, which a native one
    // may lack.
    const QColor picked =
        QColorDialog::getColor(qcolor(current), c.window(),
                               QStringLiteral("Pick from screen"), QColorDialog::DontUseNativeDialog);
    // Runs before the validity test, so a cancelled dialog gives the focus back too.
    c.returnFocus();
    if (!picked.isValid()) return std::nullopt;
    return colorToInt(picked);
}

}  // namespace

// A swatch writes the slot directly through editSlot, while the colour well and the screen pick go
// through the element library. The colour passed in is the one shown when the page was built, and
// the screen pick starts from it.
void plateColourPicker(RowKit& k, int raw, int colour) {
    const QPointer<designer::InspectorEdits> self = k.self;
    const std::span<const int> plates = zul::ui::plateColors();
    k.swatchRow(std::vector<int>(plates.begin(), plates.end()), colour, [self, raw](int picked) {
        if (!self) return;
        editSlot(
            *self, raw,
            [&](zul::Json& s, zul::Json& d) {
                const std::string text = zul::colorString(picked);
                s["color"] = text;
                s["colorPicked"] = true;
                if (zul::dstr(d, "layout") == "RACKSTRIP") d["stripColor"] = text;
            },
            Refresh::Inspector);
    });
    k.smallLabel("Any colour", 18, 80, kText);
    k.colorWellRow(colour, 102, [self, raw](int picked) {
        if (self) self->elementLibrary().setPlateColor(picked, raw, false);
    });
    QPushButton* pick = k.buttonRow("Pick from screen", 154, 188, [self, raw, colour](QPushButton*) {
        if (!self) return;
        // An installed sampler takes precedence over the dialog; an empty result from either ends
        // the click without an edit.
        const std::optional<int> picked =
            self->screenColorSampler() ? self->screenColorSampler()(colour) : sampleWithDialog(*self, colour);
        if (!picked) return;
        const int rgbValue = *picked;
        // Queued, so the colour is set from the event loop after this click handler has returned.
        // The controller may be gone by then, hence the second test of self.
        QMetaObject::invokeMethod(
            self.data(),
            [self, raw, rgbValue] {
                if (self) self->elementLibrary().setPlateColor(rgbValue, raw, false);
            },
            Qt::QueuedConnection);
    });
    // Replaces the geometry buttonRow gave, to sit level with the well on the same row; 154 + 188
    // ends at 342, the right edge of the 324 wide rows that start at 18.
    pick->setGeometry(154, static_cast<int>(k.y) - 2, 188, 26);
    k.y += 32;
}

}  // namespace zul::designer
