#pragma once
// The values a device layout fixes on the module it dresses: the FET limiter
// and each device kit drawn over one module type hold some of that module's
// parameters still (its own make-up gain, a full wet mix), since the device's
// face offers no control for them. The design keeps them in that slot's
// "forced" dictionary and its "values".
#include <span>
#include <string_view>

#include "core/document/design.h"

namespace zul {

struct ForcedValue {
    const char* param;  // the module's parameter name
    double value;
};

// One device layout: the design's "device" name, the catalogue key of the
// module it dresses, and the values it forces (none for some).
struct DeviceForcing {
    std::string_view device;
    std::string_view moduleKey;
    std::span<const ForcedValue> values;
};

// Every device layout, the FET limiter (the default device) first.
std::span<const DeviceForcing> deviceForcings();

// The row of a device name; null for a name of no device.
const DeviceForcing* deviceForcing(std::string_view device);

// Puts the design's device layout's forced values on the first slot of its
// module type and takes them off every other slot (all slots outside the
// "DEVICE" layout, or for a device that forces nothing); true when anything changed.
bool applyForcedValues(Json& design);

}  // namespace zul
