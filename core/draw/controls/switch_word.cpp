// Switch words: value names shortened for two-state switches.
#include <QString>
#include <string>

#include "core/document/qt/strings.h"
#include "core/draw/controls/power.h"

namespace zul::ui {

std::string switchWord(std::string_view valueName) {
    QString word = zul::ns(valueName).toUpper();
    const qsizetype dash = word.indexOf(QLatin1Char('-'));
    if (dash > 0) word.truncate(dash);
    // Counted and cut in code points, so no character is ever split.
    std::u32string characters = word.toStdU32String();
    if (characters.size() >= 7) characters.resize(4);
    return zul::str(QString::fromStdU32String(characters));
}

}  // namespace zul::ui
