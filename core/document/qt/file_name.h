#pragma once
// The file name made from a plug-in name.
#include <QString>

namespace zul {

// A file name stem for a plug-in name: every UTF-16 unit below 0x20 and every
// "/", ":" and "\" becomes "-", space separators are trimmed from both ends,
// and an empty result becomes "MyEffect". Callers append ".zul" or ".component".
QString safeFileName(const QString& name);

}  // namespace zul
