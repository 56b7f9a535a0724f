#pragma once
// Panel-wide values the panel sets before it draws faceplates, and that the
// faceplate drawing reads: the design whose wear settings the plates show, the
// rack picture spanning all module plates, the whole-panel picture, and the
// picture being dragged.
// Process-wide, shared by every panel; main thread only.
#include "core/document/design.h"
#include "core/face/slot_codes.h"
#include "platform/gfx/geometry.h"
#include "platform/gfx/image.h"

namespace zul::ui {

// The design being drawn ("fxPatina", "fxChips", "fxScratches", "plateWear"); null = none.
inline const Json* gDesignForWear = nullptr;
// The picture of the design's "rackImage"; null when none.
inline gfx::Image gRackImg;
// Placement of the rack picture (the design's "rackImagePos"); an empty object when absent.
inline Json gRackImgPos = Json::object();
// Opacity of the rack picture (the design's "rackImageAlpha", clamped to 0.05..1).
inline double gRackImgAlpha = 1;
// The frame the rack picture covers: the union of the module plates (ear strips left out).
inline gfx::Rect gRackImgRect;
// The whole-panel picture (a "YOUR IMAGE" background) while the panel draws
// its plates: it shows through every plate as it shows around them; null
// otherwise. Its placement (the design's "backgroundImagePos") and the frame
// it is laid over, the whole panel.
inline gfx::Image gPanelImg;
inline Json gPanelImgPos = Json::object();
inline gfx::Rect gPanelImgRect;
// The picture being dragged in the designer: a module slot or a panel
// picture's code (slot_codes.h); kNoSlot when none.
inline int gImgDragSlot = kNoSlot;
// The live drag offset of that picture, whole panel units.
inline gfx::Point gImgDragD;

}  // namespace zul::ui
