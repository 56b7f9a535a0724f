#include "core/document/design_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>

namespace zul {
namespace {

bool nonFinite(const Json& v) {
    return v.is_number_float() && !std::isfinite(v.get<double>());
}

// A copy of v without non-finite numbers. Returns false when v itself is one.
// Recursion depth is bounded by the depth of a parsed design.
bool finiteCopy(const Json& v, Json& out) {
    if (nonFinite(v)) return false;
    if (v.is_object()) {
        out = Json::object();
        for (auto it = v.begin(); it != v.end(); ++it) {
            Json child;
            if (finiteCopy(it.value(), child)) out.emplace(it.key(), std::move(child));
        }
    } else if (v.is_array()) {
        out = Json::array();
        for (const Json& e : v) {
            Json child;
            if (finiteCopy(e, child)) out.push_back(std::move(child));
        }
    } else {
        out = v;
    }
    return true;
}

bool holdsNonFinite(const Json& v) {
    if (nonFinite(v)) return true;
    if (v.is_structured())
        for (const Json& e : v)
            if (holdsNonFinite(e)) return true;
    return false;
}

// The bytes of the regular file at path, at most maxBytes of them.
std::optional<std::string> readRegularFile(const std::filesystem::path& path, std::uintmax_t maxBytes) {
    const auto fits = [maxBytes](const struct stat& st) {
        return S_ISREG(st.st_mode) && st.st_size >= 0 && static_cast<std::uintmax_t>(st.st_size) <= maxBytes;
    };
    // Refused from its status first, so that no device or pipe is ever opened.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !fits(st)) return std::nullopt;
    // O_NONBLOCK: should a pipe take the file's place meanwhile, opening it
    // does not wait for a writer; the second look below refuses it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    const struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    if (::fstat(fd, &st) != 0 || !fits(st)) return std::nullopt;
    // One byte more than the file holds shows a file that grew meanwhile; it
    // is read on up to one byte past the bound, which refuses it.
    std::string bytes(static_cast<std::size_t>(st.st_size) + 1, '\0');
    std::size_t have = 0;
    while (true) {
        if (have == bytes.size()) {
            if (have > maxBytes) return std::nullopt;
            bytes.resize(static_cast<std::size_t>(std::min<std::uintmax_t>(maxBytes + 1, std::uintmax_t{have} * 2)));
        }
        const ssize_t n = ::read(closer.fd, bytes.data() + have, bytes.size() - have);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        have += static_cast<std::size_t>(n);
    }
    bytes.resize(have);
    return bytes;
}

}  // namespace

std::optional<Json> parseDesign(std::string_view text) {
    bool tooDeep = false;
    const Json::parser_callback_t keep = [&tooDeep](int depth, Json::parse_event_t, Json&) {
        if (depth > kMaxDesignDepth) tooDeep = true;
        return !tooDeep;
    };
    Json parsed = Json::parse(text.begin(), text.end(), keep, /*allow_exceptions=*/false);
    if (tooDeep || parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
    return parsed;
}

std::string designText(const Json& design) {
    constexpr auto replace = Json::error_handler_t::replace;
    if (!holdsNonFinite(design)) return design.dump(2, ' ', false, replace);
    Json clean;
    if (!finiteCopy(design, clean)) clean = Json::object();
    return clean.dump(2, ' ', false, replace);
}

std::optional<Json> readDesignFile(const std::filesystem::path& path) noexcept {
    try {
        const std::optional<std::string> text = readRegularFile(path, kMaxDesignFileBytes);
        if (!text) return std::nullopt;
        return parseDesign(*text);
    } catch (...) {  // memory ran out
        return std::nullopt;
    }
}

}  // namespace zul
