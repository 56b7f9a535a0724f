#pragma once
// The module catalogue as a JSON file, for scripts and tests that check it:
// one object per module type in display order.
#include <filesystem>

#include <nlohmann/json.hpp>

namespace zul::designer {

// One object per module type, in display order, with the members "parts",
// "key", "title", "cat", "knob", "face", "meter", "color", "front", "two" and
// "params" in that order. "two" and "params" come from a module made for the
// type (both empty when none can be made).
nlohmann::ordered_json moduleCatalogue();

// Writes moduleCatalogue() indented to `file`, atomically; false when it
// could not be written.
bool writeModuleCatalogue(const std::filesystem::path& file);

}  // namespace zul::designer
