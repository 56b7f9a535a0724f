/*
 * Finds its own image's path through the dynamic loader.
 */
#include "designer/template/executable_path.h"

#include <dlfcn.h>

namespace zul::plugin {

std::filesystem::path executablePath() {
    // Its address lies inside this image.
    static const char anchor = 0;
    Dl_info info{};
    if (dladdr(&anchor, &info) == 0 || info.dli_fname == nullptr) return {};
    return info.dli_fname;
}

}  // namespace zul::plugin
