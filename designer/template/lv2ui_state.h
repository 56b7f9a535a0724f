#pragma once
// The UI's side of the messages through which the plug-in keeps what is no
// port (lv2_uri.h has the protocol): the panel's choices and the name of the
// preset in effect. The UI asks for both when it opens (patch:Get on the
// control port), tells the plug-in each change (patch:Set), and reads the
// plug-in's patch:Set answers on the notify port as the host hands them on
// (port_event with atom:eventTransfer). It needs the host's urid:map; a host
// without one gets no messages, and the UI keeps its choices for the time it
// is open.
//
// Main thread only.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <lv2/urid/urid.h>

#include "designer/template/lv2ui_host.h"

namespace zul::plugin {

class Lv2StateLink {
public:
    // What the plug-in reported: the text of one of the two properties.
    struct Report {
        enum class Property { Panel, Preset } property;
        std::string value;
    };

    // Inactive without a map or a write function.
    Lv2StateLink(const LV2_URID_Map* map, Lv2UiLink link);

    bool active() const { return active_; }

    // patch:Get of every property.
    void askAll();
    // patch:Set of the panel's choices or of the preset's name; a text longer
    // than the plug-in keeps is not sent.
    void setPanel(std::string_view text);
    void setPreset(std::string_view name);

    // A host's notification, when it is a patch:Set of one of the two
    // properties on the notify port, well formed within `size`; else none.
    std::optional<Report> read(std::uint32_t port, std::uint32_t size, std::uint32_t protocol,
                               const void* buffer) const;

private:
    void set(LV2_URID property, std::string_view text);
    void write(const std::vector<std::uint8_t>& atom);

    Lv2UiLink link_;
    bool active_ = false;
    struct Urids {
        LV2_URID eventTransfer = 0, object = 0, string = 0, urid = 0;
        LV2_URID get = 0, set = 0, property = 0, value = 0;
        LV2_URID panel = 0, preset = 0;
    } u_;
};

}  // namespace zul::plugin
