#include "qt/qt_text.h"

#include <QByteArray>

namespace talmiro {

// The one place where bytes and QString meet: the engine's texts and the file system's
// names are in the local 8-bit encoding.

QString ToQString(std::string_view bytes) {
    return QString::fromLocal8Bit(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string ToBytes(const QString& text) { return text.toLocal8Bit().toStdString(); }

}  // namespace talmiro
