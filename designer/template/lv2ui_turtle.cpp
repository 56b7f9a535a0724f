/*
 * Works out where design.json lies from the path's text alone, without touching the disk:
 * "/x/P/Contents/MacOS/" gives "/x/P/Contents/Resources/design.json", and "/x/P" gives the same.
 */
#include "designer/template/lv2ui_turtle.h"

namespace zul::plugin {

std::filesystem::path designOfUiBundle(const std::filesystem::path& bundlePath) {
    std::filesystem::path folder = bundlePath;
    if (!folder.has_filename()) folder = folder.parent_path();  // a trailing separator
    if (folder.filename() == "MacOS") return folder.parent_path() / "Resources" / "design.json";
    return folder / "Contents" / "Resources" / "design.json";
}

}  // namespace zul::plugin
