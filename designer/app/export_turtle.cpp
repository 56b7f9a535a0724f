#include "designer/app/export_turtle.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>

#include "core/document/catalogue.h"
#include "core/engine/chain_setup.h"
#include "core/engine/engine.h"
#include "core/face/param_norm.h"
#include "core/modules/factories.h"
#include "designer/app/lv2_port_names.h"
#include "designer/template/lv2_ports.h"
#include "designer/template/lv2_uri.h"
#include "designer/template/lv2ui_turtle.h"

namespace zul::designer {
namespace {

using zul::FlatParam;
using zul::Unit;
using zul::plugin::kPortControl;
using zul::plugin::kPortEnabled;
using zul::plugin::kPortFreewheel;
using zul::plugin::kPortLatency;
using zul::plugin::kPortNotify;

constexpr const char* kPrefixes =
    "@prefix atom:  <http://lv2plug.in/ns/ext/atom#> .\n"
    "@prefix doap:  <http://usefulinc.com/ns/doap#> .\n"
    "@prefix foaf:  <http://xmlns.com/foaf/0.1/> .\n"
    "@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .\n"
    "@prefix opts:  <http://lv2plug.in/ns/ext/options#> .\n"
    "@prefix bufsz: <http://lv2plug.in/ns/ext/buf-size#> .\n"
    "@prefix patch: <http://lv2plug.in/ns/ext/patch#> .\n"
    "@prefix pprop: <http://lv2plug.in/ns/ext/port-props#> .\n"
    "@prefix pset:  <http://lv2plug.in/ns/ext/presets#> .\n"
    "@prefix rdf:   <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
    "@prefix rdfs:  <http://www.w3.org/2000/01/rdf-schema#> .\n"
    "@prefix rsz:   <http://lv2plug.in/ns/ext/resize-port#> .\n"
    "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
    "@prefix time:  <http://lv2plug.in/ns/ext/time#> .\n"
    "@prefix ui:    <http://lv2plug.in/ns/extensions/ui#> .\n"
    "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n"
    "@prefix urid:  <http://lv2plug.in/ns/ext/urid#> .\n\n";

// The largest latency the engine can report, in frames: its dry path's
// longest delay and the safety limiter's, with room to spare.
constexpr int kMaxLatencyFrames = 262144;

// A Turtle string literal.
std::string turtleString(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) continue;  // no other control character is kept
            out += c;
        }
    }
    return out + "\"";
}

// A float as a Turtle decimal or double literal: the shortest text that
// reads back as the same float, with a point or exponent (a bare integer
// would read as xsd:integer). Non-finite values, which no range holds, give 0.0.
std::string number(float v) {
    if (!std::isfinite(v)) return "0.0";
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
    std::string text(buffer, end);
    if (text.find_first_of(".e") == std::string::npos) text += ".0";
    return text;
}

const char* unitOf(Unit unit) {
    switch (unit) {
    case Unit::Decibels: return "units:db";
    case Unit::Percent: return "units:pc";
    case Unit::Milliseconds: return "units:ms";
    case Unit::Seconds: return "units:s";
    case Unit::Hertz: return "units:hz";
    default: return nullptr;
    }
}

bool isToggle(const FlatParam& p) {
    return p.labels.size() == 2 && p.labels[0] == "Off" && p.labels[1] == "On" && p.min == 0.0f && p.max == 1.0f;
}

std::string uriRef(std::string_view uri) {
    return "<" + std::string(uri) + ">";
}

std::string controlPort(const FlatParam& p, unsigned index, const std::string& symbol, const std::string& name) {
    std::string t = "    [\n";
    t += std::string("        a lv2:") + (p.isMeter ? "OutputPort" : "InputPort") + " , lv2:ControlPort ;\n";
    t += "        lv2:index " + std::to_string(index) + " ;\n";
    t += "        lv2:symbol " + turtleString(symbol) + " ;\n";
    t += "        lv2:name " + turtleString(name) + " ;\n";
    const float lo = std::min(p.min, p.max);
    const float hi = std::max(p.min, p.max);
    t += "        lv2:default " + number(std::clamp(p.def, lo, hi)) + " ;\n";
    t += "        lv2:minimum " + number(lo) + " ;\n";
    t += "        lv2:maximum " + number(hi);
    if (isToggle(p)) {
        t += " ;\n        lv2:portProperty lv2:toggled";
    } else if (!p.labels.empty()) {
        t += " ;\n        lv2:portProperty lv2:integer , lv2:enumeration";
        for (std::size_t k = 0; k < p.labels.size(); ++k) {
            t += " ;\n        lv2:scalePoint [ rdfs:label " + turtleString(p.labels[k]) + " ; rdf:value " +
                 number(static_cast<float>(k)) + " ]";
        }
    } else if (zul::ui::isLogParam(p)) {
        t += " ;\n        lv2:portProperty pprop:logarithmic";
    }
    if (const char* unit = unitOf(p.unit)) t += std::string(" ;\n        units:unit ") + unit;
    return t + "\n    ]";
}

// A port whose control is gone from the chain: it keeps its index and symbol
// so that hosts that knew it read the ports after it as before, and drives
// nothing.
std::string inertPort(unsigned index, const std::string& symbol, const std::string& name) {
    return "    [\n        a lv2:InputPort , lv2:ControlPort ;\n        lv2:index " + std::to_string(index) +
           " ;\n        lv2:symbol " + turtleString(symbol) +
           " ;\n        lv2:name " + turtleString(name) + " ;\n"
           "        lv2:default 0.0 ;\n        lv2:minimum 0.0 ;\n        lv2:maximum 1.0 ;\n"
           "        lv2:portProperty lv2:connectionOptional , pprop:notOnGUI\n    ]";
}

const std::map<std::string, std::string>& classOfCategory() {
    static const std::map<std::string, std::string> classes = {
        {"DYNAMICS", "DynamicsPlugin"}, {"EQ", "EQPlugin"},           {"FILTER", "FilterPlugin"},
        {"PREAMP", "AmplifierPlugin"},  {"SATURATION", "DistortionPlugin"}, {"DRIVE", "DistortionPlugin"},
        {"ENHANCE", "SpectralPlugin"},  {"STEREO", "SpatialPlugin"},   {"REVERB", "ReverbPlugin"},
        {"DELAY", "DelayPlugin"},       {"MODULATION", "ModulatorPlugin"}, {"MASTER", "DynamicsPlugin"},
    };
    return classes;
}

}  // namespace

std::string pluginClassOf(const std::vector<std::string>& moduleKeys) {
    std::map<std::string, std::size_t> votes;
    std::size_t modules = 0;
    for (const std::string& key : moduleKeys) {
        const zul::ModuleType* type = zul::findModuleType(key);
        if (!type) continue;
        ++modules;
        const auto found = classOfCategory().find(type->category);
        if (found != classOfCategory().end()) ++votes[found->second];
    }
    // More than half of the modules: a chain of a little of everything is
    // filed under none of its parts.
    for (const auto& [pluginClass, count] : votes)
        if (2 * count > modules) return pluginClass;
    return "Plugin";
}

Lv2Description lv2Description(const zul::Json& design) {
    Lv2Description d;
    d.uri = zul::plugin::pluginUri(zul::dstr(design, "manufacturer"), zul::dstr(design, "subtype"));
    d.maker = zul::dstr(design, "brand", "KORVANDE");
    d.name = d.maker + ": " + zul::dstr(design, "name", "MY EFFECT");
    const zul::ChainSetup chain = zul::chainFromDesign(design);
    zul::Engine engine;
    engine.build(chain, zul::makeModule);
    d.params = engine.params();
    std::vector<std::string> keys;
    for (const auto& slot : engine.slots()) keys.push_back(slot.key);
    d.pluginClass = pluginClassOf(keys);
    d.symbols = zul::plugin::portSymbols(d.params);
    d.ports = zul::plugin::portMapOf(design, d.params);
    d.presets = zul::presetsFromDesign(design, d.params);
    return d;
}

std::string projectUri(const Lv2Description& plugin) {
    return plugin.uri + "#project";
}

std::string presetUri(const Lv2Description& plugin, std::size_t row) {
    return plugin.uri + "#preset" + std::to_string(row + 1);
}

std::string manifestTtl(const Lv2Description& plugin) {
    std::string t = kPrefixes;
    t += uriRef(plugin.uri) + "\n    a lv2:Plugin ;\n    lv2:binary <" + kLv2Binary + "> ;\n    rdfs:seeAlso <" +
         kLv2PluginFile + "> .\n";
    for (std::size_t row = 0; row < plugin.presets.size(); ++row) {
        t += "\n" + uriRef(presetUri(plugin, row)) + "\n    a pset:Preset ;\n    lv2:appliesTo " +
             uriRef(plugin.uri) + " ;\n    rdfs:label " + turtleString(plugin.presets[row].name) +
             " ;\n    rdfs:seeAlso <" + kLv2PresetsFile + "> .\n";
    }
    // The panel: an X11 UI in the full executable, which carries the drawing.
    t += "\n" + zul::plugin::uiTurtle(plugin.uri, kLv2UiBinary);
    return t;
}

std::string pluginTtl(const Lv2Description& plugin) {
    std::string t = kPrefixes;
    // lv2:Plugin and at most one of its subclasses: hosts file the plug-in
    // under the first class they know among its types, so a second type
    // (doap:Project) would be shown as the class of a chain with none.
    t += uriRef(plugin.uri) + "\n    a lv2:Plugin";
    if (plugin.pluginClass != "Plugin") t += " , lv2:" + plugin.pluginClass;
    t += " ;\n    doap:name " + turtleString(plugin.name) + " ;\n";
    // The maker as the maintainer of the plug-in's project, which hosts show
    // as its author; the project is named, as hosts that show it show its
    // name or else its node.
    t += "    lv2:project " + uriRef(projectUri(plugin)) + " ;\n";
    t += "    lv2:optionalFeature lv2:hardRTCapable , urid:map , opts:options ;\n";
    t += "    lv2:extensionData state:interface ;\n";
    t += "    opts:supportedOption bufsz:maxBlockLength ;\n";
    t += "    lv2:port\n";
    static const char* const audio[4][3] = {
        {"InputPort", "in_l", "In L"}, {"InputPort", "in_r", "In R"},
        {"OutputPort", "out_l", "Out L"}, {"OutputPort", "out_r", "Out R"}};
    for (unsigned i = 0; i < 4; ++i) {
        t += std::string("    [\n        a lv2:") + audio[i][0] + " , lv2:AudioPort ;\n        lv2:index " +
             std::to_string(i) + " ;\n        lv2:symbol " + turtleString(audio[i][1]) + " ;\n        lv2:name " +
             turtleString(audio[i][2]) + "\n    ] ,\n";
    }
    t += "    [\n        a lv2:OutputPort , lv2:ControlPort ;\n        lv2:index " + std::to_string(kPortLatency) +
         " ;\n        lv2:symbol \"latency\" ;\n        lv2:name \"Latency\" ;\n"
         "        lv2:designation lv2:latency ;\n"
         "        lv2:portProperty lv2:reportsLatency , lv2:integer , pprop:notOnGUI ;\n"
         "        lv2:minimum 0 ;\n        lv2:maximum " +
         std::to_string(kMaxLatencyFrames) + " ;\n        units:unit units:frame\n    ] ,\n";
    // The song's tempo and position and the panel's messages come in on one
    // atom port and the answers go out on another; a host may connect neither.
    const std::string atomSize = std::to_string(zul::plugin::kAtomPortBytes);
    t += "    [\n        a lv2:InputPort , atom:AtomPort ;\n        lv2:index " + std::to_string(kPortControl) +
         " ;\n        lv2:symbol \"control\" ;\n        lv2:name \"Control\" ;\n"
         "        atom:bufferType atom:Sequence ;\n        atom:supports time:Position , patch:Message ;\n"
         "        lv2:designation lv2:control ;\n        lv2:portProperty lv2:connectionOptional ;\n"
         "        rsz:minimumSize " + atomSize + "\n    ] ,\n";
    t += "    [\n        a lv2:OutputPort , atom:AtomPort ;\n        lv2:index " + std::to_string(kPortNotify) +
         " ;\n        lv2:symbol \"notify\" ;\n        lv2:name \"Notify\" ;\n"
         "        atom:bufferType atom:Sequence ;\n        atom:supports patch:Message ;\n"
         "        lv2:designation lv2:control ;\n        lv2:portProperty lv2:connectionOptional ;\n"
         "        rsz:minimumSize " + atomSize + "\n    ] ,\n";
    t += "    [\n        a lv2:InputPort , lv2:ControlPort ;\n        lv2:index " + std::to_string(kPortEnabled) +
         " ;\n        lv2:symbol \"enabled\" ;\n        lv2:name \"Enabled\" ;\n"
         "        lv2:designation lv2:enabled ;\n        lv2:portProperty lv2:toggled ;\n"
         "        lv2:default 1 ;\n        lv2:minimum 0 ;\n        lv2:maximum 1\n    ] ,\n";
    t += "    [\n        a lv2:InputPort , lv2:ControlPort ;\n        lv2:index " + std::to_string(kPortFreewheel) +
         " ;\n        lv2:symbol \"freewheel\" ;\n        lv2:name \"Freewheel\" ;\n"
         "        lv2:designation lv2:freeWheeling ;\n        lv2:portProperty lv2:toggled , pprop:notOnGUI ;\n"
         "        lv2:default 0 ;\n        lv2:minimum 0 ;\n        lv2:maximum 1\n    ]";
    // Every port's name unique, the fixed ports' taken first.
    PortNamer names;
    for (const char* fixed : {"In L", "In R", "Out L", "Out R", "Latency", "Control", "Notify", "Enabled", "Freewheel"})
        names.name(fixed);
    for (std::size_t k = 0; k < plugin.ports.table.size(); ++k) {
        const unsigned index = zul::plugin::kFirstParamPort + static_cast<unsigned>(k);
        const int entry = plugin.ports.entryOfPort[k];
        const std::string& symbol = plugin.ports.table[k];
        if (entry >= 0) {
            const FlatParam& p = plugin.params[static_cast<std::size_t>(entry)];
            t += " ,\n" + controlPort(p, index, symbol, names.name(flatPortName(p)));
        } else {
            t += " ,\n" + inertPort(index, symbol, names.name("Unused: " + symbol));
        }
    }
    t += " .\n";
    t += "\n" + uriRef(projectUri(plugin)) + "\n    a doap:Project ;\n    doap:name " + turtleString(plugin.name) +
         " ;\n    doap:maintainer [ a foaf:Person ; foaf:name " + turtleString(plugin.maker) + " ] .\n";
    // The properties the plug-in keeps in the host's session (presets name
    // the one in effect).
    t += "\n" + uriRef(zul::plugin::kStatePanel) +
         "\n    a rdf:Property ;\n    rdfs:label \"panel\" ;\n"
         "    rdfs:comment \"The panel's own choices, as a JSON object text.\" .\n";
    t += "\n" + uriRef(zul::plugin::kStatePreset) +
         "\n    a rdf:Property ;\n    rdfs:label \"preset\" ;\n"
         "    rdfs:comment \"The name of the preset in effect.\" .\n";
    return t;
}

std::string presetsTtl(const Lv2Description& plugin) {
    std::string t = kPrefixes;
    for (std::size_t row = 0; row < plugin.presets.size(); ++row) {
        const zul::PresetRow& preset = plugin.presets[row];
        t += uriRef(presetUri(plugin, row)) + "\n    a pset:Preset ;\n    lv2:appliesTo " + uriRef(plugin.uri) +
             " ;\n    rdfs:label " + turtleString(preset.name);
        // The preset's name as the plug-in's state, so that a host applying
        // the preset tells the plug-in (and its panel) which one is in effect.
        t += " ;\n    state:state [ " + uriRef(zul::plugin::kStatePreset) + " " + turtleString(preset.name) + " ]";
        bool first = true;
        for (std::size_t i = 0; i < plugin.params.size() && i < preset.values.size(); ++i) {
            if (plugin.params[i].isMeter) continue;
            t += first ? " ;\n    lv2:port " : " ,\n        ";
            first = false;
            t += "[ lv2:symbol " + turtleString(plugin.symbols[i]) + " ; pset:value " +
                 number(plugin.params[i].sanitize(preset.values[i])) + " ]";
        }
        t += " .\n\n";
    }
    return t;
}

}  // namespace zul::designer
