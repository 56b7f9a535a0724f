#include "core/draw/meters/meter_dispatch.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>

#include "core/document/meter_types.h"
#include "core/draw/controls/photo.h"
#include "core/draw/controls/theme.h"
#include "core/draw/meters/analog_meter.h"
#include "core/draw/meters/digital_meter.h"
#include "core/draw/meters/meter_faces.h"
#include "core/draw/meters/value_lookup.h"
#include "core/draw/meters/viz_dispatch.h"
#include "platform/gfx/context.h"
#include "platform/gfx/path.h"

namespace zul::ui {

using gfx::Rect;

namespace {

// The deeper of two gain reductions: the second source replaces v when it reads lower.
float pairedValue(const Brick& b, const ZULPanelHost& host, float v) {
    if (b.gr && b.meterPid2 >= 0) {
        const float w = host.get(b.meterPid2);
        if (w < v) v = w;
    }
    return v;
}

void drawGlow(gfx::Context& ctx, const Rect& r) {
    const gfx::Gradient g = photo::makeGrad(
        {{0, gfx::rgb(0xFBBF24, 0.22)}, {0.55, gfx::rgb(0xF59E0B, 0.07)}, {1, gfx::rgb(0xF59E0B, 0)}});
    gfx::SaveState s(ctx);
    ctx.translate(r.midX(), r.midY());
    ctx.scale(1, 0.75);
    ctx.clipToRect({-r.w, -r.w, 2 * r.w, 2 * r.w});  // nothing is painted past the end circle: bound the work to it
    ctx.drawRadialGradient(g, {0, 0}, 0, {0, 0}, r.w, gfx::Extend::None);
}

// The case circle of a round meter in r, round r's centre: of radius half the smaller side, 0.48 of the
// smaller side for the brass meter's bezel.
gfx::Path roundDial(const Rect& r, std::string_view style) {
    const double side = std::min(r.w, r.h);
    return gfx::Path::circle(r.center(), style == "BRASS ROUND TUBE METER" ? 0.48 * side : side / 2);
}

// The meter light: multiplied over the meter's rectangle, or over the dial alone for a round style.
void drawTint(gfx::Context& ctx, const Rect& r, std::string_view style, int tint) {
    gfx::SaveState s(ctx);
    if (meterIsRound(style)) {
        ctx.clip(roundDial(r, style));
        // "VINTAGE ROUND" is cut flat 24° either side of the bottom.
        if (style == "VINTAGE ROUND") ctx.clipToRect({r.x, r.y, r.w, r.midY() - r.y + 0.9135 * std::min(r.w, r.h) / 2});
    }
    ctx.setBlendMode(gfx::Blend::Multiply);
    ctx.setFillColor(gfx::rgb(meterTintColor(tint)));
    ctx.fillRect(r);
}

void drawGlare(gfx::Context& ctx, const Rect& r) {
    const Rect g = r.inset(0.06 * r.w, 0.08 * r.h);
    gfx::SaveState s(ctx);
    ctx.clipToRect(g);
    gfx::Path shine;
    shine.moveTo({g.x, g.y})
        .lineTo({g.maxX(), g.y})
        .lineTo({g.maxX(), g.y + 0.18 * g.h})
        .lineTo({g.x, g.y + 0.52 * g.h});
    ctx.fillLinearGradient(gfx::Gradient(gfx::rgb(0xFFFFFF, 0.16), gfx::rgb(0xFFFFFF, 0.02)), shine.close(), -90);
}

void drawVisualiser(gfx::Context& ctx, const Brick& b, const std::shared_ptr<ZULPanelHost>& host,
                    const std::vector<FlatParam>& table, viz::VizStates& viz, double time) {
    const viz::In in = meterVizInput(b, host, table, time);
    viz::VizState& state = viz.try_emplace(b.slot).first->second;
    viz::draw(ctx, b.meterStyle, b.meterRect, in, state, targetLabels(table, b.slot));
}

// The bytes of values, appended to key.
void appendBytes(std::string& key, std::initializer_list<double> values) {
    for (const double v : values) {
        char raw[sizeof v];
        std::memcpy(raw, &v, sizeof v);
        key.append(raw, sizeof raw);
    }
}

// What an analog meter's face is drawn from: its style, rectangle and scale,
// whether it glows, and the theme (the fonts of its lettering).
std::string faceKey(gfx::Context& ctx, const Brick& b, bool glow) {
    const kit::Theme& t = kit::theme(ctx);
    std::string key;
    const auto text = [&key](std::string_view s) {
        key += std::to_string(s.size()) + ':';
        key += s;
    };
    text(b.meterStyle);
    text(t.fontName);
    text(t.boldFontName);
    appendBytes(key, {b.meterRect.x, b.meterRect.y, b.meterRect.w, b.meterRect.h, double(glow), double(b.gr),
                      double(t.ink), double(t.accent), double(t.tickInk), double(t.minorTicks), double(t.dotTicks)});
    return key;
}

// The lamp glow and the face under the needle, kept in faces when there are any; then the rest.
void drawAnalog(gfx::Context& ctx, const Brick& b, const ZULPanelHost& host, float v, MeterFaces* faces) {
    const bool glow = b.lampGlow && meterHasGlow(b.meterStyle), face = analogHasFace(b.meterStyle);
    const auto under = [&] {
        if (glow) drawGlow(ctx, b.meterRect);
        if (face) drawAnalogFace(ctx, b.meterRect, b.meterStyle, b.gr);
    };
    if (faces && (glow || face)) {
        faces->draw(ctx, faceKey(ctx, b, glow), under);
    } else {
        under();
    }
    drawAnalogOverFace(ctx, b.meterRect, b.meterStyle, pairedValue(b, host, v), b.gr);
    if (b.meterTint >= 0) drawTint(ctx, b.meterRect, b.meterStyle, b.meterTint);
    if (meterHasGlare(b.meterStyle)) drawGlare(ctx, b.meterRect);
}

// An upright meter reads a reduction as a reduction too: it fills from the top and lights nothing at 0 dB,
// as the same meter does lying down. Kept in faces (when there are any): a
// segment meter as each of its pictures (so many cells lit), which it comes
// back to as the level moves; the others while their reading holds still.
void drawDigital(gfx::Context& ctx, const Brick& b, const ZULPanelHost& host, float v, MeterFaces* faces) {
    const float value = pairedValue(b, host, v);
    const auto meter = [&] { drawDigitalMeter(ctx, b.meterRect, b.meterStyle, value, b.gr, b.vertical, b.accent); };
    if (!faces) return meter();
    std::string key = "digital:" + std::to_string(b.meterStyle.size()) + ':' + b.meterStyle;
    appendBytes(key, {b.meterRect.x, b.meterRect.y, b.meterRect.w, b.meterRect.h, double(b.gr), double(b.vertical),
                      double(b.accent)});
    if (const std::optional<int> lit = digitalLitCells(b.meterRect, b.meterStyle, value, b.gr, b.vertical)) {
        appendBytes(key, {double(*lit)});
        return faces->draw(ctx, key, {}, meter);
    }
    std::string reading;
    appendBytes(reading, {double(value)});
    faces->draw(ctx, key, reading, meter);
}

}  // namespace

double systemUptime() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

viz::In meterVizInput(const Brick& b, const std::shared_ptr<ZULPanelHost>& host, const std::vector<FlatParam>& table,
                         double time) {
    viz::In in;
    const SlotValues values(table, host, b.slot);
    for (const char* name : {"LEVEL", "TAPE LEVEL", "SATURATION", "TAIL", "VU", "OUTPUT VU"}) {
        const float v = values(name);
        if (std::isfinite(v)) {
            in.level = v;
            break;
        }
    }
    in.value = values;
    in.time = time;
    in.active = b.powerPid < 0 || host->get(b.powerPid) >= 0.5f;
    return in;
}

std::span<const std::string> targetLabels(const std::vector<FlatParam>& table, int slot) {
    std::span<const std::string> labels;
    for (const FlatParam& p : table) {
        if (p.slot == slot && p.shortName == "TARGET" && !p.labels.empty()) labels = p.labels;
    }
    return labels;
}

int meterTintColor(int tint) {
    int out = 0;
    for (int shift : {16, 8, 0}) {
        const double c = (tint >> shift) & 0xFF;
        out |= static_cast<int>(std::lround(0.75 * c + 63.75)) << shift;
    }
    return out;
}

bool meterHasGlow(std::string_view style) {
    for (const char* prefix :
         {"CAST IRON", "STUDIO AMBER", "WARM AMBER", "TESSIVO OUTPUT", "AMERICAN", "MODEL 76", "BRASS"}) {
        if (style.starts_with(prefix)) return true;
    }
    return style == "VINTAGE VU" || style == "VINTAGE ROUND";
}

bool meterHasGlare(std::string_view style) {
    return !style.starts_with("ROUND") && style != "VINTAGE ROUND" && style != "BRASS ROUND TUBE METER" &&
           !style.starts_with("VINTAGE") && !meterIsUser(style);
}

void drawMeter(gfx::Context& ctx, const Brick& b, const std::shared_ptr<ZULPanelHost>& host,
               const std::vector<FlatParam>& table, viz::VizStates& viz, const UptimeClock& uptime) {
    drawMeter(ctx, b, host, table, viz, nullptr, uptime);
}

void drawMeter(gfx::Context& ctx, const Brick& b, const std::shared_ptr<ZULPanelHost>& host,
               const std::vector<FlatParam>& table, viz::VizStates& viz, MeterFaces* faces,
               const UptimeClock& uptime) {
    if (b.meterPid < 0 || !host) return;
    const float v = host->get(b.meterPid);
    if (ui::isViz(b.meterStyle))
        return drawVisualiser(ctx, b, host, table, viz, uptime ? uptime() : systemUptime());
    if (b.analog) return drawAnalog(ctx, b, *host, v, faces);
    drawDigital(ctx, b, *host, v, faces);
}

}  // namespace zul::ui
