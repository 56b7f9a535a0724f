/*
 * Splits the panel's static layer into pieces that can be compared and redrawn one by one.
 * staticPieces first settles the values that depend on the whole panel (the theme, the label fit,
 * the plate seeds), then appends the pieces in drawing order. When keys are asked for, each key
 * starts with a shared prefix of skin, measurer and look settings, followed by the bytes the
 * piece's own key function adds. The draw closures run later; they hold the scene by reference and
 * the values worked out here by copy.
 */
#include "core/panel/static_pieces.h"

#include <cstring>
#include <initializer_list>
#include <string_view>

#include "core/draw/controls/theme.h"
#include "core/draw/faceplates/random.h"
#include "core/panel/static_steps.h"

namespace zul::ui {

namespace {

// Design keys that no piece reads, or that only some pieces read and add to
// their own keys (static_steps.h): an edit of one of them draws again only
// the pieces that show it. Every other top-level key is read by all pieces.
constexpr std::string_view kOwnKeys[] = {
    "slots",
    "presets",
    "guides",
    "global",
    "format",
    "manufacturer",
    "subtype",
    "labels",
    "texts",
    "headerArrange",
    "name",
    "subtitle",
    "brand",
    "tagline",
    "version",
    "images",
    "backgroundImagePos",
    "stripImagePos",
    "stripImageAlpha",
    "rackImagePos",
    "rackImageAlpha",
    "stripLampPos",
    "stripLampScale",
};

// A name listed in the table drops out of the shared prefix, so each piece that reads it must add
// it to its own key; otherwise an edit leaves that piece's key unchanged.
bool ownKey(std::string_view name) {
    for (const std::string_view k : kOwnKeys)
        if (k == name) return true;
    return false;
}

// The design's look settings every piece reads: the design without its own keys.
Json lookSettings(const Json& design) {
    Json look = Json::object();
    if (!design.is_object()) return look;
    // A key the table does not know is kept, so a new design setting changes every piece's key
    // rather than going unnoticed.
    for (auto it = design.begin(); it != design.end(); ++it)
        if (!ownKey(it.key())) look[it.key()] = it.value();
    return look;
}

// Used by the pieces drawn under the theme the layer ends with. Marks pieces do without it: their
// theme is set from the skin, the brick and the button style, which their keys already cover.
void themeKey(const qor::ui::Theme& t, PieceKey& key) {
    for (const int v :
         {t.ink, t.accent, t.lamp, t.bodyLight, t.bodyDark, t.capLight, t.capDark, t.pointer, t.buttonLight,
          t.buttonDark, t.lightText, t.knobStyle, t.tickInk, t.minorTicks, t.buttonStyle, t.arcColor})
        key.integer(v);
    key.text(t.fontName), key.text(t.boldFontName);
    for (const bool v : {t.capColors, t.dotTicks, t.arcFromCaller, t.buttonGlow}) key.integer(v);
}

// Far above 3 + 2 * brick for any real panel, so adding or removing bricks never shifts the places
// of the pieces on top.
constexpr long long kTopPieces = 1LL << 40;  // after every brick's pieces

}  // namespace

void PieceKey::num(double v) {
    char raw[sizeof v];
    std::memcpy(raw, &v, sizeof v);
    bytes_.append(raw, sizeof raw);
}

void PieceKey::integer(long long v) {
    char raw[sizeof v];
    std::memcpy(raw, &v, sizeof v);
    bytes_.append(raw, sizeof raw);
}

// The length goes first so that neighbouring texts cannot run together: "ab" then "c" gives other
// bytes than "a" then "bc".
void PieceKey::text(std::string_view s) {
    integer(static_cast<long long>(s.size()));
    bytes_.append(s);
}

void PieceKey::json(const Json& j) {
    // MessagePack keeps numbers bit for bit (a NaN too) and sorts nothing away.
    const std::vector<std::uint8_t> packed = Json::to_msgpack(j);
    integer(static_cast<long long>(packed.size()));
    bytes_.append(reinterpret_cast<const char*>(packed.data()), packed.size());
}

void PieceKey::field(const Json& design, const char* name) {
    const bool present = design.is_object() && design.contains(name);
    // The flag separates a missing key (0 alone) from a key holding null (1, then the packed
    // null). It also guards the lookup below, since reading a missing key from a const object is
    // not allowed.
    integer(present);
    if (present) json(design[name]);
}

void PieceKey::rect(const gfx::Rect& r) {
    num(r.x), num(r.y), num(r.w), num(r.h);
}

void PieceKey::point(gfx::Point p) {
    num(p.x), num(p.y);
}

void PieceKey::image(const gfx::Image& picture) {
    integer(static_cast<long long>(picture.identity()));
}

// Keys the address only: another object changes the key, a change inside the same object does not.
// Such keys mean nothing outside the running process.
void PieceKey::pointer(const void* p) {
    integer(static_cast<long long>(reinterpret_cast<std::uintptr_t>(p)));
}

void PieceKey::ctl(const Ctl& c) {
    integer(c.kind), integer(c.pid), point(c.c), num(c.r), rect(c.hit), rect(c.labelRect);
    text(c.label), text(c.path), integer(c.capColor), integer(c.logScale), integer(c.bipolar);
    integer(c.knobStyle), integer(c.scale), point(c.base), num(c.lgap), text(c.akey), text(c.sw);
    integer(c.devGroup);
}

// Fields go in by a fixed order without names. A new Brick field that the marks' drawing reads has
// to be added here, or its edits will not change the key.
void PieceKey::brick(const Brick& b) {
    integer(b.meterPlace), integer(b.meterAt), integer(b.lampGlow), integer(b.slot), rect(b.rect);
    integer(b.color), integer(b.ink), integer(b.accent), integer(b.material), integer(b.knobStyle);
    integer(b.typeCap), text(b.image), json(b.imagePos), num(b.imageAlpha), text(b.title), text(b.titlePath);
    rect(b.titleRect), integer(b.powerPid), point(b.powerPt), integer(b.meterPid), integer(b.meterPid2);
    integer(b.gr), text(b.meterStyle), integer(b.analog), rect(b.meterRect), integer(b.vertical);
    integer(b.units), num(b.growW), num(b.growH), json(b.arrange), integer(b.arcColor), text(b.powerStyle);
    num(b.powerScale), num(b.titleScale), integer(b.powerHidden), integer(b.titleHidden), rect(b.meterBase);
    rect(b.titleBase), point(b.powerBase), text(b.earStyle), integer(b.ears), integer(b.inStrip);
    integer(b.labelColor), integer(b.scaleColor), integer(b.valueColor), integer(b.titleColor);
    integer(b.knobColor), integer(b.meterTint), integer(b.lampColor);
    // The count marks where the list of controls ends, as the length does for a text.
    integer(static_cast<long long>(b.ctls.size()));
    for (const Ctl& c : b.ctls) ctl(c);
}

long long StaticPiece::order() const {
    switch (kind) {
        case PieceKind::Backdrop:
            return 0;
        case PieceKind::Strip:
            return 1;
        // Plates take even places and marks odd ones: brick 0 gets 2 and 3, brick 1 gets 4 and 5.
        case PieceKind::Plate:
            return 2 + 2 * static_cast<long long>(brick);
        case PieceKind::Marks:
            return 3 + 2 * static_cast<long long>(brick);
        case PieceKind::Device:
            return kTopPieces;
        case PieceKind::Sides:
            return kTopPieces + 1;
        case PieceKind::HeaderTexts:
            return kTopPieces + 2;
        case PieceKind::FreeTexts:
            return kTopPieces + 3;
    }
    // Reached only by a value outside the enum, which sorts after everything else.
    return kTopPieces + 4;
}

std::vector<StaticPiece> staticPieces(const StaticScene& sc, bool keyed) {
    const Layout& L = sc.L;
    PieceKey common;
    if (keyed) {
        common.pointer(&sc.skin);
        common.pointer(&sc.text);
        common.json(lookSettings(sc.design));
    }
    std::vector<StaticPiece> pieces;
    // Two pieces per brick, plus the backdrop, strip, device art, side pieces, header texts and
    // free texts.
    pieces.reserve(2 * L.bricks.size() + 6);
    // The key callback runs at once, and only for a keyed list, so it may capture locals by
    // reference; draw is stored, so it must capture them by value.
    const auto add = [&](PieceKind kind, std::size_t brick, const auto& key, std::function<void()> draw) {
        StaticPiece piece{kind, brick, {}, std::move(draw)};
        if (keyed) {
            PieceKey k = common;
            key(k);
            piece.key = k.bytes();
        }
        pieces.push_back(std::move(piece));
    };

    // The header boxes' arrows and the device art are drawn under the theme
    // the layer ends with: the last brick's (the skin's fonts for any brick).
    const int buttonStyle = buttonStyleIndex(sc.design);
    // The theme is shared state: it is saved, set to read off the result, then put back, so
    // building the list leaves it as it was.
    const qor::ui::Theme before = qor::ui::theme();
    qor::ui::setTheme(sc.skin, L.bricks.empty() ? Brick{} : L.bricks.back(), buttonStyle);
    const qor::ui::Theme last = qor::ui::theme();
    qor::ui::theme() = before;

    add(
        PieceKind::Backdrop, 0,
        [&](PieceKey& k) {
            backdropKey(sc, k);
            themeKey(last, k);
        },
        [&sc, last] {
            // Set again at drawing time, because other pieces may have changed the theme since the
            // list was built.
            qor::ui::theme() = last;
            drawBackdrop(sc);
        });
    if (L.stripOn && !L.bricks.empty())
        add(
            PieceKind::Strip, 0, [&](PieceKey& k) { stripPlateKey(sc, k); }, [&sc] { drawStripPlate(sc); });

    // Worked out once for all bricks. Under the uniform fit, a label 50 wide with room for 40
    // gives q = 0.8 everywhere, so an edit to one label can change the key of every marks piece.
    const LabelFit fit = L.bricks.empty() ? LabelFit{} : labelFitOf(sc.design, sc.skin, L, sc.text);
    std::uint32_t seed = hw::kFirstPlateSeed;
    for (std::size_t i = 0; i < L.bricks.size(); ++i) {
        // Steps for every brick, strip bricks included, so a plate's seed depends only on its
        // index, as in drawPlatesAndLabels.
        seed = hw::lcgStep(seed);
        add(
            PieceKind::Plate, i, [&](PieceKey& k) { brickPlateKey(sc, i, seed, k); },
            [&sc, i, seed] { drawBrickPlate(sc, i, seed); });
        add(
            PieceKind::Marks, i, [&](PieceKey& k) { brickMarksKey(sc, i, fit, k); },
            [&sc, i, fit, buttonStyle] { drawBrickMarks(sc, i, fit, buttonStyle); });
    }

    add(
        PieceKind::Device, 0,
        [&](PieceKey& k) {
            deviceArtKey(sc, k);
            themeKey(last, k);
        },
        [&sc, last] {
            qor::ui::theme() = last;
            drawDeviceArt(sc);
        });
    add(
        PieceKind::Sides, 0, [&](PieceKey& k) { sidePiecesKey(sc, k); }, [&sc] { drawSidePieces(sc); });
    add(
        PieceKind::HeaderTexts, 0, [&](PieceKey& k) { headerTextsKey(sc, k); }, [&sc] { drawHeaderTexts(sc); });
    add(
        PieceKind::FreeTexts, 0, [&](PieceKey& k) { freeTextsKey(sc, k); }, [&sc] { drawFreeTextLayer(sc); });
    return pieces;
}

}  // namespace zul::ui
