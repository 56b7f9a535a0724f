#pragma once
// One control of a laid-out brick: a knob or a two-state switch, in panel
// units (points at zoom 1, y down). Colours are 0xRRGGBB; -1 means none.
#include <string>

#include "platform/gfx/geometry.h"

namespace zul::ui {

struct Ctl {
    int kind = 0;            // 0 continuous knob, 1 stepped knob over 3 or more values, 2 two-state switch
    int pid = -1;            // flat parameter index
    gfx::Point c;            // centre
    double r = 21;           // knob radius
    gfx::Rect hit;           // pointer hit box
    gfx::Rect labelRect;     // label box
    std::string label;       // label text
    std::string path;        // rename path of the label; empty = none
    int capColor = -1;       // knob cap colour
    bool logScale = false;   // the parameter is shown on a logarithmic scale
    bool bipolar = false;    // the range is centred on zero
    int knobStyle = -1;      // knob style code; -1 = the brick's
    int scale = -1;          // scale legend: -1 the panel's mode, 0 ticks, 1 dots, 2 numbers, 3 none, 4 values
    gfx::Point base;         // centre before the placement overrides
    double lgap = 0;         // extra gap between knob and label
    std::string akey;        // placement key in the brick's arrange dictionary (the parameter name)
    std::string sw;          // switch style of a two-state switch; empty = the default lit button
    int devGroup = -1;       // device group of a device knob; -1 none
};

}  // namespace zul::ui
