#include "core/panel/static_items.h"

#include <QCryptographicHash>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string_view>

#include "core/draw/controls/theme.h"
#include "core/draw/faceplates/random.h"
#include "core/panel/static_steps.h"

namespace zul::ui {

namespace {

// Design keys that no item reads, or that only some items read and add to
// their own keys (static_steps.h): an edit of one of them draws again only
// the items that show it. Every other top-level key is read by all items.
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

bool ownKey(std::string_view name) {
    for (const std::string_view k : kOwnKeys)
        if (k == name) return true;
    return false;
}

// A value's packed bytes as a key keeps them: as they are while short, else
// as a digest of them. Every key stays small, so the keys of a panel's items
// (each with the common look settings) cost no memory however many bytes a
// design holds under one key. Packing streams into the digest, so a large
// value is never copied either.
class PackedValue final : public std::streambuf {
public:
    // Packed values up to this many bytes are kept as they are.
    static constexpr std::size_t kInline = 256;

    explicit PackedValue(const Json& value) {
        std::ostream out(this);
        Json::to_msgpack(value, out);
    }

    bool digested() const { return digest_.has_value(); }
    // The packed bytes, or their digest.
    std::string bytes() const {
        if (!digest_) return head_;
        const QByteArray digest = digest_->result();  // not toStdString (layout_pass.cpp says why)
        return std::string(digest.constData(), static_cast<std::size_t>(digest.size()));
    }

private:
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        take(std::string_view(s, static_cast<std::size_t>(n)));
        return n;
    }
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        const char ch = traits_type::to_char_type(c);
        take(std::string_view(&ch, 1));
        return c;
    }
    void take(std::string_view bytes) {
        if (!digest_ && head_.size() + bytes.size() <= kInline) {
            head_.append(bytes);
            return;
        }
        if (!digest_) {
            digest_.emplace(QCryptographicHash::Blake2b_256);
            digest_->addData(QByteArrayView(head_.data(), static_cast<qsizetype>(head_.size())));
            head_.clear();
        }
        digest_->addData(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    }

    std::string head_;
    std::optional<QCryptographicHash> digest_;
};

// The design's look settings every item reads: the design without its own
// keys, name by name.
void lookSettingsKey(const Json& design, ItemKey& key) {
    if (!design.is_object()) return;
    for (auto it = design.begin(); it != design.end(); ++it) {
        if (ownKey(it.key())) continue;
        key.text(it.key());
        key.json(it.value());
    }
}

void themeKey(const kit::Theme& t, ItemKey& key) {
    for (const int v :
         {t.ink, t.accent, t.lamp, t.bodyLight, t.bodyDark, t.capLight, t.capDark, t.pointer, t.buttonLight,
          t.buttonDark, t.lightText, t.knobStyle, t.tickInk, t.minorTicks, t.buttonStyle, t.arcColor})
        key.integer(v);
    key.text(t.fontName), key.text(t.boldFontName);
    for (const bool v : {t.capColors, t.dotTicks, t.arcFromCaller, t.buttonGlow}) key.integer(v);
}

constexpr long long kTopItems = 1LL << 40;  // after every brick's items

}  // namespace

void ItemKey::num(double v) {
    char raw[sizeof v];
    std::memcpy(raw, &v, sizeof v);
    bytes_.append(raw, sizeof raw);
}

void ItemKey::integer(long long v) {
    char raw[sizeof v];
    std::memcpy(raw, &v, sizeof v);
    bytes_.append(raw, sizeof raw);
}

void ItemKey::text(std::string_view s) {
    integer(static_cast<long long>(s.size()));
    bytes_.append(s);
}

void ItemKey::json(const Json& j) {
    // MessagePack keeps numbers bit for bit (a NaN too) and sorts nothing away.
    const PackedValue packed(j);
    const std::string b = packed.bytes();
    integer(packed.digested() ? -static_cast<long long>(b.size()) : static_cast<long long>(b.size()));
    bytes_.append(b);
}

void ItemKey::field(const Json& design, const char* name) {
    const bool present = design.is_object() && design.contains(name);
    integer(present);
    if (present) json(design[name]);
}

void ItemKey::rect(const gfx::Rect& r) {
    num(r.x), num(r.y), num(r.w), num(r.h);
}

void ItemKey::point(gfx::Point p) {
    num(p.x), num(p.y);
}

void ItemKey::image(const gfx::Image& picture) {
    integer(static_cast<long long>(picture.identity()));
}

void ItemKey::name(const char* s) {
    integer(s != nullptr);
    if (s) text(s);
}

void ItemKey::skin(const Skin& s) {
    // Every field of the row, so a skin made elsewhere (or where another lay) keys by what it holds.
    name(s.name), name(s.description), integer(s.bgFrom), integer(s.bgTo), integer(s.plate);
    integer(s.ownColors), integer(s.plateStyle), integer(s.knobStyle), integer(s.buttonStyle), integer(s.ink);
    integer(s.lightMode), integer(s.light), integer(s.screws), name(s.font), name(s.boldFont);
    integer(s.capColor), integer(s.arcColor), integer(s.edgeColor), integer(s.titleColor), name(s.power);
    name(s.knobScale), name(s.meter), name(s.ear), name(s.switchStyle);
}

void ItemKey::ctl(const Ctl& c) {
    integer(c.kind), integer(c.pid), point(c.c), num(c.r), rect(c.hit), rect(c.labelRect);
    text(c.label), text(c.path), integer(c.capColor), integer(c.logScale), integer(c.bipolar);
    integer(c.knobStyle), integer(c.scale), point(c.base), num(c.lgap), text(c.akey), text(c.sw);
    integer(c.devGroup);
}

void ItemKey::brick(const Brick& b) {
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
    integer(static_cast<long long>(b.ctls.size()));
    for (const Ctl& c : b.ctls) ctl(c);
}

long long StaticItem::order() const {
    switch (kind) {
        case ItemKind::Backdrop:
            return 0;
        case ItemKind::Strip:
            return 1;
        case ItemKind::Plate:
            return 2 + 2 * static_cast<long long>(brick);
        case ItemKind::Marks:
            return 3 + 2 * static_cast<long long>(brick);
        case ItemKind::Device:
            return kTopItems;
        case ItemKind::Sides:
            return kTopItems + 1;
        case ItemKind::HeaderTexts:
            return kTopItems + 2;
        case ItemKind::FreeTexts:
            return kTopItems + 3;
    }
    return kTopItems + 4;
}

std::vector<StaticItem> staticItems(gfx::Context& ctx, const StaticScene& sc, bool keyed) {
    const Layout& L = sc.L;
    ItemKey common;
    if (keyed) {
        common.skin(sc.skin);
        common.integer(static_cast<long long>(sc.text.identity()));
        lookSettingsKey(sc.design, common);
    }
    std::vector<StaticItem> items;
    items.reserve(2 * L.bricks.size() + 6);
    const auto add = [&](ItemKind kind, std::size_t brick, const auto& key, std::function<void(gfx::Context&)> draw) {
        StaticItem item{kind, brick, {}, std::move(draw)};
        if (keyed) {
            ItemKey k = common;
            key(k);
            item.key = k.bytes();
        }
        items.push_back(std::move(item));
    };

    // The header boxes' arrows and the device art are drawn under the theme
    // the layer ends with: the last brick's (the skin's fonts for any brick).
    const int buttonStyle = buttonStyleIndex(sc.design);
    const kit::Theme before = kit::theme(ctx);
    kit::setTheme(ctx, sc.skin, L.bricks.empty() ? Brick{} : L.bricks.back(), buttonStyle);
    const kit::Theme last = kit::theme(ctx);
    kit::theme(ctx) = before;

    add(
        ItemKind::Backdrop, 0,
        [&](ItemKey& k) {
            backdropKey(sc, k);
            themeKey(last, k);
        },
        [&sc, last](gfx::Context& ctx) {
            kit::theme(ctx) = last;
            drawBackdrop(ctx, sc);
        });
    if (L.stripOn && !L.bricks.empty())
        add(
            ItemKind::Strip, 0, [&](ItemKey& k) { stripPlateKey(sc, k); },
            [&sc](gfx::Context& ctx) { drawStripPlate(ctx, sc); });

    const LabelFit fit = L.bricks.empty() ? LabelFit{} : labelFitOf(sc.design, sc.skin, L, sc.text);
    std::uint32_t seed = hw::kFirstPlateSeed;
    for (std::size_t i = 0; i < L.bricks.size(); ++i) {
        seed = hw::lcgStep(seed);
        add(
            ItemKind::Plate, i, [&](ItemKey& k) { brickPlateKey(sc, i, seed, k); },
            [&sc, i, seed](gfx::Context& ctx) { drawBrickPlate(ctx, sc, i, seed); });
        add(
            ItemKind::Marks, i, [&](ItemKey& k) { brickMarksKey(sc, i, fit, k); },
            [&sc, i, fit, buttonStyle](gfx::Context& ctx) { drawBrickMarks(ctx, sc, i, fit, buttonStyle); });
    }

    add(
        ItemKind::Device, 0,
        [&](ItemKey& k) {
            deviceArtKey(sc, k);
            themeKey(last, k);
        },
        [&sc, last](gfx::Context& ctx) {
            kit::theme(ctx) = last;
            drawDeviceArt(ctx, sc);
        });
    add(
        ItemKind::Sides, 0, [&](ItemKey& k) { sideArtKey(sc, k); }, [&sc](gfx::Context& ctx) { drawSideArt(ctx, sc); });
    add(
        ItemKind::HeaderTexts, 0, [&](ItemKey& k) { headerTextsKey(sc, k); },
        [&sc](gfx::Context& ctx) { drawHeaderTexts(ctx, sc); });
    add(
        ItemKind::FreeTexts, 0, [&](ItemKey& k) { freeTextsKey(sc, k); },
        [&sc](gfx::Context& ctx) { drawFreeTextLayer(ctx, sc); });
    return items;
}

}  // namespace zul::ui
