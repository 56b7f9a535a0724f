#pragma once
// The LV2 face of an export: the Turtle files written into the bundle before
// it is signed, the link that makes an installed bundle visible to LV2 hosts,
// and the platform's checks of the installed plug-in. Blocking; any thread.
#include <filesystem>
#include <string>
#include <vector>

#include "core/document/design.h"

namespace app {

// Writes manifest.ttl and the plug-in's and presets' Turtle into the bundle
// for a design whose codes are complete. On success returns the log line
// ("• LV2 plug-in <uri>: <n> ports, <m> presets\n"); on failure sets *error.
std::string writeLv2Files(const std::filesystem::path& bundle, const zul::Json& design, std::string* error);

// Gives the design the port table its export describes (its
// zul::plugin::kPortTableKey): the table the design keeps — else that of
// `earlier` (the bundle the export replaces; empty for none), from its design
// or its Turtle — with the symbols of new controls added at the end, and
// those of removed controls kept, so that a port index never changes meaning
// under one URI. Call it before the design is written into the bundle, and
// keep the table in the document afterwards. Returns the log line (which says
// when the ports changed); on a table longer than kMaxPortTable returns ""
// and sets *error, the design unchanged.
std::string applyLv2PortTable(zul::Json& design, const std::filesystem::path& earlier, std::string* error);

// The port symbols the plug-in description of a bundle lists, in order;
// empty when it has none or it cannot be read.
std::vector<std::string> lv2SymbolsOf(const std::filesystem::path& bundle);

// The name of the link in the LV2 folder for the codes: "zul-<manufacturer>-<subtype>.lv2",
// each code percent-encoded (so never hidden and never holding a separator).
std::string lv2LinkName(const std::string& manufacturer, const std::string& subtype);

// Points the link `lv2Folder`/lv2LinkName at `bundle`, creating the folder
// when missing. Only a symbolic link this designer made (its target a
// ".component" folder) is ever replaced, atomically; anything else of that
// name stays and the call fails. Returns the log line, or sets *error.
std::string linkIntoLv2Folder(const std::filesystem::path& bundle, const std::filesystem::path& lv2Folder,
                              const std::string& manufacturer, const std::string& subtype, std::string* error);

// "~/.lv2", the folder LV2 hosts search in the user's home (HOME's bytes,
// else the password database's home).
std::filesystem::path userLv2Folder();

// Whether the path's bytes are valid UTF-8 (what every later step of an
// export can pass on without change).
bool isUtf8Path(const std::filesystem::path& path);

}  // namespace app
