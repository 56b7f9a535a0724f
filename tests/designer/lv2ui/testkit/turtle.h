#pragma once
// A test's LV2 description of a bundle: the plug-in with a stand-in audio
// binary, its ports in the exported plug-in's order (see the UI's panel host)
// and the UI's own Turtle lines.
#include <filesystem>
#include <string>

#include "core/document/design.h"

namespace zul::test {

// Writes manifest.ttl at the bundle's top (plug-in, binary `dspBinary`
// relative to the bundle, ports, UI) and Contents/Resources/stub-ports.txt
// (the port count, then the index of each meter port) and stub-uri.txt
// beside the binary (the plug-in's URI) for the stand-in.
// False when a file cannot be written.
bool writeLv2Description(const std::filesystem::path& bundle, const Json& design, const std::string& dspBinary);

}  // namespace zul::test
