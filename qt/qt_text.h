#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace talmiro {

/// Returns the engine's bytes (text in the system's 8-bit encoding) as a QString.
QString ToQString(std::string_view bytes);

/// Returns text as the bytes the engine and the file system take.
std::string ToBytes(const QString& text);

}  // namespace talmiro
