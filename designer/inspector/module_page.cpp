// The EDIT tab's page of one module: its identity, name, the plug-in
// settings, plate colour, faceplate rows, factory sounds, and the commands
// that duplicate or remove it.
#include <QMainWindow>
#include <QPushButton>
#include <algorithm>

#include "core/document/catalogue.h"
#include "core/document/design_io.h"
#include "core/document/qt/design_new.h"
#include "core/document/qt/strings.h"
#include "core/document/strings.h"
#include "core/document/style_tables.h"
#include "core/document/usable_slots.h"
#include "core/engine/engine.h"
#include "designer/inspector/inspector_edits.h"
#include "designer/kit/dialogs.h"
#include "designer/inspector/shown_plate.h"
#include "designer/kit/brick_drawing.h"
#include "designer/kit/preset_keys.h"
#include "designer/kit/view_kit.h"
#include "designer/inspector/pages.h"

namespace zul::designer {

using namespace zul::gfx;

namespace {

// The type's name, category and description beside its brick.
void headerTile(RowKit& k, int colour, const zul::ModuleType* type) {
    auto* view = new ZULDrawView(k.doc);
    k.place(view, QRect(18, static_cast<int>(k.y), 324, 88));
    const std::string name = type ? type->name : std::string();
    const std::string category = type ? type->category : std::string();
    const std::string blurb = type ? type->blurb : std::string();
    const int accent = zul::ui::categoryAccent(category);
    view->draw = [=](Context& c, Rect bounds) {
        drawBrick(c, {0, 8, 70, 72}, colour, true, 7);
        c.setFillColor(rgb(accent));
        c.fillRect({8, 70, 54, 3});
        drawText(c, name, {84, 8}, uiFont("AvenirNext-DemiBold", 13), rgb(kText), 1.2);
        drawText(c, category, {84, 28}, uiFont("AvenirNext-DemiBold", 9), rgb(accent), 2);
        const Rect text{84, 44, bounds.w - 84, 40};
        const SaveState saved(c);
        c.clipToRect(text);
        drawTextIn(c, blurb, text, sysFont(10.5), rgb(kMuted));
    };
    k.y += 96;
}

// Stores a typed module name: trimmed, never empty, at most 24 characters,
// upper case and unique. The flat names of the module's values, and so its
// keys in every preset, change with it.
void renameModule(designer::InspectorEdits& c, int raw, const std::string& typed) {
    const zul::Json* slot = slotAt(c.design(), raw);
    if (!slot) return;  // the chain shrank meanwhile
    QString text = QString::fromStdString(zul::trimBlanks(typed));
    if (text.isEmpty()) {
        const zul::ModuleType* type = zul::findModuleType(zul::dstr(*slot, "key"));
        text = type ? zul::ns(shortTitle(*type)) : QStringLiteral("MODULE");
    }
    text = firstCharacters(text, 24);
    if (text.toUpper() == QString::fromStdString(zul::dstr(*slot, "title"))) {
        c.buildInspector();  // the field shows the stored title again
        return;
    }
    editSlot(
        c, raw,
        [&](zul::Json& s, zul::Json& d) {
            // The engine names a slot without a title after its key.
            const std::string old = zul::dstr(s, "title", zul::dstr(s, "key"));
            const std::string title = zul::str(uniqueTitle(d, text, raw));
            s["title"] = title;
            renamePresetKeys(d, old, title);
        },
        Refresh::Rebuild | Refresh::Inspector);
}

// Writes a factory preset of engine slot `usable` into the live values, then
// lets the funnel harvest them: one undo step that returns to the sound before.
void applyFactorySound(designer::InspectorEdits& c, int usable, int preset) {
    const std::shared_ptr<zul::Engine> engine = c.engine();
    if (!engine || usable < 0 || static_cast<std::size_t>(usable) >= engine->slots().size()) return;
    const zul::Engine::Slot& slot = engine->slots()[static_cast<std::size_t>(usable)];
    if (!slot.module) return;
    const std::vector<zul::PresetInfo>& presets = slot.module->presets();
    if (preset < 0 || static_cast<std::size_t>(preset) >= presets.size()) return;
    const std::vector<float>& values = presets[static_cast<std::size_t>(preset)].values;
    const std::vector<zul::ParamInfo>& params = slot.module->params();
    // One step, whose undo point holds the sound before this one.
    c.changeValues([&] {
        const std::vector<zul::FlatParam>& flat = engine->params();
        for (std::size_t j = 0; j < values.size() && j < params.size(); ++j) {
            if (params[j].isMeter || params[j].noPreset) continue;  // meters and meter selectors
            const long long f = static_cast<long long>(slot.onIndex) + 1 + static_cast<long long>(j);
            if (f < 0 || f >= static_cast<long long>(flat.size()) || flat[static_cast<std::size_t>(f)].isMeter)
                continue;
            engine->setValue(static_cast<int>(f), values[j]);  // non-finite: the default; clamped
        }
    });
}

void duplicateModule(designer::InspectorEdits& c, int raw) {
    if (static_cast<int>(zul::designSlots(c.design()).size()) >= designer::InspectorEdits::kMaxSlots) {
        c.dialogs().beep();
        return;
    }
    c.change(
        [&](zul::Json& d) {
            const zul::Json* source = slotAt(d, raw);
            if (!source) return;
            zul::Json copy = deepMutable(*source);
            copy["title"] = zul::str(uniqueTitle(d, QString::fromStdString(zul::dstr(copy, "title", "MODULE")), -1));
            zul::Json& slots = d["slots"];
            slots.insert(slots.begin() + raw + 1, std::move(copy));
            c.setSelectedOnly(raw + 1);
        },
        Refresh::Rebuild | Refresh::Inspector);
}

void plateColourRows(RowKit& k, int raw, int colour) {
    const QPointer<designer::InspectorEdits> self = k.self;
    k.sectionHeader("PLATE COLOUR");
    plateColourPicker(k, raw, colour);
    k.noteRow("A colour you pick here is used in every skin.", 10, kMuted, 16);
}

void factorySounds(RowKit& k, int usable) {
    const std::shared_ptr<zul::Engine> engine = k.ctrl.engine();
    if (!engine || static_cast<std::size_t>(usable) >= engine->slots().size()) return;
    const zul::Module* module = engine->slots()[static_cast<std::size_t>(usable)].module.get();
    if (!module || module->presets().empty()) return;
    std::vector<std::string> names;
    for (const zul::PresetInfo& p : module->presets()) names.push_back(p.name);
    k.sectionHeader("STARTING POINT (FACTORY SOUNDS)");
    const QPointer<designer::InspectorEdits> self = k.self;
    k.pullDown(QRect(18, static_cast<int>(k.y), 324, 26), "Choose a sound\u2026", names, [self, usable](int preset) {
        if (self) applyFactorySound(*self, usable, preset);
    });
    k.y += 34;
}

}  // namespace

void modulePage(RowKit& k, int raw, int usable) {
    const zul::Json* slot = slotAt(k.ctrl.design(), raw);
    if (!slot) return;
    const zul::ModuleType* type = zul::findModuleType(zul::dstr(*slot, "key"));
    // The swatches mark the plate colour the panel shows under the skin.
    const int colour = shownPlate(k.ctrl, raw).color;
    const QPointer<designer::InspectorEdits> self = k.self;

    headerTile(k, colour, type);
    k.labelFieldRow("Module name", zul::dstr(*slot, "title"), [self, raw](const std::string& text) {
        if (self) renameModule(*self, raw, text);
    });
    k.y += 4;
    pluginSettingsRows(k);
    plateColourRows(k, raw, colour);
    faceplateRows(k, raw);
    factorySounds(k, usable);

    k.y += 10;
    k.buttonRow("Duplicate", 18, 158, [self, raw](QPushButton*) {
        if (self) duplicateModule(*self, raw);
    });
    QPushButton* remove = k.buttonRow("Remove", 184, 158, [self, raw](QPushButton*) {
        if (self) self->removeSlot(raw);
    });
    QPalette pal = remove->palette();
    pal.setColor(QPalette::ButtonText, toQt(rgb(kDestructive)));
    remove->setPalette(pal);
    k.y += 40;
}

}  // namespace zul::designer
