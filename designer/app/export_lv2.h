#pragma once
// The LV2 face of an export: the Turtle files written into the bundle before
// it is signed, which make the bundle an LV2 bundle. Blocking; any thread.
#include <filesystem>
#include <string>
#include <vector>

#include "core/document/design.h"

namespace zul::designer {

// Writes manifest.ttl and the plug-in's and presets' Turtle into the bundle
// for a design whose codes are complete. On success returns the log line
// ("• LV2 plug-in <uri>: <n> ports, <m> presets\n"); on failure sets *error.
std::string writeLv2Files(const std::filesystem::path& bundle, const zul::Json& design, std::string* error);

// Gives the design the port table its export describes (its
// zul::plugin::kPortTableKey): the table the design keeps, brought up to that
// of `earlier` (the bundle of the same plug-in the export replaces; empty for
// none, read from its design or its Turtle) when the design's falls behind
// it, with the symbols of new controls added at the end and those of removed
// controls kept, so that a port index never changes meaning under one URI.
// Call it before the design is written into the bundle, and keep the table in
// the document afterwards. Returns the log line (which says when the ports
// changed); on a table longer than kMaxPortTable returns "" and sets *error,
// the design unchanged.
std::string applyLv2PortTable(zul::Json& design, const std::filesystem::path& earlier, std::string* error);

// The port symbols the plug-in description of a bundle lists, in order;
// empty when it has none or it cannot be read.
std::vector<std::string> lv2SymbolsOf(const std::filesystem::path& bundle);

// Whether the path's bytes are valid UTF-8 (what a JSON text can keep).
bool isUtf8Path(const std::filesystem::path& path);

}  // namespace zul::designer
