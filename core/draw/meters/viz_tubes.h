#pragma once
// The valve pictures of the tube visualisers and the glow they share
// (drawn by viz_tubes.cpp: TUBE 12AX7 … KT88, TUBE TRIO and TUBE GLOW).
#include "core/draw/meters/viz_state.h"
#include "platform/gfx/context.h"

namespace zul::ui::viz {

// Geometry of one valve model, in canvas units.
struct TubeShape {
    double w;       // glass width
    double h;       // glass height above the base line
    bool bottle;    // waisted bottle outline instead of straight sides with a domed top
    int units;      // plate assemblies side by side (1 or 2)
    double plateW;  // plate width
    double plateH;  // plate height
    bool gold;      // gold-coloured plates
    const char* name;
};

// The shape of valve model 0 … 4 ("12AX7", "12AT7", "E88CC", "EL34", "KT88"); a model outside takes the nearest row.
const TubeShape& tubeShape(int model);

// Moves the state's glow 15 % of the way to its target from the level, the
// active flag and the first published drive ("DRIVE", "GAIN", "REC LEVEL",
// "LEVEL IN", "HIGH DRIVE", "PROCESS"), and returns the shown glow: the glow
// times the common flicker 0.95 + 0.05·sin(23·time).
double updateGlow(const In& in, VizState& state);

// Heater colour at glow g (0..1): red 255, blue 40, green from 120 unlit to 200 fully lit.
int heaterColor(double g);

// One valve standing on the base line y0 at centre x c, its pins reaching down to ch, lit by glow g (0..1).
void drawOneTube(zul::gfx::Context& ctx, double c, double y0, double ch, const TubeShape& shape, double g);

}  // namespace zul::ui::viz
