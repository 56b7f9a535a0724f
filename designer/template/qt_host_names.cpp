// The executable's own copies of the few Qt 6 functions that Qt 5 declares
// inline under the very same names. A Qt 5 host (MusE) compiles Qt 5's inline
// bodies into its own libraries and exports them without a version; the
// dynamic linker looks in the host before it looks in Qt 6, so it would hand
// our calls to those bodies, which read Qt 6 objects as Qt 5 ones: every text
// that passed through toStdString came back empty, and the panel drew no
// lettering. Defined here, our calls bind to these copies when the executable
// is linked, and the export list (exports.map) keeps them to ourselves. The
// bodies are Qt 6's own. QTimer's inline ones are avoided instead (the panel
// runs its refresh on QObject::startTimer). tests/designer/lv2ui checks that
// the executable imports none of these names.
#include <QByteArray>
#include <QMetaType>
#include <string>

std::string QByteArray::toStdString() const {
    return std::string(constData(), static_cast<std::size_t>(size()));
}

QByteArray QByteArray::fromStdString(const std::string& s) {
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

bool QMetaType::isValid() const {
    return iface() != nullptr;
}
