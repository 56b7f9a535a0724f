/*
 * Holds the starting templates as constant tables and turns one into a design. The tables are
 * nested: a recipe points to its slots, and a slot to the starting values it wants changed.
 * Building begins with a blank design, sets skin and layout, then adds the slots one after
 * another, each made against the design as it stands so far. The gallery and the builder share the
 * same records, so the order of a table is the order of the modules in the finished design.
 */
#include "designer/app/recipes.h"

#include <QString>

#include "core/document/qt/design_new.h"

namespace zul::designer {
namespace {

// The value lists are named arrays at namespace scope because the slots hold only spans onto them.
// They last for the whole run, so those spans stay valid; a temporary list would not.
constexpr RecipeValue kCleanUp[] = {{"LOW CUT", 90}};
constexpr RecipeValue kGrab14[] = {{"INPUT", 14}};
constexpr RecipeValue kPlate[] = {{"MIX", 18}};
// Each slot gives the module type key, the title to show and the starting values. An empty {} asks
// for no changes, so makeSlot receives an empty object for that module.
constexpr RecipeSlot kVocal[] = {{"FILTER", "CLEAN UP", kCleanUp}, {"COMP_FET", "GRAB", kGrab14},
                                 {"COMP_OPTO", "LEVEL", {}},      {"DEESSER", "DE-ESS", {}},
                                 {"ENH_AIR", "AIR", {}},          {"REV_PLATE", "PLATE", kPlate}};

// The same clipper appears in the bass template with a DRIVE of 4, so each template keeps its own
// list and can be tuned alone.
constexpr RecipeValue kClip3[] = {{"DRIVE", 3}};
constexpr RecipeSlot kDrums[] = {{"TRANSIENT", "SNAP", {}},
                                 {"COMP_PUNCH", "PUNCH", {}},
                                 {"COMP_BUS", "GLUE", {}},
                                 {"SAT_TAPE", "TAPE", {}},
                                 {"SAT_CLIPPER", "CLIP", kClip3}};

constexpr RecipeSlot kStrip[] = {
    {"PRE_IRON", "PREAMP", {}}, {"GATE", "GATE", {}}, {"EQ_5BAND", "EQ", {}}, {"COMP_VCA", "COMP", {}}};

constexpr RecipeValue kFuzz[] = {{"MIX", 40}};
constexpr RecipeSlot kPedals[] = {{"DRV_GREEN", "OVERDRIVE", {}},
                                  {"DRV_SIFUZZ", "FUZZ", kFuzz},
                                  {"MOD_CHORUS", "CHORUS", {}},
                                  {"DLY_TAPE", "ECHO", {}},
                                  {"REV_SPRING", "SPRING", {}}};

// Names are handed on exactly as written here, spaces included, as the keys of the values object.
// A changed spelling would be a different key.
constexpr RecipeValue kTone[] = {{"HIGH BOOST", 2}, {"LOW BOOST", 3}};
constexpr RecipeSlot kGlue[] = {
    {"EQ_PROGRAM", "TONE", kTone}, {"COMP_VARIMU", "GLUE", {}}, {"SAT_TAPE", "TAPE", {}}};

constexpr RecipeValue kPush[] = {{"PUSH", 25}};
constexpr RecipeValue kAir[] = {{"AIR", 25}};
// GLUE is the same module type here as in the mix bus template. Titles belong to the slot, not the
// type, so they can repeat or differ freely between templates.
constexpr RecipeSlot kMastering[] = {{"EQ_MASTER", "EQ", {}},
                                     {"COMP_VARIMU", "GLUE", {}},
                                     {"ENH_PUSHER", "PUSH", kPush},
                                     {"ENH_AIR", "AIR", kAir},
                                     {"MST_LIMITER", "LIMIT", {}}};

constexpr RecipeValue kGrab10[] = {{"INPUT", 10}};
constexpr RecipeValue kClip4[] = {{"DRIVE", 4}};
constexpr RecipeSlot kBass[] = {{"ENH_BOOMER", "BOOM", {}},
                                {"LIMIT_TUBE", "WEIGHT", {}},
                                {"COMP_FET", "GRAB", kGrab10},
                                {"SAT_CLIPPER", "CLIP", kClip4}};

// Several values may be given for one module; their order has no effect, as each is stored under
// its own name.
constexpr RecipeValue kCassette[] = {{"MACHINE", 2}, {"NOISE", 4}, {"WOW & FLUTTER", 6}};
constexpr RecipeValue kCrush[] = {{"MIX", 60}};
constexpr RecipeValue kDark[] = {{"HIGH CUT", 6000}, {"LOW CUT", 80}};
constexpr RecipeValue kWarble[] = {{"DEPTH", 15}};
// SAT_TAPE is titled CASSETTE here but TAPE in the drum and mix bus templates: the key picks the
// module, the title only labels it.
constexpr RecipeSlot kLoFi[] = {{"SAT_TAPE", "CASSETTE", kCassette},
                                {"SAT_LOFI", "CRUSH", kCrush},
                                {"FILTER", "DARK", kDark},
                                {"MOD_VIBRATO", "WARBLE", kWarble}};

constexpr RecipeValue kEcho30[] = {{"MIX", 30}};
constexpr RecipeValue kShimmer[] = {{"MIX", 45}};
constexpr RecipeSlot kAmbient[] = {
    {"DLY_PINGPONG", "ECHO", kEcho30}, {"REV_SHIMMER", "SHIMMER", kShimmer}, {"ST_WIDE", "WIDTH", {}}};

constexpr RecipeSlot kGlitch[] = {{"CR_STUTTER", "STUTTER", {}},
                                  {"CR_GATE", "CHOP", {}},
                                  {"FILTER_AUTO", "SWEEP", {}},
                                  {"CR_TAPESTOP", "BRAKE", {}}};

// The two cuts work together: what passes lies between 400 and 3200, the narrow band the
// template's description promises. Moving one past the other would leave almost nothing to hear.
constexpr RecipeValue kBand[] = {{"HIGH CUT", 3200}, {"LOW CUT", 400}, {"SLOPE", 1}};
constexpr RecipeValue kCrunch[] = {{"GAIN", 26}};
constexpr RecipeSlot kRadio[] = {
    {"FILTER", "BAND", kBand}, {"PRE_GERMANIUM", "CRUNCH", kCrunch}, {"DLY_SLAP", "SLAP", {}}};

// Fields go by position: name, description, skin, layout, slots. The position in this list is the
// order recipes() hands out. The escaped bytes in the channel strip text are a dash in UTF-8; the
// space after them matters, since a hex digit there would be read as part of the escape.
constexpr Recipe kRecipes[] = {
    {"VOCAL CHAIN", "Clean up, grab, level, add air and a plate. Instant pro vocal.", "ORIGINAL LOOK", "LUNCHBOX",
     kVocal},
    {"DRUM BUS", "Punch, glue, transient snap and tape. Drums that hit like a truck.", "RED LASER", "LUNCHBOX",
     kDrums},
    {"CHANNEL STRIP", "Preamp, gate, EQ, compressor \xE2\x80\x94 a full console channel in a rack.", "ORIGINAL LOOK",
     "RACK", kStrip},
    {"GUITAR PEDALBOARD", "Overdrive into fuzz, chorus, tape echo and a spring. Plug in and rock.", "ORIGINAL LOOK",
     "LUNCHBOX", kPedals},
    {"MIX BUS GLUE", "Vari-mu warmth, program EQ sheen, tape glue.", "SILVER", "LUNCHBOX", kGlue},
    {"MASTERING", "Mastering EQ, glue, push, air and a clean loud limiter.", "WHITE LIGHT", "RACK", kMastering},
    {"BASS MONSTER", "Boom, tube-limit, FET grab and clip the bass into shape.", "CARBON", "LUNCHBOX", kBass},
    {"LO-FI DREAMS", "Cassette wobble, crushed bits, dark filter. Instant nostalgia.", "IVORY", "LUNCHBOX", kLoFi},
    {"AMBIENT SPACE", "Shimmer, ping-pong echoes and endless width. Big and dreamy.", "NEON NIGHT", "LUNCHBOX",
     kAmbient},
    {"GLITCH MACHINE", "Stutters, rhythm gates, tape stops and pitch tricks.", "CANDY POP", "LUNCHBOX", kGlitch},
    {"RADIO VOICE", "Telephone band, crunch and a slapback. Old radio on demand.", "MILITARY", "LUNCHBOX", kRadio},
    {"EMPTY", "Start from scratch and add your own modules.", "ORIGINAL LOOK", "RACK", {}},
};

// The length is passed along because a string_view need not end in a zero byte.
QString qstr(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace

// The span looks into the static table, so callers may keep it, and the Recipe references from it,
// for as long as the program runs.
std::span<const Recipe> recipes() { return kRecipes; }

zul::Json designFromRecipe(const Recipe& recipe) {
    // Recognised by its exact name, so renaming that entry in the table would also give up its
    // special name and subtitle.
    const bool empty = recipe.name == "EMPTY";
    zul::Json design = blankDesign(empty ? QStringLiteral("MY EFFECT") : qstr(recipe.name),
                                   empty ? QStringLiteral("CUSTOM CHAIN") : QStringLiteral("EFFECT CHAIN"));
    design["skin"] = std::string(recipe.skin);
    design["layout"] = std::string(recipe.layout);
    for (const RecipeSlot& slot : recipe.slots) {
        zul::Json values = zul::Json::object();
        // For the first slot of VOCAL CHAIN this builds {"LOW CUT": 90}.
        for (const RecipeValue& v : slot.values) values[std::string(v.param)] = v.value;
        // The design passed in already holds the earlier slots, which is what a new title can be
        // checked against to stay unique. An empty title is passed as a null QString, leaving the
        // choice to makeSlot.
        std::optional<zul::Json> made =
            makeSlot(design, slot.key, values, slot.title.empty() ? QString() : qstr(slot.title));
        // A module that cannot be made is left out and the ones after it move up; the rest of the
        // template is still built.
        if (made) design["slots"].push_back(std::move(*made));
    }
    return design;
}

}  // namespace zul::designer
