#pragma once
// The visualiser views that zul::ui::viz::draw (viz_dispatch.h) chooses by style name.
//
// Two kinds:
// - Framed views take the meter rectangle and draw through zul::ui::viz::framed
//   themselves, choosing their canvas and screen colour (the valves, the pump,
//   de-esser, limiter and gate views, the tuner and the loudness readout).
// - Canvas steps are called by zul::ui::viz::draw inside the frame it draws for them,
//   with the context and their canvas w × h in canvas units (origin top left,
//   y down). zul::ui::viz::draw also runs TRANSIENT SCOPE's history push
//   (zul::ui::viz::pushTransient) before its frame. A few steps leave what their
//   canvas size alone decides (grid lines, fixed captions) to a still part
//   drawn right before them (see the end of this header).
//
// Every view reads its values through in.value (NaN when missing, each view
// supplying its own idle value) and keeps frame-to-frame state only in state.
#include <span>
#include <string>

#include "core/draw/meters/viz_state.h"
#include "platform/gfx/context.h"
#include "platform/gfx/geometry.h"

namespace zul::ui::viz {

using zul::gfx::Context;
using zul::gfx::Rect;

// --- framed views ------------------------------------------------------------
// One valve of model 0..4, or count valves side by side; rect already narrowed to the valves' proportions.
void tubeType(Context& ctx, const Rect& rect, const In& in, VizState& state, int model, int count);
// TUBE GLOW: one large detailed valve.
void tube(Context& ctx, const Rect& rect, const In& in, VizState& state);
void pump(Context& ctx, const Rect& rect, const In& in, VizState& state);
void deessOled(Context& ctx, const Rect& rect, const In& in, VizState& state);
void limiterView(Context& ctx, const Rect& rect, const In& in, VizState& state);
void gateView(Context& ctx, const Rect& rect, const In& in, VizState& state);
void tuner(Context& ctx, const Rect& rect, const In& in, VizState& state);
// labels: the value names of the slot's "TARGET" parameter; empty when it has none.
void lufs(Context& ctx, const Rect& rect, const In& in, VizState& state, std::span<const std::string> labels);

// --- canvas steps ------------------------------------------------------------
void transient(Context& ctx, double w, double h, const In& in, VizState& state);
void filterCurve(Context& ctx, double w, double h, const In& in);
void eqCurve(Context& ctx, double w, double h, const In& in);
void room(Context& ctx, double w, double h, const In& in, VizState& state);
void plate(Context& ctx, double w, double h, const In& in, VizState& state);
void reels(Context& ctx, double w, double h, const In& in, VizState& state);
void gonio(Context& ctx, double w, double h, const In& in, VizState& state);
void ladderCurve(Context& ctx, double w, double h, const In& in, VizState& state);
void airCurve(Context& ctx, double w, double h, const In& in, VizState& state);
void hallView(Context& ctx, double w, double h, const In& in, VizState& state);
void echoView(Context& ctx, double w, double h, const In& in, VizState& state);
void pingPongView(Context& ctx, double w, double h, const In& in, VizState& state);
void chorusView(Context& ctx, double w, double h, const In& in, VizState& state);
void flangerView(Context& ctx, double w, double h, const In& in, VizState& state);
void phaserView(Context& ctx, double w, double h, const In& in, VizState& state);
// distortion: false for DRIVE VIEW, true for DIST VIEW.
void driveView(Context& ctx, double w, double h, const In& in, VizState& state, bool distortion);

// --- still parts -------------------------------------------------------------
// What some steps draw first from their canvas size alone: zul::ui::viz::draw has
// framed keep it with the frame (a Still), and the step draws the rest.
void filterCurveGrid(Context& ctx, double w, double h);
void gonioGrid(Context& ctx, double w, double h);
void airCurveGrid(Context& ctx, double w, double h);
void ladderCurveGrid(Context& ctx, double w, double h);
void pingPongGrid(Context& ctx, double w, double h);
void flangerGrid(Context& ctx, double w, double h);
void phaserGrid(Context& ctx, double w, double h);
void driveViewAxis(Context& ctx, double w, double h, bool distortion);

// --- steady and moving parts -------------------------------------------------
// Views whose clock moves only part of their picture draw in two parts:
// zul::ui::viz::draw has framed keep the steady part, and the step draws the rest.
// airCurve is airCurveLine (its fill following the loudness g in the steps of
// airFillLoudness), airCaptions, then airSparkles with g itself;
// driveView is driveViewWaves then driveViewBox, which cross no pixel in
// common, so the box may be drawn first.
void airCurveLine(Context& ctx, double w, double h, const In& in, double g);
void airCaptions(Context& ctx, double w, const In& in);
// The loudness the curve's fill shows: g in the steps that change its pixels.
double airFillLoudness(double g);
void airSparkles(Context& ctx, double w, double h, const In& in, double g);
void driveViewWaves(Context& ctx, double w, double h, const In& in, VizState& state, bool distortion);
void driveViewBox(Context& ctx, double w, double h, const In& in, bool distortion);

}  // namespace zul::ui::viz
