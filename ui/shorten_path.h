#pragma once

#include <QChar>
#include <QString>

#include "engine/text_file.h"

namespace talmiro {

/// The separator that the windows' paths use: the platform's.
inline const QChar kDisplaySeparator = QLatin1Char(kPathSeparator);

/// Removes leading segments (each up to and including a separator) from text: the first n
/// of them, or with n = 0 every one up to the last separator; n returns how many were
/// removed. Never fails.
void StripSegments(QString& text, int& n, QChar separator = kDisplaySeparator);

/// Returns path for a narrow field: while it is longer than maxLength and has more than two
/// separators, directories in its middle give way to "...". Never fails; the result may
/// still be longer than maxLength.
QString ShortenPath(const QString& path, int maxLength, QChar separator = kDisplaySeparator);

}  // namespace talmiro
