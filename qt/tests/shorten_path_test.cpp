/*
 * Runs ShortenPath and StripSegments over tables of examples and compares the results exactly. The
 * ShortenPath table is written once and turned into one row per case and separator, so both
 * separators must give the same cut. StripSegments has its own rows, which check the text left
 * over and the count handed back. Qt Test calls a _data slot first and then its partner once per
 * row; columns and QFETCH must agree in name and type.
 */
#include "ui/shorten_path.h"

#include <QTest>

using talmiro::ShortenPath;
using talmiro::StripSegments;

namespace {

// The cases are written with "\"; each runs once as written and once with "/" in its place.
struct Case {
    const char* name;
    const char* path;
    // A path longer than this is shortened, but the result may still be longer: the row with limit
    // 10 ends at 15 characters, "D:\...\file.cbr", where nothing is left to cut.
    int limit;
    const char* shortened;
};

// The row with 56 characters loses "March\Received" (14) and gains "..." (3), which makes 45; that
// is within 55, so one cut is enough.
const Case kCases[] = {
    // exactly at the limit: a "longer than" test written as "at least" would shorten it
    {"55 characters unchanged", "C:\\Contest\\Logs\\2006\\March\\Received\\Cabrillo\\Final\\Sort",
     55, "C:\\Contest\\Logs\\2006\\March\\Received\\Cabrillo\\Final\\Sort"},
    {"56 characters shortened", "C:\\Contest\\Logs\\2006\\March\\Received\\Cabrillo\\Final\\Sorte",
     55, "C:\\Contest\\Logs\\2006\\...\\Cabrillo\\Final\\Sorte"},
    {"one pass from the middle",
     "C:\\Contest\\Logs\\2006\\March\\Received\\Cabrillo\\Final\\Sorted", 55,
     "C:\\Contest\\Logs\\2006\\...\\Cabrillo\\Final\\Sorted"},
    {"odd separator count",
     "C:\\Documents and Settings\\Committee\\My Documents\\Contest 2006\\Logs", 55,
     "C:\\Documents and Settings\\...\\Contest 2006\\Logs"},
    // the pass count is bounded by the separators, not by the length reached
    {"two separators never shortened",
     "C:\\A very long directory name that goes on and on\\and a long file name.cbr", 55,
     "C:\\A very long directory name that goes on and on\\and a long file name.cbr"},
    {"several passes", "D:\\A\\B\\C\\D\\E\\F\\file.cbr", 10, "D:\\...\\file.cbr"},
    {"empty path", "", 55, ""},
    // equal names: the cut must count separators, not search for the name
    {"repeated names", "c:\\data\\data\\data\\data\\data\\data\\data\\data\\data\\data\\data", 55,
     "c:\\data\\data\\data\\data\\...\\data\\data\\data\\data\\data"},
};

QString WithSeparator(const char* text, QChar separator) {
    return QString::fromLatin1(text).replace(QLatin1Char('\\'), separator);
}

}  // namespace

class ShortenPathTest : public QObject {
    Q_OBJECT

private slots:
    void shortensLikeTheExamples_data();
    void shortensLikeTheExamples();
    void stripSegments_data();
    void stripSegments();
};

void ShortenPathTest::shortensLikeTheExamples_data() {
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("shortened");
    for (const QChar separator : {QLatin1Char('\\'), QLatin1Char('/')}) {
        for (const Case& c : kCases) {
            // The separator is part of the row name, so a failure shows which of the 16 rows (8
            // cases, 2 separators) broke.
            QTest::addRow("%s, %c", c.name, separator.toLatin1())
                << separator << WithSeparator(c.path, separator) << c.limit
                << WithSeparator(c.shortened, separator);
        }
    }
}

void ShortenPathTest::shortensLikeTheExamples() {
    QFETCH(QChar, separator);
    QFETCH(QString, path);
    QFETCH(int, limit);
    QFETCH(QString, shortened);
    QCOMPARE(ShortenPath(path, limit, separator), shortened);
    // The other separator is an ordinary character: such a path is never shortened.
    const QChar other = separator == QLatin1Char('/') ? QLatin1Char('\\') : QLatin1Char('/');
    QCOMPARE(ShortenPath(path, limit, other), path);
}

void ShortenPathTest::stripSegments_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("rest");
    QTest::addColumn<int>("removed");
    QTest::newRow("n 0 strips to the last separator") << "a/b/c/d" << 0 << "d" << 3;
    QTest::newRow("n 2 strips two") << "a/b/c/d" << 2 << "c/d" << 2;
    QTest::newRow("n above the count strips all there are") << "a/b" << 5 << "b" << 1;
    QTest::newRow("no separator") << "abc" << 0 << "abc" << 0;
    QTest::newRow("trailing separator leaves nothing") << "a/b/" << 0 << "" << 2;
}

void ShortenPathTest::stripSegments() {
    QFETCH(QString, text);
    QFETCH(int, n);
    QFETCH(QString, rest);
    QFETCH(int, removed);
    // Both arguments are changed in place: n goes in as the number of segments to strip, 0 meaning
    // all up to the last separator, and comes out as the number removed. "a/b" with 5 gives "b"
    // and 1.
    StripSegments(text, n, QLatin1Char('/'));
    QCOMPARE(text, rest);
    QCOMPARE(n, removed);
}

// Only strings are handled, so no GUI application is created.
QTEST_GUILESS_MAIN(ShortenPathTest)
#include "shorten_path_test.moc"
