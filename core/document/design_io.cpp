/*
 * Opens designs, copies them and updates their old default identity texts, leaving reading and
 * parsing to the functions of design_file.h.
 */
#include "core/document/design_io.h"

namespace zul {

std::optional<Json> loadDesign(const std::filesystem::path& path) noexcept {
    return readDesignFile(path);
}

}  // namespace zul

namespace zul {

zul::Json deepMutable(const zul::Json& dict) {
    if (!dict.is_object()) return zul::Json::object();
    // The round trip applies designText's cleaning; a design nested deeper than kMaxDesignDepth
    // parses to nullopt and becomes empty.
    std::optional<zul::Json> copy = zul::parseDesign(zul::designText(dict));
    return copy ? std::move(*copy) : zul::Json::object();
}

}  // namespace zul

void migrateBrand(zul::Json& design) {
    if (!design.is_object()) return;
    if (zul::dstr(design, "brand") == "ZU ZUVIDE") design["brand"] = "KORVANDE";
    if (zul::dstr(design, "manufacturer") == "Zeri") design["manufacturer"] = "Kvnd";
}
