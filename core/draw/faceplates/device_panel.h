#pragma once
// The panel's device layouts (the FET limiter, layout device 1, and the kits,
// device 2): where each movable group lies, the face rect, the static and
// live drawing, and what a click on a device control does. Free functions
// over the panel's layout, flat parameter list, host and kept device state,
// so they run without a window; the panel view calls them from its drawing
// and mouse handling. Panel coordinates, y down; main thread only.
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "core/document/design.h"
#include "core/draw/faceplates/device_kits.h"
#include "core/face/drag_kind.h"
#include "core/face/flat_param.h"
#include "core/face/layout.h"
#include "core/face/panel_choices.h"
#include "core/face/panel_host.h"

namespace zul::ui::device {

// Device state the panel keeps for its lifetime.
struct DevLive {
    std::array<float, 2> needles{NAN, NAN};  // a kit's smoothed needles; NaN until its first repaint
    float needle = NAN;                      // the FET device's smoothed needle; NaN until its first repaint
    bool settling = false;                   // a needle is still more than 0.02 from its target
    bool meterOff = false;                   // the FET meter is switched off
    bool meterOffLoaded = false;             // meterOff has been read from the panel's choices
    int prevRatio = 0;                       // FET ratio to return to when the all-buttons mode is left
};

// The arrange drag in progress: its kind, the dragged element's index and
// the live drag delta.
struct ArrangeDrag {
    zul::DragKind kind = zul::DragKind::None;
    int index = -1;
    Point delta;
};

// What the device routines read of the panel, and the state they keep in it.
struct DevicePanel {
    const zul::ui::Layout& layout;
    const std::vector<zul::FlatParam>& table;  // flat parameter list
    ZULPanelHost* host;                        // null when the panel has none
    const zul::Json& design;                   // the design shown ("name" keys the meter-off setting)
    DevLive& live;
    ZULPanelChoices* choices;  // where the FET meter-off flag is kept; null: kept nowhere
    ArrangeDrag drag{};
    int dragPid = -1;  // flat index of the knob being dragged; -1 none
};

// --- groups and face --------------------------------------------------------

// 8 for the FET device, the kit's group count for a kit, else 0.
int devGroupCount(const zul::ui::Layout& layout);
// Group i's user offset (zero past the group count), plus the live drag delta
// while that group is being dragged.
Point devOffset(const zul::ui::Layout& layout, const ArrangeDrag& drag, int i);
// The 16 offsets handed to the device painters.
Offsets devOffsets(const zul::ui::Layout& layout, const ArrangeDrag& drag);
// Group i's base rect in device coordinates; a zero rect when there is none.
Rect devGroupRect0(const zul::ui::Layout& layout, int i);
// Group i's rect in panel coordinates: the base rect moved by its offset and the device origin.
Rect devGroupRect(const zul::ui::Layout& layout, const ArrangeDrag& drag, int i);
// Group i's key ("deviceArrange" entry and arrange pick); empty when there is none.
std::string devGroupKey(const zul::ui::Layout& layout, int i);
// The device's face in panel coordinates.
Rect devFaceRect(const zul::ui::Layout& layout);

// --- drawing ------------------------------------------------------------------

// The device's static art, for the panel's cached layer: the FET faceplate, or
// the kit's drawStatic, at the device origin with the group offsets. Nothing for device 0.
void drawDeviceStatic(zul::gfx::Context& ctx, const zul::ui::Layout& layout, const ArrangeDrag& drag);
// A kit's live layer: power, smoothed needles and parameter lookups handed to
// the kit's drawDynamic. Sets live.settling. Nothing without a host or kit.
void drawDeviceKit(zul::gfx::Context& ctx, DevicePanel& panel);
// The FET device's live layer: knobs, ratio buttons and bar, power toggle,
// meter-select buttons and the VU face with its smoothed needle. Sets live.settling.
void drawDeviceFET(zul::gfx::Context& ctx, DevicePanel& panel);

// --- clicks ---------------------------------------------------------------------

// Offers a click (panel coordinates) to the device's controls; true when one
// was hit and handled (the panel then redraws), false to let its knobs try.
bool deviceMouseDown(DevicePanel& panel, Point p);

// --- pure rules ---------------------------------------------------------------------

// Moves a needle 28 % of the way to target (jumping there from NaN); returns the new value.
float smoothNeedle(float& needle, float target);
// A needle more than 0.02 from its target is still settling.
inline bool needleSettling(float target, float needle) {
    return std::fabs(target - needle) > 0.02f;
}
// The value a click on a kit switch of that kind sets, from the current value
// and the parameter's range; `value` is a fixed-value button's own value.
float kitSwitchValue(int kind, float current, float lo, float hi, float value);
// A device parameter's 0..1 position: 0 for an empty range; logarithmic and
// not clamped above for the log-taper parameters; else linear clamped to 0..1.
float deviceNorm(const zul::FlatParam& param, float value);
// The key of the FET meter-off flag among the panel's choices, for the design's name.
std::string meterOffKey(const zul::Json& design);

}  // namespace zul::ui::device
