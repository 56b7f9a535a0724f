#pragma once
// The device kits: full-panel hardware replicas that replace the brick layout
// when a design's "layout" is "DEVICE". Each kit is one constant record
// (zul::ui::device::Device) that names the module it dresses, its canvas, its movable
// groups, its controls, the meters that drive its needles and its two
// painters; the values a device forces onto its module are the document's
// (core/document/device_forced.h). The FET limiter is a device without a
// record (device_fet.h).
//
// Canvas units, y down, origin at the canvas's top-left corner. Records are
// built once on first use, never change and live for the process; callers
// hold plain pointers. Main thread only (the one-time build is thread-safe).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/document/design.h"
#include "platform/gfx/geometry.h"

namespace zul::gfx {
class Context;
}  // namespace zul::gfx

namespace zul::ui::device {

using zul::gfx::Point;
using zul::gfx::Rect;

// At most this many groups are served: the offset arrays always have 16 entries.
inline constexpr int kMaxGroups = 16;
// Per-group user offsets handed to a kit's painters; entry i moves group i.
using Offsets = std::array<Point, kMaxGroups>;

struct DevState;  // device_state.h

// One gradient stop of the device drawing: location 0..1, 0xRRGGBB (top byte ignored), opacity.
struct Stop {
    double location = 0;
    std::uint32_t color = 0;
    double alpha = 1;
};

// A movable section of a kit. `id` keys its "deviceArrange" entry and its arrange pick.
struct Group {
    std::string id;
    std::string label;  // human-readable name
    Rect frame;         // canvas units, before any user offset
};

// Control kinds of a kit.
enum DevCtlKind : int {
    kKnob = 0,    // a panel device knob of radius `size`
    kToggle = 1,  // click: minimum when at least mid-range, else maximum
    kPower = 2,   // a toggle on the slot's on/off parameter
    kStep = 3,    // click: rounded value + 1, wrapping to the minimum past the maximum
    kButton = 4,  // click: `value`, clamped into the range
};

// One control of a kit.
struct DevCtl {
    const char* param = nullptr;  // module parameter name; null for the power control
    int kind = kKnob;
    double x = 0, y = 0;  // centre, canvas units, before the group's offset
    double size = 0;      // knob radius (kind 0) or switch size
    int group = 0;        // index into the record's groups
    float value = -1;     // the value a kind-4 button sets; -1 otherwise
};

using DrawStatic = void (*)(zul::gfx::Context& ctx, const Offsets& offsets);
using DrawDynamic = void (*)(zul::gfx::Context& ctx, const Offsets& offsets, const DevState& state);

// One kit.
struct Device {
    std::string name;       // compared with the design's "device"
    std::string moduleKey;  // catalogue key of the module the kit dresses
    std::string description;
    double width = 0, height = 0;  // canvas size
    Rect face;                     // faceplate rect in canvas units
    std::vector<Group> groups;     // a group's index is its number everywhere
    std::vector<DevCtl> controls;
    std::array<const char*, 2> meters{};  // meter parameters of needle 0 and 1; null = none
    DrawStatic drawStatic = nullptr;      // unchanging art, for the panel's cached static layer
    DrawDynamic drawDynamic = nullptr;    // live parts, on every repaint
    const char* meterSelect = nullptr;    // parameter choosing needle 0's meter; null = none
};

// The kit whose name equals `name` exactly (case-sensitive), or null: null for
// "FET LIMITER", an empty name, a null name and any name of no kit.
const Device* kitDevice(std::string_view name);
const Device* kitDevice(const char* name);

// Constants shared by the records and the kit art.

namespace opto {
const Device& device();
}  // namespace opto

namespace varimu {
inline constexpr Rect vuL{264, 89, 221, 181};  // left VU window
inline constexpr Rect vuR{520, 89, 221, 181};  // right VU window
const Device& device();
}  // namespace varimu

namespace breq {
inline constexpr Point hpf{141, 250};
inline constexpr Point hiG{321, 150};
inline constexpr Point hiF{321, 370};
inline constexpr Point midG{503, 150};
inline constexpr Point midF{503, 370};
inline constexpr Point lowG{686, 150};
inline constexpr Point lowF{686, 370};
inline constexpr Point gainK{880, 132};
inline constexpr Point eqIn{880, 470};  // power switch centre
inline constexpr Rect sHPF{66, 28, 150, 519};
inline constexpr Rect sHigh{235, 28, 173, 519};
inline constexpr Rect sMid{417, 28, 173, 519};
inline constexpr Rect sLow{600, 28, 173, 519};
inline constexpr Rect voiceRect{842, 358, 76, 38};  // VOICE switch
const Device& device();
}  // namespace breq

namespace punch {
inline constexpr Rect secComp{64, 34, 368, 270};
inline constexpr Rect secTone{444, 34, 204, 270};
inline constexpr Rect secOut{660, 34, 204, 270};
inline constexpr Rect secMeter{876, 34, 220, 270};
inline constexpr Point kThresh{132, 112};
inline constexpr Point kAttack{248, 112};
inline constexpr Point kRatio{364, 112};
inline constexpr Point kRelease{186, 232};
inline constexpr Point kMix{312, 232};
inline constexpr Point kLink{716, 112};
inline constexpr Point kGain{812, 112};
inline constexpr Point kAnalog{716, 240};
inline constexpr Point swAuto{812, 230};
inline constexpr Point swPower{1034, 244};
inline constexpr Rect vuR{892, 58, 188, 132};  // black VU window
const Device& device();
}  // namespace punch

}  // namespace zul::ui::device
