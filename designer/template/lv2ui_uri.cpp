// The plug-in URI the UI is named after: the audio side's, from the same codes.
#include "designer/template/lv2_uri.h"
#include "designer/template/lv2ui_turtle.h"

namespace zul::plugin {

std::string pluginUriOfDesign(const Json& design) {
    return pluginUri(dstr(design, "manufacturer", ""), dstr(design, "subtype", ""));
}

}  // namespace zul::plugin
