/*
 * Turns a style name into one finished drawing of an animated view. draw first offers the name to
 * the views that make their own frame and, when none takes it, looks it up in a table giving the
 * design canvas, the screen colour and the kind of step. The kind selects the still grid and the
 * function for the moving part, and both go to framed along with the slot's state. The air curve
 * and the drive views add a steady part, listed with the values it is drawn from. A name found in
 * neither place returns before the state is touched.
 */
#include "core/draw/meters/viz_dispatch.h"

#include <algorithm>

#include "core/draw/meters/viz_frame.h"
#include "core/draw/meters/viz_kit.h"
#include "core/draw/meters/viz_views.h"

namespace zul::ui::viz {

using zul::gfx::Context;
using zul::gfx::Rect;

namespace {

// The canvas steps that zul::ui::viz::draw frames itself, with their canvas and screen colour.
enum class StepKind {
    Transient,
    Filter,
    Eq,
    Room,
    Plate,
    Reels,
    Gonio,
    Ladder,
    Air,
    Hall,
    Echo,
    PingPong,
    Chorus,
    Flanger,
    Phaser,
    Drive,
    Dist
};

// One row per framed view. Its name is what draw compares, character for character, with the style
// name.
struct FramedStep {
    const char* name;
    StepKind kind;
    double w, h;  // design canvas; 0 × 0 takes the screen's own size
    int screen;
};

// The order of the rows doesn't matter, as draw searches by name. A new view needs a row here, a
// StepKind and a case in runStep, plus one in stillOf if it has a grid.
constexpr FramedStep kSteps[] = {
    {"TRANSIENT SCOPE", StepKind::Transient, 114, 74, 0x1C2531},
    {"FILTER CURVE", StepKind::Filter, 114, 62, 0x120D08},
    {"EQ CURVE", StepKind::Eq, 0, 0, 0x0C0E12},
    {"ROOM VIEW", StepKind::Room, 114, 74, 0x120C08},
    {"PLATE VIEW", StepKind::Plate, 114, 74, 0x0D0F11},
    {"TAPE REELS", StepKind::Reels, 114, 76, 0x16110C},
    {"GONIOMETER", StepKind::Gonio, 114, 100, 0x040C08},
    {"LADDER CURVE", StepKind::Ladder, 114, 62, 0x07120D},
    {"AIR CURVE", StepKind::Air, 114, 62, 0x081016},
    {"HALL VIEW", StepKind::Hall, 114, 74, 0x0B0A18},
    {"ECHO VIEW", StepKind::Echo, 114, 62, 0x0E120C},
    {"PINGPONG VIEW", StepKind::PingPong, 114, 62, 0x060E16},
    {"CHORUS VIEW", StepKind::Chorus, 114, 62, 0x07141C},
    {"FLANGER VIEW", StepKind::Flanger, 114, 62, 0x120A1C},
    {"PHASER VIEW", StepKind::Phaser, 114, 62, 0x1A0E06},
    {"DRIVE VIEW", StepKind::Drive, 114, 62, 0x07120A},
    {"DIST VIEW", StepKind::Dist, 114, 62, 0x160A04},
};

// The switch has no default, so a compiler that checks enum switches can warn when a new kind has
// no case.
void runStep(StepKind kind, Context& c, double w, double h, const In& in, VizState& st) {
    switch (kind) {
        case StepKind::Transient:
            return transient(c, w, h, in, st);
        case StepKind::Filter:
            return filterCurve(c, w, h, in);
        case StepKind::Eq:
            return eqCurve(c, w, h, in);
        case StepKind::Room:
            return room(c, w, h, in, st);
        case StepKind::Plate:
            return plate(c, w, h, in, st);
        case StepKind::Reels:
            return reels(c, w, h, in, st);
        case StepKind::Gonio:
            return gonio(c, w, h, in, st);
        case StepKind::Ladder:
            return ladderCurve(c, w, h, in, st);
        case StepKind::Air:
            return airCurve(c, w, h, in, st);
        case StepKind::Hall:
            return hallView(c, w, h, in, st);
        case StepKind::Echo:
            return echoView(c, w, h, in, st);
        case StepKind::PingPong:
            return pingPongView(c, w, h, in, st);
        case StepKind::Chorus:
            return chorusView(c, w, h, in, st);
        case StepKind::Flanger:
            return flangerView(c, w, h, in, st);
        case StepKind::Phaser:
            return phaserView(c, w, h, in, st);
        case StepKind::Drive:
            // DRIVE VIEW and DIST VIEW share one function, and the last argument selects the
            // distortion variant.
            return driveView(c, w, h, in, st, false);
        case StepKind::Dist:
            return driveView(c, w, h, in, st, true);
    }
}

// The still part drawn before a step, kept with its frame; none for most steps.
Still stillOf(StepKind kind) {
    // Each still part has its own number, 1 to 9, and none is used twice; a new one needs a fresh
    // number. Drive and Dist have two entries because their axes differ by a flag, which the small
    // lambdas fix.
    switch (kind) {
        case StepKind::Filter:
            return {filterCurveGrid, 1};
        case StepKind::Gonio:
            return {gonioGrid, 2};
        case StepKind::Air:
            return {airCurveGrid, 3};
        case StepKind::Drive:
            return {[](Context& c, double w, double h) { driveViewAxis(c, w, h, false); }, 4};
        case StepKind::Dist:
            return {[](Context& c, double w, double h) { driveViewAxis(c, w, h, true); }, 5};
        case StepKind::Ladder:
            return {ladderCurveGrid, 6};
        case StepKind::PingPong:
            return {pingPongGrid, 7};
        case StepKind::Flanger:
            return {flangerGrid, 8};
        case StepKind::Phaser:
            return {phaserGrid, 9};
        default:
            // An empty Still for the kinds without a grid, among them the EQ curve, whose canvas
            // size follows the screen.
            return {};
    }
}

// The views that draw their own frame; false when the name is none of them.
bool drawFramedView(Context& ctx, std::string_view name, const Rect& rect, const In& in, VizState& st,
                    std::span<const std::string> labels) {
    // TUBE GLOW shares the prefix but has a view of its own, so it must be excluded here or
    // tubeType would take it.
    if (name.starts_with("TUBE ") && name != "TUBE GLOW") {
        tubeType(ctx, valveRect(name, rect), in, st, tubeModel(name), name == "TUBE TRIO" ? 3 : 1);
    } else if (name == "TUBE GLOW") {
        tube(ctx, valveRect(name, rect), in, st);
    } else if (name == "PUMP CURVE") {
        pump(ctx, rect, in, st);
    } else if (name == "TUNER") {
        tuner(ctx, rect, in, st);
    } else if (name == "LOUDNESS LCD") {
        lufs(ctx, rect, in, st, labels);
    } else if (name == "DEESS OLED") {
        deessOled(ctx, rect, in, st);
    } else if (name == "LIMITER VIEW") {
        limiterView(ctx, rect, in, st);
    } else if (name == "GATE VIEW") {
        gateView(ctx, rect, in, st);
    } else {
        // Tells draw that nothing was drawn, so that it goes on to the table of framed steps.
        return false;
    }
    return true;
}

}  // namespace

int tubeModel(std::string_view name) {
    struct Model {
        const char* name;
        int model;
    };
    // TUBE TRIO uses the same model as TUBE 12AX7; the count of three valves is chosen by the
    // caller.
    static constexpr Model kModels[] = {{"TUBE 12AX7", 0}, {"TUBE 12AT7", 1}, {"TUBE E88CC GOLD", 2},
                                        {"TUBE EL34", 3},  {"TUBE KT88", 4},  {"TUBE TRIO", 0}};
    for (const Model& m : kModels) {
        if (name == m.name) return m.model;
    }
    return 0;
}

// In a rectangle 114 wide and 100 high, a single valve gets 67 and is centred, while TUBE TRIO
// would want 119 and is held to the full 114.
Rect valveRect(std::string_view name, const Rect& rect) {
    const double f = name == "TUBE TRIO" ? 1.19 : name == "TUBE GLOW" ? 0.62 : 0.67;
    const double w = std::min(f * rect.h, rect.w);
    return {rect.midX() - w / 2, rect.y, w, rect.h};
}

void draw(Context& ctx, std::string_view name, const Rect& rect, const In& in, VizState& state,
          std::span<const std::string> labels) {
    if (drawFramedView(ctx, name, rect, in, state, labels)) return;
    const auto* step =
        std::find_if(std::begin(kSteps), std::end(kSteps), [name](const FramedStep& s) { return name == s.name; });
    if (step == std::end(kSteps)) return;
    // Runs before framed, so transient draws from a state already updated for this call.
    if (step->kind == StepKind::Transient) pushTransient(in, state);
    // EQ CURVE lays its curve out in screen points: its canvas is the screen itself, drawn at scale 1.
    const Rect screen = screenOf(rect);
    // Width and height fall back to the screen separately, each when its table value is 0.
    const double w = step->w > 0 ? step->w : screen.w, h = step->h > 0 ? step->h : screen.h;
    const StepKind kind = step->kind;
    // The air curve and the drive views move only their sparkles and waves with the clock;
    // the air curve's steady part follows the loudness only in the steps its fill shows.
    if (kind == StepKind::Air) {
        // The follower moves state, so it is called here once and not inside a callback. The
        // sparkles use the raw g, while the steady line uses fill, the same loudness in coarser
        // steps; with g among its values, the steady part would differ at nearly every change of
        // level.
        const double g = followLoudness(in, state, 4, 0.25), fill = airFillLoudness(g);
        // The four values after the lambda are the inputs the line depends on, with the same
        // fallbacks whenever they are missing. An input newly used by airCurveLine or airCaptions
        // belongs in that list too. The lambda captures locals by reference and must not outlive
        // this call.
        const Steady line{[&](Context& c, double cw, double ch) {
                              airCurveLine(c, cw, ch, in, fill);
                              airCaptions(c, cw, in);
                          },
                          {valueOr(in, "AIR", 40), valueOr(in, "FREQ", 12000), fill, valueOr(in, "SILK", 30)},
                          1};
        framed(
            ctx, rect, w, h, step->screen, [&](Context& c, double cw, double ch) { airSparkles(c, cw, ch, in, g); },
            &state, stillOf(kind), line);
        return;
    }
    if (kind == StepKind::Drive || kind == StepKind::Dist) {
        const bool dist = kind == StepKind::Dist;
        // The box is drawn from DRIVE and BODY, and the two spare values are 0. The numbers 2 and
        // 3 keep the two variants apart from each other and from the air curve's 1.
        const Steady box{[&](Context& c, double cw, double ch) { driveViewBox(c, cw, ch, in, dist); },
                         {valueOr(in, "DRIVE", 50), valueOr(in, "BODY", 50), 0, 0},
                         dist ? 3 : 2};
        framed(
            ctx, rect, w, h, step->screen,
            [&](Context& c, double cw, double ch) { driveViewWaves(c, cw, ch, in, state, dist); }, &state,
            stillOf(kind), box);
        return;
    }
    // The remaining steps draw everything except their still part in a single callback.
    framed(
        ctx, rect, w, h, step->screen, [&](Context& c, double cw, double ch) { runStep(kind, c, cw, ch, in, state); },
        &state, stillOf(kind));
}

}  // namespace zul::ui::viz
