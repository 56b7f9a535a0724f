// The middle of the module page: the module's meter and where it sits, its
// knob, on-switch, switch and push-button styles, three steppers that move
// its elements, and the colours of its texts.
#include <QFontMetricsF>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/document/catalogue.h"
#include "core/document/meter_suggestions.h"
#include "core/document/meter_types.h"
#include "core/document/numeric.h"
#include "core/document/parts.h"
#include "designer/inspector/inspector_edits.h"
#include "designer/kit/segmented.h"
#include "designer/kit/view_kit.h"
#include "designer/inspector/pages.h"

namespace zul::designer {

using zul::gfx::toQt;

namespace {

// Keeps a stored choice that the part list does not offer: it joins the end of the pop-up's items,
// so `current` is among them. A choice already listed is not added twice.
void appendMissing(std::vector<std::string>& items, const std::string& current) {
    if (std::find(items.begin(), items.end(), current) == items.end()) items.push_back(current);
}

// The prefix carries the sign and the number is printed without it: through verticalText, -4 reads
// "↑ 4 pt" and 4 reads "↓ 4 pt". Zero has no direction and gets no arrow.
std::string signedPoints(int value, const char* positive, const char* negative) {
    if (value == 0) return "0 pt";
    char text[48];
    std::snprintf(text, sizeof text, "%s%d pt", value > 0 ? positive : negative, value > 0 ? value : -value);
    return text;
}

// The stored stepper value, rounded; 0 when it is no number.
int stepValue(const zul::Json& slot, const char* key) {
    // Rounding comes before the cut to int, so a stored 2.6 counts as 3 and not as 2.
    return zul::truncSat<int>(std::round(zul::dnum(slot, key, 0)));
}

using Format = std::string (*)(int);

// One row of two steppers, the value and "Reset". All three buttons go through `step`, which
// changes the slot by a signed amount. The row reads `current` once, when it is built, so the edit
// asks for Refresh::Inspector to bring the text and "Reset" up to date.
void stepperRow(RowKit& k, int raw, const zul::Json& slot, const char* label, const char* key, const char* up,
                const char* down, int minimum, int maximum, Format format) {
    const QPointer<designer::InspectorEdits> self = k.self;
    const int current = stepValue(slot, key);
    // The handler keeps the slot's position, not the `slot` reference, and lets editSlot hand it
    // the slot to change. The QPointer turns null when the object behind `self` is destroyed, and
    // a click then does nothing.
    const auto step = [self, raw, key, minimum, maximum](int by) {
        if (!self) return;
        editSlot(
            *self, raw,
            [&](zul::Json& s, zul::Json&) {
                // The sum starts from the value in the slot at the click, not from `current`, and
                // is made in long long so it cannot overflow an int. At the upper limit of 60 a
                // step of 1 gives 61 and is held at 60; a stored 200 goes straight to 60.
                const long long v =
                    std::clamp<long long>(static_cast<long long>(stepValue(s, key)) + by, minimum, maximum);
                // Zero is stored as no key at all, which stepValue reads back as 0.
                if (v != 0)
                    s[key] = v;
                else
                    s.erase(key);
            },
            Refresh::Inspector);
    };
    k.smallLabel(label, 18, 120, kText);
    // Taken before the buttons are made, so that all parts of the row are placed from the same
    // height.
    const int top = static_cast<int>(k.y);
    // The first button takes one away and the second adds one: for the two "Move" rows less is
    // higher, for "Spread" less is further inwards.
    k.buttonRow(up, 142, 40, [step](QPushButton*) { step(-1); })->setGeometry(142, top - 2, 40, 26);
    k.buttonRow(down, 184, 40, [step](QPushButton*) { step(1); })->setGeometry(184, top - 2, 40, 26);
    // The value stands whole between the steppers and "Reset", in a smaller
    // size where its text is the wider ("→← 120 pt").
    QFont font = toQt(sysFont(11));
    const QString value = QString::fromStdString(format(current));
    const double room = 58, wide = QFontMetricsF(font).horizontalAdvance(value);
    // Shrinks the font in proportion to the excess: a text 72.5 wide in a room of 58 is set at 0.8
    // of the size. Texts that fit keep theirs.
    if (wide > room) font.setPointSizeF(font.pointSizeF() * room / wide);
    k.label(format(current), QRect(230, top + 3, static_cast<int>(room), 16), font, kText);
    // Stepping by the negated value lands on 0, which removes the key. This also works for a
    // stored value outside the limits, as the sum is made before the clamp and each row's range
    // includes 0.
    QPushButton* reset = k.resetButton(current != 0, QRect(290, top - 1, 52, 24), [step, current] { step(-current); });
    reset->setText(QStringLiteral("Reset"));
    k.y += 32;
}

// A pop-up of switch or push-button styles for the module; a choice clears
// every control's own style, so the new one shows.
void styleOverridePopup(RowKit& k, int raw, const zul::Json& slot, const char* label, const char* key,
                        const zul::parts::Triple& offers, bool plain) {
    // With `plain` the list has no "SKIN DEFAULT" entry, and a slot without the key shows the
    // first style offered instead. If nothing is offered, "SKIN DEFAULT" is still the current
    // value and appendMissing adds it.
    std::vector<std::string> items = partItems(offers, plain ? nullptr : "SKIN DEFAULT");
    const std::string current = zul::dstr(slot, key, plain && offers[0] ? offers[0] : "SKIN DEFAULT");
    appendMissing(items, current);
    const QPointer<designer::InspectorEdits> self = k.self;
    k.popupRow(label, items, current, [self, raw, key](const std::string& choice) {
        if (!self) return;
        editSlot(
            *self, raw,
            [&](zul::Json& s, zul::Json&) {
                // "SKIN DEFAULT" is not written: the missing key stands for it, matching the
                // fallback used to find `current`.
                if (choice == "SKIN DEFAULT")
                    s.erase(key);
                else
                    s[key] = choice;
                // Both pop-ups clear the same "switch" field, so a choice of push-button style
                // also drops the controls' own switch styles. Entries that are not objects are
                // passed over.
                if (s.contains("controls") && s["controls"].is_array())
                    for (zul::Json& control : s["controls"])
                        if (control.is_object()) control.erase("switch");
            },
            Refresh::None);
    });
}

// One row of the colour list: its caption, the slot's key, and the 0xRRGGBB colour shown while the
// slot has no such key.
struct TextColour {
    const char* label;
    const char* key;
    int automatic;
};
const TextColour kTextColours[] = {
    {"Module name", "titleColor", 0xEDE3CF},
    {"Knob name", "labelColor", 0xEDE3CF},
    {"Scale values", "scaleColor", 0xEDE3CF},
    {"Current value", "valueColor", 0xF0B04A},
};

}  // namespace

// Positive is down, as in the stored shifts: 5 reads "↓ 5 pt".
std::string verticalText(int value) {
    return signedPoints(value, "\u2193 ", "\u2191 ");
}
// Positive is outwards: 20 reads "↔ 20 pt", -120 reads "→← 120 pt".
std::string spreadText(int value) {
    return signedPoints(value, "\u2194 ", "\u2192\u2190 ");
}

// Adds the rows from top to bottom for the slot at position `raw`, and nothing when slotAt finds
// none there. `design` and `slot` are references for use during the build only; the handlers
// capture `raw` and `self` and edit through editSlot.
void faceplateRows(RowKit& k, int raw) {
    const zul::Json& design = k.ctrl.design();
    const zul::Json* found = slotAt(design, raw);
    if (!found) return;
    const zul::Json& slot = *found;
    const std::string key = zul::dstr(slot, "key");
    // May be null for a key with no known module type; the meter's fallback below allows for that.
    const zul::ModuleType* type = zul::findModuleType(key);
    const zul::parts::Parts& parts = zul::parts::of(key);
    const bool orig = originalSkin(design);
    const std::string layout = zul::dstr(design, "layout");
    const bool strip = layout == "RACKSTRIP";
    const QPointer<designer::InspectorEdits> self = k.self;

    k.sectionHeader("FACEPLATE");

    // Meter.
    {
        std::vector<std::string> items = partItems(parts.meter, "NONE");
        // "NONE" is tested first so that a stored "NONE" does not go through canonicalMeter. A
        // slot without a "meter" key passes the test as "LED GREEN" and then shows its type's
        // meter, or "LED GREEN" when there is no type.
        const std::string current =
            zul::dstr(slot, "meter", "LED GREEN") == "NONE"
                ? "NONE"
                : zul::ui::canonicalMeter(zul::dstr(slot, "meter", type ? type->meter : "LED GREEN"));
        appendMissing(items, current);
        k.popupRow("Meter", items, current, [self, raw](const std::string& choice) {
            if (!self) return;
            editSlot(
                *self, raw,
                [&](zul::Json& s, zul::Json&) {
                    s["meter"] = choice;
                    s["meterOwn"] = true;
                    // A leftover "hideMeter" would keep `meterShown` false after a meter is
                    // picked. The inspector is refreshed because the "Meter place" and "Move
                    // meter" rows come and go with this choice.
                    if (choice != "NONE") s.erase("hideMeter");
                },
                Refresh::Inspector);
        });
    }

    // Meter place.
    const bool meterShown = zul::dstr(slot, "meter") != "NONE" && !zul::dbool(slot, "hideMeter", false);
    if (meterShown) {
        const bool rackish = layout == "RACK" || strip;
        // Only the wording depends on the layout. The stored names stay the same, so "TOP" writes
        // "LEFT" and "BOTTOM" writes "RIGHT".
        const std::vector<std::string> titles =
            rackish ? std::vector<std::string>{"\u25E7 LEFT", "\u25EB CENTRE", "RIGHT \u25E8"}
                    : std::vector<std::string>{"TOP", "MIDDLE", "BOTTOM"};
        // Without a stored place, the RACK layout asks for the module's default and the other
        // layouts take "LEFT".
        const std::string place =
            zul::dstr(slot, "meterPlace", layout == "RACK" ? zul::defaultMeterPlace(key) : "LEFT");
        // A place at a control ("AT:n") is none of the three in the rack layout;
        // elsewhere the panel draws it at the left, as the first segment says.
        const int segment = place == "CENTER"                                 ? 1
                            : place == "RIGHT"                                ? 2
                            : layout == "RACK" && place.starts_with("AT:") ? -1
                                                                               : 0;
        k.segmentedRow("Meter place", titles, segment, [self, raw](int chosen) {
            static const char* const kPlaces[] = {"LEFT", "CENTER", "RIGHT"};
            if (!self || chosen < 0 || chosen > 2) return;
            editSlot(
                *self, raw,
                [&](zul::Json& s, zul::Json&) {
                    s["meterPlace"] = kPlaces[chosen];
                    // Back to the automatic layout: positions go, sizes stay.
                    if (s.contains("arrange") && s["arrange"].is_object())
                        for (zul::Json& record : s["arrange"])
                            if (record.is_object()) {
                                record.erase("x");
                                record.erase("y");
                            }
                },
                Refresh::None);
        });
    }

    // Knobs.
    {
        // On the original skin "SKIN DEFAULT" is not offered and the first knob stands for a
        // missing key. Unlike the switch styles, a choice of "SKIN DEFAULT" here is stored as
        // text.
        std::vector<std::string> items = partItems(parts.knob, orig ? nullptr : "SKIN DEFAULT");
        const std::string current = zul::dstr(slot, "knob", orig && parts.knob[0] ? parts.knob[0] : "SKIN DEFAULT");
        appendMissing(items, current);
        k.popupRow("Knobs", items, current, [self, raw](const std::string& choice) {
            if (self)
                editSlot(
                    *self, raw, [&](zul::Json& s, zul::Json&) { s["knob"] = choice; }, Refresh::None);
        });
    }

    // On switch: in the strip layout the strip's, else the module's own.
    {
        std::vector<std::string> items;
        std::string current;
        // The original skin with no power style set for the design offers just the real switches,
        // the first one standing for a missing key. Otherwise "SAME AS PLUGIN" heads the list, and
        // the value comes from the design in the strip layout or from the slot elsewhere.
        if (!strip && orig && zul::dstr(design, "powerStyle", "SKIN DEFAULT") == "SKIN DEFAULT") {
            items = partItems(parts.power, nullptr);
            current = zul::dstr(slot, "power", parts.power[0] ? parts.power[0] : "");
        } else {
            items = partItems(parts.power, "SAME AS PLUGIN");
            current =
                strip ? zul::dstr(design, "stripPower", "SAME AS PLUGIN") : zul::dstr(slot, "power", "SAME AS PLUGIN");
        }
        appendMissing(items, current);
        k.popupRow("On switch", items, current, [self, raw, strip](const std::string& choice) {
            if (!self) return;
            editSlot(
                *self, raw,
                [&](zul::Json& s, zul::Json& d) {
                    // In the strip layout one choice serves the whole design, so it is written to
                    // `d` under "stripPower"; otherwise to this slot's "power".
                    zul::Json& owner = strip ? d : s;
                    const char* ownerKey = strip ? "stripPower" : "power";
                    if (choice == "SAME AS PLUGIN")
                        owner.erase(ownerKey);
                    else
                        owner[ownerKey] = choice;
                },
                Refresh::None);
        });
    }

    // Switch and push-button styles, for the kinds of two-choice parameters the module has.
    const TwoStateKinds kinds = twoStateKinds(key);
    // The design's "switchStyle" decides for both pop-ups whether "SKIN DEFAULT" is offered. A
    // design that sets a style of its own makes `plain` false even on the original skin.
    const bool plain = orig && zul::dstr(design, "switchStyle", "SKIN DEFAULT") == "SKIN DEFAULT";
    if (kinds.onOff) styleOverridePopup(k, raw, slot, "Switches", "switchStyle", parts.sw, plain);
    if (kinds.other) styleOverridePopup(k, raw, slot, "Push buttons", "pushStyle", parts.push, plain);

    // Negative is up, so these limits allow 40 points up and 60 down.
    stepperRow(k, raw, slot, "Move elements", "elemShiftY", "\u25B2", "\u25BC", -40, 60, verticalText);
    if (meterShown) stepperRow(k, raw, slot, "Move meter", "meterShiftY", "\u25B2", "\u25BC", -60, 60, verticalText);
    stepperRow(k, raw, slot, "Spread", "elemSpread", "\u25B6\u25C0", "\u25C0\u25B6", -120, 300, spreadText);
    k.noteRow(
        "\u25B2 \u25BC move knobs, switches, labels (and the meter) up / down. Spread moves everything from the "
        "centre outwards (\u25C0\u25B6) or inwards (\u25B6\u25C0); a centred display stays. The on switch and "
        "the module name never move.",
        10, kMuted, 58);

    k.sectionHeader("TEXT COLOURS");
    for (const TextColour& row : kTextColours) {
        // Points into the static table's string literals, so the handlers can keep the bare
        // pointer after this loop ends.
        const char* key = row.key;
        // Whether the key exists, not its colour, tells colourRow that the slot has a colour of
        // its own. The second handler erases the key, and the row returns to `automatic`, 0xF0B04A
        // for "Current value".
        colourRow(
            k, row.label, zul::dcolor(slot, key, row.automatic), slot.contains(key),
            [self, raw, key](int colour) {
                if (self)
                    editSlot(
                        *self, raw, [&](zul::Json& s, zul::Json&) { s[key] = zul::colorString(colour); },
                        Refresh::None);
            },
            [self, raw, key] {
                if (self)
                    editSlot(
                        *self, raw, [&](zul::Json& s, zul::Json&) { s.erase(key); }, Refresh::Inspector);
            });
    }
}

}  // namespace zul::designer
