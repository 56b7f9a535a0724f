#pragma once
// Finds the screw heads in a recording: Phillips heads by their shadowed rim,
// photo-real family heads by their head gradient, slotted heads by their dome.
#include <string>
#include <vector>

#include "platform/gfx/recorder.h"
#include "tests/core/draw/faceplates/faceplate_test.h"

namespace zul::test {

struct ScrewHead {
    gfx::Point centre;
    double radius;
};

inline bool startsWith(const std::string& s, const std::string& prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

// Every Phillips head drawn, in order.
inline std::vector<ScrewHead> phillipsHeads(const gfx::Recorder& rec) {
    std::vector<ScrewHead> out;
    for (const gfx::RecordedOp* op : rec.find("fillLinearGradient")) {
        if (!startsWith(op->arg("stops"), "0:" + colour(0xD4D6D9))) continue;
        const gfx::Rect b = pathBounds(op->arg("path"));
        out.push_back({b.center(), b.w / 2});
    }
    return out;
}

// Heads of the photo-real family whose head gradient starts with headColour
// (0x9CA3AF M76B, 0xCBD5E1 Brit73, 0x94A3B8 G4000).
inline int familyScrewCount(const gfx::Recorder& rec, int headColour) {
    int n = 0;
    for (const gfx::RecordedOp* op : rec.find("drawLinearGradient")) {
        n += startsWith(op->arg("stops"), "0:" + colour(headColour)) ? 1 : 0;
    }
    return n;
}

// Slotted heads of the aged finishes.
inline int slottedScrewCount(const gfx::Recorder& rec) {
    int n = 0;
    for (const gfx::RecordedOp* op : rec.find("drawRadialGradient")) {
        n += startsWith(op->arg("stops"), "0:" + colour(0x8A92A0)) ? 1 : 0;
    }
    return n;
}

// Every screw head of any kind.
inline int screwCount(const gfx::Recorder& rec) {
    return static_cast<int>(phillipsHeads(rec).size()) + familyScrewCount(rec, 0x9CA3AF) +
           familyScrewCount(rec, 0xCBD5E1) + familyScrewCount(rec, 0x94A3B8) + slottedScrewCount(rec);
}

}  // namespace zul::test
