#pragma once
// The panel's computed layout: bricks, header items, strip and device face,
// in panel units (points at zoom 1, y down). The layout pass starts from these
// defaults on every run. Colours are 0xRRGGBB; -1 means none.
#include <array>
#include <string>
#include <vector>

#include "core/face/brick.h"
#include "core/face/ctl.h"
#include "platform/gfx/geometry.h"

namespace zul::ui::device {
struct Device;
}

namespace zul::ui {

struct Layout {
    // One non-knob control of a device kit, in device coordinates.
    struct KitSwitch {
        int pid = -1;        // flat parameter index; -1 none
        int kind = 0;        // 1 toggle, 2 power, 3 step selector, 4 fixed-value button
        double x = 0;
        double y = 0;
        double size = 0;
        int group = 0;       // device group
        float value = -1;    // the value a fixed-value button sets; -1 otherwise
    };

    double W = 900;          // panel width
    double H = 400;          // panel height
    double strip = 36;       // brand strip above a "CLASSIC" header: 36 or 0
    double headerH = 58;     // header height below the strip
    std::vector<Brick> bricks;  // module, input and output bricks in drawing order
    gfx::Rect nameRect, subRect, presetPrev, presetBox, presetNext, sizeBox, brandRect;
    bool bar = true;         // header style "BAR" (false: "CLASSIC")
    bool hideSub = false, hidePreset = false, hideSize = false;
    // Header items before the designer's placement overrides.
    gfx::Rect brandBase, nameBase, subBase, presetBase, sizeBase;
    double sideW = 0;        // width of each free side panel: 26 or 0
    double tallK = 1;        // tall-rack factor: 1, or 1.5 in a tall rack
    std::string sideStyle;   // the design's "freeSides" style; "NONE" (or empty) = no free sides
    double brandS = 1, nameS = 1, subS = 1;  // size factors of brand, name and subtitle
    bool stripOn = false;    // the "RACKSTRIP" strip exists
    bool stripEars = false;  // the strip carries rack ears
    gfx::Rect stripR;        // frame of the strip
    int stripPlate = 0x2A2B2E;
    int stripFace = 0;       // material code of the strip
    std::string stripEarStyle = "BRUSHED";
    gfx::Point stripLamp;    // centre of the strip's master power lamp
    std::string stripPower = "LED";
    double stripLampScale = 1;
    int stripRows = 1;
    int device = 0;          // device layout: 0 none, 1 FET limiter, 2 device kit
    const device::Device* kit = nullptr;
    std::vector<KitSwitch> kitSwitches;
    std::array<int, 2> kitMeter{-1, -1};  // flat indexes of the kit's two meter values
    gfx::Point devO;         // origin of the device face
    std::vector<Ctl> devKnobs;
    // Flat indexes of the FET device's ratio, meter selector, level and gain
    // reduction, and of a device's power switch.
    int devRatio = -1, devMeterSel = -1, devVU = -1, devGR = -1, devOn = -1;
    std::array<gfx::Point, 16> devOff{};  // per-group offsets of the device's groups
};

static_assert(sizeof(Layout::KitSwitch) == 40, "KitSwitch is 40 bytes of plain data");

}  // namespace zul::ui
