// The ARRANGE page of a module plate: its colour, material, text and accent
// colours, knob family, size, the shared knob diameter, which of its parts
// show, and its picture (the strip's faceplate picture in the RACKSTRIP layout).
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/document/catalogue.h"
#include "core/document/design_limits.h"
#include "core/document/parts.h"
#include "core/draw/controls/picture.h"
#include "core/document/style_tables.h"
#include "core/engine/engine.h"
#include "core/face/slot_codes.h"
#include "designer/arrange/element_library.h"
#include "designer/panel_editor/panel_editor.h"
#include "designer/inspector/inspector_edits.h"
#include "platform/gfx/geometry.h"
#include "designer/kit/dialogs.h"
#include "designer/inspector/shown_plate.h"
#include "designer/kit/pictures.h"
#include "designer/arrange/arrange_records.h"
#include "designer/inspector/arrange_pages.h"
#include "designer/inspector/pages.h"

namespace zul::designer {

using zul::Json;

namespace {

// The texts are stored in the design just as they stand here, except "SKIN DEFAULT", which
// lookRows stores by removing the key.
const char* const kMaterials[] = {"SKIN DEFAULT",    "FLAT COLOUR", "BRUSHED METAL",   "PAINTED",
                                  "GLASS",           "WOOD SIDES",  "ENAMEL",          "DISTRESSED",
                                  "STUDIO AGED",     "STUDIO GRAIN", "HAMMERED ENAMEL", "GUNMETAL"};

// A plate is never narrower or lower than this, and never beyond the panel's side.
constexpr double kMinPlate = 40;

// The mean colour of a picture as 0xRRGGBB: the picture drawn into one pixel.
std::optional<int> meanColour(const zul::gfx::Image& image) {
    // An empty picture has no mean; the caller answers the missing result with a beep and leaves
    // the plate colour alone.
    if (!image || image.pixelWidth() < 1 || image.pixelHeight() < 1) return std::nullopt;
    const std::vector<std::uint8_t> pixels = image.rgba();
    // The QImage only borrows the buffer, so pixels must live until the scaling below is done. A
    // row takes four bytes per pixel without padding.
    const QImage full(pixels.data(), image.pixelWidth(), image.pixelHeight(), image.pixelWidth() * 4,
                      QImage::Format_RGBA8888_Premultiplied);
    // Averaging premultiplied pixels weights each colour by its opacity, and the conversion then
    // divides the opacity out again. A picture that is half opaque red and half fully transparent
    // therefore gives red, not dark red.
    const QImage one = full.scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                           .convertToFormat(QImage::Format_RGBA8888);
    if (one.isNull()) return std::nullopt;
    const QColor c = one.pixelColor(0, 0);
    // Red 0x12, green 0x34 and blue 0x56 give 0x123456; the opacity is dropped.
    return c.red() << 16 | c.green() << 8 | c.blue();
}

void colourRows(RowKit& k, const ArrangeTarget& t, int C) {
    const QPointer<designer::InspectorEdits> self = k.self;
    const int raw = t.raw;
    plateColourPicker(k, raw, C);

    const Json& d = k.ctrl.design();
    // The module's own picture comes first and the panel's background picture second. This lookup
    // only decides whether the button is enabled; the closure repeats it, as the pictures may have
    // changed by the time it is pressed.
    std::string picture = zul::dstr(*t.record, "image");
    if (picture.empty()) picture = zul::dstr(d, "backgroundImage");
    k.buttonRow("Match the picture", 18, 158, [self, raw](QPushButton*) {
        if (!self) return;
        const Json* slot = slotAt(self->design(), raw);
        std::string id = slot ? zul::dstr(*slot, "image") : std::string();
        if (id.empty()) id = zul::dstr(self->design(), "backgroundImage");
        const std::optional<int> mean = meanColour(zul::ui::designImage(self->design(), id));
        if (!mean) {
            self->dialogs().beep();
            return;
        }
        // The last argument separates the two buttons: false here for this module, true below for
        // every module. The second button passes on the colour captured when the page was built.
        self->elementLibrary().setPlateColor(*mean, raw, false);
    })->setEnabled(!picture.empty());
    // The colour the page shows, which is the slot's own or its module type's.
    k.buttonRow("Use on every module", 184, 158, [self, raw, C](QPushButton*) {
        if (self) self->elementLibrary().setPlateColor(C, raw, true);
    });
    k.y += 36;
}

void lookRows(RowKit& k, const ArrangeTarget& t) {
    const QPointer<designer::InspectorEdits> self = k.self;
    const int raw = t.raw;
    const Json& s = *t.record;
    k.popupRow("Material", {std::begin(kMaterials), std::end(kMaterials)}, zul::dstr(s, "material", "SKIN DEFAULT"),
               [self, raw](const std::string& item) {
                   if (!self) return;
                   editSlot(
                       *self, raw,
                       [&](Json& slot, Json& d) {
                           // In the RACKSTRIP layout the strip's material is a setting of the
                           // whole design, so each choice is written to the slot and to the
                           // design, and the default removes both keys.
                           const bool strip = zul::dstr(d, "layout") == "RACKSTRIP";
                           if (item == "SKIN DEFAULT") {
                               slot.erase("material");
                               if (strip) d.erase("stripMaterial");
                           } else {
                               slot["material"] = item;
                               if (strip) d["stripMaterial"] = item;
                           }
                       },
                       Refresh::None);
               });

    // Both wells share one row, so this helper leaves k.y alone and the advance follows the second
    // call. def is only shown when the slot stores no colour; it is not written.
    const auto colourWell = [&](const char* label, double labelX, double wellX, const char* key, int def) {
        const std::string K = key;
        k.smallLabel(label, labelX, 90, kMuted);
        k.colorWellRow(zul::dcolor(s, key, def), wellX, [self, raw, K](int c) {
            if (self) editSlot(*self, raw, [&](Json& slot, Json&) { slot[K] = zul::colorString(c); }, Refresh::None);
        });
    };
    colourWell("Text colour", 18, 114, "ink", 0xEDE3CF);
    // The accent falls back to the colour in the module's catalogue row, or to a fixed one when
    // the slot's key has no such row.
    colourWell("Accent", 178, 270, "light", t.module ? t.module->light : 0xF0B04A);
    k.y += 32;

    const zul::parts::Parts& parts = zul::parts::of(zul::dstr(s, "key"));
    const std::vector<std::string> knobs = partItems(parts.knob, originalSkin(k.ctrl.design()) ? nullptr : "SKIN DEFAULT");
    // A slot without a "knob" entry shows the first item, so the order of the list decides what
    // counts as the default. The test for an empty list is needed because front() on an empty
    // vector is undefined.
    k.popupRow("Knobs", knobs, zul::dstr(s, "knob", knobs.empty() ? "" : knobs.front()),
               [self, raw](const std::string& item) {
                   if (self) editSlot(*self, raw, [&](Json& slot, Json&) { slot["knob"] = item; }, Refresh::None);
               });
}

// A typed plate side: the growth that gives it, from the growth and side shown; none when refused.
std::optional<double> growthFor(const std::string& text, double grow, double shown) {
    // The shown side already contains the present growth, so only the difference is added. With
    // growth 20 and a shown side of 220, typing 250 gives 20 + 250 - 220 = 50. A side below
    // kMinPlate is refused, while one beyond the panel's largest side is cut to it.
    const std::optional<double> v = typedValue(text);
    if (!v || !(*v >= kMinPlate)) return std::nullopt;
    const double side = std::min(*v, zul::kMaxPanelSide);
    return zul::panelNumber(std::round(grow + side - shown), 0);
}

void sizeRows(RowKit& k, const ArrangeTarget& t) {
    const QPointer<designer::InspectorEdits> self = k.self;
    const int raw = t.raw;
    // The size is read from the panel's present layout, not from the record, which holds only the
    // growth. Without a panel the rectangle is empty and both fields show 0.
    const zul::gfx::Rect r =
        k.ctrl.panel() ? k.ctrl.editor()->rectForPick({{"type", "module"}, {"slot", t.slot}}) : zul::gfx::Rect{};
    const double W = r.w, H = r.h;
    const double growW = zul::panelNumber(zul::dnum(*t.record, "growW", 0), 0);
    const double growH = zul::panelNumber(zul::dnum(*t.record, "growH", 0), 0);
    char w[32], h[32];
    // The fields show whole points but the closures keep the exact sides. The rounding in
    // growthFor absorbs the difference: for a side of 220.4 with no growth, typing the displayed
    // 220 leaves the growth at 0.
    std::snprintf(w, sizeof w, "%.0f", W);
    std::snprintf(h, sizeof h, "%.0f", H);
    k.smallLabel("Plate size W \u00D7 H (pt)", 18, 130, kText);
    // The growth and the side are captured as they were when the row was built. Both are out of
    // date after an edit, so this edit asks for an inspector refresh, unlike the knob edit below.
    const auto grow = [self, raw](const char* key, double from, double shown) {
        return [self, raw, key, from, shown](const std::string& text) {
            const std::optional<double> g = growthFor(text, from, shown);
            if (self && g) editSlot(*self, raw, [&](Json& slot, Json&) { slot[key] = *g; }, Refresh::Inspector);
        };
    };
    fieldRow(k, w, nullptr, 148, 80, grow("growW", growW, W));
    fieldRow(k, h, nullptr, 238, 80, grow("growH", growH, H));
    k.y += 30;
    k.noteRow(
        "Or drag the module's bottom-right corner. In RACK the width is shared by all units; the rack height is on "
        "the EDIT tab.",
        10, kMuted, 28);

    k.smallLabel("All knobs \u00D8 (pt)", 18, 120, kText);
    const QPointer<QLineEdit> field = fieldRow(k, "", "\u00D8", 148, 80, [](const std::string&) {});
    smallButton(k, "Apply", frameAt(238, k.y - 2, 80, 26), [self, raw, field] {
        // Not finite reads as 0, which is ignored like any diameter of 0 or less.
        const double typed = field ? typedValue(field->text().toStdString()).value_or(0) : 0;
        if (!self || !(typed > 0)) return;
        const double d = clampField("d", typed);
        editSlot(
            *self, raw,
            [&](Json& slot, Json&) {
                // The edit works on a copy of the arrangement and stores it whole at the end. An
                // entry that is missing or not an object starts as an empty one.
                Json arrange = slot.contains("arrange") && slot["arrange"].is_object() ? slot["arrange"] : Json::object();
                for (const Json& control : zul::darr(slot, "controls")) {
                    const std::string* param = zul::dstrPtr(control, "param");
                    if (!param) continue;
                    // An existing record keeps its other entries, such as x and y; only d is set
                    // and s removed. Controls without a text "param" are passed over, as there is
                    // no key to file their record under.
                    Json record = arrange.contains(*param) && arrange[*param].is_object() ? arrange[*param] : Json::object();
                    record["d"] = d;
                    record.erase("s");
                    arrange[*param] = std::move(record);
                }
                slot["arrange"] = std::move(arrange);
            },
            Refresh::None);
    });
    k.y += 34;
}

void showHideRows(RowKit& k, const ArrangeTarget& t) {
    k.sectionHeader("SHOW / HIDE ON THIS MODULE");
    showHideRow(k, "Title", {{"type", "title"}, {"slot", t.slot}});
    showHideRow(k, "On switch", {{"type", "lamp"}, {"slot", t.slot}});
    showHideRow(k, "Meter", {{"type", "meter"}, {"slot", t.slot}});
    const std::shared_ptr<zul::Engine> engine = k.ctrl.engine();
    // The three rows above need only the pick, but the knob rows need the running module's
    // parameters. Without an engine, or with a slot outside its list, the section ends here.
    if (!engine || t.slot < 0 || static_cast<std::size_t>(t.slot) >= engine->slots().size()) return;
    const zul::Module* module = engine->slots()[static_cast<std::size_t>(t.slot)].module.get();
    if (!module) return;
    const Json& controls = zul::darr(*t.record, "controls");
    for (const zul::ParamInfo& p : module->params()) {
        // Only parameters that can stand on the plate as a knob get a row.
        if (p.isMeter || p.noPreset || p.noKnob) continue;
        // The row shows the control's label when there is one, while the pick keeps the
        // parameter's name. A parameter "Drive" labelled "Heat" gives "Knob: Heat" with the key
        // "Drive". If several controls name the same parameter, the last one's label is shown.
        std::string label = p.name;
        for (const Json& c : controls)
            if (zul::dstr(c, "param") == p.name) label = zul::dstr(c, "label", p.name);
        showHideRow(k, "Knob: " + label, {{"type", "control"}, {"slot", t.slot}, {"key", p.name}});
    }
}

void pictureSection(RowKit& k, const ArrangeTarget& t) {
    const QPointer<designer::InspectorEdits> self = k.self;
    const Json& d = k.ctrl.design();
    k.sectionHeader("BACKGROUND PICTURE");
    // In this layout the picture belongs to the whole strip and is stored in the design, so the
    // module's own "image" is neither shown nor changed here.
    if (zul::dstr(d, "layout") == "RACKSTRIP") {
        stripPictureRows(k, "Put a picture on the faceplate\u2026");
        return;
    }
    const int raw = t.raw;
    const bool set = !zul::dstr(*t.record, "image").empty();
    k.buttonRow(set ? "Change picture\u2026" : "Put a picture on this module\u2026", 18, 324, [self, raw](QPushButton*) {
        if (!self) return;
        // The slot is looked up again when the picture arrives. Its key-out entries described the
        // earlier picture and are cleared with the change.
        importChosenPicture(*self, [raw](Json& design, const std::string& id) {
            if (Json* slot = slotAt(design, raw)) {
                (*slot)["image"] = id;
                clearKeyOut(*slot, "image");
            }
            pruneImages(design);
        });
    });
    k.y += 36;
    if (set)
        pictureRows(k, t.slot, "image", "imageAlpha", zul::ddict(*t.record, "imagePos"),
                    zul::dnum(*t.record, "imageAlpha", 1));
}

}  // namespace

void platePage(RowKit& k, const ArrangeTarget& t) {
    // The row functions below use the record without testing it, so a target without a slot record
    // must stop here.
    if (!t.record || t.raw < 0) return;
    const QPointer<designer::InspectorEdits> self = k.self;
    const int raw = t.raw;
    const int C = shownPlate(k.ctrl, t.raw).color;  // what the panel shows under the skin
    elementHeader(k, "MODULE PLATE", zul::dstr(*t.record, "title"), t.pick);
    colourRows(k, t, C);
    lookRows(k, t);
    sizeRows(k, t);
    showHideRows(k, t);
    pictureSection(k, t);
    k.buttonRow("Back to the skin's look for this module", 18, 324, [self, raw](QPushButton*) {
        if (!self) return;
        editSlot(
            *self, raw,
            [](Json& slot, Json&) {
                // These entries hold the module's own look and arrangement. Its picture, title and
                // controls are not in the list and stay as they are.
                for (const char* key : {"ink", "light", "colorPicked", "material", "knob", "arrange", "growW", "growH"})
                    slot.erase(key);
            },
            Refresh::Inspector);
    });
    k.y += 36;
}

}  // namespace zul::designer
