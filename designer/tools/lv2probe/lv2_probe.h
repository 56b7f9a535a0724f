#pragma once
// The LV2 check of an exported plug-in as hosts find and run it, shared by
// zul-lv2check and zul-validate: the bundle's manifest, read through lilv
// with the bundle alone (nothing else of the folder it lies in), must name
// the plug-in; every Turtle file lilv reads and every executable it names
// lies in the bundle as a regular file; the plug-in's executable is a
// complete shared library of this machine exporting lv2_descriptor (each
// UI's, lv2ui_descriptor); lilv sees the ports the bundle's design gives (and
// some); then the plug-in is instantiated at 48 kHz with its default control
// values and runs a short stereo signal in blocks of 64, 1 and 1000 frames:
// every output sample and output control must be finite. Everything lilv
// does runs in a child process, which must report that it finished: a crash,
// a hang or a library that ends the process while it is loaded fails.
#include <chrono>
#include <filesystem>
#include <string>

namespace zul::lv2probe {

// Prints one line per check ("PASS  <check>..." or "FAIL  <check>: why") and
// returns whether all passed, within `limit`.
bool checkBundle(const std::filesystem::path& bundle, const std::string& uri, std::chrono::milliseconds limit);

}  // namespace zul::lv2probe
