// The presets page (store, listen to and delete the plug-in's factory
// presets) and the export page (install or save the plug-in, and the log of
// the last export).
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTextEdit>

#include "core/document/qt/strings.h"
#include "core/document/strings.h"
#include "core/engine/engine.h"
#include "core/engine/preset_table.h"
#include "designer/inspector/inspector_edits.h"
#include "designer/kit/preset_keys.h"
#include "designer/kit/view_kit.h"
#include "designer/inspector/pages.h"
#include "platform/gfx/path.h"

namespace zul::designer {

using namespace zul::gfx;

namespace {

// A preset row: a rounded tile with a name and a hint; a click recalls row `row`.
void presetTile(RowKit& k, double width, const std::string& name, const std::string& hint, double hintX, int row) {
    auto* view = new ZULDrawView(k.doc);
    k.place(view, QRect(18, static_cast<int>(k.y), static_cast<int>(width), 34));
    view->draw = [name, hint, hintX](Context& c, Rect bounds) {
        c.setFillColor(rgb(0x202228));
        c.fill(Path::roundedRect(bounds, 7));
        drawText(c, name, {12, 9}, sysFont(12.5, Weight::Medium), rgb(kText), 0);
        drawText(c, hint, {hintX < 0 ? bounds.w + hintX : hintX, 11}, sysFont(10), rgb(kMuted), 0);
    };
    const QPointer<designer::InspectorEdits> self = k.self;
    view->click = [self, row](Point, QMouseEvent*) {
        if (self) self->recallPreset(row);
    };
}

// Whether the keyboard focus is in a place that takes typing.
bool typingFocus() {
    QWidget* focus = QApplication::focusWidget();
    if (!focus) return false;
    if (qobject_cast<QLineEdit*>(focus) || qobject_cast<QAbstractSpinBox*>(focus) ||
        qobject_cast<QPlainTextEdit*>(focus))
        return true;
    if (auto* text = qobject_cast<QTextEdit*>(focus)) return !text->isReadOnly();
    if (auto* box = qobject_cast<QComboBox*>(focus)) return box->isEditable();
    return false;
}

// Return presses the button while the page shows, it is enabled and no text
// field has the focus (there Return ends the typing instead).
void returnPresses(QPushButton* button) {
    auto* shortcut = new QShortcut(QKeySequence(Qt::Key_Return), button);
    shortcut->setContext(Qt::WindowShortcut);
    const auto follow = [shortcut] { shortcut->setEnabled(!typingFocus()); };
    follow();
    QObject::connect(qApp, &QApplication::focusChanged, shortcut, follow);
    QObject::connect(shortcut, &QShortcut::activated, button, [button] {
        if (button->isEnabled() && button->isVisible() && !typingFocus()) button->click();
    });
}

}  // namespace

std::vector<std::size_t> listedPresetPositions(const zul::Json& design) {
    // The entries zul::presetsFromDesign makes rows of: dictionaries not named "Default".
    std::vector<std::size_t> positions;
    const zul::Json& presets = zul::darr(design, "presets");
    for (std::size_t i = 0; i < presets.size(); ++i)
        if (presets[i].is_object() && zul::dstr(presets[i], "name", "Preset") != "Default") positions.push_back(i);
    return positions;
}

void presetsPage(RowKit& k) {
    const zul::Json& design = k.ctrl.design();
    const QPointer<designer::InspectorEdits> self = k.self;
    k.sectionHeader("PRESETS IN YOUR PLUGIN");
    k.noteRow(
        "Set the knobs on the preview, then save the sound as a preset. Your plugin ships with all of them (DAW "
        "preset menu + the \u25C0 \u25B6 box on the panel).",
        11, kText, 46);
    QLineEdit* field = k.labelFieldRow(nullptr, "", [](const std::string&) {});
    field->setPlaceholderText(QStringLiteral("Preset name, e.g. Hard & Bright"));
    const QPointer<QLineEdit> name(field);
    QPushButton* save = k.buttonRow("\uFF0B Save current sound as preset", 18, 324, [self, name](QPushButton*) {
        if (!self) return;
        QString text = name ? zul::ns(zul::trimBlanks(zul::str(name->text()))) : QString();
        if (text.isEmpty()) {
            // Numbered by the presets present, and never a name in use.
            const std::string numbered =
                zul::str(QStringLiteral("Preset %1").arg(listedPresetPositions(self->design()).size() + 1));
            const zul::Json& design = self->design();
            text = zul::ns(zul::freePresetName(
                numbered, [&design](const std::string& n) { return designer::presetNameTaken(design, n); }));
        }
        self->savePreset(zul::str(text));
    });
    // Return in the name field saves, as the button does (its loss of focus does not).
    QObject::connect(field, &QLineEdit::returnPressed, save, [save] { save->click(); });
    k.y += 40;

    presetTile(k, 324, "Default", "= the knob positions when you export", 90, 0);
    k.y += 40;

    // The rows recall plays, from the same table; each remembers its entry for "Delete".
    static const std::vector<zul::FlatParam> kNoParams;
    const std::shared_ptr<zul::Engine> engine = k.ctrl.engine();
    const std::vector<zul::PresetRow> rows = zul::presetsFromDesign(design, engine ? engine->params() : kNoParams);
    const std::vector<std::size_t> positions = listedPresetPositions(design);
    for (std::size_t i = 0; i + 1 < rows.size() && i < positions.size(); ++i) {
        presetTile(k, 250, rows[i + 1].name, "click to listen", -82, static_cast<int>(i + 1));
        const std::size_t position = positions[i];
        k.buttonRow("Delete", 272, 70, [self, position](QPushButton*) {
             if (!self) return;
             self->change(
                 [&](zul::Json& d) {
                     if (!d.contains("presets") || !d["presets"].is_array()) return;
                     zul::Json& presets = d["presets"];
                     if (position < presets.size())
                         presets.erase(presets.begin() + static_cast<std::ptrdiff_t>(position));
                 },
                 Refresh::Inspector);
         })->move(272, static_cast<int>(k.y) + 3);
        k.y += 40;
    }
}

void exportPage(RowKit& k) {
    const zul::Json& design = k.ctrl.design();
    const QPointer<designer::InspectorEdits> self = k.self;
    const bool exporting = k.ctrl.exporting();

    k.sectionHeader("YOUR PLUGIN");
    // A long name takes the lines it needs, above the buttons.
    const double dawTop = k.y;
    QLabel* daw = k.noteRow(
        "In your DAW: " + zul::dstr(design, "brand", "KORVANDE") + " \u2192 " + zul::dstr(design, "name"), 11, kText, 18);
    if (const int needed = daw->heightForWidth(daw->width()); needed > 18) {
        daw->resize(daw->width(), needed);
        k.y = dawTop + needed + 4;
    }
    k.y += 6;
    QPushButton* install =
        k.buttonRow(exporting ? "Building\u2026" : "1.  \u2B07  INSTALL PLUGIN (LV2: Ardour, Carla, \u2026)", 18, 324,
                    [self](QPushButton*) {
                        if (self) self->doExport(true);
                    });
    install->setEnabled(!exporting);
    returnPresses(install);
    k.y += 36;
    k.buttonRow("2.  Save the .lv2 bundle to a folder\u2026", 18, 324, [self](QPushButton*) {
        if (self) self->doExport(false);
    });
    k.y += 36 + 8;

    if (const std::string& log = k.ctrl.exportLog(); !log.empty()) {
        k.sectionHeader("RESULT");
        const double top = k.y;
        QLabel* text = k.noteRow(log, 11, kText, 160);
        const QFont mono = toQt(monospacedSystemFont(10.5));
        text->setFont(mono);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        const int height = QFontMetrics(mono)
                               .boundingRect(QRect(0, 0, 324, 2000), Qt::TextWordWrap, QString::fromStdString(log))
                               .height();
        text->resize(324, height);
        k.y = top + height + 10;
    }

    k.sectionHeader("HOW IT WORKS");
    const std::string how =
        "Your plugin is a real LV2 plugin, installed as one bundle named after it in ~/.lv2, where LV2 hosts "
        "(Ardour, Carla, Qtractor, Reaper, Zrythm, \u2026) find it. Restart or rescan your host to see it. Your "
        "name, your look, your sound: the plugin is stand-alone and needs nothing else installed.";
    const double top = k.y;
    QLabel* paragraph = k.noteRow(how, 10.5, kMuted, 72);
    // As tall as the paragraph wraps to, so that none of it is cut off.
    const int height = std::max(72, paragraph->heightForWidth(paragraph->width()));
    paragraph->resize(paragraph->width(), height);
    k.y = top + height + 4;
}

}  // namespace zul::designer
