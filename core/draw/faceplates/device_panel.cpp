// Device groups, the static layer, a kit's live layer and kit switch clicks.
#include "core/draw/faceplates/device_panel.h"

#include <algorithm>

#include "core/draw/faceplates/device_panel_internal.h"
#include "core/draw/faceplates/device_state.h"
#include "core/draw/faceplates/fet_limiter_art.h"
#include "core/face/param_norm.h"
#include "platform/gfx/context.h"

namespace zul::ui::device {

using zul::ui::Layout;

// The kit's count is capped at kMaxGroups, the number of slots devOffsets fills, so groups past
// the cap get no stored offset.
int devGroupCount(const Layout& layout) {
    if (layout.device == 1) return kFetGroups;
    if (layout.device == 2 && layout.kit)
        return static_cast<int>(std::min<std::size_t>(layout.kit->groups.size(), kMaxGroups));
    return 0;
}

// The drag delta is added on the fly and the layout stays untouched: a stored offset of (10, 0)
// with a delta of (5, -3) gives (15, -3).
Point devOffset(const Layout& layout, const ArrangeDrag& drag, int i) {
    Point p;
    if (i >= 0 && i < devGroupCount(layout)) p = layout.devOff[i];
    if (drag.kind == zul::DragKind::DeviceGroupMove && i == drag.index) p = p + drag.delta;
    return p;
}

Offsets devOffsets(const Layout& layout, const ArrangeDrag& drag) {
    Offsets out{};
    // Every slot is filled, so a painter may index past the real group count and simply get a zero
    // offset.
    for (int i = 0; i < kMaxGroups; ++i) out[i] = devOffset(layout, drag, i);
    return out;
}

Rect devGroupRect0(const Layout& layout, int i) {
    if (layout.device == 1) return (i >= 0 && i < kFetGroups) ? fetGroupRect[i] : Rect{};
    if (layout.device == 2 && layout.kit && i >= 0 && i < int(layout.kit->groups.size())) {
        return layout.kit->groups[i].frame;
    }
    return {};
}

// Both moves are plain translations, so a missing group yields an empty rect sitting at the device
// origin rather than at 0, 0.
Rect devGroupRect(const Layout& layout, const ArrangeDrag& drag, int i) {
    const Point d = devOffset(layout, drag, i) + layout.devO;
    return devGroupRect0(layout, i).offset(d.x, d.y);
}

std::string devGroupKey(const Layout& layout, int i) {
    if (layout.device == 1) return (i >= 0 && i < kFetGroups) ? fetGroupKey[i] : "";
    if (layout.device == 2 && layout.kit && i >= 0 && i < int(layout.kit->groups.size())) {
        return layout.kit->groups[i].id;
    }
    return {};
}

Rect devFaceRect(const Layout& layout) {
    if (layout.device == 2 && layout.kit) return layout.kit->face.offset(layout.devO.x, layout.devO.y);
    // Besides the FET device, this fixed face also answers for a layout without a kit.
    return {layout.devO.x + 46, layout.devO.y + 2, 968, 424};
}

void drawDeviceStatic(zul::gfx::Context& c, const Layout& layout, const ArrangeDrag& drag) {
    const bool kitArt = layout.device == 2 && layout.kit && layout.kit->drawStatic;
    if (layout.device != 1 && !kitArt) return;
    zul::gfx::SaveState s(c);
    c.translate(layout.devO.x, layout.devO.y);
    const Offsets offsets = devOffsets(layout, drag);
    if (layout.device == 1) {
        FetOffsets fet{};
        // The FET painter takes its own, separately sized array, so just the first kFetGroups
        // offsets are handed over.
        std::copy_n(offsets.begin(), kFetGroups, fet.begin());
        fetStatic(c, FetGeo{}, fet);
    } else {
        layout.kit->drawStatic(c, offsets);
    }
}

// The step is per call, not per unit of time: from -21 towards 0 the needle goes to -15.12, then
// about -10.89. Without the NaN test the arithmetic would stay NaN for good.
float smoothNeedle(float& needle, float target) {
    if (std::isnan(needle)) needle = target;
    needle += (target - needle) * 0.28f;
    return needle;
}

float kitSwitchValue(int kind, float current, float lo, float hi, float value) {
    switch (kind) {
        case kStep: {
            // A value that is not a number starts the cycle over.
            if (!std::isfinite(current)) return lo;
            // With a range of 0 to 3, 2 steps to 3, and 3 gives 4, which wraps to 0. The 0.01
            // slack keeps a slightly inexact upper bound from cutting off the last step.
            const float next = std::round(current) + 1.0f;
            return next > hi + 0.01f ? lo : next;
        }
        case kButton:
            return std::max(lo, std::min(value, hi));
        default:
            // Anything at or above the midpoint counts as on and goes to lo. NaN fails the
            // comparison and goes to hi.
            return current >= (lo + hi) / 2 ? lo : hi;
    }
}

float deviceNorm(const zul::FlatParam& p, float v) {
    // Written as a negated comparison so that NaN bounds are also caught before the divisions
    // below.
    if (!(p.max > p.min)) return 0.0f;
    if (std::isnan(v)) return 0.0f;
    // Needs a p.min above zero. For 20 to 20000, a value of 200 gives log 10 / log 1000, about
    // 0.33, while 40000 gives about 1.10.
    if (zul::ui::isLogParam(p)) return std::log(std::max(v, p.min) / p.min) / std::log(p.max / p.min);
    return std::clamp((v - p.min) / (p.max - p.min), 0.0f, 1.0f);
}

std::string meterOffKey(const zul::Json& design) {
    return "KVD.meterOff." + zul::dstr(design, "name", "");
}

namespace detail {

bool hasEntry(const DevicePanel& panel, int index) {
    return index >= 0 && index < static_cast<int>(panel.table.size());
}

float hostValue(const DevicePanel& panel, int index) {
    return panel.host->get(index);
}

// The host pointer is used unchecked and only negative indexes are dropped, so callers establish
// the host and the upper bound first, as kitMouseDown does.
void sendEdit(DevicePanel& panel, int index, float value) {
    if (index < 0) return;
    panel.host->gesture(index, true);
    panel.host->set(index, value);
    panel.host->gesture(index, false);
}

int rounded(float v) {
    if (std::isnan(v)) return 0;
    // Clamping comes first because lround has no defined result for values outside its integer
    // range; 1e9 still fits a 32-bit int.
    return static_cast<int>(std::lround(std::clamp(v, -1.0e9f, 1.0e9f)));
}

bool poweredOn(const DevicePanel& panel) {
    const int on = panel.layout.devOn;
    return on < 0 || hostValue(panel, on) >= 0.5f;
}

}  // namespace detail

namespace {

using namespace detail;

// Flat index of the kit module's parameter of that name, or -1. The kit slot
// is the slot of the module's on/off parameter; without one only the globals match.
int kitParam(const DevicePanel& panel, const char* name) {
    if (!name) return -1;
    const int on = panel.layout.devOn;
    const int slot = hasEntry(panel, on) ? panel.table[on].slot : -1;
    for (std::size_t i = 0; i < panel.table.size(); ++i) {
        const zul::FlatParam& p = panel.table[i];
        // Both slot and name must match, since another module in the list may use the same short
        // name. The first match wins.
        if (p.slot == slot && p.shortName == name) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

void drawDeviceKit(zul::gfx::Context& c, DevicePanel& panel) {
    const Layout& layout = panel.layout;
    if (!panel.host || layout.device != 2 || !layout.kit) return;
    const Device& kit = *layout.kit;
    zul::gfx::SaveState saved(c);
    c.translate(layout.devO.x, layout.devO.y);
    const Offsets offsets = devOffsets(layout, panel.drag);

    DevState state;
    state.on = poweredOn(panel);
    // These lookups capture the panel by reference, so the state is good only during this call. A
    // missing name reads 0 here but NaN from raw, which lets a painter tell absence from a real
    // zero.
    state.norm = [&panel](const char* name) {
        const int i = kitParam(panel, name);
        return i < 0 ? 0.0f : deviceNorm(panel.table[i], hostValue(panel, i));
    };
    state.raw = [&panel](const char* name) {
        const int i = kitParam(panel, name);
        return i < 0 ? NAN : hostValue(panel, i);
    };
    state.locked = [&panel](const char* name) {
        const int i = kitParam(panel, name);
        if (i < 0 || panel.table[i].lockedBy < 0) return false;
        return hostValue(panel, panel.table[i].lockedBy) >= 0.5f;
    };

    // With a selector, needle 0 switches between the two sources and needle 1 stays parked.
    // Without one, each needle follows its own source.
    int source = layout.kitMeter[0];
    if (kit.meterSelect) {
        const int sel = kitParam(panel, kit.meterSelect);
        if (sel >= 0 && rounded(hostValue(panel, sel)) != 0) source = layout.kitMeter[1];
    }
    // -21 is the resting target, which vuFrac puts at -0.01, just left of the scale.
    const float target0 = (state.on && source >= 0) ? hostValue(panel, source) : -21.0f;
    const float target1 =
        (state.on && !kit.meterSelect && layout.kitMeter[1] >= 0) ? hostValue(panel, layout.kitMeter[1]) : -21.0f;
    // Each call advances the needles one step, even when the kit has no drawDynamic. A move from
    // -21 to 0 takes 22 steps before it counts as settled.
    state.needle[0] = smoothNeedle(panel.live.needles[0], target0);
    state.needle[1] = smoothNeedle(panel.live.needles[1], target1);
    panel.live.settling =
        needleSettling(target0, panel.live.needles[0]) || needleSettling(target1, panel.live.needles[1]);

    if (kit.drawDynamic) kit.drawDynamic(c, offsets, state);
}

namespace detail {

bool kitMouseDown(DevicePanel& panel, Point p) {
    const Layout& layout = panel.layout;
    if (!panel.host || layout.kitSwitches.empty()) return false;
    for (const Layout::KitSwitch& sw : layout.kitSwitches) {
        // The same offsets as in drawing are applied, so the hit area follows a group that was
        // moved or is being dragged.
        const Point centre = Point{sw.x, sw.y} + devOffset(layout, panel.drag, sw.group) + layout.devO;
        const double radius = (sw.kind == kToggle || sw.kind == kPower) ? sw.size + 8 : sw.size;
        // A switch without a parameter entry is passed over, so a later one overlapping it can
        // still take the click.
        if (std::hypot(p.x - centre.x, p.y - centre.y) > radius || !hasEntry(panel, sw.pid)) continue;
        const zul::FlatParam& param = panel.table[sw.pid];
        sendEdit(panel, sw.pid, kitSwitchValue(sw.kind, hostValue(panel, sw.pid), param.min, param.max, sw.value));
        return true;
    }
    return false;
}

}  // namespace detail

bool deviceMouseDown(DevicePanel& panel, Point p) {
    switch (panel.layout.device) {
        case 1:
            return detail::fetMouseDown(panel, p);
        case 2:
            return detail::kitMouseDown(panel, p);
        default:
            return false;
    }
}

}  // namespace zul::ui::device
