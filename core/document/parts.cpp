/*
 * Works out which knob, power, switch, push button and meter styles are offered for a module type.
 * A request enters at of(), which resolves the key and looks in a cache; on a miss compute()
 * starts from the type's family row and lays the type's exceptions over it. The remaining helpers
 * serve compute() and read only constant tables and the module catalogue. The cache is the one
 * piece of changing state and is filled without a lock, so calls to of() must not overlap on
 * different threads.
 */
#include "core/document/parts.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string>

#include "core/document/catalogue.h"
#include "core/document/style_tables.h"

namespace zul::parts {
namespace {

using std::string_view;

// Works for any row type with a C string member named key and returns the first match, so a second
// row with the same key would have no effect. The pointer leads into the caller's rows; here these
// are static tables.
template <class Row>
const Row* findKey(std::span<const Row> rows, string_view key) {
    const auto it = std::find_if(rows.begin(), rows.end(), [key](const Row& r) { return key == r.key; });
    return it == rows.end() ? nullptr : &*it;
}

struct FamilyKey {
    const char* key;
    Family family;
};

// Module types with a family of their own; "DRV_" keys and all others are decided by rule.
std::span<const FamilyKey> familyMap() {
    constexpr Family V = Family::Vintage, S = Family::Studio, C = Family::Console, B = Family::Stompbox;
    static constexpr FamilyKey rows[] = {
        {"COMP_OPTO", V},     {"COMP_TUBE", V},   {"COMP_VARIMU", V},   {"LIMIT_TUBE", V},  {"EQ_PROGRAM", V},
        {"PRE_TUBE", V},      {"PRE_IRON", V},    {"SAT_TAPE", V},      {"REV_ROOM", V},    {"REV_CHAMBER", V},
        {"REV_HALL", V},      {"REV_SPRING", V},  {"DLY_SLAP", V},      {"DLY_TAPE", V},    {"MOD_ROTARY", V},
        {"MOD_TREMOLO", V},   {"ENH_SONIC", V},   {"CR_TAPESTOP", V},

        {"COMP_FET", S},      {"COMP_VCA", S},    {"COMP_PUNCH", S},    {"DEESSER", S},     {"FILTER", S},
        {"FILTER_LADDER", S}, {"PRE_FET", S},     {"PRE_GERMANIUM", S}, {"EQ_3BAND", S},    {"EQ_5BAND", S},
        {"EQ_MASTER", S},     {"EQ_8BAND", S},    {"ENH_AIR", S},       {"ENH_EXCITER", S}, {"UTILITY", S},
        {"ST_WIDE", S},       {"ST_MIDSIDE", S},  {"ST_DOUBLER", S},    {"REV_PLATE", S},   {"MOD_CHORUS", S},
        {"MOD_RING", S},      {"MST_LIMITER", S}, {"MST_LOUDNESS", S},  {"MST_ONEKNOB", S}, {"CR_PITCHCORRECT", S},

        {"COMP_BUS", C},      {"PRE_CONSOLE", C}, {"EQ_CHANNEL", C},

        {"SAT_WARM", B},      {"FILTER_WAH", B},  {"DLY_ANALOG", B},    {"MOD_VIBRATO", B}, {"MOD_FLANGER", B},
        {"MOD_PHASER", B},
    };
    return rows;
}

struct OwnPower {
    const char* key;
    const char* power;
};

// Module types whose power switch comes first in their power triple.
std::span<const OwnPower> ownPowers() {
    static constexpr OwnPower rows[] = {
        {"DLY_PINGPONG", "LIGHT RING"},
        {"DLY_TAPE", "RUBY JEWEL LAMP"},
        {"SAT_TAPE", "WARM VACUUM TUBE LAMP"},
        {"PRE_TUBE", "WARM VACUUM TUBE LAMP"},
        {"DRV_GREEN", "JEWEL RED"},
        {"DRV_DIST", "JEWEL RED"},
        {"SAT_WARM", "LED"},
        {"MOD_FLANGER", "ROUND PUSH"},
        {"MOD_PHASER", "ROUND PUSH"},
        {"MOD_CHORUS", "SQUARE LIT"},
        {"COMP_VCA", "SQUARE LIT"},
        {"COMP_FET", "SQUARE LIT"},
        {"EQ_3BAND", "SQUARE LIT"},
        {"FILTER", "SQUARE LIT"},
        {"ENH_EXCITER", "SQUARE LIT"},
        {"ENH_AIR", "JEWEL LAMP"},
        {"REV_PLATE", "JEWEL LAMP"},
        {"FILTER_LADDER", "POWER STATUS LED"},
        {"ST_WIDE", "POWER STATUS LED"},
        {"MST_LIMITER", "POWER STATUS LED"},
        {"COMP_OPTO", "POWER STATUS LED"},
        {"GATE", "POWER STATUS LED"},
        {"DEESSER", "POWER STATUS LED"},
        {"EQ_5BAND", "POWER STATUS LED"},
        {"REV_ROOM", "POWER STATUS LED"},
        {"REV_HALL", "POWER STATUS LED"},
    };
    return rows;
}

constexpr const char* kEqKnobs[] = {"CHROME SILVER", "PRO SILVER", "CONSOLE CAP"};
constexpr const char* kFallbackPowers[] = {"POWER STATUS LED", "SQUARE LIT", "JEWEL LAMP"};
constexpr Triple kPingPongPush = {"LIT IN BUTTON", "METAL SLIT-LED BUTTON", "ILLUMINATED SQUARE PUSHBUTTON"};
constexpr string_view kProSilverThirdKnob[] = {"DRV_GREEN", "DRV_DIST", "MOD_FLANGER", "MOD_PHASER"};

constexpr int kUnknownTypeKnobStyle = 5;  // "MACHINED"

// A null never equals anything, not even another null, and the test comes first because building a
// string_view from a null pointer is undefined.
bool same(const char* a, const char* b) {
    return a && b && string_view(a) == string_view(b);
}

// Some catalogue codes are replaced by a fixed style name before the general lookup: code 2 gives
// "CLASSIC DESK" and code 7 gives "PRO SILVER". Other codes take the name from ui::knobStyleName,
// and a code without a name ends as "MACHINED", so the first knob is never null.
const char* firstKnob(const ModuleType* type) {
    const int code = type ? type->knobStyle : kUnknownTypeKnobStyle;
    if (type) {
        if (code == 9 || code == 11) return "STUDIO BLACK + LIGHT ARC";
        if (code == 2) return "CLASSIC DESK";
        if (code == 3 || code == 4 || code == 7 || code == 10) return "PRO SILVER";
    }
    const char* name = ui::knobStyleName(code);
    return name ? name : "MACHINED";
}

// Fills knob[from], knob[from + 1], ... up to entry 2 with the candidates that differ from knob[0].
template <class Names>
void fillKnobs(Triple& knob, std::size_t from, const Names& candidates) {
    // Only a clash with knob[0] is checked, so the candidates must differ among themselves. With
    // "MACHINED" first, the Modern row skips its own "MACHINED" and yields "BLACK KNURLED" and
    // "STUDIO BLACK". At most one candidate is skipped, so three distinct names are enough to fill
    // both entries.
    for (const char* name : candidates) {
        if (from >= knob.size()) return;
        if (!same(name, knob[0])) knob[from++] = name;
    }
}

// The own power style first, then the family's powers, then the fallback list, without repeats.
Triple powersWithOwn(const char* own, const Triple& familyPowers) {
    // For "SAT_WARM" the own style is "LED" and the Stompbox powers are "JEWEL RED", "LED" and
    // "ROUND PUSH"; the result is "LED", "JEWEL RED", "ROUND PUSH".
    Triple out{own, nullptr, nullptr};
    std::size_t n = 1;
    for (const char* name : familyPowers)
        if (n < out.size() && !same(name, own)) out[n++] = name;
    for (const char* name : kFallbackPowers) {
        if (n >= out.size()) break;
        // Only the n entries already set are compared; those after them are still null.
        if (std::none_of(out.begin(), out.begin() + n, [name](const char* set) { return same(set, name); }))
            out[n++] = name;
    }
    return out;
}

// The order matters: general family choices go in first and each later step overwrites part of
// them. Expects a key already resolved by of(), since the exceptions are matched by exact text. An
// unknown type has a null catalogue entry and still gets a complete set.
Parts compute(const std::string& key) {
    const ModuleType* type = findModuleType(key);
    const Family fam = familyOf(key);
    const FamilyRow& row = family(fam);

    Parts p{};
    p.knob[0] = firstKnob(type);
    fillKnobs(p.knob, 1, row.knobs);
    p.power = row.power;
    p.sw = row.sw;
    p.push = row.push;
    // Replaces the second and third knob just filled from the family row; the first stays. With
    // "PRO SILVER" first, the other two become "CHROME SILVER" and "CONSOLE CAP". An EQ type of
    // another family, such as the Vintage "EQ_PROGRAM", keeps its family's knobs.
    if (type && type->category == "EQ" && fam == Family::Studio) fillKnobs(p.knob, 1, kEqKnobs);
    // Has to follow the fillKnobs calls, which would otherwise write over the third entry.
    if (std::find(std::begin(kProSilverThirdKnob), std::end(kProSilverThirdKnob), key) != std::end(kProSilverThirdKnob))
        p.knob[2] = "PRO SILVER";
    if (const OwnPower* own = findKey(ownPowers(), key)) p.power = powersWithOwn(own->power, row.power);
    if (key == "DLY_PINGPONG") p.push = kPingPongPush;
    p.meter = metersOf(key);
    return p;
}

}  // namespace

// The prefix rule comes before the table, so a "DRV_" row in familyMap would never be read. A key
// in neither, such as "GATE", is Modern.
Family familyOf(std::string_view key) {
    if (key.starts_with("DRV_")) return Family::Stompbox;
    if (const FamilyKey* row = findKey(familyMap(), key)) return row->family;
    return Family::Modern;
}

const FamilyRow& family(Family f) {
    // The enumerator's number is the row index, so the rows must stay in the order of Family, and
    // a new family needs its row at the matching place.
    static constexpr FamilyRow rows[] = {
        {{"VINTAGE BAKELITE BRASS KNOB", "PASSIVE PROGRAM BAKELITE KNOB", "KNURLED BAKELITE", "BAKELITE PRO"},
         {"PILOT LAMP", "RUBY JEWEL LAMP", "WARM VACUUM TUBE LAMP"},
         {"AGED BAT TOGGLE", "CHROME BAT TOGGLE SWITCH", "BAT TOGGLE"},
         {"AMERICAN RECT ILLUMINATED BUTTON", "ROUND PUSH", "LIT IN BUTTON"}},
        {{"BLACK KNURLED", "CHROME SILVER", "AMERICAN BUS KNURLED KNOB", "PRO SILVER"},
         {"JEWEL LAMP", "POWER STATUS LED", "SQUARE LIT"},
         {"STUDIO CHROME TOGGLE", "CHROME TOGGLE", "ROCKER"},
         {"ILLUMINATED SQUARE PUSHBUTTON", "BRITISH ILLUMINATED PUSHBUTTON", "METAL SLIT-LED BUTTON"}},
        {{"BRITISH CONSOLE CAP KNOB", "CONSOLE COLOR CAP KNOB", "SCALLOPED CONSOLE KNOB", "DUAL CONCENTRIC SCALLOPED"},
         {"CONSOLE ILLUMINATED PUSHBUTTON", "SMALL LED", "SQUARE LIT"},
         {"STUDIO CHROME TOGGLE", "SLIDE SWITCH", "CHROME TOGGLE"},
         {"CONSOLE ILLUMINATED PUSHBUTTON", "BRITISH ILLUMINATED PUSHBUTTON", "SQUARE LIT"}},
        {{"KNURLED BAKELITE", "BLACK KNURLED", "BAKELITE", "PRO SILVER"},
         {"JEWEL RED", "LED", "ROUND PUSH"},
         {"SLIDE SWITCH", "BAT TOGGLE", "CHROME TOGGLE"},
         {"ROUND PUSH", "LIT IN BUTTON", "SQUARE LIT"}},
        {{"MACHINED", "BLACK KNURLED", "STUDIO BLACK", "CHROME SILVER"},
         {"LIGHT RING", "THRUST MODE STATUS LED", "LED"},
         {"SLIDE SWITCH", "ROCKER", "CHROME TOGGLE"},
         {"METAL SLIT-LED BUTTON", "ILLUMINATED SQUARE PUSHBUTTON", "LIT IN BUTTON"}},
    };
    // Keeps a value outside the enumeration from reading past the table: a negative one gets the
    // first row, one that is too large the last.
    const int index = std::clamp(static_cast<int>(f), 0, static_cast<int>(std::size(rows)) - 1);
    return rows[index];
}

const Parts& of(std::string_view key) {
    // Entries are only ever added; std::map keeps references to them valid.
    static std::map<std::string, Parts, std::less<>> cache;
    // The cache is keyed by the resolved name, so different spellings that resolve to the same
    // type share one entry.
    const std::string resolved = resolveKey(key);
    if (const auto it = cache.find(resolved); it != cache.end()) return it->second;
    // compute() finishes before anything is inserted, so an exception there leaves no half-built
    // entry behind.
    return cache.emplace(resolved, compute(resolved)).first->second;
}

// The null test guards the comparison, because triples may end in null entries, as the meters of
// "REV_HALL" do.
bool has(const Triple& triple, std::string_view name) {
    return std::any_of(triple.begin(), triple.end(), [name](const char* entry) { return entry && entry == name; });
}

}  // namespace zul::parts
