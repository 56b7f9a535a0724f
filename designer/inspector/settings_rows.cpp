// Rows that edit the whole plug-in: its name and subtitle with their
// visibility and colours and the rack height, the title font and the skin,
// and the rack's background picture.
#include <QCheckBox>
#include <QComboBox>
#include <QGraphicsOpacityEffect>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

#include "core/document/catalogue.h"
#include "core/document/design_look.h"
#include "core/document/skins.h"
#include "core/document/qt/strings.h"
#include "core/document/strings.h"
#include "core/document/style_tables.h"
#include "core/face/slot_codes.h"
#include "designer/panel_editor/panel_editor.h"
#include "designer/inspector/inspector_edits.h"
#include "designer/arrange/arrange_commands.h"
#include "designer/kit/brick_drawing.h"
#include "designer/kit/view_kit.h"
#include "designer/inspector/arrange_kit.h"
#include "designer/inspector/pages.h"
#include "designer/kit/pictures.h"
#include "platform/gfx/path.h"

namespace zul::designer {

using namespace zul::gfx;

namespace {

// Longest plug-in name; longer ones are cut, so that no export fails on the name.
constexpr int kPluginNameMax = 64;

// A name row: label, an on/off switch for the element's visibility and a field.
void nameRow(RowKit& k, const char* label, const zul::Json& pick, const std::string& text,
             std::function<void(const std::string&)> done, int maxLength = 0) {
    // Copied out because the closures outlive k, which serves a single rebuild; they test the
    // pointer before using it.
    const QPointer<designer::InspectorEdits> self = k.self;
    const bool shown = k.ctrl.arrangeCommands().isVisible(pick);
    // The cursor is cut to a whole number once, so the label, switch and field of this row share
    // the same top.
    const int top = static_cast<int>(k.y);
    k.label(label, QRect(18, top + 4, 92, 16), toQt(sysFont(10.5)), kMuted);
    auto* toggle = new QCheckBox(k.doc);
    toggle->setChecked(shown);
    k.place(toggle, QRect(112, top + 2, 34, 20));
    // The field's dimming is decided while the row is built, so after changing the visibility the
    // handler rebuilds the inspector. The rebuild comes last, since it replaces these controls.
    const auto action = k.target(toggle, [self, pick](QObject* sender) {
        auto* box = qobject_cast<QCheckBox*>(sender);
        if (!self || !box) return;
        self->arrangeCommands().setVisible(pick, box->isChecked());
        self->buildInspector();
    });
    QObject::connect(toggle, &QCheckBox::clicked, toggle, [toggle, action] { RowKit::fire(action, toggle); });
    QLineEdit* field = k.textField(text, QRect(150, top, 192, 24), std::move(done));
    // Zero, the default, leaves the field's length limit as Qt sets it.
    if (maxLength > 0) {
        // Typing stops at the limit, rather than the name being cut when it is stored.
        field->setMaxLength(maxLength);
        field->setToolTip(QStringLiteral("At most %1 characters").arg(maxLength));
    }
    if (!shown) {
        // The field takes ownership of the effect. It is dimmed but stays editable, so the text of
        // a hidden element can still be changed.
        auto* dim = new QGraphicsOpacityEffect(field);
        dim->setOpacity(0.45);
        field->setGraphicsEffect(dim);
    }
    k.y += 30;
}

// One colour of the design that may be left unset: automatic is the colour shown while the design
// has no entry under key.
struct DesignColour {
    const char* label;
    const char* key;
    int automatic;
};
// The keys are string literals, so the closures below can hold the bare pointers after the rows
// are built.
const DesignColour kDesignColours[] = {
    {"Header colour", "headerColor", 0x1A1B1E},
    {"Name colour", "titleColor", 0xEDE3CF},
    {"Subtitle colour", "subtitleColor", 0x8A857C},
};

void pluginNameRows(RowKit& k) {
    const zul::Json& design = k.ctrl.design();
    const QPointer<designer::InspectorEdits> self = k.self;
    k.sectionHeader("PLUGIN NAME");
    nameRow(k, "Plugin name", {{"type", "header"}, {"key", "name"}}, zul::dstr(design, "name"),
            [self](const std::string& typed) {
                // Trimming comes first and cutting last, because upper-casing can lengthen a text:
                // 64 times "ß" becomes 128 letters "S", which the field's own limit cannot
                // prevent.
                const QString text =
                    firstCharacters(QString::fromStdString(zul::trimBlanks(typed)).toUpper(), kPluginNameMax);
                // A name that is empty or blank is not stored, so the plug-in keeps its previous
                // one.
                if (self && !text.isEmpty()) self->arrangeCommands().rename("name", zul::str(text));
            },
            kPluginNameMax);
    nameRow(k, "Subtitle", {{"type", "header"}, {"key", "subtitle"}}, zul::dstr(design, "subtitle"),
            [self](const std::string& typed) {
                if (!self) return;
                // Unlike the name, the subtitle is neither trimmed nor cut, and an empty one is
                // stored.
                const std::string text = zul::str(QString::fromStdString(typed).toUpper());
                self->change([&](zul::Json& d) { d["subtitle"] = text; }, Refresh::None);
            });
    k.y += 6;
    // Whether the key is present, and not which colour it holds, tells colourRow that a colour is
    // set; one equal to the automatic colour still counts as set.
    for (const DesignColour& row : kDesignColours) {
        const char* key = row.key;
        colourRow(
            k, row.label, zul::dcolor(design, key, row.automatic), design.contains(key),
            [self, key](int colour) {
                if (self) self->change([&](zul::Json& d) { d[key] = zul::colorString(colour); }, Refresh::None);
            },
            [self, key] {
                // Erasing the key brings the automatic colour back. The inspector is refreshed
                // because the row was built with the colour just removed.
                if (self) self->change([&](zul::Json& d) { d.erase(key); }, Refresh::Inspector);
            });
    }
    // Only a rack's units grow taller; the other layouts have no such choice.
    if (zul::dstr(design, "layout") != "RACK") return;
    // The design holds tallRack only for a tall rack: choosing NORMAL erases the key, and a
    // missing key reads as segment 0.
    k.segmentedRow("Rack height", {"NORMAL", "TALL \u00D71.5"}, zul::dbool(design, "tallRack", false) ? 1 : 0,
                   [self](int segment) {
                       if (!self) return;
                       self->change(
                           [&](zul::Json& d) {
                               if (segment == 1)
                                   d["tallRack"] = true;
                               else
                                   d.erase("tallRack");
                           },
                           Refresh::None);
                   });
    k.y += 4;
}

void titleFontRow(RowKit& k) {
    const QPointer<designer::InspectorEdits> self = k.self;
    const std::string current = zul::dstr(k.ctrl.design(), "titleFont", "Futura-Bold");
    k.sectionHeader("TITLE FONT");
    // Built by hand instead of with popupRow, because an item shows a display name, stores the
    // PostScript name and may carry a font of its own.
    QComboBox* box = k.newPopUp();
    for (const zul::ui::TitleFont& font : zul::ui::titleFonts()) {
        box->addItem(QString::fromUtf8(font.display), QString::fromUtf8(font.postScript));
        // The entry is previewed in its own face at size 14 when that font can be found; otherwise
        // it stays in the box's font.
        if (const std::optional<Font> face = fontNamed(font.postScript, 14))
            box->setItemData(box->count() - 1, toQt(*face), Qt::FontRole);
    }
    // findData() gives -1 for a font that is not in the list. The box is then blank and the design
    // keeps its value until the user chooses.
    box->setCurrentIndex(box->findData(QString::fromStdString(current)));
    k.place(box, QRect(18, static_cast<int>(k.y), 324, 28));
    const auto action = k.target(box, [self](QObject* sender) {
        auto* b = qobject_cast<QComboBox*>(sender);
        if (!self || !b || !b->currentData().isValid()) return;
        const std::string name = b->currentData().toString().toStdString();
        self->change([&](zul::Json& d) { d["titleFont"] = name; }, Refresh::None);
    });
    QObject::connect(box, &QComboBox::activated, box, [box, action] { RowKit::fire(action, box); });
    k.y += 36;
}

// One tile of the skin grid, in tile coordinates.
void drawSkinTile(Context& c, const zul::ui::SkinInfo& skin, bool current) {
    // Tiles of 158 by 58 at a pitch of 166 by 66 leave gaps of 8, and two columns fill the row:
    // 158 + 8 + 158 = 324.
    const Path shape = Path::roundedRect({0, 0, 158, 58}, 8);
    c.setFillColor(rgb(0x202228));
    c.fill(shape);
    c.setStrokeColor(rgb(current ? kFocus : 0x2B2E34));
    c.setLineWidth(current ? 2 : 1);
    c.stroke(shape);
    // As a string_view the name is compared by its characters; comparing the raw pointers would
    // not do that.
    const std::string_view name = skin.name;
    if (name == "ORIGINAL LOOK") {
        static const char* const kIcons[] = {"COMP_FET", "EQ_PROGRAM", "DRV_GREEN", "COMP_VARIMU"};
        // The icons start at 8, 25, 42 and 59 and are 15 wide, so they end at 74, the same right
        // edge as the bricks of the other two previews.
        for (int i = 0; i < 4; ++i) drawModuleIcon(c, {8.0 + 17 * i, 10, 15, 22}, zul::findModuleType(kIcons[i]));
    } else if (name == "BRUSHED METAL") {
        drawBrick(c, {8, 10, 22, 22}, 0x1C1C1F, false, 4);
        drawBrick(c, {32, 10, 22, 22}, 0xC8C5BC, false, 4);
        drawBrick(c, {56, 10, 18, 22}, 0x1C396A, false, 4);
    } else {
        drawBrick(c, {8, 10, 66, 22}, skin.swatch, false, 5);
    }
    c.setFillColor(rgb(skin.accent));
    // Painted after the preview, so the accent dot, from x 62 to 72, lies on top of its right end.
    c.fillEllipse({62, 16, 10, 10});
    drawText(c, skin.name, {8, 37}, uiFont("AvenirNext-DemiBold", 10), rgb(current ? kText : kMuted), 1);
}

void skinRows(RowKit& k) {
    const QPointer<designer::InspectorEdits> self = k.self;
    const std::string current = zul::dstr(k.ctrl.design(), "skin", "ORIGINAL LOOK");
    const std::span<const zul::ui::SkinInfo> skins = zul::ui::skins();
    k.sectionHeader("SKIN");
    // Adding one before halving rounds up: five skins need three rows, 198 high.
    const int height = static_cast<int>((skins.size() + 1) / 2) * 66;
    auto* grid = new ZULDrawView(k.doc);
    k.place(grid, QRect(18, static_cast<int>(k.y), 324, height));
    // The span is copied but not the skins behind it, so the table from zul::ui::skins() has to
    // outlive the view.
    grid->draw = [skins, current](Context& c, Rect) {
        for (std::size_t i = 0; i < skins.size(); ++i) {
            // The offset below is counted from the grid's corner, so the previous tile's
            // translation must be undone first, or the offsets would add up.
            const SaveState saved(c);
            // Tiles run left to right, then down: tile 3 is drawn at (166, 66).
            c.translate(i % 2 ? 166 : 0, 66.0 * static_cast<double>(i / 2));
            drawSkinTile(c, skins[i], current == skins[i].name);
        }
    };
    grid->click = [self, skins](Point p, QMouseEvent*) {
        // A negative y must not reach the unsigned conversion below.
        if (!self || p.y < 0) return;
        // 162 is the middle of the gap between the columns, so a click in the gap goes to the
        // nearer tile. A click at (200, 70) is row 1, right column: tile 3.
        const std::size_t tile = 2 * static_cast<std::size_t>(p.y / 66) + (p.x > 162 ? 1 : 0);
        // With an odd number of skins the last cell is empty, and a click there does nothing.
        if (tile >= skins.size()) return;
        const std::string name = skins[tile].name;
        // The ring and the description below are fixed when the rows are built, so the inspector
        // has to be refreshed to show the new choice.
        self->change([&](zul::Json& d) { applySkin(d, name); }, Refresh::Inspector);
    };
    k.y += height + 2;
    // A skin name missing from the table gets no description and no ringed tile.
    for (const zul::ui::SkinInfo& skin : skins)
        if (current == skin.name) k.noteRow(skin.description, 10, kMuted, 28);
}

// The slider ends at 148 + 194 = 342, in line with the full-width rows, which run from 18 to 342.
void sliderRow(RowKit& k, const char* label, double value, double minimum, double maximum,
               std::function<void(double)> changed) {
    k.smallLabel(label, 18, 120, kText);
    k.slider(QRect(148, static_cast<int>(k.y), 194, 22), value, minimum, maximum, std::move(changed));
    k.y += 30;
}

// Shows one of three sets of rows: the strip's own picture rows, a single button while there is no
// rack picture, or the controls for the picture in place.
void rackPictureRows(RowKit& k) {
    const zul::Json& design = k.ctrl.design();
    const QPointer<designer::InspectorEdits> self = k.self;
    k.sectionHeader("BACKGROUND PICTURE");
    if (zul::dstr(design, "layout") == "RACKSTRIP") {
        // A strip has no rack behind it: its picture goes on the strip's
        // faceplate, where the panel draws it.
        stripPictureRows(k, "Put your own picture on the strip\u2026");
        return;
    }
    if (zul::dstr(design, "rackImage").empty()) {
        k.buttonRow("Put your own picture on the rack\u2026", 18, 324, [self](QPushButton*) {
            if (!self) return;
            importChosenPicture(*self, [](zul::Json& d, const std::string& id) {
                // The position is replaced as a whole, so a new picture starts at full height with
                // nothing left over from an earlier one.
                d["rackImage"] = id;
                d["rackImagePos"] = {{"fit", "HEIGHT"}};
            });
        });
        k.y += 36;
        return;
    }
    const zul::Json& pos = zul::ddict(design, "rackImagePos");
    // Anything other than "WIDTH", a missing entry included, counts as full height.
    const int fitSegment = zul::dstr(pos, "fit", "HEIGHT") == "WIDTH" ? 1 : 0;
    const std::string fitShown = fitSegment == 1 ? "WIDTH" : "HEIGHT";
    k.segmentedRow("Fit", {"FULL HEIGHT", "FULL WIDTH"}, fitSegment, [self](int segment) {
        if (self) self->setImagePos(zul::kRackPictureSlot, "fit", segment == 1 ? "WIDTH" : "HEIGHT", 0, 0);
    });
    // A missing zoom reads as 1. A stored value outside 1 to 4 is clamped for display and stays in
    // the design until the slider is moved.
    sliderRow(k, "Zoom", zul::dnum(pos, "s", 1), 1, 4, [self](double v) {
        if (self) self->setImagePos(zul::kRackPictureSlot, "s", v, 0, 0);
    });
    // The range starts at 0.1, so this slider cannot make the picture vanish completely.
    sliderRow(k, "Opacity", zul::dnum(design, "rackImageAlpha", 1), 0.1, 1, [self](double v) {
        if (self) self->change([&](zul::Json& d) { d["rackImageAlpha"] = v; }, Refresh::None);
    });
    // The tick reflects a mode of the panel editor, not a value of the design, so switching it
    // makes no design change here.
    k.checkboxRow("Move the picture with the mouse (drag on the rack)", k.ctrl.editor()->imageEditSlot() == zul::kRackPictureSlot,
                  [self](bool on) {
                      if (self) self->editor()->setImageEditSlot(on ? zul::kRackPictureSlot : zul::kNoSlot);
                  });
    k.y += 2;
    // buttonRow leaves the cursor alone, so both buttons share one line: 18 to 176 and 184 to 342.
    k.buttonRow("Reset position", 18, 158, [self, fitShown](QPushButton*) {
        if (!self) return;
        self->setImagePos(zul::kRackPictureSlot, "reset", zul::Json(), 0, 0);
        // Written again after the reset, so that the picture keeps the fit captured when the rows
        // were built.
        self->setImagePos(zul::kRackPictureSlot, "fit", fitShown, 0, 0);
    });
    QPushButton* remove = k.buttonRow("Remove picture", 184, 158, [self](QPushButton*) {
        if (!self) return;
        // Mouse editing of the rack picture ends before the picture it works on is removed.
        self->editor()->setImageEditSlot(zul::kNoSlot);
        self->change(
            [](zul::Json& d) {
                // The three keys go in one change, so no position or opacity remains for the next
                // picture. pruneImages() runs after them, when the design no longer refers to this
                // picture here.
                d.erase("rackImage");
                d.erase("rackImagePos");
                d.erase("rackImageAlpha");
                pruneImages(d);
            },
            Refresh::Inspector);
    });
    QPalette pal = remove->palette();
    pal.setColor(QPalette::ButtonText, toQt(rgb(kDestructive)));
    remove->setPalette(pal);
    k.y += 40;
}

}  // namespace

void applySkin(zul::Json& design, std::string_view name) {
    zul::chooseSkin(design, name);
    // Checked after chooseSkin(), so it also covers a layout set there. This applies to any skin
    // name passed in.
    if (zul::dstr(design, "layout") == "LUNCHBOX") design["layout"] = "RACK";
}

// The order of the calls is the order on the page, because each group starts at the cursor
// position the previous one left in k.y.
void pluginSettingsRows(RowKit& k) {
    pluginNameRows(k);
    titleFontRow(k);
    skinRows(k);
    rackPictureRows(k);
}

}  // namespace zul::designer
