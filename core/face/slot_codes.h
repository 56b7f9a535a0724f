#pragma once
// Codes that stand where a module slot number goes (picks, arrangement
// reports, picture placement, the selection) for what is not a module.
// Module slots count from 0. Designs keep arrangement and pictures under
// their own keys, not under these numbers, and nothing stores them.
namespace zul {

enum SlotCode : int {
    kInputSlot = -1,          // the input brick
    kOutputSlot = -2,         // the output brick
    kPanelPictureSlot = -50,  // the panel's background picture
    kStripPictureSlot = -60,  // the strip's faceplate picture
    kRackPictureSlot = -70,   // the rack picture
    kHeaderSlot = -100,       // the header bar's items
    kDeviceGroupSlot = -300,  // a device layout's groups
    kNoSlot = -1000,          // none
    kNoBrickSlot = -2000,     // no brick (under a point, or selected)
    kUnreadableSlot = -9999,  // a pick whose "slot" is missing or no number
};

// One of the panel's own pictures rather than a module's.
constexpr bool isPanelPicture(int slot) {
    return slot == kPanelPictureSlot || slot == kStripPictureSlot || slot == kRackPictureSlot;
}

// The input or the output brick.
constexpr bool isInOut(int slot) {
    return slot == kInputSlot || slot == kOutputSlot;
}

}  // namespace zul
