// The FET limiter device's live layer and clicks.
#include <algorithm>

#include "core/draw/faceplates/device_panel.h"
#include "core/draw/faceplates/device_panel_internal.h"
#include "core/draw/faceplates/device_parts.h"
#include "core/draw/faceplates/fet_limiter_art.h"
#include "platform/gfx/context.h"

namespace zul::ui::device {

using namespace detail;

namespace {

// Groups of the live parts.
constexpr int kGroupPower = 3, kGroupRatio = 4, kGroupVU = 6, kGroupMeter = 7;
// The ratio value of the all-buttons mode.
constexpr int kAllButtons = 4;
// Meter-select values written by the GR, +8 and +4 buttons.
constexpr float msFor[3] = {0, 2, 1};
// Click area of the power toggle and its legends, device coordinates.
constexpr Rect kPowerHit{149, 345, 100, 40};

// Painting and hit testing read the same geometry, so a button's click area moves with its picture
// when the geometry changes.
const FetGeo& geo() {
    static const FetGeo g{};
    return g;
}

// The lit meter-select well: 0 GR, 1 +8, 2 +4, 3 OFF.
int litWell(const DevicePanel& panel, int sel) {
    // OFF is a state of the panel and not a value of the meter parameter, so it is tested first.
    // The rest undoes msFor: value 2 lights well 1, and any other value but 0 lights well 2.
    if (panel.live.meterOff) return 3;
    if (sel == 0) return 0;
    return sel == 2 ? 1 : 2;
}

// Values 0 to 3 light one button and kAllButtons lights all four along with the bar; any other
// value lights none.
void drawRatio(zul::gfx::Context& ctx, int ratio) {
    const FetGeo& g = geo();
    for (int i = 0; i < 4; ++i) pushButton(ctx, g.ratioButton(i), ratio == i || ratio == kAllButtons);
    const bool all = ratio == kAllButtons;
    const Rect bar = g.ratioBar;
    fill(ctx, Path::roundedRect(bar, 3), all ? 0xD94336 : 0xFFFFFF, all ? 0.22 : 0.04);
    stroke(ctx, Path::roundedRect(bar.inset(0.5, 0.5), 3), all ? 0xD94336 : 0xFFFFFF, all ? 1 : 0.14, 1);
    textC(ctx, "ALL BUTTONS IN", silkAttrs(9, all ? 0xFF8E85 : 0x9AA0AA, 1, 1.4, false), bar.midX(), bar.midY());
}

void drawPower(zul::gfx::Context& ctx, bool on) {
    toggle(ctx, geo().powerSwitch, on);
    const double y = geo().powerSwitch.y;
    textC(ctx, "OFF", silkAttrs(10, on ? 0x9AA0AA : 0xFFAE34, 1, 1.2, false), 153, y);
    textC(ctx, "ON", silkAttrs(10, on ? 0xFFAE34 : 0x9AA0AA, 1, 1.2, false), 243, y);
}

}  // namespace

void drawDeviceFET(zul::gfx::Context& c, DevicePanel& panel) {
    const zul::ui::Layout& layout = panel.layout;
    if (!panel.host || layout.device != 1) return;
    DevLive& live = panel.live;
    // The stored flag is read once, on the first draw, and counts as false without a choices
    // store. From then on live.meterOff is the working copy, which fetMouseDown changes and writes
    // back.
    if (!live.meterOffLoaded) {
        live.meterOff = panel.choices && panel.choices->flag(meterOffKey(panel.design), false);
        live.meterOffLoaded = true;
    }
    zul::gfx::SaveState saved(c);
    c.translate(layout.devO.x, layout.devO.y);
    const bool on = poweredOn(panel);
    const Offsets offsets = devOffsets(layout, panel.drag);

    for (const zul::ui::Ctl& ctl : layout.devKnobs) {
        if (!hasEntry(panel, ctl.pid)) continue;
        const zul::FlatParam& param = panel.table[ctl.pid];
        // The context is already moved to the device origin, so that origin is taken off the
        // knob's panel position. Knobs don't go through at(), so the shift of a group being
        // dragged is added here by hand.
        Point centre = ctl.c - layout.devO;
        if (panel.drag.kind == zul::DragKind::DeviceGroupMove && ctl.devGroup == panel.drag.index) {
            centre = centre + panel.drag.delta;
        }
        // A knob is dimmed while the parameter that locks it is at 0.5 or more, but it still shows
        // its own value.
        const bool locked = param.lockedBy >= 0 && hostValue(panel, param.lockedBy) >= 0.5f;
        dimIf(c, locked,
              [&] { knob(c, centre, ctl.r, deviceNorm(param, hostValue(panel, ctl.pid)), panel.dragPid == ctl.pid); });
    }

    const int ratio = layout.devRatio >= 0 ? rounded(hostValue(panel, layout.devRatio)) : 0;
    at(c, offsets, kGroupRatio, [&] { drawRatio(c, ratio); });
    at(c, offsets, kGroupPower, [&] { drawPower(c, on); });

    const int sel = layout.devMeterSel >= 0 ? rounded(hostValue(panel, layout.devMeterSel)) : 0;
    const int lit = litWell(panel, sel);
    at(c, offsets, kGroupMeter, [&] {
        for (int k = 0; k < 4; ++k) pushButton(c, geo().meterButton(k), k == lit);
    });

    // The needle aims at -21 when the device is off or the meter is switched off. Gain reduction
    // is capped at 0, so a reading of -6 aims at -6 and a reading of 2 aims at 0. A missing level
    // meter gives -20, and a missing reduction meter gives 0.
    float target = -21.0f;
    if (on && !live.meterOff) {
        if (sel != 0) {
            target = layout.devVU >= 0 ? hostValue(panel, layout.devVU) : -20.0f;
        } else {
            target = layout.devGR >= 0 ? std::min(hostValue(panel, layout.devGR), 0.0f) : 0.0f;
        }
    }
    // The needle takes its step first, so the settling test and the drawing below both see the new
    // position.
    smoothNeedle(live.needle, target);
    live.settling = needleSettling(target, live.needle);
    at(c, offsets, kGroupVU, [&] { vuFace(c, geo().vuWindow, on && !live.meterOff, live.needle); });
}

namespace detail {

bool fetMouseDown(DevicePanel& panel, Point click) {
    if (!panel.host) return false;
    const zul::ui::Layout& layout = panel.layout;
    DevLive& live = panel.live;
    const FetGeo& g = geo();
    const Point p = click - layout.devO;
    // Takes the group's offset off the click, so it can be tested against the unmoved geometry:
    // with a group shifted 10 to the right, a click at x 60 is tested at 50.
    const auto local = [&](int group) { return p - devOffset(layout, panel.drag, group); };
    const auto storeMeterOff = [&] {
        if (panel.choices) panel.choices->setFlag(meterOffKey(panel.design), live.meterOff);
    };

    const Point ratioP = local(kGroupRatio);
    // Each button's click area reaches 2 units beyond its edge. The first hit wins, so where areas
    // overlap the ratio buttons go before the bar.
    for (int i = 0; i < 4; ++i) {
        if (!g.ratioButton(i).inset(-2, -2).contains(ratioP)) continue;
        sendEdit(panel, layout.devRatio, float(i));
        live.prevRatio = i;
        return true;
    }
    if (g.ratioBar.inset(-2, -3).contains(ratioP)) {
        // The bar works as a switch that remembers: at ratio 2 a click stores 2 and sends 4, and
        // the next click sends 2 again. The clamp keeps a remembered value within the four single
        // buttons.
        if (layout.devRatio < 0) {
            live.prevRatio = 0;
        } else if (const int current = rounded(hostValue(panel, layout.devRatio)); current == kAllButtons) {
            sendEdit(panel, layout.devRatio, float(std::clamp(live.prevRatio, 0, 3)));
        } else {
            live.prevRatio = current;
            sendEdit(panel, layout.devRatio, float(kAllButtons));
        }
        return true;
    }

    const Point meterP = local(kGroupMeter);
    for (int k = 0; k < 3; ++k) {
        if (!g.meterButton(k).inset(-2, -2).contains(meterP)) continue;
        // Choosing a source also ends the OFF state, which litWell would otherwise keep showing.
        // The button's place is not its value: the second button sends 2.
        live.meterOff = false;
        sendEdit(panel, layout.devMeterSel, msFor[k]);
        storeMeterOff();
        return true;
    }
    if (g.meterButton(3).inset(-2, -2).contains(meterP)) {
        // Only the flag changes here, so the meter parameter keeps its last selection.
        live.meterOff = true;
        storeMeterOff();
        return true;
    }

    if (kPowerHit.contains(local(kGroupPower)) && layout.devOn >= 0) {
        const float v = hostValue(panel, layout.devOn);
        // NaN fails every comparison, so it is tested on its own and a click then sends 1, as it
        // does from the off position.
        sendEdit(panel, layout.devOn, (v < 0.5f || std::isnan(v)) ? 1.0f : 0.0f);
        return true;
    }
    return false;
}

}  // namespace detail

}  // namespace zul::ui::device
