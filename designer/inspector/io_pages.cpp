// The pages of the panel's IN and OUT sections: whether the section shows,
// its background picture, and the texts of its labels.
#include <QComboBox>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QPushButton>

#include "core/draw/controls/picture.h"
#include "core/document/usable_slots.h"
#include "designer/inspector/inspector_edits.h"
#include "platform/gfx/geometry.h"
#include "designer/arrange/arrange_commands.h"
#include "designer/kit/view_kit.h"
#include "designer/inspector/pages.h"
#include "designer/kit/pictures.h"

namespace zul::designer {

using zul::gfx::toQt;

namespace {

// What differs between the IN and OUT pages: the texts, the design keys they edit and the label
// names. Each entry of `labels` is both the key of a label and its default text.
struct Section {
    const char* header;
    const char* note;
    const char* checkbox;
    const char* visibilityKey;
    const char* pictureKey;
    const char* opacityKey;
    const char* pictureButton;
    std::vector<const char*> labels;
};

// Both tables are built on the first call and live until the program ends, so callers may hold the
// reference.
const Section& section(bool input) {
    static const Section kIn{"INPUT SECTION",
                             "The input gain drives the whole chain \u2014 great for pushing compressors harder.",
                             "Show IN section on the panel",
                             "showInput",
                             "inImage",
                             "inImageAlpha",
                             "Put a picture on IN\u2026",
                             {"IN", "INPUT"}};
    static const Section kOut{
        "OUTPUT SECTION",
        "Output gain, a dry/wet MIX for parallel processing, and AUTO GAIN which keeps the output "
        "as loud as the input (honest A/B).",
        "Show OUT section on the panel",
        "showOutput",
        "outImage",
        "outImageAlpha",
        "Put a picture on OUT\u2026",
        {"OUT", "OUTPUT", "MIX", "AUTO GAIN", "MASTER"}};
    return input ? kIn : kOut;
}

// A design picture stretched into 40 × 24; an empty icon when it does not decode.
QIcon thumbnail(const zul::Json& design, const std::string& id) {
    const zul::gfx::Image image = zul::ui::designImage(design, id);
    if (!image) return {};
    const std::vector<std::uint8_t> pixels = image.rgba();
    // This QImage borrows `pixels` without copying, so the vector must outlive it. The icon's
    // pixmap is made before the function returns and needs the buffer no longer.
    const QImage full(pixels.data(), image.pixelWidth(), image.pixelHeight(), image.pixelWidth() * 4,
                      QImage::Format_RGBA8888_Premultiplied);
    return QIcon(QPixmap::fromImage(full.scaled(40, 24, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

void pictureRows(RowKit& k, const Section& s) {
    const zul::Json& design = k.ctrl.design();
    const QPointer<designer::InspectorEdits> self = k.self;
    // Own copies of the keys, so that the handlers can capture them by value and outlive this
    // call.
    const std::string P = s.pictureKey, A = s.opacityKey;
    const std::string picture = zul::dstr(design, P);

    k.sectionHeader("BACKGROUND PICTURE");
    k.buttonRow(picture.empty() ? s.pictureButton : "Change picture\u2026", 18, 324, [self, P](QPushButton*) {
        if (!self) return;
        importChosenPicture(*self, [&](zul::Json& d, const std::string& id) {
            d[P] = id;
            // The key-out settings went with the previous picture, so they are cleared for the new
            // one. pruneImages comes last, when the design already names the new id.
            clearKeyOut(d, P);
            pruneImages(d);
        });
    });
    k.y += 34;

    // Pictures to share: the modules' (at most the chain's usable slots), then the panel background's.
    std::vector<int> offers;
    // `offers`, `titles` and `ids` run in step: entry i of each is the same picture. An offer is a
    // position in "slots", or -1 for the panel background.
    std::vector<std::string> titles;
    std::vector<std::string> ids;
    const zul::Json& slots = zul::darr(design, "slots");
    std::size_t seen = 0;
    for (const std::size_t position : zul::designSlots(design)) {
        // Counts usable slots, with or without a picture, so a slot past the limit is not offered
        // even when earlier ones have no picture.
        if (seen++ >= static_cast<std::size_t>(designer::InspectorEdits::kMaxSlots)) break;
        const zul::Json& slot = slots[position];
        const std::string image = zul::dstr(slot, "image");
        if (image.empty()) continue;
        offers.push_back(static_cast<int>(position));
        titles.push_back("Same as " + zul::dstr(slot, "title", "MODULE"));
        ids.push_back(image);
    }
    if (const std::string background = zul::dstr(design, "backgroundImage"); !background.empty()) {
        offers.push_back(-1);
        titles.push_back("Same as the panel background");
        ids.push_back(background);
    }
    if (!offers.empty()) {
        QComboBox* box = k.pullDown(QRect(18, static_cast<int>(k.y), 324, 26), "Same picture as a module\u2026", titles,
                                    [self, offers, P, A](int chosen) {
                                        if (!self) return;
                                        const int n = offers[static_cast<std::size_t>(chosen)];
                                        // The picture is looked up again when the choice is made,
                                        // from the design as it is then. A position that slotAt no
                                        // longer finds changes nothing.
                                        self->change(
                                            [&](zul::Json& d) {
                                                if (n == -1) {
                                                    d[P] = zul::dstr(d, "backgroundImage");
                                                    // The background is shared at full opacity, while a
                                                    // module's picture brings its own "imageAlpha", or 1
                                                    // if it has none.
                                                    d[A] = 1.0;
                                                } else if (const zul::Json* slot = slotAt(d, n)) {
                                                    // `slot` points into `d`, so both values are copied
                                                    // out before `d` is written to.
                                                    const std::string image = zul::dstr(*slot, "image");
                                                    const double alpha = zul::dnum(*slot, "imageAlpha", 1);
                                                    d[P] = image;
                                                    d[A] = alpha;
                                                }
                                            },
                                            Refresh::Inspector);
                                    });
        box->setIconSize(QSize(40, 24));
        // Item 0 of the box is the prompt, so offer i sits at item i + 1.
        for (std::size_t i = 0; i < ids.size(); ++i)
            box->setItemIcon(static_cast<int>(i) + 1, thumbnail(design, ids[i]));
        k.y += 34;
    }

    if (!picture.empty()) {
        const int top = static_cast<int>(k.y);
        k.label("Opacity", QRect(18, top + 3, 92, 16), toQt(sysFont(10.5)), kMuted);
        // The slider stops at 0.1, so it cannot fade the picture out entirely. A design without
        // the key shows 1.
        k.slider(QRect(114, top, 138, 22), zul::dnum(design, A, 1), 0.1, 1, [self, A](double v) {
            if (self) self->change([&](zul::Json& d) { d[A] = v; }, Refresh::None);
        });
        k.buttonRow("Remove", 258, 84, [self, P](QPushButton*) {
            if (!self) return;
            // Refreshes the inspector, unlike the slider, because the opacity row disappears and
            // the first button returns to its "Put a picture" wording.
            self->change(
                [&](zul::Json& d) {
                    d.erase(P);
                    clearKeyOut(d, P);
                    pruneImages(d);
                },
                Refresh::Inspector);
        });
        k.y += 34;
    }
}

}  // namespace

// Builds the IN page when `input` is true and the OUT page otherwise; the two differ only in the
// Section they read.
void ioPage(RowKit& k, bool input) {
    const Section& s = section(input);
    const zul::Json& design = k.ctrl.design();
    const QPointer<designer::InspectorEdits> self = k.self;

    k.sectionHeader(s.header);
    k.noteRow(s.note, 11, kText, 44);
    const std::string visibility = s.visibilityKey;
    // A design without the key counts as showing the section.
    k.checkboxRow(s.checkbox, zul::dbool(design, visibility, true), [self, visibility](bool on) {
        if (self) self->change([&](zul::Json& d) { d[visibility] = on; }, Refresh::None);
    });

    pictureRows(k, s);

    k.sectionHeader("LABELS");
    const zul::Json& labels = zul::ddict(design, "labels");
    for (const char* key : s.labels) {
        const std::string name = key;
        // Shows the stored text, or the label's own name if there is none. Emptying the field does
        // not leave a blank label: for "MIX" it renames "label.MIX" back to "MIX".
        k.labelFieldRow(key, zul::dstr(labels, name, name), [self, name](const std::string& text) {
            if (self) self->arrangeCommands().rename("label." + name, text.empty() ? name : text);
        });
    }
}

}  // namespace zul::designer
