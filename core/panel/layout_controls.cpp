// Controls of a brick, meter sources, and the input and output bricks.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "core/document/meter_types.h"
#include "core/document/parts.h"
#include "core/document/style_tables.h"
#include "core/document/numeric.h"
#include "core/face/param_norm.h"
#include "core/panel/layout_pass.h"
#include "core/face/slot_codes.h"

namespace zul::ui {

int knobIndexNamed(std::string_view name, int fallback) {
    return knobStyleCode(name, fallback);
}

// Searches by the order of the names, not of the table. The first reduction meter found is
// returned, and the next match, under the same or a later name, goes to second. Level names are
// tried only when the slot has no reduction meter, and second then stays -1. A slot with neither
// gets -1 and gr false.
int meterFor(const std::vector<FlatParam>& table, int slot, bool& gr, int& second) {
    static constexpr std::array<std::string_view, 7> kReduction = {
        "GAIN REDUCTION", "CLEAN GR", "LIMIT GR", "CLIP", "DENSITY GR", "PUSH GR", "DUCK GR"};
    static constexpr std::array<std::string_view, 8> kLevel = {
        "VU", "OUTPUT VU", "SATURATION", "TAPE LEVEL", "TAIL", "ECHO", "LEVEL", "OUT L"};
    const auto matches = [&](const FlatParam& e, std::string_view name) {
        return e.slot == slot && e.isMeter && e.shortName == name;
    };
    second = -1;
    int first = -1;
    for (std::string_view name : kReduction) {
        // Once second is set this condition fails at once, so the remaining names scan nothing.
        for (std::size_t k = 0; k < table.size() && second < 0; ++k) {
            if (!matches(table[k], name)) continue;
            if (first < 0)
                first = static_cast<int>(k);
            else
                second = static_cast<int>(k);
        }
    }
    if (first >= 0) {
        gr = true;
        return first;
    }
    gr = false;
    for (std::string_view name : kLevel)
        for (std::size_t k = 0; k < table.size(); ++k)
            if (matches(table[k], name)) return static_cast<int>(k);
    return -1;
}

// Width that a label centred on k may take: twice the distance to the nearer brick side less 8,
// cut down by neighbours in the same row. The controls must already be placed, and k must be an
// element of b.ctls, because it is told from its neighbours by address; a copy would meet itself
// at distance 0.
double labelAvail(const Brick& b, const Ctl& k) {
    double avail = 2 * std::min(k.c.x - b.rect.x, b.rect.x + b.rect.w - k.c.x) - 8;
    for (const Ctl& o : b.ctls) {
        if (&o == &k) continue;
        // Two controls share a row when their centres differ in height by no more than the larger
        // radius.
        if (std::abs(o.c.y - k.c.y) <= std::max(o.r, k.r)) avail = std::min(avail, std::abs(o.c.x - k.c.x) - 6);
    }
    // The label's own rectangle is the floor, however crowded the row is.
    return std::max(k.labelRect.w, avail);
}

// Derives the hit and label rectangles from centre, radius and label gap, so it has to run again
// after one of these changes. A radius of 27 gives w = 84, a hit area of 76 by 74 and a label 80
// wide; radii up to 21 share the minimum of 72.
void placeCtl(Ctl& k) {
    const double w = std::max(72.0, 30 + 2 * k.r);
    k.hit = {k.c.x - w / 2 + 4, k.c.y - k.r - 10, w - 8, 2 * k.r + 20};
    k.labelRect = {k.c.x - w / 2 + 2, k.c.y + k.r + 10 + k.lgap, w - 4, 14};
}

namespace pass {

// The input/output role of a parameter name: "IN", "OUT", "MIX", "AUTO" or "".
static std::string_view roleOf(std::string_view name) {
    static constexpr std::array<std::string_view, 4> kIn = {"INPUT", "INPUT GAIN", "LEVEL IN", "IN"};
    static constexpr std::array<std::string_view, 4> kOut = {"OUTPUT", "OUTPUT GAIN", "LEVEL OUT", "OUT"};
    static constexpr std::array<std::string_view, 2> kMix = {"MIX", "DRY/WET"};
    if (std::ranges::find(kIn, name) != kIn.end()) return "IN";
    if (std::ranges::find(kOut, name) != kOut.end()) return "OUT";
    if (std::ranges::find(kMix, name) != kMix.end()) return "MIX";
    if (name == "AUTO GAIN") return "AUTO";
    return {};
}

// Records which slot holds each strip role, for buildControls to drop the same role from the other
// slots, so it has to run first. IN stays with the first slot that has it, while the other roles
// go to the last. With sharedOut those others map to -1, which equals no slot index.
void buildStripRoles(Pass& p) {
    const bool sharedOut = dbool(p.design, "sharedOut", false);
    for (int i = 0; i < static_cast<int>(p.slots.size()); ++i) {
        // As for the controls, the first entry naming a parameter is its
        // entry; later ones are ignored.
        std::vector<std::string> named;
        for (const Json& e : darr(p.slot(i), "controls")) {
            if (!e.is_object()) continue;
            std::string name = dstr(e, "param");
            const std::string_view role = roleOf(name);
            if (role.empty() || std::ranges::find(named, name) != named.end()) continue;
            // Noted before the hidden check, so a hidden first entry still shuts out a later one
            // of the same name.
            named.push_back(std::move(name));
            if (dbool(e, "hidden", false)) continue;
            if (role == "IN") {
                p.roleMap.try_emplace(std::string(role), i);
            } else {
                p.roleMap.insert_or_assign(std::string(role), sharedOut ? -1 : i);
            }
        }
    }
}

static int scaleCode(std::string_view s) {
    if (s == "TICKS") return 0;
    if (s == "DOTS") return 1;
    if (s == "NUMBERS") return 2;
    if (s == "NONE") return 3;
    if (s == "VALUES") return 4;
    return -1;
}

// A name that fails this test counts as no choice, and the search moves on to the next source.
static bool usableStyle(const std::string* t) {
    return t && !t->empty() && *t != "SKIN DEFAULT";
}

// Switch style of a two-state control: the control's own, then the slot's push
// or switch style, the design's, the module's parts under plate style 9, then
// the skin's. Empty means the panel's built-in lit button.
static std::string switchStyle(const Pass& p, const Json& e, const Json& S, const FlatParam& entry) {
    const bool two = entry.labels.size() == 2;
    // Only the labels Off and On, in that order, make a push button; another pair is treated as a
    // switch.
    const bool push = two && entry.labels[0] == "Off" && entry.labels[1] == "On";
    const std::string* t = dstrPtr(e, "switch");
    if (!usableStyle(t)) t = dstrPtr(S, push ? "pushStyle" : "switchStyle");
    if (!usableStyle(t)) t = dstrPtr(p.design, "switchStyle");
    std::string chosen = usableStyle(t) ? *t : std::string();
    if (chosen.empty() && p.skin.plateStyle == 9 && two) {
        const parts::Parts& parts = parts::of(dstr(S, "key"));
        const char* offer = push ? parts.push[0] : parts.sw[0];
        if (offer) chosen = offer;
    }
    if (chosen.empty() && p.skin.switchStyle) chosen = p.skin.switchStyle;
    // LED BUTTON passes usableStyle and so stops the search early, but it is the built-in button
    // and therefore comes back empty.
    return chosen == "LED BUTTON" || chosen == "SKIN DEFAULT" ? std::string() : chosen;
}

static double radiusOfSize(const Pass& p, const Json& e) {
    // A missing size reads as -1 and takes the radius of the pass.
    const int size = truncSat<int>(num(e, "size", -1));
    if (size < 0) return p.r;
    return size == 0 ? 16 : size == 1 ? 21 : 27;
}

// Matches each list entry to a parameter by name, drops meters, hidden entries and roles held by
// another slot, and appends the rest to b.ctls in list order. For a strip layout p.roleMap must be
// filled beforehand, and under plate style 9 b.typeCap must be set. Centres and rectangles are not
// set here.
void buildControls(Pass& p, Brick& b, const Json& S, int i) {
    // The slot's module parameters, first flat index first. A parameter
    // takes the first entry naming it; later ones are ignored, so a slot has
    // at most one control per parameter however long its list is.
    struct Param {
        // Views the table's text, so the table must not change while params is in use.
        std::string_view name;
        int pid;
        bool taken = false;
    };
    std::vector<Param> params;
    for (std::size_t k = 0; k < p.table.size(); ++k)
        if (p.table[k].slot == i && p.table[k].index >= 0) params.push_back({p.table[k].shortName, static_cast<int>(k)});
    std::size_t untaken = params.size();

    const Json& list = darr(S, "controls");
    int j = -1;
    for (const Json& e : list) {
        // With every parameter claimed, the remaining entries could only be duplicates or unknown
        // names.
        if (untaken == 0) break;
        // Counts skipped elements too, because j becomes part of the control's path and has to
        // match the position in the list.
        ++j;
        if (!e.is_object()) continue;
        const std::string name = dstr(e, "param");
        const auto param = std::ranges::find(params, std::string_view(name), &Param::name);
        if (param == params.end() || param->taken) continue;
        // Claimed before the checks below, so a later duplicate cannot bring back a control that
        // they drop.
        param->taken = true;
        --untaken;
        const int pid = param->pid;
        const FlatParam& entry = p.table[static_cast<std::size_t>(pid)];
        if (entry.isMeter || dbool(e, "hidden", false)) continue;
        // An entry with its own hidden key, even a false one, bypasses the role filter. Otherwise
        // a role mapped to another slot, or to -1, removes the control from this brick.
        if (p.stripLayout && !e.contains("hidden")) {
            const std::string_view role = roleOf(name);
            const auto it = role.empty() ? p.roleMap.end() : p.roleMap.find(role);
            if (it != p.roleMap.end() && it->second != i) continue;
        }

        Ctl c;
        c.pid = pid;
        c.kind = entry.labels.size() == 2 ? 2 : entry.labels.size() >= 3 ? 1 : 0;
        c.r = radiusOfSize(p, e);
        c.label = dstr(e, "label", entry.shortName);
        char path[64];
        std::snprintf(path, sizeof path, "slot.%d.control.%d", i, j);
        c.path = path;
        c.akey = name;
        c.knobStyle = knobIndexNamed(dstr(e, "knob", "SKIN DEFAULT"), -1);
        c.scale = scaleCode(dstr(e, "scale"));
        c.sw = switchStyle(p, e, S, entry);
        c.logScale = isLogParam(entry);
        const double lo = entry.min, hi = entry.max;
        // The range must be symmetric about zero to within 1 percent of its width: -18..18 passes,
        // -60..12 does not, as 48 is not below 0.72.
        c.bipolar = lo < 0 && 0 < hi && std::abs(lo + hi) < 0.01 * (hi - lo);

        // The cap colour is settled from the weakest source to the strongest: the skin, then
        // knobColor of the slot or else of the design, then the entry's own cap. Each step hands
        // the colour so far to parseColor as its fallback.
        if (p.skin.plateStyle == 9)
            c.capColor = b.typeCap;
        else if (p.skin.lightMode == 2)
            c.capColor = b.ctls.empty() ? 0xD8462F : 0x3F8FD8;
        if (S.contains("knobColor"))
            c.capColor = parseColor(S["knobColor"], c.capColor);
        else if (p.design.contains("knobColor"))
            c.capColor = parseColor(p.design["knobColor"], c.capColor);
        if (e.contains("cap")) c.capColor = parseColor(e["cap"], c.capColor);
        b.ctls.push_back(std::move(c));
    }
}

// One global control of an input or output brick.
static Ctl ioControl(const Pass& p, int k, const char* key) {
    // k indexes the table unchecked; buildIoBricks has made sure that the table holds the global
    // entries.
    const FlatParam& entry = p.table[static_cast<std::size_t>(k)];
    Ctl c;
    c.pid = k;
    c.label = dstr(*p.labels, key, key);
    c.path = std::string("label.") + key;
    c.r = p.r;
    c.akey = key;
    c.kind = entry.labels.size() == 2 ? 2 : 0;
    // A range that merely crosses zero is enough here, without the symmetry that buildControls
    // asks for.
    c.bipolar = entry.min < 0 && 0 < entry.max;
    c.capColor = p.skin.lightMode == 2 ? 0xD8462F : -1;
    return c;
}

// Fills the input brick, copies it to the output brick and then replaces what differs. A property
// meant for both must be set before the copy; pictures and arrangement belong to one brick each
// and come after it. A table shorter than kGlobalCount leaves both bricks and haveIO untouched.
void buildIoBricks(Pass& p) {
    const Skin& skin = p.skin;
    const Json& d = p.design;
    if (p.table.size() < kGlobalCount) return;
    p.haveIO = true;

    const int plate = skin.plateStyle;
    const int io = plate == 9 ? 0x26272A : plate == 0 && skin.ownColors ? 0x26272A : skin.plate;
    std::string meter = canonicalMeter(dstr(d, "ioMeter", "LED GREEN"));
    // These bricks do not take analog meters or none at all; either choice turns into the LED
    // style.
    if (meterIsAnalog(meter) || meter == "NONE") meter = "LED GREEN";

    Brick& in = p.in;
    in.slot = kInputSlot;
    in.color = io;
    in.ink = skin.ink == -1 || skin.ownColors ? contrast(io) : skin.ink;
    in.accent = plate == 9 || skin.lightMode == 2 ? 0xF0B04A : skin.light;
    in.material = plate == 9 ? 0 : p.skinMaterial;
    const std::string* designKnob = dstrPtr(d, "knobStyle");
    in.knobStyle = designKnob && !designKnob->empty() ? p.globalKnob : plate == 9 ? 5 : skin.knobStyle;
    in.title = dstr(*p.labels, "IN", "IN");
    in.titlePath = "label.IN";
    in.ctls = {ioControl(p, kGlobalInput, "INPUT")};
    in.meterPid = kGlobalInLevel;
    in.vertical = true;
    in.meterStyle = meter;

    Brick& out = p.out;
    out = in;
    out.slot = kOutputSlot;
    out.title = dstr(*p.labels, "OUT", "OUT");
    out.titlePath = "label.OUT";
    out.ctls = {ioControl(p, kGlobalOutput, "OUTPUT"), ioControl(p, kGlobalMix, "MIX"),
                ioControl(p, kGlobalAutoGain, "AUTO GAIN")};
    out.meterPid = kGlobalOutLevel;

    in.image = dstr(d, "inImage");
    in.imageAlpha = num(d, "inImageAlpha", 1);
    in.imagePos = ddict(d, "inImagePos");
    out.image = dstr(d, "outImage");
    out.imageAlpha = num(d, "outImageAlpha", 1);
    out.imagePos = ddict(d, "outImagePos");
    const Json& ioArrange = ddict(d, "ioArrange");
    in.arrange = ddict(ioArrange, "IN");
    out.arrange = ddict(ioArrange, "OUT");
}

}  // namespace pass
}  // namespace zul::ui
