/*
 * Clears an attribute from a path and, when it is a real folder, from what a recursive walk below
 * it reaches.
 */
#include "platform/bundle/quarantine.h"

#include <sys/xattr.h>

#include <system_error>

namespace zul::bundle {

void removeAttributeTree(const std::filesystem::path& root, const char* name) {
    ::lremovexattr(root.c_str(), name);
    std::error_code code;
    // symlink_status does not follow links, so a root that is a link ends here.
    if (std::filesystem::symlink_status(root, code).type() != std::filesystem::file_type::directory) return;
    std::filesystem::recursive_directory_iterator it(root, std::filesystem::directory_options::skip_permission_denied,
                                                     code);
    for (const std::filesystem::recursive_directory_iterator end; !code && it != end; it.increment(code)) {
        ::lremovexattr(it->path().c_str(), name);
    }
}

}  // namespace zul::bundle
