/*
 * Builds the rows of the ARRANGE column downwards from the row kit's running y: the helpers place
 * a control at the current y, and the full rows then move y on. Values go from the design's JSON
 * through numberIn and numberText into a field, and come back from the typed text through a
 * closure that calls the controller's commands. The closures run long after the builder has
 * returned, so they own copies of keys, picks and slot numbers and look records up again when they
 * edit. Picture rows work with two numberings, the usable slot for the panel editor and the
 * position in "slots" for the edits.
 */
#include "core/face/slot_codes.h"
#include "designer/inspector/arrange_kit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/document/design_limits.h"
#include "designer/panel_editor/panel_editor.h"
#include "designer/inspector/inspector_edits.h"
#include "designer/arrange/arrange_commands.h"
#include "designer/arrange/arrange_tools.h"
#include "designer/kit/pictures.h"
#include "designer/kit/slot_numbers.h"
#include "designer/kit/view_kit.h"
#include "designer/arrange/arrange_picks.h"
#include "designer/arrange/arrange_records.h"
#include "designer/inspector/pages.h"

namespace zul::designer {

using zul::Json;
using zul::gfx::toQt;

namespace {

// Each name is both the text and the stored value of its pop-up item. A design that holds a name
// no longer listed here still shows it, as an extra first item.
const char* const kFonts[] = {
    "AvenirNextCondensed-DemiBold", "AvenirNextCondensed-Medium", "AvenirNextCondensed-Bold",
    "AvenirNext-DemiBold",          "AvenirNext-Medium",          "HelveticaNeue-Bold",
    "HelveticaNeue-CondensedBold",  "Futura-Medium",              "Futura-Bold",
    "GillSans-SemiBold",            "Optima-Bold",                "Didot-Bold",
    "Copperplate-Bold",             "AmericanTypewriter-Bold",    "Menlo-Bold",
    "Rockwell-Bold",                "Impact",                     "MarkerFelt-Wide",
};

// The index here is also the segment index of the "Fit" row in pictureRows, so the order must stay
// the same as the labels there.
const char* const kFitNames[] = {"FILL", "FIT", "STRETCH"};

// Picture zoom and position: the ranges the panel draws a placed picture in.
constexpr double kMinPictureZoom = 0.05, kMaxPictureZoom = 20;

// kern is an absolute distance added between letters, not a percentage of the font's own spacing;
// 0 leaves the spacing as it is.
QFont titleFont(double size, double kern) {
    QFont font = toQt(uiFont("AvenirNext-DemiBold", size));
    font.setLetterSpacing(QFont::AbsoluteSpacing, kern);
    return font;
}

// A picture code as the picture commands take it: a module's position in "slots".
int commandCode(const Json& design, int code) {
    // Negative codes stand for pictures kept in the design itself and pass through unchanged; from
    // 0 up they are usable slots and have to be translated.
    return code >= 0 ? rawFromUsable(design, code) : code;
}

// The dictionary a picture code keeps its keys in: the design, or the module's entry.
Json* pictureHolder(Json& design, int raw) {
    // The result points into the design passed in, so use it only inside the edit that supplied
    // that design. It can be null for a slot, which the callers test before writing.
    return raw < 0 ? &design : slotAt(design, raw);
}

}  // namespace

// Halves round away from zero, and each of the four numbers is rounded on its own. The right edge
// can therefore be a point off the exact one: x 10.4 with width 10.4 gives 10 and 10, ending at 20
// although the sum is 20.8.
QRect frameAt(double x, double y, double w, double h) {
    return QRect(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), static_cast<int>(std::lround(w)),
                 static_cast<int>(std::lround(h)));
}

std::optional<double> numberIn(const Json& dict, std::string_view key) {
    if (!dict.is_object()) return std::nullopt;
    const auto it = dict.find(key);
    // A number stored as text, such as "12", counts as missing; nothing is converted here.
    if (it == dict.end() || !it->is_number()) return std::nullopt;
    const double v = it->get<double>();
    return std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
}

std::string numberText(std::optional<double> value, double multiplier) {
    if (!value) return {};
    // One decimal is kept after the multiplier: 0.256 with multiplier 100 becomes 25.6. A small
    // negative such as -0.04 rounds to minus zero, which the print below turns into 0. The product
    // can overflow even when the stored value is finite, hence the second test. As %g prints six
    // significant digits, 1234567 shows as 1.23457e+06.
    const double v = std::round(*value * multiplier * 10) / 10;
    if (!std::isfinite(v)) return {};
    char text[40];
    std::snprintf(text, sizeof text, "%g", v == 0 ? 0.0 : v);  // no "-0"
    return text;
}

std::optional<double> typedValue(const std::string& text) {
    return typedNumber(text);
}

// Empty text is blank too, since all_of holds for an empty range. A line break is not counted as a
// blank.
bool blankText(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t'; });
}

// k.y is read but not moved, so a caller can put two fields side by side, as the X and Y pairs do,
// and advance once for both.
QLineEdit* fieldRow(RowKit& k, const std::string& text, const char* placeholder, double x, double width,
                    std::function<void(const std::string&)> done) {
    QLineEdit* field = k.textField(text, frameAt(x, k.y, width, 22), std::move(done));
    field->setFont(toQt(sysFont(11)));
    field->setAlignment(Qt::AlignRight);
    if (placeholder) field->setPlaceholderText(QString::fromUtf8(placeholder));
    return field;
}

QPushButton* smallButton(RowKit& k, const std::string& title, const QRect& frame, std::function<void()> pressed) {
    auto* button = new QPushButton(QString::fromStdString(title), k.doc);
    button->setFont(toQt(sysFont(11)));
    k.place(button, frame);
    const auto action = k.target(button, [pressed = std::move(pressed)](QObject*) { pressed(); });
    // The click fires the action that target returned for the closure. The button is also the
    // context of the connection, so the connection ends when the button is destroyed.
    QObject::connect(button, &QPushButton::clicked, button, [button, action] { RowKit::fire(action, button); });
    return button;
}

void checkBoxAt(RowKit& k, const std::string& title, const QRect& frame, bool on, std::function<void(bool)> toggled) {
    auto* box = new QCheckBox(QString::fromStdString(title), k.doc);
    box->setFont(toQt(sysFont(11)));
    box->setChecked(on);
    k.place(box, frame);
    const auto action = k.target(box, [toggled = std::move(toggled)](QObject* sender) {
        if (auto* b = qobject_cast<QCheckBox*>(sender)) toggled(b->isChecked());
    });
    // Unlike toggled, clicked is not emitted by setChecked, so setting the box from code does not
    // run the closure.
    QObject::connect(box, &QCheckBox::clicked, box, [box, action] { RowKit::fire(action, box); });
}

std::span<const char* const> arrangeFonts() {
    return kFonts;
}

QComboBox* fontPopupRow(RowKit& k, const std::string& current, double x, double width,
                        std::function<void(const std::string&)> chosen) {
    QComboBox* box = k.newPopUp();
    // The item's own font needs the standard item model; with any other model the names are still
    // added, in the ordinary font.
    auto* model = qobject_cast<QStandardItemModel*>(box->model());
    const auto add = [&](const std::string& name) {
        const QString text = QString::fromStdString(name);
        box->addItem(text, text);
        if (model) model->item(box->count() - 1)->setFont(toQt(uiFont(name, 12)));
    };
    // This compares a C string with a std::string, so it goes by content and not by address.
    const bool listed = std::find(std::begin(kFonts), std::end(kFonts), current) != std::end(kFonts);
    if (!listed) add(current);
    for (const char* name : kFonts) add(name);
    // findData gives -1 when nothing matches, and max turns that into the first item. An unlisted
    // current name was added first, so it is selected as well.
    box->setCurrentIndex(std::max(0, box->findData(QString::fromStdString(current))));
    k.place(box, frameAt(x, k.y - 1, width, 26));
    const auto action = k.target(box, [chosen = std::move(chosen)](QObject* sender) {
        auto* b = qobject_cast<QComboBox*>(sender);
        if (b && b->currentData().isValid()) chosen(b->currentData().toString().toStdString());
    });
    // activated reports the user's choice and not the setCurrentIndex above. It also comes when
    // the user picks the item that is already current, so chosen can receive an unchanged name.
    QObject::connect(box, &QComboBox::activated, box, [box, action] { RowKit::fire(action, box); });
    return box;
}

void alignButtonsRow(RowKit& k, const std::array<const char*, 3>& titles, const std::array<const char*, 3>& ops) {
    const QPointer<designer::InspectorEdits> self = k.self;
    for (std::size_t i = 0; i < 3; ++i) {
        const std::string op = ops[i];
        // The steps are computed in fractions and rounded in frameAt: the buttons start at 18, 129
        // and 239, each 103 wide, so the last one ends at 342. The operation is captured as a
        // std::string, so the closure does not depend on the caller's pointer.
        smallButton(k, titles[i], frameAt(18 + static_cast<double>(i) * 332 / 3, k.y, 308.0 / 3, 26), [self, op] {
            if (self) self->arrangeTools().alignSelection(op);
        });
    }
    k.y += 34;
}

// The name ends 48 below k.y; a caller has to advance past that itself, as elementHeader does with
// 58.
void pageTitle(RowKit& k, const std::string& title, const std::string& name) {
    k.label(title, frameAt(RowKit::kLeft, k.y + 6, RowKit::kWidth, 16), titleFont(10, 2.2), kFocus);
    k.label(name, frameAt(RowKit::kLeft, k.y + 24, RowKit::kWidth, 24), titleFont(17, 0), kText);
}

// Each part after the titles is optional and advances k.y only when it is shown, so the next row
// follows directly whatever the type.
void elementHeader(RowKit& k, const std::string& title, const std::string& name, const Json& pick) {
    pageTitle(k, title, name);
    k.y += 58;
    const PickRef p = readPick(pick);
    if (p.type == "module" || p.type == "panel" || p.type == "headerbar") return;
    const QPointer<designer::InspectorEdits> self = k.self;
    const Json copy = pick;

    if (p.type != "masterlamp") showHideRow(k, "Show on the panel", copy);

    const bool header = p.type == "header";
    const bool headerWords = header && (p.key == "brand" || p.key == "name" || p.key == "subtitle");
    // The master lamp has sizes but no show/hide checkbox. Of the header's elements, those with
    // key "preset" and "size" are left out.
    const bool sized = p.type == "masterlamp" || p.type == "control" || p.type == "meter" || p.type == "lamp" ||
                       p.type == "title" || p.type == "logo" || p.type == "text" ||
                       (header && p.key != "preset" && p.key != "size");
    if (sized) {
        // The segment index also selects the entry of kSizeSteps. presetSize takes a list of
        // picks, so the single pick goes in as an array of one.
        k.segmentedRow("Size", {"S", "M", "L"}, k.ctrl.arrangeCommands().sizePresetOf(copy), [self, copy](int i) {
            if (self && i >= 0 && i < 3) self->arrangeCommands().presetSize(kSizeSteps[i], Json::array({copy}));
        });
    }

    // The label doubles as the switch: types that get none here, such as controls, meters and
    // lamps, end the header without the centring buttons.
    const char* centre = headerWords         ? "Centre in top bar"
                         : p.type == "title" ? "Centre in module"
                         : p.type == "text" || p.type == "logo" ? "Centre on faceplate"
                                                                : nullptr;
    if (!centre) return;
    k.smallLabel(centre, 18, 120, kText);
    // The centring calls pass only the axis, true for horizontal, and not the pick this header was
    // built for.
    smallButton(k, "\u2194 Horizontal", frameAt(138, k.y - 2, 98, 26), [self] {
        if (self) self->arrangeTools().centerInContainer(true);
    });
    smallButton(k, "\u2195 Vertical", frameAt(244, k.y - 2, 98, 26), [self] {
        if (self) self->arrangeTools().centerInContainer(false);
    });
    k.y += 34;
}

void arrangeFieldRow(RowKit& k, const char* label, int slot, const std::string& key, const char* field,
                     double multiplier, const char* placeholder) {
    const QPointer<designer::InspectorEdits> self = k.self;
    const Json R = k.ctrl.arrangeCommands().arrFor(slot, key);
    // Makes one closure per record field. The typed text is handed to setArr unparsed together
    // with the multiplier the field was shown with, so a stored 0.5 shown as 50 is reported as the
    // text "50" and the multiplier 100.
    const auto writer = [self, slot, key](std::string f, double mul) {
        return [self, slot, key, f = std::move(f), mul](const std::string& text) {
            if (self) self->arrangeCommands().setArr(slot, key, f, text, mul);
        };
    };
    // A null field leaves out the size row and its 30 points, so the position row moves up into
    // its place.
    if (field) {
        k.smallLabel(label, 18, 120, kText);
        fieldRow(k, numberText(numberIn(R, field), multiplier), placeholder, 148, 80, writer(field, multiplier));
        k.y += 30;
    }
    k.smallLabel("Position X / Y (pt)", 18, 120, kText);
    fieldRow(k, numberText(numberIn(R, "x"), 1), "0", 148, 80, writer("x", 1));
    fieldRow(k, numberText(numberIn(R, "y"), 1), "0", 238, 80, writer("y", 1));
    k.y += 34;
}

void showHideRow(RowKit& k, const std::string& title, const Json& pick) {
    const QPointer<designer::InspectorEdits> self = k.self;
    k.checkboxRow(title, k.ctrl.arrangeCommands().isVisible(pick), [self, pick](bool on) {
        if (self) self->arrangeCommands().setVisible(pick, on);
    });
}

void pictureRows(RowKit& k, int code, const std::string& K, const char* alphaKey, const Json& placement,
                 double alpha) {
    const QPointer<designer::InspectorEdits> self = k.self;
    const Json& design = k.ctrl.design();
    // Both numbers are needed below: code tells the panel editor which picture the mouse moves,
    // while raw goes to the commands and edits.
    const int raw = commandCode(design, code);
    const Json* holder = raw < 0 ? &design : slotAt(design, raw);
    // Without a slot record there is nothing to read or edit, so no row is added and k.y stays
    // where it was.
    if (!holder) return;

    designer::PanelEditor* panel = k.ctrl.editor();
    // The box is ticked only while this very picture is the one being moved; unticking it sets
    // kNoSlot, which ends the mode.
    k.checkboxRow("Move the picture with the mouse (drag on the plate)", panel && panel->imageEditSlot() == code,
                  [self, code](bool on) {
                      if (self && self->editor()) self->editor()->setImageEditSlot(on ? code : zul::kNoSlot);
                  });
    k.y += 2;

    const std::string fit = zul::dstr(placement, "fit", "FILL");
    const auto* at = std::find(std::begin(kFitNames), std::end(kFitNames), fit);
    // A stored fit that is not in the table shows as the first segment, FILL, without being
    // rewritten.
    k.segmentedRow("Fit", {"FILL", "FIT", "STRETCH"}, at == std::end(kFitNames) ? 0 : int(at - std::begin(kFitNames)),
                   [self, raw](int i) {
                       if (self && i >= 0 && i < 3) self->setImagePos(raw, "fit", kFitNames[i], 0, 0);
                   });

    k.smallLabel("Zoom (%)", 18, 120, kText);
    fieldRow(k, numberText(zul::dnum(placement, "s", 1), 100), "100", 148, 80, [self, raw](const std::string& text) {
        const std::optional<double> v = typedValue(text);
        // Text that is no number reads as 0 and is refused here, so it cannot shrink the picture
        // to the smallest zoom. Valid input is a percentage held within the range: 250 gives 2.5,
        // 1 gives 0.05 and 5000 gives 20.
        if (!self || !v || !(*v > 0)) return;
        self->setImagePos(raw, "s", std::clamp(*v / 100, kMinPictureZoom, kMaxPictureZoom), 0, 0);
    });
    k.y += 30;

    k.smallLabel("Position X / Y (pt)", 18, 120, kText);
    for (const char* field : {"x", "y"}) {
        const std::string f = field;
        fieldRow(k, numberText(zul::dnum(placement, field, 0), 1), "0", f == "x" ? 148 : 238, 80,
                 [self, raw, f](const std::string& text) {
                     // Zero is a valid position, so emptying the field moves the picture back to 0
                     // on that axis.
                     const std::optional<double> v = typedValue(text);
                     if (self && v) self->setImagePos(raw, f, zul::panelNumber(*v, 0), 0, 0);
                 });
    }
    k.y += 30;

    if (alphaKey) {
        const std::string A = alphaKey;
        k.smallLabel("Opacity", 18, 120, kText);
        k.slider(frameAt(148, k.y, 194, 22), alpha, 0.1, 1.0, [self, raw, A](double value) {
            if (!self) return;
            // The holder is looked up again in the design being edited, and nothing is written if
            // its slot has gone. The inner closure borrows the outer one's captures, so it must
            // run before change returns.
            self->change(
                [&](Json& d) {
                    if (Json* h = pictureHolder(d, raw)) (*h)[A] = value;
                },
                Refresh::None);
        });
        k.y += 30;
    }

    // A non-empty source entry is the sign that the background has been removed. The entries are
    // named after the picture key, so "stripImage" uses "stripImageSource" and "stripImageKeyTol".
    const std::string* source = zul::dstrPtr(*holder, K + "Source");
    const bool keyed = source && !source->empty();
    const std::optional<double> stored = numberIn(*holder, K + "KeyTol");
    // The tolerance is captured by the checkbox below, so ticking it uses the stored tolerance, or
    // the default if there is none.
    const double tolerance = stored ? *stored : kDefaultKeyTolerance;
    k.checkboxRow("Remove the picture's background colour", keyed, [self, raw, K, tolerance](bool on) {
        if (self) self->keyOutPicture(raw, K, on, tolerance);
    });
    if (keyed) {
        k.smallLabel("Tolerance", 18, 120, kText);
        k.slider(frameAt(148, k.y, 194, 22), tolerance, 0.01, 0.5, [self, raw, K](double value) {
            if (self) self->keyOutPicture(raw, K, true, value);
        });
        k.y += 30;
        // The colour taken away: the corners' unless one is chosen (the well's
        // dialog can pick it from the picture on screen).
        const std::optional<int> chosen = chosenKeyColour(*holder, K);
        // The well shows the chosen colour, else the corner colour of the source picture, else
        // white. The second closure passes no colour, which gives up the chosen one.
        colourRow(
            k, "Key colour", chosen ? *chosen : cornerColour(design, *source).value_or(0xFFFFFF), chosen.has_value(),
            [self, raw, K](int colour) {
                if (self) self->keyOutColour(raw, K, colour);
            },
            [self, raw, K] {
                if (self) self->keyOutColour(raw, K, std::nullopt);
            });
    }

    k.buttonRow("Reset position", 18, 158, [self, raw](QPushButton*) {
        if (self) self->setImagePos(raw, "reset", Json(), 0, 0);
    });
    QPushButton* remove = k.buttonRow("Remove picture", 184, 158, [self, raw, code, K](QPushButton*) {
        if (!self) return;
        self->change(
            [&](Json& d) {
                Json* h = pictureHolder(d, raw);
                if (!h) return;
                // The picture key goes first, then the key-out entries named after it; pruneImages
                // comes last so that it sees the design without this reference.
                h->erase(K);
                clearKeyOut(*h, K);
                // The panel's own picture also has a "background" setting, which is put back
                // together with it.
                if (code == zul::kPanelPictureSlot) d["background"] = "SKIN DEFAULT";
                pruneImages(d);
            },
            Refresh::Inspector);
    });
    QPalette pal = remove->palette();
    pal.setColor(QPalette::ButtonText, toQt(zul::gfx::rgb(kDestructive)));
    remove->setPalette(pal);
    k.y += 38;
}

void stripPictureRows(RowKit& k, const char* emptyTitle) {
    const Json& design = k.ctrl.design();
    const QPointer<designer::InspectorEdits> self = k.self;
    const bool set = !zul::dstr(design, "stripImage").empty();
    k.buttonRow(set ? "Change picture\u2026" : emptyTitle, 18, 324, [self](QPushButton*) {
        if (!self) return;
        // The key-out entries belong to the picture being replaced, so they are cleared once the
        // new id is in place. The placing rows below appear only when a picture was already set as
        // this row was built.
        importChosenPicture(*self, [](Json& d, const std::string& id) {
            d["stripImage"] = id;
            clearKeyOut(d, "stripImage");
            pruneImages(d);
        });
    });
    k.y += 36;
    if (set)
        pictureRows(k, zul::kStripPictureSlot, "stripImage", "stripImageAlpha", zul::ddict(design, "stripImagePos"),
                    zul::dnum(design, "stripImageAlpha", 1));
}

}  // namespace zul::designer
