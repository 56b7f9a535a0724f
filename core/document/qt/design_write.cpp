/*
 * Serialises a design to text and passes the bytes to the atomic file writer, whose result is
 * returned.
 */
#include "core/document/qt/design_write.h"

#include "core/document/design_file.h"
#include "platform/bundle/file_ops.h"

namespace zul {

bool writeDesignFile(const std::filesystem::path& path, const Json& design) {
    return bundle::writeFileAtomic(path, QByteArray::fromStdString(designText(design)));
}

}  // namespace zul
