/*
 * Holds the layout records of four hardware replicas and finds one by name. Each record ties
 * together a canvas, movable groups, controls, meters and two painters, so panel code can treat
 * the kits alike. Controls refer to their group by its position in the list and to their parameter
 * by name, which makes group order and name spelling part of the data's meaning. Several positions
 * come from constants in the header, so a change there moves the control as well.
 */
#include "core/draw/faceplates/device_kits.h"

#include "core/draw/faceplates/kit_brit_eq.h"
#include "core/draw/faceplates/kit_opto.h"
#include "core/draw/faceplates/kit_punch_bus.h"
#include "core/draw/faceplates/kit_varimu.h"

namespace zul::ui::device {

namespace {

// A section's group frame: the section grown by 2 left and right, 8 top and bottom.
constexpr Rect sectionGroup(const Rect& s) {
    // The COMPRESSOR section at 64, 34 sized 368 by 270 becomes a frame at 62, 26 sized 372 by
    // 286.
    return {s.x - 2, s.y - 8, s.w + 4, s.h + 16};
}

// Only the pointer to the name is stored, so it must outlive the record; the string literals used
// below do. The last field stays -1 because a knob has no fixed value to set.
DevCtl knob(const char* param, Point c, double size, int group) {
    return {param, kKnob, c.x, c.y, size, group, -1};
}
// The value is given only for kButton entries; toggles, steps and power switches leave it at -1.
DevCtl sw(const char* param, int kind, Point c, double size, int group, float value = -1) {
    return {param, kind, c.x, c.y, size, group, value};
}

}  // namespace

const Device& opto::device() {
    // The fields are filled by position, so their order must match Device. The group numbers count
    // from 0 in the list above the controls: GAIN is 1 and POWER is 4. VU and TITLE are groups
    // without a control of their own, present so that they can be moved.
    static const Device d{
        "OPTO LEVELER",
        "COMP_OPTO",
        "Grey optical leveler: big round VU, GAIN, PEAK REDUCTION, LIMIT / COMPRESS and POWER.",
        1024,
        576,
        {44, 10, 936, 556},
        {
            {"VU", "VU METER", {392, 30, 240, 240}},
            {"GAIN", "GAIN", {176, 192, 232, 258}},
            {"PEAK", "PEAK REDUCTION", {616, 192, 232, 258}},
            {"LIMIT", "LIMIT / COMPRESS", {54, 384, 128, 116}},
            {"POWER", "POWER", {848, 384, 116, 110}},
            {"TITLE", "TITLE", {380, 478, 264, 72}},
        },
        {
            knob("GAIN", {292, 340}, 76, 1),
            knob("PEAK REDUCTION", {732, 340}, 76, 2),
            sw("COMPRESS / LIMIT", kToggle, {118, 466}, 24, 3),
            sw(nullptr, kPower, {906, 466}, 24, 4),
        },
        {"GAIN REDUCTION", nullptr},
        &opto::drawStatic,
        &opto::drawDynamic,
        nullptr,
    };
    return d;
}

const Device& varimu::device() {
    // The controls are not listed in group order, so each one's number has to be checked against
    // the group list: the AGC FILTER knob belongs to group 9, while the AGC switch is in group 8.
    // The power, METER and AUTO GAIN switches share group 1 and move as one column. This kit names
    // a meter for each of its two needles.
    static const Device d{
        "VARI-MU LIMITER",
        "LIMIT_TUBE",
        "Dark charcoal vari-mu tube limiter: two VUs, INPUT GAIN, THRESHOLD, TIME CONSTANT, AGC, sidechain filter.",
        1024,
        576,
        {47, 4, 930, 568},
        {
            {"TITLE", "TITLE", {240, 30, 544, 32}},
            {"SWITCHES", "SWITCHES & LAMPS", {104, 72, 150, 410}},
            {"VU L", "VU LEFT / LAT", vuL},
            {"VU R", "VU RIGHT / VERT", vuR},
            {"INPUT", "INPUT GAIN", {262, 288, 224, 236}},
            {"THRESHOLD", "THRESHOLD", {518, 288, 224, 236}},
            {"OUTPUT", "OUTPUT", {466, 428, 72, 84}},
            {"TIME", "TIME CONSTANT", {780, 90, 140, 170}},
            {"AGC", "AGC", {770, 278, 158, 76}},
            {"FILTER", "SIDECHAIN FILTER", {780, 386, 140, 140}},
        },
        {
            knob("INPUT GAIN", {370, 421}, 74, 4),
            knob("THRESHOLD", {634, 421}, 74, 5),
            knob("OUTPUT", {502, 476}, 18, 6),
            knob("TIME CONSTANT", {850, 196}, 34, 7),
            knob("AGC FILTER", {850, 470}, 30, 9),
            sw("AGC", kToggle, {849, 330}, 30, 8),
            sw(nullptr, kPower, {150, 128}, 22, 1),
            sw("METER", kToggle, {150, 248}, 22, 1),
            sw("AUTO GAIN", kToggle, {150, 446}, 22, 1),
        },
        {"METER LEFT/LAT", "METER RIGHT/VERT"},
        &varimu::drawStatic,
        &varimu::drawDynamic,
        nullptr,
    };
    return d;
}

const Device& breq::device() {
    // Both meter entries are null, as this kit has no needle. The frames of the first four groups
    // are the header's section rects grown by 8 at the sides and bottom and 10 at the top, written
    // out as numbers: sHPF at 66, 28 gives 58, 18. They don't follow a change to those rects.
    // Neighbouring frames can overlap, as HIGH ends at 416 and MID starts at 409.
    static const Device d{
        "BRIT PREAMP EQ",
        "EQ_CHANNEL",
        "Blue-grey British channel EQ: HIGH PASS, HIGH, MID, LOW sections, OUTPUT, PUNCH voice, EQ IN.",
        1024,
        576,
        {47, 4, 930, 568},
        {
            {"HPF", "HIGH PASS", {58, 18, 166, 537}},
            {"HIGH", "HIGH", {227, 18, 189, 537}},
            {"MID", "MID", {409, 18, 189, 537}},
            {"LOW", "LOW", {592, 18, 189, 537}},
            {"OUTPUT", "OUTPUT", {800, 52, 160, 196}},
            {"LAMP", "LAMP", {860, 264, 40, 40}},
            {"PUNCH", "PUNCH", {830, 330, 100, 76}},
            {"EQ IN", "EQ IN / OUT", {830, 414, 100, 114}},
        },
        {
            knob("HPF", hpf, 30, 0),
            knob("HIGH GAIN", hiG, 34, 1),
            knob("HIGH FREQ", hiF, 42, 1),
            knob("HIGH MID GAIN", midG, 34, 2),
            knob("HIGH MID FREQ", midF, 42, 2),
            knob("LOW GAIN", lowG, 34, 3),
            knob("LOW FREQ", lowF, 42, 3),
            knob("OUTPUT", gainK, 40, 4),
            sw("VOICE", kToggle, voiceRect.center(), 30, 6),
            sw(nullptr, kPower, eqIn, 26, 7),
        },
        {nullptr, nullptr},
        &breq::drawStatic,
        &breq::drawDynamic,
        nullptr,
    };
    return d;
}

const Device& punch::device() {
    // KNEE, THRUST, TYPE and METER each appear as one kStep control that moves to the next value
    // and as kButton entries that set a given one; clicking the second KNEE button asks for 1. A
    // parameter name therefore doesn't identify a single control here. TYPE has two buttons where
    // the others have three. The last field lets the METER parameter choose which meter drives
    // needle 0.
    static const Device d{
        "PUNCH BUS COMP",
        "COMP_PUNCH",
        "Charcoal 2U stereo bus compressor: four blue-framed sections, knurled knobs, LED selectors (KNEE, THRUST, "
        "TYPE, METER), black VU.",
        1160,
        336,
        {48, 4, 1064, 328},
        {
            {"BRAND", "MODEL / NAME", {70, 12, 270, 18}},
            {"COMP", "COMPRESSOR", sectionGroup(secComp)},
            {"TONE", "TONE", sectionGroup(secTone)},
            {"OUTPUT", "OUTPUT", sectionGroup(secOut)},
            {"METER", "METER", sectionGroup(secMeter)},
        },
        {
            knob("THRESHOLD", kThresh, 32, 1),
            knob("ATTACK", kAttack, 30, 1),
            knob("RATIO", kRatio, 30, 1),
            knob("RELEASE", kRelease, 30, 1),
            knob("MIX", kMix, 28, 1),
            sw("KNEE", kStep, {484, 208}, 13, 2),
            sw("THRUST", kStep, {546, 208}, 13, 2),
            sw("TYPE", kStep, {608, 200}, 13, 2),
            sw("KNEE", kButton, {482, 132}, 10, 2, 0),
            sw("KNEE", kButton, {482, 156}, 10, 2, 1),
            sw("KNEE", kButton, {482, 180}, 10, 2, 2),
            sw("THRUST", kButton, {544, 132}, 10, 2, 0),
            sw("THRUST", kButton, {544, 156}, 10, 2, 1),
            sw("THRUST", kButton, {544, 180}, 10, 2, 2),
            sw("TYPE", kButton, {606, 148}, 10, 2, 0),
            sw("TYPE", kButton, {606, 172}, 10, 2, 1),
            knob("L/R LINK", kLink, 28, 3),
            knob("OUTPUT", kGain, 30, 3),
            knob("ANALOG", kAnalog, 24, 3),
            sw("AUTO GAIN", kToggle, swAuto, 16, 3),
            sw("METER", kStep, {944, 278}, 13, 4),
            sw("METER", kButton, {942, 202}, 10, 4, 0),
            sw("METER", kButton, {942, 226}, 10, 4, 1),
            sw("METER", kButton, {942, 250}, 10, 4, 2),
            sw(nullptr, kPower, swPower, 16, 4),
        },
        {"GAIN REDUCTION", "VU"},
        &punch::drawStatic,
        &punch::drawDynamic,
        "METER",
    };
    return d;
}

const Device* kitDevice(std::string_view name) {
    // The first lookup builds all four records, whichever name is asked for. The table holds only
    // pointers, and these stay valid because each record is a static inside its own function.
    static const std::array<const Device*, 4> kits{&opto::device(), &varimu::device(), &breq::device(),
                                                   &punch::device()};
    for (const Device* kit : kits) {
        // Compares the display name, not the module key, so looking up "COMP_OPTO" finds nothing.
        if (kit->name == name) return kit;
    }
    return nullptr;
}

const Device* kitDevice(const char* name) {
    // The null test has to come first, because a string_view can't be made from a null pointer.
    return name ? kitDevice(std::string_view(name)) : nullptr;
}

}  // namespace zul::ui::device
