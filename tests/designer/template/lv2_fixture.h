#pragma once
// Designs exported from the template for the LV2 tests, and the signals and
// measures they share.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/document/design.h"
#include "designer/app/export_component.h"
#include "designer/template/lv2_uri.h"

namespace zul::test {

inline Json lv2Design(const std::string& name, const std::string& subtype, const Json& slots) {
    return {{"name", name},       {"brand", "KORVANDE"}, {"manufacturer", "Kvnd"}, {"designId", "id-" + subtype},
            {"subtype", subtype}, {"version", "1.0.0"},  {"slots", slots}};
}

inline std::string lv2UriOf(const Json& design) {
    return plugin::pluginUri(design["manufacturer"].get<std::string>(), design["subtype"].get<std::string>());
}

// Exports the design into `folder` (replacing the design's own earlier
// export there); the bundle, or empty with the failure in *message.
inline std::filesystem::path exportLv2(const Json& design, const std::filesystem::path& folder,
                                       std::string* message = nullptr) {
    const designer::ExportTools tools{ZUL_TOOLS_DIR "/zul-sign", ZUL_TOOLS_DIR "/zul-validate"};
    const designer::ExportResult result =
        designer::exportComponent(design, ZUL_TEMPLATE_BUNDLE, folder, false, std::nullopt, tools);
    if (message) *message = result.message;
    return result.ok && result.bundleURL ? *result.bundleURL : std::filesystem::path();
}

// Two channels of `frames` zeros.
inline std::vector<std::vector<float>> silence(std::size_t frames) {
    return std::vector<std::vector<float>>(2, std::vector<float>(frames, 0.0f));
}

// Uniform noise in -amplitude..amplitude, the same for a seed.
inline std::vector<std::vector<float>> noise(std::size_t frames, std::uint32_t seed, float amplitude = 0.3f) {
    auto out = silence(frames);
    for (auto& channel : out) {
        for (float& x : channel) {
            seed = seed * 1664525u + 1013904223u;
            x = amplitude * (static_cast<float>(seed >> 8) / 8388608.0f - 1.0f);
        }
    }
    return out;
}

}  // namespace zul::test
