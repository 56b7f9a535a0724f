#include "core/document/design_file.h"

#include <cmath>

#include "platform/bundle/file_ops.h"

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

std::optional<Json> readDesignFile(const std::filesystem::path& path) {
    // The path's own bytes: a name Qt could not hold is read all the same.
    const std::optional<QByteArray> read = bundle::readWholeFile(path);
    if (!read) return std::nullopt;
    const QByteArray& bytes = *read;
    return parseDesign(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

bool writeDesignFile(const std::filesystem::path& path, const Json& design) {
    return bundle::writeFileAtomic(path, QByteArray::fromStdString(designText(design)));
}

}  // namespace zul
