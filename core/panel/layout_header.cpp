// The header: heights and minimum width at the start of the layout pass, its
// geometry over the final width at the end, and the header, logo and module
// title queries.
#include <algorithm>

#include "core/draw/controls/power.h"
#include "core/panel/layout_pass.h"
#include "core/panel/panel_header.h"

namespace zul::ui {

gfx::TextStyle brandStyle(const Json& design) {
    return {panelFont(dstr(design, "brandFont", "AvenirNext-DemiBold"), 12.5, gfx::Weight::Bold), gfx::kBlack, 3.5};
}

gfx::TextStyle nameStyle(const Json& design) {
    return {panelFont(dstr(design, "titleFont", "Futura-Bold"), 15, gfx::Weight::Bold), gfx::kBlack, 1.6};
}

gfx::TextStyle subtitleStyle(const Skin& skin) {
    return {panelFont(skin.font ? skin.font : "", 8.5, gfx::Weight::Regular), gfx::kBlack, 2.6};
}

namespace pass {

namespace {

// Used by both headerMinWidth and barGeometry, so the width reserved for the brand is the width it
// is later given.
double brandWidth(const Pass& p) {
    return p.text.measure(upper(dstr(p.design, "brand", "KORVANDE")), brandStyle(p.design)).w;
}

double nameWidth(const Pass& p) {
    if (!dbool(p.design, "showName", true)) return 0;
    return p.text.measure(dstr(p.design, "name"), nameStyle(p.design)).w;
}

// Places brand, name and subtitle from the left and the preset group and size box from the right,
// all around one row 24 high. It needs the final L.W and L.headerH. When space runs short the
// preset box shrinks first, then the subtitle goes.
void barGeometry(Pass& p) {
    Layout& L = p.L;
    const Json& d = p.design;
    const double W = L.W, hy = (L.headerH - 24) / 2;
    double x0 = 16;
    if (dbool(d, "strip", true)) {
        const double brandW = brandWidth(p);
        L.brandRect = {16, hy, brandW + 4, 24};
        // The name starts after the margin of 16, the brand and a gap of 22.
        x0 = brandW + 38;
    }
    const double nameW = nameWidth(p);
    L.nameRect = {x0, hy, std::max(40.0, nameW + 4), 24};
    const double subW = dbool(d, "showSubtitle", true) ? p.text.measure(dstr(d, "subtitle"), subtitleStyle(p.skin)).w : 0;
    L.subRect = {x0 + nameW + 12, hy + 5, subW + 4, 14};

    // The next arrow ends at R + 56, which is W - 64 and so 8 short of the size box.
    const double R = W - 120;
    // Keeps 16 free after the text within the limits: with W = 800 and text ending at 520 the box
    // gets 680 - 520 - 16 = 144.
    const auto boxWidth = [R](double textEnd) { return std::clamp(R - textEnd - 16, 100.0, 206.0); };
    double textEnd = subW > 0 ? L.subRect.maxX() : x0 + nameW;
    double boxW = boxWidth(textEnd), px = R - boxW;
    // Even the narrowest box would come too close to the subtitle, so the subtitle is dropped and
    // the box is measured again from the end of the name.
    if (subW > 0 && textEnd + 16 > px) {
        L.hideSub = true;
        textEnd = x0 + nameW;
        boxW = boxWidth(textEnd);
        px = R - boxW;
    }
    L.presetPrev = {px, hy, 24, 24};
    L.presetBox = {px + 28, hy, boxW, 24};
    L.presetNext = {px + 32 + boxW, hy, 24, 24};
    L.sizeBox = {W - 56, hy, 44, 24};
}

// Uses fixed offsets and measures no text; the preset group and size box count from the right
// edge.
void classicGeometry(Layout& L) {
    const double W = L.W, s = L.strip;
    L.nameRect = {22, s + 6, std::min(520.0, W / 2), 34};
    L.subRect = {24, s + 38, std::min(520.0, W / 2), 14};
    L.presetPrev = {W - 334, s + 18, 24, 24};
    L.presetBox = {W - 306, s + 18, 206, 24};
    L.presetNext = {W - 96, s + 18, 24, 24};
    L.sizeBox = {W - 66, s + 18, 44, 24};
    L.brandRect = {16, 6, 200, 24};
}

// Moves (and, for brand, name and subtitle, scales) one header item by its
// "headerArrange" entry.
void placeItem(const Json& arrange, const char* key, gfx::Rect& r, double* scale) {
    const Json& e = ddict(arrange, key);
    // Without an entry both the rectangle and the scale keep their values.
    if (e.empty()) return;
    r = r.offset(num(e, "x", 0), num(e, "y", 0));
    // A null scale marks an item that can be moved but not resized.
    if (!scale) return;
    *scale = std::clamp(num(e, "s", 1), 0.3, 5.0);
    // The moved top left corner stays put, so the item grows to the right and down.
    r.w *= *scale;
    r.h *= *scale;
}

gfx::Rect presetUnion(const Layout& L) {
    return L.presetPrev.united(L.presetBox).united(L.presetNext);
}

}  // namespace

// Leaves the preset box room beside the name without counting the subtitle: at lead + name + 276,
// barGeometry has 276 - 120 - 16 = 140 for the box, above its minimum of 100.
double headerMinWidth(const Pass& p) {
    if (!p.L.bar) return 560;
    const double lead = dbool(p.design, "strip", true) ? brandWidth(p) + 38 : 16;
    return std::max(560.0, lead + nameWidth(p) + 276);
}

// The order matters: default geometry, copies of it, the design's moves, clamping to the panel,
// and hiding last. L.W and L.H must be final, since both the geometry and the clamping use them.
void layoutHeader(Pass& p) {
    Layout& L = p.L;
    const Json& d = p.design;
    if (L.bar)
        barGeometry(p);
    else
        classicGeometry(L);
    // Copied before headerArrange is applied, so the base rectangles hold the default places, even
    // for items that are moved or hidden below.
    L.brandBase = L.brandRect;
    L.nameBase = L.nameRect;
    L.subBase = L.subRect;
    L.sizeBase = L.sizeBox;
    L.presetBase = presetUnion(L);

    const Json& arrange = ddict(d, "headerArrange");
    placeItem(arrange, "brand", L.brandRect, &L.brandS);
    placeItem(arrange, "name", L.nameRect, &L.nameS);
    placeItem(arrange, "subtitle", L.subRect, &L.subS);
    const Json& preset = ddict(arrange, "preset");
    const double px = num(preset, "x", 0), py = num(preset, "y", 0);
    L.presetPrev = L.presetPrev.offset(px, py);
    L.presetBox = L.presetBox.offset(px, py);
    L.presetNext = L.presetNext.offset(px, py);
    placeItem(arrange, "size", L.sizeBox, nullptr);

    const gfx::Rect panel{0, 0, L.W, L.H};
    for (gfx::Rect* r : {&L.brandRect, &L.nameRect, &L.subRect, &L.sizeBox}) clampInto(*r, panel);
    // The group is clamped as one rectangle and its shift given to all three parts. Clamped one by
    // one, the arrows and the box could end up on top of each other at an edge.
    const gfx::Rect group = presetUnion(L);
    gfx::Rect kept = group;
    clampInto(kept, panel);
    for (gfx::Rect* r : {&L.presetPrev, &L.presetBox, &L.presetNext}) *r = r->offset(kept.x - group.x, kept.y - group.y);

    L.hidePreset = dbool(d, "hidePreset", false);
    if (L.hidePreset) L.presetPrev = L.presetBox = L.presetNext = {};
    L.hideSize = dbool(d, "hideSize", false);
    if (L.hideSize) L.sizeBox = {};
}

}  // namespace pass

// Reads the rectangles that layoutHeader leaves in L, under the keys that headerArrange uses. The
// two arrows and the box appear as one item because they move together.
std::vector<std::pair<std::string, gfx::Rect>> headerItems(const Layout& L, const Json& design) {
    std::vector<std::pair<std::string, gfx::Rect>> items;
    if (dbool(design, "strip", true) && L.bar) items.emplace_back("brand", L.brandRect);
    if (dbool(design, "showName", true)) items.emplace_back("name", L.nameRect);
    if (dbool(design, "showSubtitle", true) && !L.hideSub) items.emplace_back("subtitle", L.subRect);
    if (!L.hidePreset) items.emplace_back("preset", L.presetPrev.united(L.presetBox).united(L.presetNext));
    if (!L.hideSize) items.emplace_back("size", L.sizeBox);
    return items;
}

bool logoOn(const Json& design, const Brick& brick) {
    return dbool(design, "nameOnPanel", false) && brick.slot == 0;
}

// Takes the start further right: 12 past the power switch's hit area, or 20 inside the brick, 46
// when it has ears.
gfx::Point logoBase(const Brick& b) {
    const gfx::Rect h = hw::powerHit(b.powerStyle.c_str(), b.powerPt, b.powerScale);
    return {std::max(h.maxX() + 12, b.rect.x + (b.ears ? 26 : 0) + 20), b.rect.y + 14};
}

// Measures both lines at the arranged scale, stacks them and moves the box into the brick. The
// brick's rectangle and power switch must be placed first, because logoBase reads them. A non-null
// styles receives the very styles used for measuring.
gfx::Rect logoBox(const Json& design, const Skin& skin, const TextMeasurer& text, const Brick& b, LogoStyles* styles) {
    // Stands in when arrange is not an object; being static, it outlives e, which may refer into
    // it.
    static const Json none = Json::object();
    const Json& e = ddict(b.arrange.is_object() ? b.arrange : none, "logo");
    const double s = std::clamp(pass::num(e, "s", 1), 0.3, 4.0);
    const int rgb = design.contains("logoColor") ? parseColor(design["logoColor"], b.ink) : dcolor(design, "titleColor", b.ink);
    const gfx::TextStyle nameAttr(panelFont(dstr(design, "logoFont", dstr(design, "titleFont", "Futura-Bold")), 30 * s,
                                           gfx::Weight::Bold),
                                  gfx::rgb(rgb), 1.5 * s);
    const gfx::TextStyle subAttr(panelFont(skin.boldFont ? skin.boldFont : "", 9.5 * s, gfx::Weight::Bold),
                                 gfx::rgb(rgb, 0.75), 2.4 * s);
    if (styles) *styles = {nameAttr, subAttr};

    const gfx::Size n = text.measure(dstr(design, "name"), nameAttr);
    const gfx::Size t = text.measure(pass::upper(dstr(design, "subtitle")), subAttr);
    gfx::Rect box;
    box.w = std::max(n.w, t.w) + 4;
    box.h = n.h + (dbool(design, "showSubtitle", true) ? t.h : 0);
    box.x = logoBase(b).x + pass::num(e, "x", 0);
    box.y = b.rect.y + 14 + pass::num(e, "y", 0);
    pass::clampInto(box, b.rect);
    return box;
}

// Boxes the measured text rather than the whole title rectangle, with 3 spare at the sides and 2
// above and below. Text 60 wide in a rectangle 100 wide starts 20 in, so the box starts 17 in and
// is 66 wide; with ears the text starts at the left edge.
gfx::Rect titleBox(const Json& design, const Skin& skin, const TextMeasurer& text, const Brick& b) {
    const double size = pass::num(design, "moduleTitleSize", 11) * b.titleScale;
    const gfx::TextStyle style(panelFont(dstr(design, "moduleTitleFont", skin.boldFont ? skin.boldFont : ""), size,
                                         gfx::Weight::Bold),
                               gfx::kBlack, 2.2 * b.titleScale);
    const gfx::Size m = text.measure(pass::upper(b.title), style);
    const gfx::Rect& t = b.titleRect;
    const double x = b.ears ? t.x : t.x + (t.w - m.w) / 2;
    const double y = t.y + (t.h - m.h) / 2;
    return {x - 3, y - 2, m.w + 6, m.h + 4};
}

}  // namespace zul::ui
