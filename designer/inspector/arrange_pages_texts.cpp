// The ARRANGE pages of the panel's words and surfaces: a free text, one item
// of the top bar, the IN or OUT section, the top bar itself and the panel's
// background.
#include <QPushButton>
#include <cmath>
#include <map>

#include "core/document/design_limits.h"
#include "core/document/style_tables.h"
#include "core/face/slot_codes.h"
#include "designer/inspector/inspector_edits.h"
#include "designer/arrange/arrange_commands.h"
#include "designer/kit/pictures.h"
#include "designer/arrange/arrange_picks.h"
#include "designer/arrange/arrange_records.h"
#include "designer/inspector/arrange_pages.h"
#include "designer/inspector/pages.h"

namespace zul::designer {

using zul::Json;

namespace {


// The swatches of the top bar page. The first one, 0x1A1B1E, is also the last fallback in
// topBarPage, so a design without colour keys shows a colour from this row.
const int kBarColours[] = {0x1A1B1E, 0x0A0A0A, 0x2B2F36, 0x34465A, 0x1C396A,
                           0x2E4A3E, 0x6A1E22, 0x8A6A2E, 0xC8C5BC, 0xF2F2F2};

// The refresh has no default here, so each caller has to say whether the page must be rebuilt.
// Nothing happens once the editor object is gone.
void editDesign(const QPointer<designer::InspectorEdits>& self, const std::function<void(Json&)>& edit, Refresh refresh) {
    if (self) self->change(edit, refresh);
}

// The top-bar items' readable names.
std::string headerItemName(const std::string& key) {
    static const std::map<std::string, std::string, std::less<>> kNames = {
        {"brand", "BRAND"}, {"name", "PLUGIN NAME"}, {"preset", "PRESET BOX"}, {"size", "SIZE BOX"},
        {"subtitle", "SUBTITLE"}};
    const auto it = kNames.find(key);
    // A key without a readable name is shown as it is, so a new top-bar item still gets a header.
    return it == kNames.end() ? key : it->second;
}

// The font and colour row of a top-bar word.
void fontColourRow(RowKit& k, const char* fontKey, const char* defFont, const char* colourKey, int defColour) {
    const QPointer<designer::InspectorEdits> self = k.self;
    const Json& d = k.ctrl.design();
    // The keys are copied into strings because the callbacks run later and should not depend on
    // the caller's pointers.
    const std::string font = fontKey, colour = colourKey;
    k.smallLabel("Font / colour", 18, 120, kText);
    fontPopupRow(k, zul::dstr(d, fontKey, defFont), 138, 150, [self, font](const std::string& name) {
        editDesign(self, [&](Json& design) { design[font] = name; }, Refresh::None);
    });
    k.colorWellRow(zul::dcolor(d, colourKey, defColour), 294, [self, colour](int c) {
        editDesign(self, [&](Json& design) { design[colour] = zul::colorString(c); }, Refresh::None);
    });
    k.y += 32;
}

// Appends a text and picks it. The edit runs without a refresh, because the page to build is the
// new text's, and that is known only after the pick has been set.
void addText(designer::InspectorEdits& c) {
    std::size_t count = 0;
    c.change(
        [&](Json& d) {
            // A missing "texts", or one that is not an array, is replaced by an empty array, since
            // push_back needs a list.
            if (!d.contains("texts") || !d["texts"].is_array()) d["texts"] = Json::array();
            Json& texts = d["texts"];
            // n is the number of texts before the new one, so each new text starts a little lower
            // and further right and does not cover the one before. The third text has n = 2 and
            // lands at x = 100, y = 168.
            const double n = static_cast<double>(texts.size());
            texts.push_back({{"text", "MODEL 1"},
                             {"font", "AvenirNextCondensed-DemiBold"},
                             {"size", 16},
                             {"color", "#EDE3CF"},
                             {"x", n * 20 + 60},
                             {"y", n * 24 + 120}});
            count = texts.size();
        },
        Refresh::None);
    // The count is still 0 if the edit did not run; there is then no text to pick, and count - 1
    // would wrap around.
    if (count == 0) return;
    c.setPicked({{"type", "text"}, {"index", count - 1}});
    c.buildInspector();
}

// The listed backgrounds are stored at once. "YOUR IMAGE" is stored only together with a picked
// picture, so cancelling the choice leaves the old background in place.
void chooseBackground(designer::InspectorEdits& c, const std::string& item) {
    if (item != "YOUR IMAGE") {
        c.change([&](Json& d) { d["background"] = item; }, Refresh::Inspector);
        return;
    }
    // The new picture's id, the cleared key-out and the background choice go into one edit.
    // pruneImages runs last, when the design already names the new picture instead of the replaced
    // one.
    const bool chosen = importChosenPicture(c, [](Json& d, const std::string& id) {
        d["backgroundImage"] = id;
        clearKeyOut(d, "backgroundImage");
        d["background"] = "YOUR IMAGE";
        pruneImages(d);
    });
    if (!chosen) c.buildInspector();  // the pop-up shows the old choice again
}

}  // namespace

void textPage(RowKit& k, const ArrangeTarget& t) {
    const QPointer<designer::InspectorEdits> self = k.self;
    const double index = readPick(t.pick).index;
    const Json* T = textEntry(k.ctrl.design(), index);
    // A pick whose text no longer exists gives an empty page, without even the header.
    if (!T) return;
    elementHeader(k, "YOUR TEXT", zul::dstr(*T, "text"), t.pick);

    // Writes one key of the picked text. The entry is looked up by index again inside the edit,
    // because the pointer T may no longer be valid by then. The rebuild afterwards lets the header
    // and the fields show what was stored.
    const auto S = [self, index](const std::string& key, Json value) {
        editDesign(
            self,
            [&](Json& d) {
                if (Json* e = textEntry(d, index)) (*e)[key] = value;
            },
            Refresh::Inspector);
    };
    // A number field's writer: the typed number through `keep`, which may refuse it.
    const auto number = [S](const char* key, double (*keep)(double)) {
        // The returned callback holds a copy of S and the plain function pointer keep; size and
        // position convert to such a pointer because they capture nothing.
        return [S, key, keep](const std::string& text) {
            const std::optional<double> v = typedValue(text);
            if (!v) return;
            const double n = keep(*v);
            // NaN is how keep refuses a value. A typed size of 0 or -3 becomes NaN and nothing is
            // stored, while a size above 0 goes through clampField first. Positions may be zero or
            // negative, so they are passed to panelNumber without a sign test.
            if (std::isfinite(n)) S(key, n);
        };
    };
    const auto size = [](double v) { return v > 0 ? clampField("size", v) : NAN; };
    const auto position = [](double v) { return zul::panelNumber(v, 0); };

    k.labelFieldRow("Text", zul::dstr(*T, "text"), [S](const std::string& text) { S("text", text); });
    k.smallLabel("Font", 18, 120, kText);
    fontPopupRow(k, zul::dstr(*T, "font", "AvenirNextCondensed-DemiBold"), 138, 204,
                 [S](const std::string& name) { S("font", name); });
    k.y += 32;

    k.smallLabel("Size (pt) / colour", 18, 120, kText);
    fieldRow(k, numberText(numberIn(*T, "size").value_or(14), 1), nullptr, 148, 80,
             number("size", size));
    k.colorWellRow(zul::dcolor(*T, "color", 0xEDE3CF), 238, [S](int c) { S("color", zul::colorString(c)); });
    k.y += 32;

    k.smallLabel("Position X / Y (pt)", 18, 120, kText);
    fieldRow(k, numberText(numberIn(*T, "x"), 1), nullptr, 148, 80, number("x", position));
    fieldRow(k, numberText(numberIn(*T, "y"), 1), nullptr, 238, 80, number("y", position));
    k.y += 36;

    k.buttonRow("Delete this text", 18, 324, [self, index](QPushButton*) {
        if (!self) return;
        // Tells whether the edit really erased the text. forgetRemovedText moves the picks of
        // later texts down by one, which would make them name the wrong texts if nothing had been
        // erased.
        bool removed = false;
        self->change(
            [&](Json& d) {
                // Has to come before the erase: finding the entry proves that "texts" holds this
                // index.
                if (!textEntry(d, index)) return;
                Json& texts = d["texts"];
                texts.erase(texts.begin() + static_cast<std::ptrdiff_t>(index));
                removed = true;
            },
            Refresh::None);
        if (removed) forgetRemovedText(*self, static_cast<std::size_t>(index));
        // The pick is cleared before the rebuild, also when nothing was erased, so that the
        // inspector does not build a page for a text that is gone.
        self->setPicked(Json());
        self->buildInspector();
    });
    k.y += 36;
}

void topBarItemPage(RowKit& k, const ArrangeTarget& t) {
    const QPointer<designer::InspectorEdits> self = k.self;
    const Json& d = k.ctrl.design();
    const std::string key = t.key;
    elementHeader(k, "TOP BAR", headerItemName(key), t.pick);
    if (key == "brand") {
        k.labelFieldRow("Brand", zul::dstr(d, "brand", "KORVANDE"), [self](const std::string& text) {
            if (self) self->arrangeCommands().setBrand(text);
        });
        fontColourRow(k, "brandFont", "AvenirNext-DemiBold", "brandColor", 0xEDE3CF);
    } else if (key == "name") {
        k.labelFieldRow("Name", zul::dstr(d, "name"), [self](const std::string& text) {
            // An empty plugin name is ignored. The brand field passes its text on even when it is
            // empty, and the subtitle may be cleared as well.
            if (self && !text.empty()) self->arrangeCommands().rename("name", text);
        });
        fontColourRow(k, "titleFont", "Futura-Bold", "titleColor", 0xEDE3CF);
    } else if (key == "subtitle") {
        k.labelFieldRow("Subtitle", zul::dstr(d, "subtitle"), [self](const std::string& text) {
            // The subtitle is stored in capitals directly in the design, not through the arrange
            // commands that brand and name use.
            editDesign(self, [&](Json& design) { design["subtitle"] = upperText(text); }, Refresh::None);
        });
    }
    const bool boxes = key == "preset" || key == "size";
    // The preset and size boxes pass no size key, while the three words pass "s".
    arrangeFieldRow(k, "Size (%)", zul::kHeaderSlot, key, boxes ? nullptr : "s", 100, "100");
}

void inOutPage(RowKit& k, const ArrangeTarget& t) {
    // Each slot other than the input slot is treated as OUT, and this choice selects the picture,
    // opacity and position keys further down.
    const bool in = t.slot == zul::kInputSlot;
    elementHeader(k, "IN / OUT SECTION", in ? "IN" : "OUT", t.pick);
    k.noteRow(
        "Click a knob or the meter in this section to size and place it. Pictures and labels for IN/OUT are on the "
        "EDIT tab (turn ARRANGE off).",
        10.5, kMuted, 44);
    const Json& d = k.ctrl.design();
    const std::string K = in ? "inImage" : "outImage";
    // Without a picture the page ends after the note, as the rows below have nothing to work on.
    if (zul::dstr(d, K).empty()) return;
    k.sectionHeader("PICTURE");
    const char* alpha = in ? "inImageAlpha" : "outImageAlpha";
    // pictureRows tells the sections apart by -1 for IN and -2 for OUT. A missing opacity reads as
    // 1.
    pictureRows(k, in ? -1 : -2, K, alpha, zul::ddict(d, in ? "inImagePos" : "outImagePos"), zul::dnum(d, alpha, 1));
}

void topBarPage(RowKit& k, const ArrangeTarget& t) {
    const QPointer<designer::InspectorEdits> self = k.self;
    const Json& d = k.ctrl.design();
    elementHeader(k, "TOP BAR", "", t.pick);
    k.segmentedRow(nullptr, {"ONE BAR", "CLASSIC"}, zul::dstr(d, "headerStyle", "BAR") == "CLASSIC" ? 1 : 0,
                   [self](int i) {
                       editDesign(
                           self, [&](Json& design) { design["headerStyle"] = i == 1 ? "CLASSIC" : "BAR"; },
                           Refresh::None);
                   });
    const bool strip = zul::dstr(d, "layout") == "RACKSTRIP";
    // The bar's own "headerColor" wins. Without it a RACKSTRIP layout shows 0x1A1B1E, and another
    // layout shows "stripColor" if it is set. With just "stripColor" at #34465A, the swatch is
    // 0x34465A in other layouts but 0x1A1B1E in RACKSTRIP.
    const int shown = zul::colorAt(d, "headerColor").value_or(strip ? 0x1A1B1E : zul::dcolor(d, "stripColor", 0x1A1B1E));
    // "stripColor" stays: it is the strip's own colour should the layout become a strip.
    k.swatchRow({std::begin(kBarColours), std::end(kBarColours)}, shown, [self](int c) {
        editDesign(self, [&](Json& design) { design["headerColor"] = zul::colorString(c); }, Refresh::Inspector);
    });
    k.noteRow("Click the brand, the name, the subtitle, the preset box or the size box to move them one by one.", 10.5,
              kMuted, 32);
    k.sectionHeader("SHOW / HIDE IN THE TOP BAR");
    static const std::pair<const char*, const char*> kItems[] = {
        {"Brand", "brand"}, {"Plugin name", "name"}, {"Subtitle", "subtitle"}, {"Preset box", "preset"},
        {"Size box", "size"}};
    // Each row names its item in the form of a pick. backgroundPage builds the same picks, so both
    // pages switch the same items.
    for (const auto& [title, key] : kItems) showHideRow(k, title, {{"type", "header"}, {"key", key}});
}

void backgroundPage(RowKit& k, const ArrangeTarget& t) {
    const QPointer<designer::InspectorEdits> self = k.self;
    const Json& d = k.ctrl.design();
    elementHeader(k, "BACKGROUND", "", t.pick);
    std::vector<std::string> names;
    for (const char* name : zul::ui::backgrounds()) names.emplace_back(name);
    const std::string background = zul::dstr(d, "background", "SKIN DEFAULT");
    k.popupRow("Background", names, background, [self](const std::string& item) {
        if (self) chooseBackground(*self, item);
    });
    // The picture rows need both the choice and a stored picture: an image kept from earlier does
    // not bring them up while another background is chosen.
    if (background == "YOUR IMAGE" && !zul::dstr(d, "backgroundImage").empty()) {
        k.sectionHeader("BACKGROUND PICTURE");
        // The panel's background has no opacity key, so nullptr and a fixed 1 stand where the IN
        // and OUT pictures pass theirs.
        pictureRows(k, zul::kPanelPictureSlot, "backgroundImage", nullptr, zul::ddict(d, "backgroundImagePos"), 1);
    }
    k.buttonRow("\uFF0B Add a text to the panel", 18, 324, [self](QPushButton*) {
        if (self) addText(*self);
    });
    k.y += 40;

    k.sectionHeader("SHOW / HIDE ON THE PANEL");
    static const std::pair<const char*, const char*> kHeader[] = {
        {"Brand (top bar)", "brand"}, {"Plugin name (top bar)", "name"}, {"Subtitle (top bar)", "subtitle"},
        {"Preset box", "preset"},     {"Size box", "size"}};
    for (const auto& [title, key] : kHeader) showHideRow(k, title, {{"type", "header"}, {"key", key}});
    showHideRow(k, "Big name on the faceplate", {{"type", "logo"}, {"slot", 0}});
    showHideRow(k, "IN section", {{"type", "io"}, {"slot", zul::kInputSlot}});
    showHideRow(k, "OUT section", {{"type", "io"}, {"slot", zul::kOutputSlot}});
    // The texts the panel shows.
    const Json& texts = zul::darr(d, "texts");
    // The loop runs to textCount, not to the length of the array, so rows appear just for the
    // texts that count as shown. i is also the index in "texts", which the pick needs.
    for (std::size_t i = 0; i < zul::textCount(d); ++i)
        showHideRow(k, "Text: " + zul::dstr(texts[i], "text"), {{"type", "text"}, {"index", i}});
    k.noteRow("Hidden things on a module (title, switch, meter, knobs): click the module plate.", 10, kMuted, 28);
}

}  // namespace zul::designer
