// Device panels: a "DEVICE" layout replaces the bricks by one hardware replica
// bound to one slot, the built-in FET limiter or a device kit.
#include <algorithm>
#include <array>

#include "core/draw/faceplates/device_kits.h"
#include "core/draw/faceplates/fet_limiter_art.h"
#include "core/panel/layout_pass.h"

namespace zul::ui::pass {

namespace {

// Usable slot index of the first slot holding this module type; -1 when none.
int firstSlotWithKey(const Pass& p, std::string_view key) {
    for (int i = 0; i < static_cast<int>(p.slots.size()); ++i)
        if (dstr(p.slot(i), "key") == key) return i;
    return -1;
}

// The device replaces the bricks and takes the body below the header.
void startDevice(Pass& p, int kind, double width, double height) {
    Layout& L = p.L;
    const double top = L.strip + L.headerH;
    L.device = kind;
    L.devO = {0, top};
    L.W = width;
    L.H = top + height;
    L.bricks.clear();
    L.stripOn = false;
    L.sideW = 0;
}

gfx::Point groupOffset(const Json& arrange, std::string_view key) {
    const Json& e = ddict(arrange, key);
    return {num(e, "x", 0), num(e, "y", 0)};
}

Ctl deviceKnob(const Layout& L, int pid, const char* name, gfx::Point at, double r, int group, double pad) {
    Ctl k;
    k.pid = pid;
    k.c = {at.x + L.devOff[static_cast<std::size_t>(group)].x, at.y + L.devO.y + L.devOff[static_cast<std::size_t>(group)].y};
    k.r = r;
    k.hit = {k.c.x - r - pad, k.c.y - r - pad, 2 * r + 2 * pad, 2 * r + 2 * pad};
    k.base = k.c;
    k.akey = name;
    k.devGroup = group;
    return k;
}

bool layoutFet(Pass& p) {
    const Json& d = p.design;
    if (dstr(d, "device", "FET LIMITER") != "FET LIMITER") return false;
    const int s = firstSlotWithKey(p, "COMP_FET");
    if (s < 0) return false;
    Layout& L = p.L;
    startDevice(p, 1, device::kFetWidth, device::kFetHeight);
    L.devRatio = p.paramOf(s, "RATIO");
    L.devMeterSel = p.paramOf(s, "METER");
    L.devVU = p.paramOf(s, "VU");
    L.devGR = p.paramOf(s, "GAIN REDUCTION");
    L.devOn = p.onSwitchOf(s);
    const Json& arrange = ddict(d, "deviceArrange");
    for (int i = 0; i < device::kFetGroups; ++i)
        L.devOff[static_cast<std::size_t>(i)] = groupOffset(arrange, device::fetGroupKey[static_cast<std::size_t>(i)]);

    // The knobs stand where the device art draws them.
    const device::FetGeo geo;
    struct FetKnob {
        const char* name;
        gfx::Point c;
        double r;
        int group;
    };
    const std::array<FetKnob, 4> knobs{{{"INPUT", geo.inKnob, geo.bigKnobR, 1},
                                        {"OUTPUT", geo.outKnob, geo.bigKnobR, 2},
                                        {"ATTACK", geo.attackKnob, geo.smallKnobR, 5},
                                        {"RELEASE", geo.releaseKnob, geo.smallKnobR, 5}}};
    for (const FetKnob& k : knobs) {
        const int pid = p.paramOf(s, k.name);
        if (pid >= 0) L.devKnobs.push_back(deviceKnob(L, pid, k.name, k.c, k.r, k.group, 8));
    }
    return true;
}

bool layoutKit(Pass& p) {
    const device::Device* kit = device::kitDevice(dstr(p.design, "device"));
    if (!kit) return false;
    const int s = firstSlotWithKey(p, kit->moduleKey);
    if (s < 0) return false;
    Layout& L = p.L;
    startDevice(p, 2, kit->width, kit->height);
    L.kit = kit;
    L.devOn = p.onSwitchOf(s);
    for (std::size_t m = 0; m < 2; ++m) L.kitMeter[m] = kit->meters[m] ? p.paramOf(s, kit->meters[m]) : -1;
    const Json& arrange = ddict(p.design, "deviceArrange");
    const std::size_t groups = std::min<std::size_t>(kit->groups.size(), L.devOff.size());
    for (std::size_t i = 0; i < groups; ++i) L.devOff[i] = groupOffset(arrange, kit->groups[i].id);

    for (const device::DevCtl& c : kit->controls) {
        // Every kit control names one of its kit's groups; an index outside the
        // offsets would be a broken record, which moves with group 0.
        const int g = c.group >= 0 && c.group < static_cast<int>(groups) ? c.group : 0;
        if (c.kind == device::kKnob) {
            const int pid = c.param ? p.paramOf(s, c.param) : -1;
            if (pid >= 0) L.devKnobs.push_back(deviceKnob(L, pid, c.param, {c.x, c.y}, c.size, g, 6));
        } else {
            Layout::KitSwitch sw;
            sw.pid = c.kind == device::kPower ? L.devOn : c.param ? p.paramOf(s, c.param) : -1;
            sw.kind = c.kind;
            sw.x = c.x;
            sw.y = c.y;
            sw.size = c.size;
            sw.group = c.group;
            sw.value = c.value;
            L.kitSwitches.push_back(sw);
        }
    }
    return true;
}

}  // namespace

void layoutDevice(Pass& p) {
    if (p.layoutName != "DEVICE") return;
    if (!layoutFet(p)) layoutKit(p);
}

}  // namespace zul::ui::pass
