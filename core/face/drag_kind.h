#pragma once
// The kinds of arrange drag the panel editor runs, one per element part a
// press can grab. The drawing kit reads the drag in progress to show a
// device group where it is being dragged to. Never stored.
namespace zul {

enum class DragKind : int {
    None = 0,
    ControlMove = 1,
    ControlResize = 2,
    MeterMove = 3,
    MeterScale = 4,
    BrickGrow = 5,  // a module brick's size
    LampMove = 6,
    LampScale = 7,
    TitleMove = 8,
    TitleScale = 9,
    LogoMove = 10,
    LogoScale = 11,
    TextMove = 12,  // a free text
    HeaderMove = 13,
    HeaderScale = 14,
    DeviceGroupMove = 20,
};

// The kinds that scale rather than move: control resize, meter, lamp, title,
// logo and header item scales.
constexpr bool isScaling(DragKind k) {
    switch (k) {
        case DragKind::ControlResize:
        case DragKind::MeterScale:
        case DragKind::LampScale:
        case DragKind::TitleScale:
        case DragKind::LogoScale:
        case DragKind::HeaderScale:
            return true;
        default:
            return false;
    }
}

// The kinds that drag a part of a module brick (its controls, meter, lamp,
// title, logo or size), which name the brick they belong to.
constexpr bool isBrickPart(DragKind k) {
    return k >= DragKind::ControlMove && k <= DragKind::LogoScale;
}

// The kinds that drag a control.
constexpr bool isControlDrag(DragKind k) {
    return k == DragKind::ControlMove || k == DragKind::ControlResize;
}

// The kinds whose element shows a preview frame from the press on: logos,
// free texts and header items.
constexpr bool showsPreviewFromPress(DragKind k) {
    return k >= DragKind::LogoMove && k <= DragKind::HeaderScale;
}

// The kinds whose element shows a preview frame while dragged: brick growth
// and those above.
constexpr bool showsPreview(DragKind k) {
    return k == DragKind::BrickGrow || showsPreviewFromPress(k);
}

// The header item kinds.
constexpr bool isHeaderDrag(DragKind k) {
    return k == DragKind::HeaderMove || k == DragKind::HeaderScale;
}

// The scales the pointer sets by its distance from a fixed point rather
// than by a delta: brick growth and the lamp, title and logo scales.
constexpr bool followsPointer(DragKind k) {
    return k == DragKind::BrickGrow || k == DragKind::LampScale || k == DragKind::TitleScale ||
           k == DragKind::LogoScale;
}

}  // namespace zul
