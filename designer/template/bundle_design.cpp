/*
 * Locates a bundle's design file and reads it, turning any exception into nullopt.
 */
#include "designer/template/bundle_design.h"

#include "core/document/design_file.h"

namespace zul::plugin {

std::filesystem::path designFileOf(const std::filesystem::path& bundle) {
    return bundle / "Contents" / "Resources" / "design.json";
}

std::optional<Json> readBundleDesign(const std::filesystem::path& bundle) noexcept {
    // The path is built inside the try because an exception leaving a noexcept function calls
    // std::terminate.
    try {
        return readDesignFile(designFileOf(bundle));
    } catch (...) {  // the path's own memory ran out
        return std::nullopt;
    }
}

}  // namespace zul::plugin
