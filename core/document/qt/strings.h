#pragma once
// Conversions between Qt's string type, which the designer and the panel
// show, and the standard string type used by the engine, the catalogue and
// the design document.
#include <QString>
#include <string>
#include <string_view>

namespace zul {

// The UTF-8 bytes of s up to its first NUL character; empty for a null string.
std::string str(const QString& s);
// s up to its first NUL byte decoded as UTF-8; an empty (never a null) string
// when the bytes are not valid UTF-8.
QString ns(std::string_view s);

}  // namespace zul
