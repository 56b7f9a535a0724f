#include "designer/template/bundle_design.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "core/document/design_file.h"
#include "core/document/design_io.h"

namespace zul::plugin {

std::filesystem::path designFileOf(const std::filesystem::path& bundle) {
    return bundle / "Contents" / "Resources" / "design.json";
}

std::optional<Json> readBundleDesign(const std::filesystem::path& bundle) noexcept {
    try {
        // O_NONBLOCK: opening a FIFO must not wait for a writer.
        const int fd = ::open(designFileOf(bundle).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) return std::nullopt;
        struct Closer {
            int fd;
            ~Closer() { ::close(fd); }
        } const closer{fd};
        struct stat info {};
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0 ||
            static_cast<std::uintmax_t>(info.st_size) > kMaxDesignFileBytes)
            return std::nullopt;
        std::string text(static_cast<std::size_t>(info.st_size), '\0');
        std::size_t got = 0;
        while (got < text.size()) {
            const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        // A file that shrank while it was read is read as far as it went,
        // as one that grew is read to the size it had.
        text.resize(got);
        return parseDesign(text);
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace zul::plugin
