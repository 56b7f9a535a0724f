#pragma once
// The parts of an exported bundle that are made from the design: the class
// tag written over the template executable's placeholder, the property list,
// and a file name that fits the file system.
#include <QByteArray>
#include <QVariantMap>
#include <string>
#include <string_view>

#include "core/document/design.h"
#include "designer/template/class_placeholder.h"

namespace zul::designer {

// The template executable's class-name placeholder (16 bytes).
inline constexpr std::string_view kClassPlaceholder = zul::plugin::kClassPlaceholder;

// A fresh class tag: "U" and 15 characters drawn uniformly from A-Z, a-z, 0-9.
std::string classTag();

// Overwrites every occurrence of the placeholder with `tag` (16 bytes),
// scanning from the start and resuming behind each replaced place; returns
// the number of places.
int replaceClassPlaceholder(QByteArray& bytes, std::string_view tag);

// The identifier's brand word: the lower-cased brand's characters a-z and
// 0-9, in order; "audio" when none remain.
std::string brandWord(std::string_view brand);

// "Contents/Info.plist" of the exported bundle for a design whose codes are
// complete (ensureCodes).
QVariantMap componentInfo(const zul::Json& design);

// A bundle file name stem that leaves room for " 98.component" within the
// 255 bytes a file name may have: longer stems are cut at a character
// boundary and trailing blanks dropped.
std::string fittingFileStem(std::string_view stem);

// The bundle file name stem of a plug-in name, one that every later step
// finds as written: safeFileName, without leading dots (a hidden bundle is
// skipped by every folder scan) and with characters that a property list
// cannot hold (U+FFFE, U+FFFF, DEL and C1 controls) as "-", fitted
// (fittingFileStem); "MyEffect" when nothing remains.
std::string exportFileStem(std::string_view name);

}  // namespace zul::designer
