#pragma once
// One laid-out module brick of the panel, or its input or output brick. The
// defaults are those of a fresh brick before the layout pass fills it.
// Panel units (points at zoom 1, y down); colours 0xRRGGBB with -1 for none.
#include <string>
#include <vector>

#include "core/document/design.h"
#include "core/face/ctl.h"
#include "core/face/slot_codes.h"
#include "platform/gfx/geometry.h"

namespace zul::ui {

struct Brick {
    int meterPlace = 0;             // 0 left, 1 centre, 2 right, 3 at a control position
    int meterAt = 0;                // the control position of meter placement 3
    bool lampGlow = false;          // glow around lamps and lit meters
    int slot = 0;                   // design slot (0-based); or a code of slot_codes.h: the input and output bricks, the strip
    gfx::Rect rect;                 // brick frame
    int color = 0x3A3D42;           // faceplate colour
    int ink = 0xEDE3CF;             // text colour on the faceplate
    int accent = 0xF0B04A;          // light colour: LED meters, knob light arcs, lamps
    int material = 0;               // faceplate material code
    int knobStyle = 5;              // knob style code
    int typeCap = -1;               // knob cap colour suggested by the module type
    std::string image;              // id of the brick's own picture in the design's "images"; empty = none
    Json imagePos;                  // placement of that picture {x, y, s, fit}; null = none
    double imageAlpha = 1;          // opacity of that picture
    std::string title;              // title shown on the brick
    std::string titlePath;          // rename path of the title; empty = none
    gfx::Rect titleRect;            // title box
    int powerPid = -1;              // flat index of the slot's on-switch parameter
    gfx::Point powerPt;             // centre of the power lamp
    int meterPid = -1;              // flat index of the value the meter shows
    int meterPid2 = -1;             // flat index of a second gain-reduction value
    bool gr = false;                // the meter shows gain reduction
    std::string meterStyle = "NONE";  // meter style name; "NONE" = no meter
    bool analog = false;            // the meter style is a needle style
    gfx::Rect meterRect;            // meter frame
    bool vertical = false;          // the meter is drawn vertically
    int units = 0;                  // width class 0..3 of the module
    double growW = 0;               // extra width the designer gave the brick
    double growH = 0;               // extra height the designer gave the brick
    Json arrange;                   // the slot's placement overrides; null = none
    int arcColor = -1;              // colour of a knob's light arc
    std::string powerStyle = "LED";  // lamp or power switch style
    double powerScale = 1;          // size factor of the power lamp
    double titleScale = 1;          // size factor of the title
    bool powerHidden = false;       // the power lamp is not shown
    bool titleHidden = false;       // the title is not shown
    gfx::Rect meterBase;            // meter frame before the placement overrides
    gfx::Rect titleBase;            // title box before the placement overrides
    gfx::Point powerBase;           // lamp centre before the placement overrides
    std::string earStyle = "BRUSHED";  // rack-ear style
    bool ears = false;              // rack ears are drawn on the brick
    bool inStrip = false;           // the brick lies inside the "RACKSTRIP" strip
    int labelColor = -1;            // colour override of the control labels
    int scaleColor = -1;            // colour override of the scale legends
    int valueColor = -1;            // colour override of the value readouts
    int titleColor = -1;            // colour override of the title
    int knobColor = -1;             // colour override of the knobs
    int meterTint = -1;             // colour override of the meter's tint
    int lampColor = -1;             // colour override of the lamps
    std::vector<Ctl> ctls;          // controls in placement order
};

}  // namespace zul::ui
