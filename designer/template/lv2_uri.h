#pragma once
// The URI under which an exported plug-in is known to LV2 hosts, made from
// its manufacturer and subtype codes. The export writes it into the bundle's
// Turtle; the executable derives it again from the bundle's design, so the
// two always agree. Header only: the designer and the executable both use it.
#include <string>
#include <string_view>

namespace zul::plugin {

// Every byte outside A-Z a-z 0-9 - . _ ~ as %XX (upper-case hex).
inline std::string percentEncoded(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~';
        if (plain) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// "urn:zul:<manufacturer>:<subtype>", each code percent-encoded.
inline std::string pluginUri(std::string_view manufacturer, std::string_view subtype) {
    return "urn:zul:" + percentEncoded(manufacturer) + ":" + percentEncoded(subtype);
}

// The LV2 port layout every exported plug-in shares, and the one place both
// faces (the DSP and the UI) take it from:
//   0..3  audio: in L, in R, out L, out R
//   4     latency (control output, lv2:designation lv2:latency)
//   5     control (atom input, atom:Sequence; supports time:Position and
//         patch:Message; lv2:designation lv2:control; optional)
//   6     notify  (atom output, atom:Sequence; lv2:designation lv2:control;
//         optional)
//   7     enabled (control input, lv2:designation lv2:enabled, toggled, 1 on)
//   8     freewheel (control input, lv2:designation lv2:freeWheeling, toggled)
//   9...  one control port per symbol of the design's port table (lv2_ports.h):
//         a flat entry's port is found by its symbol, never by its position;
//         symbols of removed entries keep their index as inert inputs.
// A host that connects neither atom port gets plain controls and no state
// messages; without urid:map the atom ports are ignored.
inline constexpr unsigned kPortInL = 0;
inline constexpr unsigned kPortInR = 1;
inline constexpr unsigned kPortOutL = 2;
inline constexpr unsigned kPortOutR = 3;
inline constexpr unsigned kPortLatency = 4;
inline constexpr unsigned kPortControl = 5;
inline constexpr unsigned kPortNotify = 6;
inline constexpr unsigned kPortEnabled = 7;
inline constexpr unsigned kPortFreewheel = 8;
inline constexpr unsigned kFirstParamPort = 9;

// Room the atom ports ask of the host (rsz:minimumSize), in bytes: a full
// panel text and a preset name with their event and object headers, twice.
inline constexpr unsigned kAtomPortBytes = 20480;

// What the plug-in keeps beyond its ports, in the host's session through
// state:interface, per instance. Both are atom:String values (UTF-8, no NUL
// inside, no terminator counted in the bounds below):
//   panel   the panel's own choices as one JSON object text, whose keys the
//           UI decides (e.g. {"zoom":1.25,"meterOff":{"in":1}}); the plug-in
//           keeps it opaquely. Empty: the panel's defaults.
//   preset  the name of the preset in effect. Empty: unknown (the UI may
//           find the preset whose values all equal the ports' values).
// A longer or malformed value is refused and the old one kept.
inline constexpr const char* kStatePanel = "urn:zul:state#panel";
inline constexpr const char* kStatePreset = "urn:zul:state#preset";
inline constexpr unsigned kMaxPanelBytes = 8192;
inline constexpr unsigned kMaxPresetNameBytes = 256;

// The protocol on the atom ports (URIDs through the host's urid:map):
//   UI -> control:  patch:Set { patch:property <kStatePanel|kStatePreset>,
//                               patch:value "text"^^atom:String }
//                   patch:Get { }                       (all properties)
//                   patch:Get { patch:property <...> }  (that one)
//   notify -> UI:   patch:Set { patch:property <...>, patch:value "text" },
//                   one per property, answering every Get and every Set
//                   (a refused Set is answered with the value kept), and
//                   after a restore; so every open UI sees each change.
// The control port also takes time:Position objects (any subset of
// time:beatsPerMinute, speed, bar, barBeat, beatsPerBar, beatUnit): the
// block is split at each event's frame and the song's tempo and position
// reach the engine from there on.
// Restoring a state that lacks panel keeps the panel's choices (a preset
// the host applies carries only the preset's name); a state that lacks the
// preset's name clears it.

}  // namespace zul::plugin
