// The static layer: background, header band, preset and zoom boxes, device
// art, side pieces, header texts and free texts; the plates in between are
// static_plates.cpp.
#include "core/panel/static_layer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "core/document/design_limits.h"
#include "core/draw/controls/picture.h"
#include "core/document/style_tables.h"
#include "core/draw/controls/primitives.h"
#include "core/draw/controls/theme.h"
#include "core/draw/faceplates/badge.h"
#include "core/draw/faceplates/rack_ears.h"
#include "core/draw/faceplates/random.h"
#include "core/draw/faceplates/wear.h"
#include "core/face/slot_codes.h"
#include "core/face/wear.h"
#include "core/panel/layout_pass.h"
#include "core/panel/panel_paint.h"
#include "core/panel/static_items.h"
#include "core/panel/static_steps.h"

namespace zul::ui {

using gfx::Path;
using gfx::Point;
using gfx::Rect;
using kit::rgb;

namespace {

// --- background ---------------------------------------------------------------

void carbonWeave(gfx::Context& ctx, double W, double H) {
    // Cells do not overlap, so each colour goes in one path (no seams at fractional zooms).
    Path dark, light;
    // The weave is a checkerboard of 6 by 6 cells: where column plus row is even the left half of
    // the cell goes dark, otherwise its top half goes light. At x = 6, y = 0 the sum is 1, so the
    // light path gets {6, 0, 6, 3}. The uncovered half of each cell shows the gradient filled
    // before.
    for (double y = 0; y < H; y += 6) {
        for (double x = 0; x < W; x += 6) {
            if ((static_cast<long>(x / 6) + static_cast<long>(y / 6)) % 2 == 0)
                dark.addRect({x, y, 3, 6});
            else
                light.addRect({x, y, 6, 3});
        }
    }
    kit::fillPath(ctx, dark, rgb(0x050505, 0.55));
    kit::fillPath(ctx, light, rgb(0x2A2A2A, 0.55));
}

void walnutGrain(gfx::Context& ctx, double W, double H) {
    std::uint32_t s = 0xBEEF;
    for (double y = 0; y < H; y += 1.6) {
        const std::uint32_t t = s ^ (s << 13);
        const std::uint32_t u = t ^ (t >> 17);
        s = u ^ (u << 5);
        // The colour is picked from u, the state before the last shift, and one pattern in four of
        // its low two bits gives the light tone. The wobble and opacity below use the finished
        // state s.
        const int colour = (u & 3u) == 0 ? 0x8A5A30 : 0x1E0C02;
        // The sine moves a line by at most 2 either way, with a phase of 0 to 6 taken from s, so
        // neighbouring lines do not run evenly.
        const double yy = y + 2 * std::sin(0.03 * y + static_cast<double>(s % 7));
        // Opacity runs from 0.1 to 0.1825, as s % 100 is at most 99.
        kit::fillPath(ctx, Path::rect({0, yy, W, 0.9}), rgb(colour, (s % 100) / 1200.0 + 0.1));
    }
}

void nightStars(gfx::Context& ctx, double W, double H) {
    std::uint32_t s = 0x5A5A;
    // One star for each 2500 square units, rounded down: 1000 by 500 gives 200 stars, and an area
    // under 2500 gives none.
    const long n = static_cast<long>(W * H / 2500);
    for (long i = 0; i < n; ++i) {
        hw::xorshift32(s);
        // One random value supplies the whole star: its size here is 0.8, 1.3 or 1.8, and the
        // place and opacity below come from other remainders and bits of the same s. Adding a draw
        // in between would move every later star.
        const double d = (s % 3) * 0.5 + 0.8;
        const Point at{W * (s % 10000) / 10000.0, H * ((s >> 13) % 10000) / 10000.0};
        kit::fillPath(ctx, Path::ellipse({at.x, at.y, d, d}), rgb(0xFFFFFF, (s % 60) / 100.0 + 0.2));
    }
}

void skinBackground(gfx::Context& ctx, const Skin& skin, const Rect& R) {
    fillVertical(ctx, Path::rect(R), skin.bgFrom, skin.bgTo);
    // Only these two plate styles get the speckle over the gradient; the others keep the plain
    // gradient.
    if (skin.plateStyle == 0 || skin.plateStyle == 9) hw::speckle(ctx, R, 0x1234567, 400, 0.025, 1);
}

void drawBackground(gfx::Context& ctx, const Json& d, const Skin& skin, double W, double H) {
    const Rect R{0, 0, W, H};
    const Path area = Path::rect(R);
    // The name is matched exactly. The default, like a name that no branch knows, falls through to
    // the skin's own background at the end.
    const std::string name = dstr(d, "background", "SKIN DEFAULT");
    if (name == "CARBON") {
        fillVertical(ctx, area, 0x1A1A1A, 0x0C0C0C);
        carbonWeave(ctx, W, H);
    } else if (name == "WALNUT") {
        fillVertical(ctx, area, 0x5A3418, 0x2E1808);
        walnutGrain(ctx, W, H);
    } else if (name == "BLACK TOLEX") {
        fillVertical(ctx, area, 0x1C1C1C, 0x101010);
        hw::speckle(ctx, R, 0x7012, 6, 0.08, 1.5);
    } else if (name == "CONCRETE") {
        fillVertical(ctx, area, 0x6E6E6A, 0x4A4A47);
        hw::speckle(ctx, R, 0xC0C0, 10, 0.07, 1.6);
    } else if (name == "NIGHT SKY") {
        fillVertical(ctx, area, 0x0A0F2E, 0x02030C);
        nightStars(ctx, W, H);
    } else if (name == "SUNSET") {
        fillVertical(ctx, area, gfx::Gradient{{0, rgb(0x2A0E3A, 1)}, {0.55, rgb(0x8A2A5A, 1)}, {1, rgb(0xF07A3A, 1)}});
    } else if (name == "STEEL BLUE") {
        fillVertical(ctx, area, 0x34465A, 0x18222E);
    } else if (name == "DEEP RED") {
        fillVertical(ctx, area, 0x4A0E10, 0x1A0405);
    } else if (name == "PURE BLACK") {
        kit::fillPath(ctx, area, rgb(0x000000, 1));
    } else if (const gfx::Image picture =
                   name == "YOUR IMAGE" ? designImage(d, dstr(d, "backgroundImage")) : gfx::Image()) {
        // Black goes down first, so that transparent parts of the picture, or parts of the area it
        // leaves uncovered, do not show what the context held before. A "YOUR IMAGE" design whose
        // picture is null does not get here but takes the skin's background.
        kit::fillPath(ctx, area, rgb(0x000000, 1));
        // The drag offset is shared by all pictures, so it counts here only while the dragged one
        // is the panel's own; backdropKey makes the same test.
        const Point shift = gImgDragSlot == kPanelPictureSlot ? gImgDragD : Point{};
        drawImagePlaced(ctx, picture, R, 1, ddict(d, "backgroundImagePos"), shift);
    } else {
        skinBackground(ctx, skin, R);
    }
}

// --- header band and boxes -------------------------------------------------------

// round(x · k + add) per channel, halves away from zero.
int shadeOf(int rgbValue, double k, double add) {
    // Works on red, green and blue in turn and clamps each to 0..255, so that no channel spills
    // into its neighbour. With k = 0.93 and add = 17.85 (7% of 255) the colour is mixed with 7%
    // white: 0x1A1B1E becomes 0x2A2B2E, as 26 gives 42.03, 27 gives 42.96 and 30 gives 45.75.
    int out = 0;
    for (int shift = 16; shift >= 0; shift -= 8) {
        const double x = (rgbValue >> shift) & 0xFF;
        out |= static_cast<int>(std::clamp(std::lround(x * k + add), 0L, 255L)) << shift;
    }
    return out;
}

// Dark ink on a light header, light ink on a dark one.
int headerInk(int hc) {
    return luminance(hc) > 0.55 ? 0x1E1E1E : 0xEDE3CF;
}

void drawHeaderBand(gfx::Context& ctx, const StaticScene& sc) {
    const Layout& L = sc.L;
    const Json& d = sc.design;
    const int hc = headerColorOf(d);
    // With a bar only the band is painted here, and its texts come later from drawBarTexts.
    // Without one, a positive strip gives a band of fixed height 36 whose brand and tagline are
    // drawn right here, which is why backdropKey holds those texts. With neither, nothing is
    // drawn.
    if (L.bar) {
        fillVertical(ctx, Path::rect({0, 0, L.W, L.headerH}), shadeOf(hc, 0.93, 17.85), shadeOf(hc, 0.72, 0));
        // A line of width 1 centred half a unit inside the edge covers exactly the band's last
        // unit, without spilling below it.
        kit::line(ctx, {0, L.headerH - 0.5}, {L.W, L.headerH - 0.5}, 1, rgb(0x000000, 0.85));
        kit::line(ctx, {0, 0.5}, {L.W, 0.5}, 1, rgb(0xFFFFFF, 0.06));
        return;
    }
    if (!(L.strip > 0)) return;
    fillVertical(ctx, Path::rect({0, 0, L.W, 36}), shadeOf(hc, 0.94, 15.3), shadeOf(hc, 0.75, 0));
    kit::line(ctx, {0, 35.5}, {L.W, 35.5}, 1, rgb(0x000000, 0.8));
    const int tc = headerInk(hc);

    const gfx::TextStyle brand(panelFont(dstr(d, "brandFont", "AvenirNext-DemiBold"), 12.5, gfx::Weight::Bold),
                               rgb(tc, 1), 3.5);
    // Upper-cased before measuring, since the capitals decide the line's height.
    const std::string brandText = pass::upper(dstr(d, "brand", "KORVANDE"));
    // 18 is the middle of the 36 high band: a line box 16 high starts at y = 10.
    drawTopLeft(ctx, brandText, {22, 18 - sc.text.measure(brandText, brand).h / 2}, brand);

    const std::string tagline = dbool(d, "showTagline", true) ? pass::upper(dstr(d, "tagline")) : std::string();
    // The spaces before the V stay when there is no tagline. The line is placed by its right edge,
    // 22 in from L.W, so they only lengthen its empty left end and the version does not move.
    const std::string line = tagline + "   V" + dstr(d, "version", "1.0.0");
    const gfx::TextStyle small(panelFont("AvenirNext-Regular", 9, gfx::Weight::Regular), rgb(tc, 0.5), 2.4);
    const gfx::Size m = sc.text.measure(line, small);
    drawTopLeft(ctx, line, {L.W - 22 - m.w, 18 - m.h / 2}, small);
}

void drawHeaderBoxes(gfx::Context& ctx, const Layout& L) {
    for (const Rect* r : {&L.presetPrev, &L.presetBox, &L.presetNext, &L.sizeBox}) {
        // A box without width is left out.
        if (!(r->w > 0)) continue;
        const Path box = Path::roundedRect(*r, 5);
        fillVertical(ctx, box, gfx::Gradient(rgb(0x0B0B0C, 0.85), rgb(0x17181B, 0.85)));
        kit::strokePath(ctx, box, 0.8, rgb(0xFFFFFF, 0.1));
    }
    // This hides the arrows only; the boxes above depend on their widths alone. The arrows are
    // drawn with the context's current theme, so callers set that before the backdrop.
    if (L.hidePreset) return;
    const gfx::Color arrow = rgb(0xEDE3CF, 0.8);
    kit::text(ctx, "\xE2\x97\x80", L.presetPrev.center(), 9, arrow, false, 0.6);
    kit::text(ctx, "\xE2\x96\xB6", L.presetNext.center(), 9, arrow, false, 0.6);
}

void drawSides(gfx::Context& ctx, const StaticScene& sc) {
    const Layout& L = sc.L;
    if (!(L.sideW > 0)) return;
    // The side pieces start below both the strip and the header and reach down to L.H. Both calls
    // use the same seed and differ in the x position and the last argument.
    const double top = L.strip + L.headerH;
    hw::drawSideEar(ctx, {0, top, L.sideW, L.H - top}, L.sideStyle, sc.skin.plate, 0x5151, 0);
    hw::drawSideEar(ctx, {L.W - L.sideW, top, L.sideW, L.H - top}, L.sideStyle, sc.skin.plate, 0x5151, 1);
}

// --- header texts ---------------------------------------------------------------

bool hasKey(const Json& d, const char* key) {
    // Callers index the design with the same key right after this test. On a const JSON object
    // that is only allowed for a key that exists.
    return d.is_object() && d.contains(key);
}

// The subtitle's colour: "subtitleColor" when the key is present, else the name's colour faded.
gfx::Color subtitleColor(const Json& d, int nameColour, double fade) {
    // The fade applies only when the key is absent; a colour of its own is drawn at full opacity.
    return hasKey(d, "subtitleColor") ? rgb(dcolor(d, "subtitleColor", nameColour), 1) : rgb(nameColour, fade);
}

void drawBarTexts(gfx::Context& ctx, const StaticScene& sc) {
    const Layout& L = sc.L;
    const Json& d = sc.design;
    const int tc = headerInk(headerColorOf(d));
    if (dbool(d, "strip", true)) {
        const gfx::TextStyle brand(
            panelFont(dstr(d, "brandFont", "AvenirNext-DemiBold"), 12.5 * L.brandS, gfx::Weight::Bold),
            rgb(dcolor(d, "brandColor", tc), 1), 3.5 * L.brandS);
        hw::drawCenteredText(ctx, pass::upper(dstr(d, "brand", "KORVANDE")), brand, L.brandRect);
        // The divider stands 11 to the left of the name, so it needs the name shown, and it is
        // dropped as soon as headerArrange holds an entry.
        if (dbool(d, "showName", true) && ddict(d, "headerArrange").empty()) {
            const double x = L.nameRect.x - 11;
            kit::line(ctx, {x, L.brandRect.y + 4}, {x, L.brandRect.maxY() - 4}, 1, rgb(tc, 0.25));
        }
    }
    // This colour is also the subtitle's base below, so changing titleColor changes a subtitle
    // that has no colour of its own.
    const int nc = dcolor(d, "titleColor", tc);
    if (dbool(d, "showName", true)) {
        // Size and letter spacing grow by the same factor, which keeps the text's proportions:
        // nameS = 2 gives size 30 and spacing 3.2.
        const gfx::TextStyle name(panelFont(dstr(d, "titleFont", "Futura-Bold"), 15 * L.nameS, gfx::Weight::Bold),
                                  rgb(nc, 1), 1.6 * L.nameS);
        hw::drawCenteredText(ctx, dstr(d, "name"), name, L.nameRect);
    }
    if (dbool(d, "showSubtitle", true) && !L.hideSub) {
        // The skin's font name may be null, and a string must not be built from a null pointer,
        // hence the empty name.
        const gfx::TextStyle sub(panelFont(sc.skin.font ? sc.skin.font : "", 8.5 * L.subS, gfx::Weight::Regular),
                                 subtitleColor(d, nc, 0.5), 2.6 * L.subS);
        hw::drawCenteredText(ctx, dstr(d, "subtitle"), sub, L.subRect);
    }
}

void drawClassicTexts(gfx::Context& ctx, const StaticScene& sc) {
    const Layout& L = sc.L;
    const Json& d = sc.design;
    const int nc = dcolor(d, "titleColor", sc.skin.titleColor);
    if (dbool(d, "showName", true)) {
        const gfx::TextStyle name(panelFont(dstr(d, "titleFont", "Futura-Bold"), 24, gfx::Weight::Bold), rgb(nc, 1),
                                  2.0);
        const std::string text = dstr(d, "name", "MY EFFECT");
        // Left-aligned and centred on the rectangle's height by the measured line box, unlike the
        // bar's name, which is centred in its rectangle.
        drawTopLeft(ctx, text, {L.nameRect.x, L.nameRect.midY() - sc.text.measure(text, name).h / 2}, name);
    }
    if (dbool(d, "showSubtitle", true)) {
        const gfx::TextStyle sub(panelFont(sc.skin.font ? sc.skin.font : "", 9.5, gfx::Weight::Regular),
                                 subtitleColor(d, nc, 0.55), 3.0);
        drawTopLeft(ctx, dstr(d, "subtitle"), {L.subRect.x + 1, L.subRect.y}, sub);
    }
}

void drawFreeTexts(gfx::Context& ctx, const StaticScene& sc) {
    const Json& texts = darr(sc.design, "texts");
    for (std::size_t i = 0; i < textCount(sc.design); ++i) {
        const Json& e = texts[i];
        if (dbool(e, "hidden", false)) continue;
        // The position comes from freeTextRect, so a text is drawn where its kept-inside rectangle
        // lies and not at its raw x and y. Both measure and draw with freeTextStyle, which keeps
        // that rectangle true to the drawing.
        const Rect r = freeTextRect(sc.design, i, sc.L, sc.text);
        drawTopLeft(ctx, dstr(e, "text"), {r.x, r.y}, freeTextStyle(e));
    }
}

}  // namespace

void fillVertical(gfx::Context& ctx, const Path& path, const gfx::Gradient& topToBottom) {
    ctx.fillLinearGradient(topToBottom, path, 90);  // 90: the first stop on the top edge (y down)
}

void fillVertical(gfx::Context& ctx, const Path& path, int top, int bottom) {
    fillVertical(ctx, path, gfx::Gradient(rgb(top, 1), rgb(bottom, 1)));
}

void drawTopLeft(gfx::Context& ctx, std::string_view utf8, Point at, const gfx::TextStyle& style) {
    if (!utf8.empty()) ctx.drawText(utf8, at, style);
}

int headerColorOf(const Json& d) {
    // The key's presence decides, not its value: once headerColor is there, stripColor is not
    // looked at. Under the RACKSTRIP layout stripColor is passed over as a header colour, which
    // leaves the default.
    if (hasKey(d, "headerColor")) return parseColor(d["headerColor"], 0x1A1B1E);
    if (dstr(d, "layout") != "RACKSTRIP" && hasKey(d, "stripColor")) return parseColor(d["stripColor"], 0x1A1B1E);
    return 0x1A1B1E;
}

gfx::TextStyle freeTextStyle(const Json& e) {
    // A size outside the range is pulled to its nearer end, so 500 is drawn at 200.
    const double size = std::clamp(dnum(e, "size", 14), 5.0, 200.0);
    return {panelFont(dstr(e, "font", "AvenirNextCondensed-DemiBold"), size, gfx::Weight::Bold),
            rgb(dcolor(e, "color", 0xEDE3CF), 1), panelNumber(dnum(e, "kern", 1), 1)};
}

Rect freeTextRect(const Json& design, std::size_t index, const Layout& L, const TextMeasurer& text) {
    if (index >= textCount(design)) return {};
    const Json& e = darr(design, "texts")[index];
    // Returned before the limits below are applied, which would otherwise pull the rectangle back
    // to 0, 0 on the panel.
    if (dbool(e, "hidden", false)) return {-9999, -9999, 0, 0};
    const gfx::Size m = text.measure(dstr(e, "text"), freeTextStyle(e));
    // An empty or very narrow text still gets a width of 10, so its rectangle does not vanish.
    Rect r{panelNumber(dnum(e, "x", 40), 40), panelNumber(dnum(e, "y", 120), 120), std::max(m.w, 10.0), m.h};
    // Without a positive L.W there is nothing to keep the text inside, so the design's position
    // stands.
    if (L.W > 0) {
        // Keeps the text inside 0..L.W: with L.W = 600 and a text 100 wide, x = 550 becomes 500
        // and x = -20 becomes 0. A text as wide as the panel or wider starts at 0 and runs over
        // the right edge.
        r.x = r.w >= L.W || r.x < 0 ? 0 : std::min(r.x, L.W - r.w);
        r.y = r.h >= L.H || r.y < 0 ? 0 : std::min(r.y, L.H - r.h);
    }
    return r;
}

int buttonStyleIndex(const Json& design) {
    return buttonStyleCode(dstr(design, "buttonStyle", "SKIN DEFAULT"));
}

void drawStaticLayer(gfx::Context& ctx, const StaticScene& sc) {
    // The header boxes' arrows are drawn under the theme the layer ends with,
    // as every repaint after the first one found it: the last brick's.
    if (!sc.L.bricks.empty()) kit::setTheme(ctx, sc.skin, sc.L.bricks.back(), buttonStyleIndex(sc.design));
    // Each step paints over the ones before, so this order must match StaticItem::order(), or the
    // direct drawing and the cached items would differ. The theme set above stays in the context,
    // whereas staticItems puts the old one back.
    drawBackdrop(ctx, sc);
    drawPlatesAndLabels(ctx, sc);
    drawDeviceArt(ctx, sc);
    drawSideArt(ctx, sc);
    drawHeaderTexts(ctx, sc);
    drawFreeTextLayer(ctx, sc);
}

// --- the steps the static items are made of, with their keys -------------------
// A key holds what its step reads besides the panel-wide inputs of every item
// (static_items.cpp): layout values, the design keys left out of those, pictures
// by identity and the dragged picture's offset.

void drawBackdrop(gfx::Context& ctx, const StaticScene& sc) {
    // The background covers the whole area and so has to come before the band and boxes.
    drawBackground(ctx, sc.design, sc.skin, sc.L.W, sc.L.H);
    drawHeaderBand(ctx, sc);
    drawHeaderBoxes(ctx, sc.L);
}

void backdropKey(const StaticScene& sc, ItemKey& key) {
    const Layout& L = sc.L;
    const Json& d = sc.design;
    key.num(L.W), key.num(L.H);
    key.integer(L.bar), key.num(L.headerH), key.num(L.strip);
    for (const Rect* r : {&L.presetPrev, &L.presetBox, &L.presetNext, &L.sizeBox}) key.rect(*r);
    key.integer(L.hidePreset);
    // These keys are in kOwnKeys and therefore missing from the common part of every key. A step
    // that starts to read another of them must add it to its key function too, or an edit would
    // leave old pixels in the cache.
    for (const char* name : {"brand", "tagline", "version", "backgroundImagePos"}) key.field(d, name);
    key.image(designImage(d, dstr(d, "backgroundImage")));
    // Stays zero while another picture is dragged, so such a drag does not redraw the backdrop.
    key.point(gImgDragSlot == kPanelPictureSlot ? gImgDragD : Point{});
}

void drawDeviceArt(gfx::Context& ctx, const StaticScene& sc) {
    device::drawDeviceStatic(ctx, sc.L, sc.drag);
}

void deviceArtKey(const StaticScene& sc, ItemKey& key) {
    const Layout& L = sc.L;
    // Whether a kit exists is keyed apart from its name, so that no kit and a kit with an empty
    // name differ.
    key.integer(L.device), key.integer(L.kit != nullptr), key.text(L.kit ? L.kit->name : ""), key.point(L.devO);
    for (const Point p : L.devOff) key.point(p);
    key.integer(static_cast<int>(sc.drag.kind)), key.integer(sc.drag.index), key.point(sc.drag.delta);
}

void drawSideArt(gfx::Context& ctx, const StaticScene& sc) {
    drawSides(ctx, sc);
}

void sideArtKey(const StaticScene& sc, ItemKey& key) {
    const Layout& L = sc.L;
    // These are the layout values drawSides reads. The plate it also passes on belongs to the
    // skin, which every key already holds.
    key.num(L.sideW), key.text(L.sideStyle), key.num(L.strip), key.num(L.headerH), key.num(L.W), key.num(L.H);
}

void drawHeaderTexts(gfx::Context& ctx, const StaticScene& sc) {
    if (sc.L.bar)
        drawBarTexts(ctx, sc);
    else
        drawClassicTexts(ctx, sc);
}

void headerTextsKey(const StaticScene& sc, ItemKey& key) {
    const Layout& L = sc.L;
    const Json& d = sc.design;
    // One key serves both header forms, so the form itself is part of it. Fonts, colours and the
    // show switches come with the common settings.
    key.integer(L.bar);
    for (const Rect* r : {&L.brandRect, &L.nameRect, &L.subRect}) key.rect(*r);
    key.num(L.brandS), key.num(L.nameS), key.num(L.subS), key.integer(L.hideSub);
    for (const char* name : {"brand", "name", "subtitle", "headerArrange"}) key.field(d, name);
}

void drawFreeTextLayer(gfx::Context& ctx, const StaticScene& sc) {
    drawFreeTexts(ctx, sc);
}

void freeTextsKey(const StaticScene& sc, ItemKey& key) {
    // All free texts are one item: an edit of any of them, even a hidden one, changes this key and
    // draws them all again.
    key.field(sc.design, "texts");
    // The size matters because freeTextRect limits positions by it: a smaller panel can move a
    // text whose own entry did not change.
    key.num(sc.L.W), key.num(sc.L.H);
}

}  // namespace zul::ui
