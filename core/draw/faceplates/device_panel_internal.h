#pragma once
// Helpers shared by the kit and FET halves of the device panel routines.
#include "core/draw/faceplates/device_panel.h"

namespace zul::ui::device::detail {

// The flat list has an entry at index.
bool hasEntry(const DevicePanel& panel, int index);
// The host's live value at index (the panel has a host).
float hostValue(const DevicePanel& panel, int index);
// Gesture begin, set, gesture end on index; nothing for an index below 0.
void sendEdit(DevicePanel& panel, int index, float value);
// v rounded half away from zero; NaN gives 0, huge values saturate.
int rounded(float v);
// The device module is on (true without an on/off parameter).
bool poweredOn(const DevicePanel& panel);

bool kitMouseDown(DevicePanel& panel, Point p);
bool fetMouseDown(DevicePanel& panel, Point p);

}  // namespace zul::ui::device::detail
