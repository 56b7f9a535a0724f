#include "designer/template/lv2ui_turtle.h"

namespace zul::plugin {

std::string uiUriOf(std::string_view pluginUri) {
    return std::string(pluginUri) + "#ui";
}

std::filesystem::path designOfUiBundle(const std::filesystem::path& bundlePath) {
    std::filesystem::path folder = bundlePath;
    if (!folder.has_filename()) folder = folder.parent_path();  // a trailing separator
    if (folder.filename() == "MacOS") return folder.parent_path() / "Resources" / "design.json";
    return folder / "Contents" / "Resources" / "design.json";
}

std::string uiTurtle(std::string_view pluginUri, std::string_view binary) {
    const std::string plugin = "<" + std::string(pluginUri) + ">";
    const std::string ui = "<" + uiUriOf(pluginUri) + ">";
    std::string t;
    t += plugin + " ui:ui " + ui + " .\n\n";
    t += ui + "\n";
    t += "    a ui:X11UI ;\n";
    t += "    lv2:binary <" + std::string(binary) + "> ;\n";
    t += "    lv2:requiredFeature ui:idleInterface ;\n";
    t += "    lv2:optionalFeature ui:parent , ui:resize , ui:touch , ui:noUserResize ;\n";
    t += "    lv2:extensionData ui:idleInterface .\n";
    return t;
}

}  // namespace zul::plugin
