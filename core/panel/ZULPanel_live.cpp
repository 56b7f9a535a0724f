// The live layer, drawn over the cached static layer on every repaint in
// layout points: preset name and zoom, lamps, meters, knobs and switches with
// their value texts and scales, the keyboard focus ring, the edit-mode
// highlight, the device panels' moving parts, the arrange overlay and the drop
// highlight.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "core/document/meter_types.h"
#include "core/document/qt/strings.h"
#include "core/draw/controls/knob.h"
#include "core/draw/controls/led_button.h"
#include "core/draw/controls/power.h"
#include "core/draw/controls/primitives.h"
#include "core/draw/controls/pro_knob.h"
#include "core/draw/controls/theme.h"
#include "core/draw/faceplates/brick_plate.h"
#include "core/face/param_norm.h"
#include "core/panel/ZULPanel.h"
#include "core/panel/layout_pass.h"
#include "core/panel/value_text.h"
#include "platform/gfx/pool_paint.h"

using View = ZULPanel;
using zul::ui::kit::rgb;
using zul::gfx::Path;
using zul::gfx::Point;
using zul::ui::Brick;
using zul::ui::Ctl;

namespace {

constexpr int kHighlight = 0x4FD1FF;
constexpr int kRedLamps = 0xFF4A2E;  // lamps of skins with red pointers (light mode 2)
constexpr int kInputOutputLamp = 0x52E07A;
// How far a visualiser may draw past its meter rectangle (its bezel's shadow), in points.
constexpr double kVizMargin = 12;

// The first input of an element's key: what kind of element it draws.
constexpr double kStripLamp = 0, kLamp = 1, kControl = 2, kMeter = 3, kPresetText = 4, kZoomText = 5,
                 kFocusRing = 6;

// Lamp colour of a brick: its own, else red under light mode 2, else its accent.
int lampColour(const Brick& b, const zul::ui::Skin& skin) {
    return b.lampColor >= 0 ? b.lampColor : skin.lightMode == 2 ? kRedLamps : b.accent;
}

// The words a two-state switch shows: ON/OFF for the names Off and On, the
// short words of exactly two other names, else none.
struct SwitchWords {
    std::string on, off;
    bool any = false;
};
SwitchWords switchWords(const zul::FlatParam& p) {
    if (p.labels.size() != 2) return {};
    if (p.labels[0] == "Off" && p.labels[1] == "On") return {"ON", "OFF", true};
    return {zul::ui::switchWord(p.labels[1]), zul::ui::switchWord(p.labels[0]), true};
}

// How far a knob body reaches past its nominal radius, for the value ring.
double valueRingFactor(int style) {
    switch (style) {
        case 1105:
            return 1.1;
        case 9:
            return 1.3;
        case 7:
            return 1.22;
        default:
            return 1.0;
    }
}

void strokeRounded(zul::gfx::Context& ctx, const zul::gfx::Rect& r, double radius, double width,
                   zul::gfx::Color colour) {
    zul::ui::kit::strokePath(ctx, Path::roundedRect(r, radius), width, colour);
}

// Where a lamp of that style may draw: its hit box and the halo round it.
zul::gfx::Rect lampArea(const std::string& style, Point at, double scale) {
    return zul::ui::hw::powerHit(style.c_str(), at, scale).united(zul::gfx::Rect::around(at, 2.6 * 12 * scale));
}

}  // namespace

void View::drawLive(zul::gfx::Context& ctx, const QRegion* only, const std::vector<zul::ui::LiveItem>* items) {
    zul::gfx::paintOnPoolThread([this, &ctx, only, items] {
        if (items) {
            drawLiveHere(ctx, only, *items, false);
        } else {
            drawLiveHere(ctx, only, liveItems(), false);
        }
    });
}

void View::drawLiveHere(zul::gfx::Context& ctx, const QRegion* only, const std::vector<zul::ui::LiveItem>& items,
                        bool overMerged) {
    const zul::gfx::StyleScope style(ctx, &_drawStyle);
    const zul::ui::Layout& L = _L;
    zul::ui::hw::knobScaleMode(ctx) = _scaleMode;
    _live.setPolled(polling());
    _live.begin(ctx, liveStamp(), only, overMerged);
    for (const zul::ui::LiveItem& item : items) _live.draw(item);
    _live.end();
    // What follows is drawn under the last brick's theme, as the elements set it.
    if (!L.bricks.empty()) zul::ui::kit::setTheme(ctx, *_skin, L.bricks.back(), buttonStyleIndex());

    if (_editMode && !_arrangeMode && L.device == 0) {
        for (const Brick& b : L.bricks) {
            if (b.slot < 0 || b.slot != _selectedSlot) continue;
            strokeRounded(ctx, b.rect.inset(2.5, 2.5), 6, 3, rgb(kHighlight, 1));
            strokeRounded(ctx, b.rect.inset(5, 5), 4, 1, rgb(kHighlight, 0.35));
        }
    }
    if (_host && L.device == 1) drawDeviceFET(ctx);
    if (_host && L.device == 2) drawDeviceKit(ctx);
    // Over a device's own knobs, which it draws last (a device repaints whole).
    if (L.device != 0 && focusRingShown()) drawFocusRing(ctx, *focusedCtl());
    if (_arrangeMode && _edit) _edit->drawOverlay(ctx);
    if (const zul::ui::EditShown shown = editShown(); shown.dropping && !shown.dropTarget.empty()) {
        const Path drop = Path::roundedRect(shown.dropTarget.inset(-4, -4), 6);
        zul::ui::kit::fillPath(ctx, drop, rgb(kHighlight, 0.16));
        zul::ui::kit::strokePath(ctx, drop, 2.5, rgb(kHighlight, 1));
    }
}

std::vector<zul::ui::LiveItem> View::liveItems() {
    const zul::ui::Layout& L = _L;
    const zul::ui::Skin& skin = *_skin;
    ZULPanelHost* host = _host.get();
    std::vector<zul::ui::LiveItem> items;
    items.reserve(4 + 2 * L.bricks.size() + 64);

    if (!L.hidePreset) {
        std::string name = host ? zul::str(zul::ns(host->currentPresetName())) : std::string();
        if (name.empty()) name = "Default";
        zul::ui::LiveKey key{kPresetText};
        key.text(name);
        // A name of another width changes the pixels of the box it is centred in.
        items.push_back({std::move(key), L.presetBox, false, 1, [this, name](zul::gfx::Context& ctx) {
                             zul::ui::kit::textFont(ctx, name, "AvenirNext-Medium", _L.presetBox.center(), 10.5,
                                               rgb(0xEDE3CF, 1), 0.6);
                         }});
    }
    if (!L.hideSize) {
        const std::string zoom = std::to_string(std::lround(_uiScale * 100)) + "%";
        zul::ui::LiveKey key{kZoomText};
        key.text(zoom);
        items.push_back({std::move(key), {}, false, 1, [this, zoom](zul::gfx::Context& ctx) {
                             zul::ui::kit::textFont(ctx, zoom, "AvenirNext-Medium", _L.sizeBox.center(), 9,
                                               rgb(0xEDE3CF, 0.7), 0.4);
                         }});
    }
    // One look for every control's drawing, shared rather than copied into each.
    const auto shared = std::make_shared<const zul::ui::LiveLook>(liveLook());
    const zul::ui::LiveLook& look = *shared;
    const int buttonStyle = look.buttonStyle;

    if (L.stripOn && host && stripHasModules()) {
        const bool on = std::ranges::any_of(
            L.bricks, [host](const Brick& b) { return b.powerPid >= 0 && host->get(b.powerPid) >= 0.5f; });
        const Brick& first = L.bricks.front();
        const int own = look.lampColor;
        const int colour = own >= 0 ? own : skin.lightMode == 2 ? kRedLamps : first.accent;
        const zul::ui::EditShown shown = editShown();
        const Point at = L.stripLamp + shown.lampOffset;
        const double scale = L.stripLampScale * shown.lampScale;
        zul::ui::LiveKey key{kStripLamp, at.x, at.y, double(on), double(colour), scale};
        brickLook(first, key).text(L.stripPower);
        items.push_back({std::move(key), lampArea(L.stripPower, at, scale), true, 1,
                         [this, &first, at, on, colour, scale, own, buttonStyle](zul::gfx::Context& ctx) {
                             zul::ui::kit::setTheme(ctx, *_skin, first, buttonStyle);
                             zul::ui::hw::drawPower(ctx, _L.stripPower.c_str(), at, on, colour, scale, first.lampGlow,
                                                own >= 0, nullptr, nullptr);
                         }});
    }

    for (std::size_t bi = 0; bi < L.bricks.size(); ++bi) {
        const Brick& b = L.bricks[bi];
        const bool powered = b.powerPid >= 0 && !b.powerHidden && host;
        if (powered || (b.slot < 0 && !b.inStrip)) {
            // A module's lamp follows its power value; the input and output lamps are lit green.
            const bool on = !powered || host->get(b.powerPid) >= 0.5f;
            const int colour = powered ? lampColour(b, skin) : kInputOutputLamp;
            const bool own = powered && b.lampColor >= 0;
            zul::ui::LiveKey key{kLamp,      double(bi),     b.powerPt.x,  b.powerPt.y,
                                 double(on), double(colour), b.powerScale, double(powered)};
            brickLook(b, key).text(b.powerStyle);
            items.push_back({std::move(key), lampArea(b.powerStyle, b.powerPt, b.powerScale), true, 1,
                             [this, &b, on, colour, own, buttonStyle](zul::gfx::Context& ctx) {
                                 zul::ui::kit::setTheme(ctx, *_skin, b, buttonStyle);
                                 zul::ui::hw::drawPower(ctx, b.powerStyle.c_str(), b.powerPt, on, colour, b.powerScale,
                                                    b.lampGlow, own, nullptr, nullptr);
                             }});
        }
        // A visualiser's bezel and glow reach past its rectangle, by a
        // measure that follows its state: the area it may draw in is
        // repainted whole whenever it is drawn again, never cut.
        const bool viz = _host && b.meterPid >= 0 && zul::ui::isViz(b.meterStyle);
        const zul::gfx::Rect vizArea = viz ? b.meterRect.inset(-kVizMargin, -kVizMargin) : zul::gfx::Rect{};
        items.push_back({meterKey(bi, items.size()), vizArea, false, 1,
                         [this, &b, buttonStyle](zul::gfx::Context& ctx) {
                             zul::ui::kit::setTheme(ctx, *_skin, b, buttonStyle);
                             drawMeter(ctx, b);
                         },
                         viz, b.rect.united(b.meterRect).inset(-kVizMargin, -kVizMargin)});
        const bool off = b.powerPid >= 0 && host && host->get(b.powerPid) < 0.5f;
        for (std::size_t ci = 0; ci < b.ctls.size(); ++ci)
            addControl(items, b, b.ctls[ci], off ? 0.45 : 1.0, {bi, ci}, shared);
    }
    if (L.device == 0 && focusRingShown()) {
        const Ctl& c = *focusedCtl();
        zul::ui::LiveKey key{kFocusRing, c.c.x, c.c.y, c.r};
        const zul::gfx::Rect area = zul::gfx::Rect::around(c.c, 1.16 * c.r + 10);
        items.push_back({std::move(key), area, false, 1, [this, &c](zul::gfx::Context& ctx) { drawFocusRing(ctx, c); }});
    }
    return items;
}

zul::ui::LiveStamp View::liveStamp() const {
    return {liveLook(), _skin, _scaleMode, _L.tallK, _tableGeneration};
}

zul::ui::LiveKey& View::brickLook(const Brick& b, zul::ui::LiveKey& key) {
    for (const int v : {b.ink, b.accent, b.material, b.color, b.knobStyle, b.knobColor, b.arcColor, b.scaleColor,
                        b.valueColor, b.lampColor, int(b.lampGlow), b.slot})
        key.num(v);
    return key;
}

zul::ui::LiveKey View::meterKey(std::size_t bi, std::size_t item) const {
    const Brick& b = _L.bricks[bi];
    zul::ui::LiveKey key{kMeter, double(bi)};
    if (!_host || b.meterPid < 0) return key;
    // What a meter reads: its sources, its power and the other values of its slot.
    for (const int pid : {b.meterPid, b.meterPid2, b.powerPid}) key.num(pid >= 0 ? _host->get(pid) : 0.0f);
    for (std::size_t i = 0; i < _table.size(); ++i)
        if (_table[i].slot == b.slot) key.num(_host->get(static_cast<int>(i)));
    // A visualiser follows the clock besides (and keeps state from one drawing
    // to the next): it is drawn on every repaint until its pixels hold still.
    if (zul::ui::isViz(b.meterStyle)) key.num(_live.stillAt(item) ? -1.0 : double(++_vizFrames));
    return key;
}

zul::ui::LiveLook View::liveLook() const {
    const zul::Json& d = design();
    zul::ui::LiveLook look;
    look.hideValues = zul::dbool(d, "hideValues", false);
    look.valueSize = zul::ui::pass::num(d, "valueSize", 8.5);
    look.valueFont = zul::dstr(d, "valueFont", "AvenirNext-Medium");
    if (d.is_object() && d.contains("valueColor")) look.valueColor = zul::dcolor(d, "valueColor", 0xFFFFFF);
    look.buttonStyle = buttonStyleIndex();
    look.lampColor = zul::dcolor(d, "lampColor", -1);
    return look;
}

void View::addControl(std::vector<zul::ui::LiveItem>& items, const Brick& b, const Ctl& c, double brickAlpha,
                      std::pair<std::size_t, std::size_t> at,
                      const std::shared_ptr<const zul::ui::LiveLook>& shared) {
    const zul::ui::LiveLook& look = *shared;
    const zul::FlatParam* p = param(c.pid);
    if (!p || !_host) return;
    ZULPanelHost& host = *_host;
    const float v = host.get(c.pid);
    const bool locked = p->lockedBy >= 0 && host.get(p->lockedBy) >= 0.5f;

    // Tempo-synced delays dim the TIME knob while SYNC is on and NOTE while it is off.
    double tempoDim = 1;
    if (b.slot >= 0 && (p->shortName == "TIME" || p->shortName == "NOTE")) {
        const auto sync = std::ranges::find_if(_table, [p](const zul::FlatParam& e) {
            return e.slot == p->slot && e.index >= 0 && e.shortName == "SYNC";
        });
        if (sync != _table.end()) {
            const bool synced = host.get(static_cast<int>(sync - _table.begin())) >= 0.5f;
            if ((p->shortName == "TIME") == synced) tempoDim = 0.4;
        }
    }

    const double textSize = look.valueSize * _L.tallK;
    // The knob with its scale and legends, and the value text under the label (at most 12 sizes wide).
    const zul::gfx::Rect area =
        zul::gfx::Rect::around(c.c, 1.5 * c.r + 28)
            .united({c.c.x - 6 * textSize, c.labelRect.y, 12 * textSize, c.labelRect.h + 2.5 * textSize});
    zul::ui::LiveKey key{kControl,  double(at.first), double(at.second), c.c.x,         c.c.y,
                         c.r,       c.labelRect.x,    c.labelRect.y,     c.labelRect.w, c.labelRect.h,
                         double(v), double(locked),   tempoDim,          brickAlpha};
    brickLook(b, key);
    for (const int n : {c.kind, c.pid, c.knobStyle, c.capColor, c.scale, int(c.bipolar), int(c.logScale)}) key.num(n);
    key.text(c.sw);
    const int buttonStyle = look.buttonStyle;
    items.push_back({std::move(key), area, true, (locked ? 0.35 : 1.0) * brickAlpha * tempoDim,
                     [this, &b, &c, p, v, locked, buttonStyle, hide = look.hideValues, shared](zul::gfx::Context& ctx) {
                         zul::ui::kit::setTheme(ctx, *_skin, b, buttonStyle);
                         paintControl(ctx, b, c, *p, v);
                         if (!hide) paintValueText(ctx, b, c, *p, v, locked, *shared);
                     }});
}

void View::paintControl(zul::gfx::Context& ctx, const Brick& b, const Ctl& c, const zul::FlatParam& p, float v) {
    if (c.kind == 2) {
        const bool on = v >= p.min + 0.5f;
        if (!c.sw.empty()) {
            const SwitchWords words = switchWords(p);
            zul::ui::hw::drawPower(ctx, c.sw.c_str(), c.c, on, b.lampColor >= 0 ? b.lampColor : b.accent,
                               std::clamp(c.r / 15, 0.5, 4.0), b.lampGlow, b.lampColor >= 0,
                               words.any ? words.on.c_str() : nullptr, words.any ? words.off.c_str() : nullptr);
        } else {
            zul::ui::kit::drawLedButton(ctx, {c.c.x, c.c.y - 2}, on, nullptr, std::clamp(c.r / 21, 0.5, 3.0));
        }
        return;
    }
    const bool stepped = c.kind == 1;
    const int scaleMode = c.scale >= 0 ? c.scale : _scaleMode;
    zul::ui::hw::knobScaleMode(ctx) = scaleMode == 4 ? 0 : scaleMode;  // VALUES writes its own legend below
    const int style0 = c.knobStyle >= 0 ? c.knobStyle : b.knobStyle;
    const int style = style0 == 8 ? 0 : style0;
    const int arc = b.knobColor >= 0 ? b.knobColor : b.accent;
    const int ticks = stepped ? std::min(static_cast<int>(p.labels.size()), 12) : 11;
    const bool bipolar = !stepped && c.bipolar;
    const float n = zul::ui::toNorm(p, v);
    if (style >= 100) {
        int arcColour = style == 1105 ? arc : -1;
        if (!stepped && c.knobStyle < 0 && style != 1105)
            arcColour = b.arcColor < 0 || b.knobColor < 0 ? b.arcColor : b.knobColor;
        zul::ui::hw::drawProKnob(ctx, style == 1105 ? 105 : style, c.c, c.r, n, c.capColor, b.ink, arcColour, bipolar,
                             ticks);
    } else {
        zul::ui::kit::theme(ctx).knobStyle = style;
        zul::ui::kit::drawKnob(ctx, c.c, c.r, n, nullptr, 135, c.capColor, ticks, -1, style == 9 ? arc : -1, bipolar);
    }
    if (scaleMode == 4)
        zul::ui::drawValueScale(ctx, p, c.c, c.r, b.scaleColor >= 0 ? b.scaleColor : b.ink, stepped,
                                valueRingFactor(style0));
    zul::ui::hw::knobScaleMode(ctx) = _scaleMode;
}

void View::paintValueText(zul::gfx::Context& ctx, const Brick& b, const Ctl& c, const zul::FlatParam& p, float v,
                          bool locked, const zul::ui::LiveLook& look) const {
    const std::string text = locked ? std::string("AUTO") : zul::formatValue(p, v);
    const zul::gfx::TextStyle style(
        zul::ui::panelFont(look.valueFont, look.valueSize * _L.tallK, zul::gfx::Weight::Regular),
        zul::ui::valueTextColor(b, look), 0);
    const double w = zul::gfx::measureText(text, style).width;
    ctx.drawText(text, {c.c.x - w / 2, c.labelRect.maxY() + 1}, style);
}
