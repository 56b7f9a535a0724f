// Step 4 of the static layer: the module plates (or the strip's common plate
// with its dividers), each brick's title or logo, and the control labels.
#include <algorithm>
#include <cstdint>
#include <string>

#include "core/draw/controls/picture.h"
#include "core/draw/controls/primitives.h"
#include "core/draw/controls/theme.h"
#include "core/draw/faceplates/badge.h"
#include "core/draw/faceplates/brick_plate.h"
#include "core/draw/faceplates/random.h"
#include "core/draw/faceplates/wear.h"
#include "core/face/slot_codes.h"
#include "core/face/wear.h"
#include "core/panel/layout_pass.h"
#include "core/panel/panel_header.h"
#include "core/panel/panel_layout.h"
#include "core/panel/panel_paint.h"
#include "core/panel/static_items.h"
#include "core/panel/static_layer.h"
#include "core/panel/static_steps.h"

namespace zul::ui {

using gfx::Point;
using gfx::Rect;
using kit::rgb;

namespace {

constexpr std::uint32_t kStripPlateSeed = 0x51A1F00D;

std::string labelFontName(const Json& d, const Skin& skin) {
    return dstr(d, "labelFont", skin.boldFont ? skin.boldFont : "");
}

double labelSize(const Json& d) {
    return pass::num(d, "labelSize", 8.5);
}

double pictureAlpha(const Json& d, const char* key) {
    return std::clamp(pass::num(d, key, 1), 0.05, 1.0);
}

// The RACKSTRIP strip's common plate: the first brick's look over the strip's
// frame, carrying every control (for the wear round them) and the strip picture.
void stripPlate(gfx::Context& ctx, const StaticScene& sc) {
    const Layout& L = sc.L;
    const Json& d = sc.design;
    Brick strip = L.bricks.front();
    strip.rect = L.stripR;
    strip.ears = L.stripEars;
    strip.earStyle = L.stripEarStyle;
    strip.color = L.stripPlate;
    strip.material = L.stripFace;
    strip.slot = kStripPictureSlot;  // for picture dragging
    strip.ctls.clear();
    for (const Brick& b : L.bricks) strip.ctls.insert(strip.ctls.end(), b.ctls.begin(), b.ctls.end());
    strip.imagePos = ddict(d, "stripImagePos");
    strip.imageAlpha = pictureAlpha(d, "stripImageAlpha");
    gDesignForWear = &d;
    hw::drawPlate(ctx, sc.skin, strip, kStripPlateSeed, designImage(d, dstr(d, "stripImage")));
}

// The rack picture, spread over all module plates, for the plate painter.
void publishRackPicture(const Json& d, const Layout& L) {
    gRackImg = designImage(d, dstr(d, "rackImage"));
    gRackImgPos = ddict(d, "rackImagePos");
    gRackImgAlpha = pictureAlpha(d, "rackImageAlpha");
    Rect all;
    for (const Brick& b : L.bricks)
        if (b.slot >= 0) all = all.united(hw::plateRect(b));
    gRackImgRect = all;
}

// The whole-panel picture of a "YOUR IMAGE" background, laid over the panel
// as the background lays it, for the plate painter: the plates show it too,
// so that it covers the panel and not only the gaps between them. The strip
// layout has a picture of its own for that.
void publishPanelPicture(const Json& d, const Layout& L) {
    const bool whole = !L.stripOn && dstr(d, "background", "SKIN DEFAULT") == "YOUR IMAGE";
    gPanelImg = whole ? designImage(d, dstr(d, "backgroundImage")) : gfx::Image();
    gPanelImgPos = ddict(d, "backgroundImagePos");
    gPanelImgRect = {0, 0, L.W, L.H};
}

// Divider lines of a brick inside the strip: above it when it starts a new
// row, at its right edge when the next brick shares its row.
void drawStripDividers(gfx::Context& ctx, const Layout& L, std::size_t i) {
    const Brick& b = L.bricks[i];
    const Rect& r = b.rect;
    const gfx::Color dark = rgb(0x000000, 0.55), light = rgb(0xFFFFFF, 0.1);
    if (i > 0 && r.y - 1 > L.bricks[i - 1].rect.y) {
        const double x0 = L.stripR.x + 6, x1 = L.stripR.maxX() - 6;
        kit::line(ctx, {x0, r.y - 0.5}, {x1, r.y - 0.5}, 1, dark);
        kit::line(ctx, {x0, r.y + 0.5}, {x1, r.y + 0.5}, 1, light);
    }
    if (i + 1 < L.bricks.size() && std::abs(L.bricks[i + 1].rect.y - r.y) < 1) {
        const double y0 = r.y + 6, y1 = r.maxY() - 6;
        kit::line(ctx, {r.maxX() - 0.5, y0}, {r.maxX() - 0.5, y1}, 1, dark);
        kit::line(ctx, {r.maxX() + 0.5, y0}, {r.maxX() + 0.5, y1}, 1, light);
    }
}

// The badge round the logo box r, (r.x, r.y − 6, r.w + 24, r.h + 12), moved back
// inside the brick where it would stick out of it (the logo box is kept inside, the badge is larger); a
// badge larger than the brick keeps its left or top edge on the brick's.
Rect badgeRect(const Rect& r, const Rect& brick) {
    Rect b{r.x, r.y - 6, r.w + 24, r.h + 12};
    b.x = std::max(std::min(b.x, brick.maxX() - b.w), brick.x);
    b.y = std::max(std::min(b.y, brick.maxY() - b.h), brick.y);
    return b;
}

// The plug-in's name (and subtitle) on the brick, as a badge or as plain text.
void drawLogo(gfx::Context& ctx, const StaticScene& sc, const Brick& b) {
    const Json& d = sc.design;
    LogoStyles styles;
    const Rect r = logoBox(d, sc.skin, sc.text, b, &styles);
    const bool showSub = dbool(d, "showSubtitle", true);
    const std::string name = dstr(d, "name");
    const std::string sub = showSub ? pass::upper(dstr(d, "subtitle")) : std::string();
    if (dstr(d, "logoStyle", "TEXT") == "BADGE") {
        hw::drawBadge(ctx, badgeRect(r, b.rect), name, sub, dstr(d, "logoFont", "AvenirNextCondensed-DemiBold"));
        return;
    }
    drawTopLeft(ctx, name, {r.x, r.y}, styles.name);
    if (showSub) drawTopLeft(ctx, sub, {r.x + 2, r.y + sc.text.measure(name, styles.name).h - 4}, styles.sub);
}

// The module title, shrunk (to no less than 7 points) when wider than its room.
void drawTitle(gfx::Context& ctx, const StaticScene& sc, const Brick& b) {
    const Json& d = sc.design;
    const std::string fontName = dstr(d, "moduleTitleFont", sc.skin.boldFont ? sc.skin.boldFont : "");
    const double z = pass::num(d, "moduleTitleSize", 11) * b.titleScale;
    const int colour = b.titleColor >= 0 ? b.titleColor : dcolor(d, "moduleTitleColor", b.ink);
    gfx::TextStyle style(panelFont(fontName, z, gfx::Weight::Bold), rgb(colour, 1), b.titleScale * 2.2);
    const std::string text = pass::upper(b.title);
    gfx::Size m = sc.text.measure(text, style);
    const double room = std::max(b.titleScale, 1.0) * b.titleRect.w;
    if (m.w > room) {
        const double f = room / m.w;
        // An unknown font shrinks as the system font standing in for it.
        style.font = panelFont(fontName, std::max(7.0, z * f), gfx::Weight::Bold);
        style.kern = f * 2.2;
        m = sc.text.measure(text, style);
    }
    const Rect& t = b.titleRect;
    const bool leftAligned = b.ears || b.inStrip || dstr(d, "layout") == "RACK";
    const double x = leftAligned ? t.x : t.midX() - m.w / 2;
    drawTopLeft(ctx, text, {x, t.midY() - m.h / 2}, style);
}

void drawLabels(gfx::Context& ctx, const StaticScene& sc, const Brick& b, const LabelFit& fit) {
    const Json& d = sc.design;
    const std::string fontName = labelFontName(d, sc.skin);
    const double z = labelSize(d) * fit.q * sc.L.tallK;
    const int colour = b.labelColor >= 0 ? b.labelColor : dcolor(d, "labelColor", b.ink);
    for (const Ctl& c : b.ctls) {
        const std::string text = pass::upper(c.label);
        if (text.empty()) continue;
        gfx::TextStyle style(panelFont(fontName, z, gfx::Weight::Bold), rgb(colour, 0.92), fit.q);
        double w = sc.text.measure(text, style).w;
        if (const double room = labelAvail(b, c); fit.fitEach && w > room) {
            style.font = gfx::fontNamed(fontName, z * room / w, gfx::systemFont(7, gfx::Weight::Bold));
            style.kern = 0.6;
            w = sc.text.measure(text, style).w;
        }
        const Rect& r = c.labelRect;
        drawTopLeft(ctx, text, {r.midX() - w / 2, r.y + std::min(8.5 - z, 0.0)}, style);  // large labels grow upwards
    }
}

}  // namespace

LabelFit labelFitOf(const Json& d, const Skin& skin, const Layout& L, const TextMeasurer& text) {
    const std::string mode = dstr(d, "labelFit", "UNIFORM");
    if (mode == "EXACT") return {};
    if (mode == "FIT EACH") return {true, 1};
    const gfx::TextStyle style(panelFont(labelFontName(d, skin), labelSize(d), gfx::Weight::Bold), gfx::kBlack, 1);
    double q = 1;
    for (const Brick& b : L.bricks) {
        for (const Ctl& c : b.ctls) {
            const double w = text.measure(pass::upper(c.label), style).w;
            if (w > 1) q = std::min(q, labelAvail(b, c) / w);
        }
    }
    return {false, std::max(q, 0.5)};
}

void drawPlatesAndLabels(gfx::Context& ctx, const StaticScene& sc) {
    const Json& d = sc.design;
    const Layout& L = sc.L;
    const LabelFit fit = labelFitOf(d, sc.skin, L, sc.text);
    const int buttonStyle = buttonStyleIndex(d);
    drawStripPlate(ctx, sc);
    std::uint32_t seed = hw::kFirstPlateSeed;
    for (std::size_t i = 0; i < L.bricks.size(); ++i) {
        seed = hw::lcgStep(seed);
        drawBrickPlate(ctx, sc, i, seed);
        drawBrickMarks(ctx, sc, i, fit, buttonStyle);
    }
}

// --- the steps the static items are made of, with their keys -------------------

namespace {

// Whether the material's body, or the patina of the design's wear, follows
// where the controls (and, for STUDIO AGED, the power lamp) sit.
bool plateReadsControls(int material, const Json& design) {
    return material == hw::kStudioAged || material == hw::kStudioGrain || hw::wearFlags(&design).patina;
}

void controlSpots(const Brick& b, ItemKey& key) {
    for (const Ctl& c : b.ctls) key.point(c.c), key.num(c.r);
    key.point(b.powerPt);
}

}  // namespace

void drawStripPlate(gfx::Context& ctx, const StaticScene& sc) {
    if (!sc.L.stripOn || sc.L.bricks.empty()) return;
    stripPlate(ctx, sc);
    gDesignForWear = nullptr;  // the design may go before the next plates are drawn
}

void stripPlateKey(const StaticScene& sc, ItemKey& key) {
    const Layout& L = sc.L;
    key.integer(L.stripOn && !L.bricks.empty());
    if (!L.stripOn || L.bricks.empty()) return;
    key.rect(L.stripR), key.integer(L.stripEars), key.text(L.stripEarStyle);
    key.integer(L.stripPlate), key.integer(L.stripFace), key.integer(L.bricks.front().accent);
    if (plateReadsControls(L.stripFace, sc.design))
        for (const Brick& b : L.bricks) controlSpots(b, key);
    for (const char* name : {"stripImage", "stripImagePos", "stripImageAlpha"}) key.field(sc.design, name);
    key.image(designImage(sc.design, dstr(sc.design, "stripImage")));
    key.point(gImgDragSlot == kStripPictureSlot ? gImgDragD : Point{});
}

void drawBrickPlate(gfx::Context& ctx, const StaticScene& sc, std::size_t i, std::uint32_t seed) {
    const Json& d = sc.design;
    const Brick& b = sc.L.bricks[i];
    gDesignForWear = &d;
    if (b.inStrip) {
        if (dbool(d, "stripDividers", true)) drawStripDividers(ctx, sc.L, i);
    } else {
        publishRackPicture(d, sc.L);
        publishPanelPicture(d, sc.L);
        hw::drawPlate(ctx, sc.skin, b, seed, designImage(d, b.image));
        gPanelImg = gfx::Image();  // plates drawn elsewhere (previews) show none
    }
    gDesignForWear = nullptr;  // the design may go before the next plates are drawn
}

void brickPlateKey(const StaticScene& sc, std::size_t i, std::uint32_t seed, ItemKey& key) {
    const Json& d = sc.design;
    const Layout& L = sc.L;
    const Brick& b = L.bricks[i];
    key.rect(b.rect), key.integer(b.inStrip);
    if (b.inStrip) {
        key.rect(L.stripR);
        key.num(i > 0 ? L.bricks[i - 1].rect.y : 0);
        key.num(i + 1 < L.bricks.size() ? L.bricks[i + 1].rect.y : 0);
        key.integer(i + 1 < L.bricks.size());
        return;
    }
    key.integer(seed), key.integer(b.ears), key.text(b.earStyle), key.integer(b.material);
    key.integer(b.color), key.integer(b.accent), key.integer(b.slot);
    key.image(designImage(d, b.image)), key.json(b.imagePos), key.num(b.imageAlpha);
    key.point(gImgDragSlot == b.slot ? gImgDragD : Point{});
    // The whole-panel picture over the panel's frame.
    for (const char* name : {"background", "backgroundImage", "backgroundImagePos"}) key.field(d, name);
    key.image(designImage(d, dstr(d, "backgroundImage")));
    key.num(L.W), key.num(L.H), key.integer(L.stripOn);
    key.point(gImgDragSlot == kPanelPictureSlot ? gImgDragD : Point{});
    if (plateReadsControls(b.material, d)) controlSpots(b, key);
    if (b.slot < 0) return;
    // The rack picture spans every module plate.
    for (const char* name : {"rackImage", "rackImagePos", "rackImageAlpha"}) key.field(d, name);
    key.image(designImage(d, dstr(d, "rackImage")));
    Rect all;
    for (const Brick& o : L.bricks)
        if (o.slot >= 0) all = all.united(hw::plateRect(o));
    key.rect(all);
    key.point(gImgDragSlot == kRackPictureSlot ? gImgDragD : Point{});
}

void drawBrickMarks(gfx::Context& ctx, const StaticScene& sc, std::size_t i, const LabelFit& fit, int buttonStyle) {
    const Brick& b = sc.L.bricks[i];
    kit::setTheme(ctx, sc.skin, b, buttonStyle);
    if (logoOn(sc.design, b))
        drawLogo(ctx, sc, b);
    else if (!b.titleHidden)
        drawTitle(ctx, sc, b);
    drawLabels(ctx, sc, b, fit);
}

void brickMarksKey(const StaticScene& sc, std::size_t i, const LabelFit& fit, ItemKey& key) {
    const Brick& b = sc.L.bricks[i];
    key.brick(b);
    key.integer(fit.fitEach), key.num(fit.q), key.num(sc.L.tallK);
    if (logoOn(sc.design, b))
        for (const char* name : {"name", "subtitle"}) key.field(sc.design, name);
}

}  // namespace zul::ui
