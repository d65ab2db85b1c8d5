/*
 * Drives a real viewer window with small logs written to a temporary directory and checks what the
 * user would see: text, title, place, focus, font and scroll bars. Each test writes its file,
 * builds its own viewer and calls ShowLog, which loads the file and shows the window in one step.
 * Further tests send keys to the text field, or make the load throw and check which parts of the
 * earlier state remain.
 */
#include <QFile>
#include <QFontMetrics>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include "engine/file_error.h"
#include "qt/qt_text.h"
#include "qt/viewer_window_view.h"
#include "qt/window_look.h"
#include "test_support.h"

using talmiro::FileError;
using talmiro::QtViewerWindow;
using talmiro::ToBytes;
using talmiro::test::WriteFile;

class ViewerTest : public QObject {
    Q_OBJECT

private slots:
    void loadsEveryLineEnd_data();
    void loadsEveryLineEnd();
    void showsUpperCasePathInFront();
    void closesOnEscRelease();
    void failedLoadLeavesEmptyText_data();
    void failedLoadLeavesEmptyText();
    void editsAreNeverSaved();
    void scrollBarOnlyForALongLog_data();
    void scrollBarOnlyForALongLog();

private:
    // One directory serves the whole run and isn't emptied between tests, so a file name used by
    // one test is still there for the next. No test may create "missing.cbr", which has to be
    // absent.
    QTemporaryDir dir_;
};

void ViewerTest::loadsEveryLineEnd_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("CR LF") << QByteArray("QSO: 1\r\nQSO: 2\r\nEND-OF-LOG:\r\n");
    // the logs' own reading rule would make one line of this; the viewer must not
    QTest::newRow("LF alone") << QByteArray("QSO: 1\nQSO: 2\nEND-OF-LOG:\n");
    QTest::newRow("CR alone") << QByteArray("QSO: 1\rQSO: 2\rEND-OF-LOG:\r");
    QTest::newRow("mixed") << QByteArray("QSO: 1\r\nQSO: 2\nEND-OF-LOG:\r");
}

void ViewerTest::loadsEveryLineEnd() {
    QFETCH(QByteArray, bytes);
    const QString path = dir_.filePath(QStringLiteral("log.cbr"));
    WriteFile(path, bytes);
    QtViewerWindow viewer;
    viewer.ShowLog(ToBytes(path));
    QCOMPARE(viewer.logText->toPlainText(), QStringLiteral("QSO: 1\nQSO: 2\nEND-OF-LOG:\n"));
    // Three lines and the empty block after the last line end make 4. Were CR LF taken as two
    // ends, the first row would give 7.
    QCOMPARE(viewer.logText->document()->blockCount(), 4);
}

void ViewerTest::showsUpperCasePathInFront() {
    // The names are in lower case so that the title's upper case can't come from the path itself.
    const QString path = dir_.filePath(QStringLiteral("talmiro/qx1ab.cbr"));
    QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("talmiro")));
    WriteFile(path, "START-OF-LOG:\r\n");
    QtViewerWindow viewer;
    QVERIFY(!viewer.isVisible());
    viewer.ShowLog(ToBytes(path));
    QVERIFY(viewer.isVisible());
    QCOMPARE(viewer.windowTitle(), path.toUpper());
    // The window system activates a window some time after it is shown; without the wait the focus
    // could still be elsewhere.
    QVERIFY(QTest::qWaitForWindowActive(&viewer));
    QCOMPARE(QApplication::focusWidget(), viewer.logText);
    QCOMPARE(viewer.logText->geometry(), viewer.rect());
    // The viewer's place and outer size where the screen has room (offscreen: no frame).
    const QRect area = viewer.screen()->availableGeometry();
    // The expected frame goes through FitOnScreen as well, so the check also holds on a screen too
    // small for 870 by 640.
    const talmiro::Bounds frame = talmiro::FitOnScreen(
        {228, 158, 870, 640}, {area.left(), area.top(), area.width(), area.height()});
    QCOMPARE(viewer.frameGeometry(), QRect(frame.Left, frame.Top, frame.Width, frame.Height));
    // The text field must follow a change of size, not just fill the window as first shown.
    viewer.resize(400, 300);
    QCOMPARE(viewer.logText->geometry(), viewer.rect());
    // The columns of a check log line up in a fixed-pitch font.
    QVERIFY(QFontInfo(viewer.logText->font()).fixedPitch());
    // Compares the narrowest and widest letters as they are measured, since the columns depend on
    // the widths and not on what the font reports about itself.
    QCOMPARE(QFontMetrics(viewer.logText->font()).horizontalAdvance(QStringLiteral("iiiii")),
             QFontMetrics(viewer.logText->font()).horizontalAdvance(QStringLiteral("MMMMM")));
}

void ViewerTest::scrollBarOnlyForALongLog_data() {
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("scrollBar");
    QTest::newRow("a short log") << 5 << false;
    QTest::newRow("a log longer than the window") << 300 << true;
}

void ViewerTest::scrollBarOnlyForALongLog() {
    QFETCH(int, lines);
    QFETCH(bool, scrollBar);
    QByteArray bytes;
    for (int i = 0; i < lines; ++i)
        bytes +=
            "QSO: 14000 CW 2006-03-12 0815 QX1AB         599      7 QX2CD         599    012\r\n";
    const QString path = dir_.filePath(QStringLiteral("long.cbr"));
    WriteFile(path, bytes);
    QtViewerWindow viewer;
    viewer.ShowLog(ToBytes(path));
    // Whether a bar is needed is known only once the text is laid out in a window of its real
    // size.
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    QCOMPARE(viewer.logText->verticalScrollBar()->isVisible(), scrollBar);
    // Holds for both rows: a full QSO line must not bring up a horizontal bar.
    QVERIFY(!viewer.logText->horizontalScrollBar()->isVisible());
}

void ViewerTest::closesOnEscRelease() {
    const QString path = dir_.filePath(QStringLiteral("esc.cbr"));
    WriteFile(path, "END-OF-LOG:\r\n");
    QtViewerWindow viewer;
    viewer.ShowLog(ToBytes(path));
    // The press of Esc may have dismissed the closing message; only its release counts.
    QTest::keyPress(viewer.logText, Qt::Key_Escape);
    QVERIFY(viewer.isVisible());
    QTest::keyRelease(viewer.logText, Qt::Key_Escape);
    QVERIFY(!viewer.isVisible());
    // A key that arrives after the closing must leave the text alone.
    QTest::keyRelease(viewer.logText, Qt::Key_Return);
    QCOMPARE(viewer.logText->toPlainText(), QStringLiteral("END-OF-LOG:\n"));
}

void ViewerTest::failedLoadLeavesEmptyText_data() {
    QTest::addColumn<bool>("openBefore");
    QTest::addColumn<bool>("tooLarge");
    QTest::newRow("missing file, viewer hidden") << false << false;
    QTest::newRow("missing file, viewer open") << true << false;
    QTest::newRow("above capacity, viewer open") << true << true;
}

void ViewerTest::failedLoadLeavesEmptyText() {
    QFETCH(bool, openBefore);
    QFETCH(bool, tooLarge);
    const QString earlier = dir_.filePath(QStringLiteral("earlier.cbr"));
    WriteFile(earlier, "QSO: earlier\r\n");
    QtViewerWindow viewer;
    viewer.ShowLog(ToBytes(earlier));
    // Closing only hides the viewer: the earlier log's text and title stay in it, so the checks
    // below mean something in this row too.
    if (!openBefore) viewer.close();

    QString path = dir_.filePath(QStringLiteral("missing.cbr"));
    // Built while path still names the missing file. The message for a file that is too large
    // carries no path and replaces this one.
    std::string expected = "Cannot open file " + ToBytes(path);
    if (tooLarge) {
        path = dir_.filePath(QStringLiteral("huge.cbr"));
        QFile huge(path);
        QVERIFY(huge.open(QIODevice::WriteOnly));
        // One byte above the capacity is the smallest size that has to be refused.
        QVERIFY(huge.resize(talmiro::ViewerWindow::kTextCapacity +
                            1));  // sparse: no time spent writing
        huge.close();
        expected = "Text exceeds memo capacity";
    }
    try {
        viewer.ShowLog(ToBytes(path));
        // Reached only when ShowLog returns normally; otherwise a load that wrongly succeeds would
        // go on to the checks below.
        QFAIL("loading did not fail");
    } catch (const FileError& error) {
        QCOMPARE(error.what(), expected);
    }
    QCOMPARE(viewer.logText->toPlainText(), QString());
    // Only the text is cleared. The title still names the earlier log, and a failed load neither
    // opens a hidden viewer nor closes an open one.
    QCOMPARE(viewer.windowTitle(), earlier.toUpper());
    QCOMPARE(viewer.isVisible(), openBefore);
}

void ViewerTest::editsAreNeverSaved() {
    const QString path = dir_.filePath(QStringLiteral("edit.cbr"));
    WriteFile(path, "QSO: 1\r\n");
    QtViewerWindow viewer;
    viewer.ShowLog(ToBytes(path));
    // The field does accept typing; the check after it makes sure of that, as the test would
    // otherwise pass without any edit to lose.
    QTest::keyClicks(viewer.logText, QStringLiteral("typed"));
    QVERIFY(viewer.logText->toPlainText().contains(QStringLiteral("typed")));
    viewer.close();
    QCOMPARE(talmiro::test::ReadFile(path), QByteArray("QSO: 1\r\n"));
    // Showing the same path again must read the file anew and drop the typed text.
    viewer.ShowLog(ToBytes(path));
    QCOMPARE(viewer.logText->toPlainText(), QStringLiteral("QSO: 1\n"));
}

// Widgets need a full QApplication, which this main function creates.
QTEST_MAIN(ViewerTest)
#include "viewer_test.moc"
