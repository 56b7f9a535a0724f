#pragma once
// The names exported plug-ins give their ports (lv2:name). Some hosts save a
// control's value under its port name and write every byte outside ASCII as
// "?", so a name must be printable ASCII to be found again when the session
// is reopened, and unique so that two controls never share a saved value.
// Pure; any thread; allocates.
#include <set>
#include <string>
#include <string_view>

#include "core/face/flat_param.h"

namespace zul::designer {

// `text` in printable ASCII: accented Latin letters lose their accents
// ("Crème" -> "Creme", "ß" -> "ss"), other characters outside ASCII and
// control characters become a space, and runs of spaces are one space with
// none at either end. Bytes that are no UTF-8 are dropped.
std::string asciiFolded(std::string_view text);

// The name a flat entry asks for: a global by its own name, a module's
// control as "<title>: <parameter>", both folded to ASCII; a title with
// nothing left is "Module <n>", n the slot counting from 1.
std::string flatPortName(const zul::FlatParam& p);

// Hands out the names of one plug-in's ports: each the name asked for,
// folded to ASCII, or when that is taken (or empty) the name with " (2)",
// " (3)", ... added.
class PortNamer {
public:
    std::string name(std::string_view wanted);

private:
    std::set<std::string, std::less<>> taken;
};

}  // namespace zul::designer
