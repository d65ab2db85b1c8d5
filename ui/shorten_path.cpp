#include "ui/shorten_path.h"

namespace talmiro {

void StripSegments(QString& text, int& n, QChar separator) {
    int count = 0;
    for (;;) {
        const qsizetype at = text.indexOf(separator);
        if (at < 0) break;
        text.remove(0, at + 1);
        ++count;
        if (n != 0 && count == n) break;
    }
    n = count;
}

QString ShortenPath(const QString& path, int maxLength, QChar separator) {
    QString s = path;
    int separators = 0;
    QString probe = path;
    StripSegments(probe, separators, separator);

    // Each pass keeps the head up to the middle separator, drops the two directories after
    // it and puts "..." in their place. The count falls by one per pass whatever was
    // removed, which bounds the number of passes.
    while (s.size() > maxLength && separators > 2) {
        int k = separators / 2;
        QString tail = s;
        StripSegments(tail, k, separator);
        s.truncate(s.size() - tail.size());
        k = 2;
        StripSegments(tail, k, separator);
        s += QStringLiteral("...") + separator + tail;
        --separators;
    }
    return s;
}

}  // namespace talmiro
