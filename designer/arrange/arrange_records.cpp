#include "core/face/slot_codes.h"
#include "designer/arrange/arrange_records.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

#include "core/document/numeric.h"
#include "designer/arrange/arrange_picks.h"

namespace zul::designer {

using zul::Json;

namespace {


// Ranges the panel draws. Offsets: ten thousand points, far beyond a panel's
// size; the panel clamps an element into its box anyway. Sizes: the panel's
// own clamps of what it reads.
struct FieldRange {
    std::string_view field;
    double lo, hi;
};
const FieldRange kFieldRanges[] = {
    {"x", -10000, 10000},
    {"y", -10000, 10000},
    {"lg", -10000, 10000},
    {"s", 0.3, 5},               // scales (the header's 0.3..5 is the widest)
    {"d", 12, 240},              // a knob's own diameter: radii 6..120
    {"w", 1, 4000},              // a meter's own width: up to the widest strip
    {"hk", 0.2, 6},              // a meter's height factor
    {"size", 5, 200},            // a free text's point size
    {"stripLampScale", 0.4, 4},  // the strip's master on-switch
};

double roundToDecimals(double v, int decimals) {
    return zul::roundTo(v, std::pow(10.0, decimals));
}

// A finite number stored under key (booleans count), else none.
std::optional<double> numberAt(const Json& dict, std::string_view key) {
    if (!dict.is_object()) return std::nullopt;
    const auto it = dict.find(key);
    if (it == dict.end() || !(it->is_number() || it->is_boolean())) return std::nullopt;
    const double v = zul::dnum(dict, key, 0);
    return std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
}

double numberOr(const Json& dict, std::string_view key, double def) {
    return numberAt(dict, key).value_or(def);
}

// The container of a slot, created empty; null for a slot that names no usable slot.
Json* container(Json& design, int slot) {
    if (slot >= 0) {
        Json* record = slotRecord(design, slot);
        return record ? &zul::dictAt(*record, "arrange") : nullptr;
    }
    if (slot == zul::kHeaderSlot) return &zul::dictAt(design, "headerArrange");
    return &zul::dictAt(zul::dictAt(design, "ioArrange"), slot == zul::kInputSlot ? "IN" : "OUT");
}

void put(Json& r, std::string_view field, double v) {
    r[std::string(field)] = clampField(field, v);
}

// A delta's position: "x" and "y" set when the delta has "x" ("y" kept when it
// has none), else moved by dx and dy, whole points when `whole`.
void position(Json& r, const Json& delta, double dx, double dy, double x0, double y0, bool whole) {
    if (const std::optional<double> x = numberAt(delta, "x")) {
        put(r, "x", *x);
        if (const std::optional<double> y = numberAt(delta, "y")) put(r, "y", *y);
        return;
    }
    const double x = dx + numberOr(r, "x", x0), y = dy + numberOr(r, "y", y0);
    put(r, "x", whole ? std::round(x) : x);
    put(r, "y", whole ? std::round(y) : y);
}

void applyTextDelta(Json& design, const PickRef& p, const Json& delta, double dx, double dy, double f) {
    Json* e = textEntry(design, p.index);
    if (!e) return;
    position(*e, delta, dx, dy, 40, 120, false);
    if (f != 1) put(*e, "size", roundToDecimals(f * numberOr(*e, "size", 14), 1));
    if (delta.contains("setS")) put(*e, "size", std::round(numberOr(delta, "setS", 1) * 14));  // after f, and wins
}

void applyGroupDelta(Json& design, const PickRef& p, const Json& delta, double dx, double dy) {
    Json& groups = zul::dictAt(design, "deviceArrange");
    const Json old = groups.contains(p.key) && groups[p.key].is_object() ? groups[p.key] : Json::object();
    Json r = Json::object();
    r["x"] = numberOr(old, "x", 0);
    r["y"] = numberOr(old, "y", 0);
    position(r, delta, dx, dy, 0, 0, true);
    groups[p.key] = std::move(r);  // a group's record holds only "x" and "y"
}

}  // namespace

double clampField(std::string_view field, double v) {
    for (const FieldRange& r : kFieldRanges)
        if (r.field == field) return std::clamp(v, r.lo, r.hi);
    return v;
}

Json arrangeRecord(const Json& design, int slot, std::string_view key) {
    const Json* holder = nullptr;
    if (slot >= 0) {
        const Json* record = slotRecord(design, slot);
        holder = record ? &zul::ddict(*record, "arrange") : nullptr;
    } else if (slot == zul::kHeaderSlot) {
        holder = &zul::ddict(design, "headerArrange");
    } else {
        holder = &zul::ddict(zul::ddict(design, "ioArrange"), slot == zul::kInputSlot ? "IN" : "OUT");
    }
    return holder ? zul::ddict(*holder, key) : Json::object();
}

void applyDelta(Json& design, const Json& delta) {
    if (!design.is_object()) return;
    const PickRef p = readPick(zul::ddict(delta, "pick"));
    const double dx = numberOr(delta, "dx", 0), dy = numberOr(delta, "dy", 0);
    double f = numberOr(delta, "f", 1);
    if (p.type == "text") return applyTextDelta(design, p, delta, dx, dy, f);
    if (p.type == "devgroup") return applyGroupDelta(design, p, delta, dx, dy);

    std::string key;
    Json* holder = nullptr;
    if (p.type == "header") {
        key = p.key;
        if (key == "preset" || key == "size") f = 1;  // the preset and size boxes move, never scale
        holder = &zul::dictAt(design, "headerArrange");
    } else if (p.type == "meter" || p.type == "lamp" || p.type == "title" || p.type == "logo" || p.type == "control") {
        key = p.type == "control" ? p.key : p.type;
        holder = container(design, p.slot);
    }
    if (!holder) return;

    Json r = holder->contains(key) && (*holder)[key].is_object() ? (*holder)[key] : Json::object();
    position(r, delta, dx, dy, 0, 0, true);
    if (delta.contains("setS")) {
        for (const char* own : {"d", "w", "hk"}) r.erase(own);
        put(r, "s", numberOr(delta, "setS", 1));
        f = 1;
    }
    if (delta.contains("fh") && key == "meter") {
        put(r, "hk", roundToDecimals(numberOr(r, "hk", 1) * numberOr(delta, "fh", 1), 3));
    } else if (f != 1) {
        if (const std::optional<double> d = numberAt(r, "d"))
            put(r, "d", roundToDecimals(f * *d, 1));
        else if (const std::optional<double> w = numberAt(r, "w"))
            put(r, "w", roundToDecimals(f * *w, 1));
        else
            put(r, "s", roundToDecimals(f * numberOr(r, "s", 1), 2));
    }
    (*holder)[key] = std::move(r);
}

int sizeStep(double v) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(v - kSizeSteps[i]) < 0.02) return i;
    return -1;
}

int sizeStepOf(const Json& design, const Json& pick) {
    const PickRef p = readPick(pick);
    double v = 1;
    if (p.type == "masterlamp") {
        v = numberOr(design, "stripLampScale", 1);
    } else if (p.type == "text") {
        const Json* e = textEntry(design, p.index);
        v = e ? numberOr(*e, "size", 14) / 14 : 1;
        // A step stores a whole point size (11, 14 or 20), which shows that step.
        for (int i = 0; i < 3 && e; ++i)
            if (std::abs(v * 14 - std::round(14 * kSizeSteps[i])) < 0.01) return i;
    } else {
        const bool keyed = p.type == "control" || p.type == "header";
        const Json r = arrangeRecord(design, p.type == "header" ? zul::kHeaderSlot : p.slot, keyed ? p.key : p.type);
        if (r.contains("d") || r.contains("w") || r.contains("hk")) return -1;  // a custom size is no step
        v = numberOr(r, "s", 1);
    }
    return sizeStep(v);
}

std::optional<double> typedNumber(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || (text.front() >= '\t' && text.front() <= '\r')))
        text.remove_prefix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double v = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (error == std::errc::invalid_argument) return 0.0;
    if (error != std::errc() || !std::isfinite(v)) return std::nullopt;
    return v;
}

TypedField typedField(std::string_view text, double mul) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    TypedField t;
    if (text.empty()) return t;
    t.value = typedNumber(text);
    if (t.value) *t.value /= mul;
    t.refused = !t.value || !std::isfinite(*t.value);
    if (t.refused) t.value.reset();
    return t;
}

void setRecordField(Json& design, int slot, std::string_view key, std::string_view field, std::optional<double> value) {
    Json* holder = design.is_object() ? container(design, slot) : nullptr;
    if (!holder) return;
    const std::string k(key);
    Json r = holder->contains(k) && (*holder)[k].is_object() ? (*holder)[k] : Json::object();
    if (value)
        put(r, field, *value);
    else
        r.erase(std::string(field));                 // back to automatic
    if (field == "d" || field == "w") r.erase("s");  // an own diameter or width replaces the scale
    (*holder)[k] = std::move(r);
}

void placeRecord(Json& design, int slot, std::string_view key, const Json& value) {
    if (!design.is_object()) return;
    const std::string k(key);
    if (slot == zul::kDeviceGroupSlot) {
        Json& groups = zul::dictAt(design, "deviceArrange");
        groups[k] = {{"x", clampField("x", numberOr(value, "x", 0))}, {"y", clampField("y", numberOr(value, "y", 0))}};
        return;
    }
    Json* holder = container(design, slot);
    if (!holder) return;
    Json r = holder->contains(k) && (*holder)[k].is_object() ? (*holder)[k] : Json::object();
    if (value.is_object()) {
        for (const auto& [field, v] : value.items()) {
            // Numbers only, finite and in range; anything else of the report is left out.
            if (const std::optional<double> n = numberAt(value, field)) put(r, field, *n);
        }
    }
    if (slot != zul::kHeaderSlot && numberAt(value, "s")) {
        r.erase("d");
        r.erase("w");
    }
    (*holder)[k] = std::move(r);
}

}  // namespace zul::designer
