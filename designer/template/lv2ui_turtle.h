#pragma once
// The Turtle that declares an exported plug-in's LV2 UI, and the names the
// UI goes by. The UI lives in the plug-in's own executable and is an X11 UI
// that embeds in the host's window (ui:parent), asks the host for the size it
// wants (ui:resize) and takes the size the host's window gives it (scrolling
// what does not fit: so no ui:noUserResize), brackets knob turns (ui:touch),
// talks to the plug-in through atom messages (urid:map) and runs on the
// host's idle calls (ui:idleInterface, required: the UI has no thread of its
// own).
#include <filesystem>
#include <string>
#include <string_view>

#include "core/document/design.h"

namespace zul::plugin {

// The UI's URI: the plug-in's URI followed by "#ui".
inline std::string uiUriOf(std::string_view pluginUri) {
    return std::string(pluginUri) + "#ui";
}

// The plug-in's URI from the design's manufacturer and subtype codes, as
// the audio side names it.
std::string pluginUriOfDesign(const Json& design);

// The design file of a UI given the bundle path a host hands it: lilv names
// the folder of the UI's binary, Contents/MacOS, whose sibling Resources
// holds "design.json"; any other folder is read as the bundle's top.
std::filesystem::path designOfUiBundle(const std::filesystem::path& bundlePath);

// Statements for a Turtle document that declares the prefixes
//   @prefix lv2: <http://lv2plug.in/ns/lv2core#> .
//   @prefix ui:  <http://lv2plug.in/ns/extensions/ui#> .
// linking the plug-in to its UI and describing the UI; `binary` is the
// executable's IRI reference relative to that document (for a document at
// the bundle's top, "Contents/MacOS/ZUL"). Both are written as given, in <>.
// Inline, so the designer's export writes it without the UI's code.
inline std::string uiTurtle(std::string_view pluginUri, std::string_view binary) {
    const std::string plugin = "<" + std::string(pluginUri) + ">";
    const std::string ui = "<" + uiUriOf(pluginUri) + ">";
    std::string t;
    t += plugin + " ui:ui " + ui + " .\n\n";
    t += ui + "\n";
    t += "    a ui:X11UI ;\n";
    t += "    lv2:binary <" + std::string(binary) + "> ;\n";
    t += "    lv2:requiredFeature ui:idleInterface ;\n";
    t += "    lv2:optionalFeature ui:parent , ui:resize , ui:touch , <http://lv2plug.in/ns/ext/urid#map> ;\n";
    t += "    lv2:extensionData ui:idleInterface .\n";
    return t;
}

}  // namespace zul::plugin
