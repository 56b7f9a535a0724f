#pragma once
// The Turtle documents that make an exported bundle an LV2 bundle: the
// manifest at its top, the plug-in's description and its presets under
// "Contents/Resources". One function per document; each returns the whole
// text. Pure; any thread.
#include <string>
#include <vector>

#include "core/document/design.h"
#include "core/face/flat_param.h"
#include "core/engine/preset_table.h"
#include "designer/template/lv2_ports.h"

namespace zul::designer {

// Where the documents lie inside the bundle, relative to its top.
inline constexpr const char* kLv2Manifest = "manifest.ttl";
inline constexpr const char* kLv2PluginFile = "Contents/Resources/plugin.ttl";
inline constexpr const char* kLv2PresetsFile = "Contents/Resources/presets.ttl";
// The plug-in's binary: the template's LV2 face without the panel, so that
// a host scanning it loads no GUI library.
inline constexpr const char* kLv2Binary = "Contents/MacOS/ZUL-DSP";
// The UI's binary: the full executable, with the panel.
inline constexpr const char* kLv2UiBinary = "Contents/MacOS/ZUL";

// What the documents say about one plug-in.
struct Lv2Description {
    std::string uri;                   // pluginUri of the codes
    std::string name;                  // "<brand>: <name>", as hosts list it
    std::string maker;                 // the brand, which hosts show as the author
    std::string pluginClass;           // local name in the LV2 namespace ("DynamicsPlugin"), or "Plugin"
    std::vector<zul::FlatParam> params;  // the engine's flat list
    std::vector<std::string> symbols;  // port symbol per flat entry
    zul::plugin::PortMap ports;        // the parameter ports: the design's table, extended
    std::vector<zul::PresetRow> presets;  // "Default" first
};

// The description of a design whose codes are complete (ensureCodes): its
// chain built as the exported executable builds it. Allocates.
Lv2Description lv2Description(const zul::Json& design);

// The LV2 class of a chain from its modules' categories: the class that more
// than half of its modules share; "Plugin" when none does.
std::string pluginClassOf(const std::vector<std::string>& moduleKeys);

// The URI of the plug-in's project, which names its maintainer: the
// plug-in's URI and "#project".
std::string projectUri(const Lv2Description& plugin);

// The preset's URI: the plug-in's URI and "#preset<n>", n counting from 1.
std::string presetUri(const Lv2Description& plugin, std::size_t row);

std::string manifestTtl(const Lv2Description& plugin);
std::string pluginTtl(const Lv2Description& plugin);
std::string presetsTtl(const Lv2Description& plugin);

}  // namespace zul::designer
