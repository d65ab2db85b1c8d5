// What only the Qt view of the missing-log window can get wrong: the table's columns and
// cells, the minimum field's wiring, the keys (Tab, Alt with a button's letter, Esc), and the
// window opened from the main window handing its list back to it.

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTest>

#include "qt/qt_text.h"
#include "test_support.h"

using talmiro::test::Program;
using talmiro::test::WriteFile;

namespace {

// QX8MN is named by both logs, QX9ZZ by one; QX2CD and QX1AB sent theirs.
const QByteArray kLogA =
    "START-OF-LOG: 3.0\r\nCALLSIGN: QX1AB\r\n"
    "QSO: 14000 CW 2006-03-12 0815 QX1AB 599 001 QX8MN 599 010\r\n"
    "QSO: 14000 CW 2006-03-12 0816 QX1AB 599 002 QX9ZZ 599 011\r\n"
    "QSO: 14000 CW 2006-03-12 0817 QX1AB 599 003 QX2CD 599 012\r\n"
    "END-OF-LOG:\r\n";
const QByteArray kLogB =
    "START-OF-LOG: 3.0\r\nCALLSIGN: QX2CD\r\n"
    "QSO: 7000 CW 2006-03-12 0900 QX2CD 599 001 QX8MN 599 020\r\n"
    "QSO: 7000 CW 2006-03-12 0901 QX2CD 599 002 QX8MN 599 021\r\n"
    "QSO: 7000 CW 2006-03-12 0902 QX2CD 599 003 QX1AB 599 022\r\n"
    "END-OF-LOG:\r\n";

// Returns the table's rows, each as its cells joined by blanks.
QStringList Rows(const QTreeWidget* table) {
    QStringList rows;
    for (int i = 0; i < table->topLevelItemCount(); ++i) {
        QStringList cells;
        for (int column = 0; column < table->columnCount(); ++column)
            cells << table->topLevelItem(i)->text(column);
        rows << cells.join(QLatin1Char(' '));
    }
    return rows;
}

}  // namespace

class MissingWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void opensFromTheMainWindowWithItsTable();
    void theMinimumFieldChoosesTheRows();
    void useAsListMakesTheNextRun();
    void keys();

private:
    QString Logs() const { return dir_->path() + QStringLiteral("/logs"); }
    // Browses to the logs and opens the missing-log window.
    void Open(Program& program) {
        program.Browse();
        program.Main.Behaviour().OnMissingLogs();
    }

    std::unique_ptr<QTemporaryDir> dir_;
    QString startDirectory_;
};

void MissingWindowTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir(dir_->path()).mkpath(QStringLiteral("logs")));
    WriteFile(Logs() + QStringLiteral("/a.log"), kLogA);
    WriteFile(Logs() + QStringLiteral("/b.cbr"), kLogB);
    startDirectory_ = QDir::currentPath();
    QVERIFY(QDir::setCurrent(Logs()));
}

void MissingWindowTest::cleanup() {
    QDir::setCurrent(startDirectory_);
    dir_.reset();
}

void MissingWindowTest::opensFromTheMainWindowWithItsTable() {
    Program program;
    Open(program);
    const talmiro::QtMissingWindow& window = program.Missing;
    QVERIFY(window.isVisible());
    QCOMPARE(window.windowTitle(), QStringLiteral("Missing logs"));
    QCOMPARE(window.size(),
             QSize(talmiro::MissingWindow::kClientWidth, talmiro::MissingWindow::kClientHeight));
    const QTreeWidgetItem* header = window.stations->headerItem();
    QCOMPARE(window.stations->columnCount(), 3);
    QCOMPARE(header->text(0), QStringLiteral("Call"));
    QCOMPARE(header->text(1), QStringLiteral("Logs"));
    QCOMPARE(header->text(2), QStringLiteral("QSO lines"));
    QCOMPARE(Rows(window.stations), QStringList{QStringLiteral("QX8MN 2 3")});
    // Counts stand right, as numbers do; the call stands left.
    const QTreeWidgetItem* first = window.stations->topLevelItem(0);
    QVERIFY(first->textAlignment(1) & Qt::AlignRight);
    QVERIFY(first->textAlignment(2) & Qt::AlignRight);
    QVERIFY(!(first->textAlignment(0) & Qt::AlignRight));
    QCOMPARE(window.minLogs->value(), 2);
    QCOMPARE(window.exchange->text(), QStringLiteral("Exchange: rst serial"));
    QCOMPARE(window.status->text(), QStringLiteral("1 station sent no log."));
    QVERIFY(window.saveList->isEnabled());
    QVERIFY(!window.fileProgress->isVisible());
    QVERIFY(program.Dialogs.Messages.empty());
}

void MissingWindowTest::theMinimumFieldChoosesTheRows() {
    Program program;
    Open(program);
    talmiro::QtMissingWindow& window = program.Missing;
    window.minLogs->setValue(1);
    QCOMPARE(Rows(window.stations),
             (QStringList{QStringLiteral("QX8MN 2 3"), QStringLiteral("QX9ZZ 1 1")}));
    window.minLogs->setValue(3);
    QCOMPARE(Rows(window.stations), QStringList{});
    QCOMPARE(window.status->text(),
             QStringLiteral("Every call that 3 or more logs name sent a log."));
    QVERIFY(!window.saveList->isEnabled());
    QVERIFY(!window.useList->isEnabled());
    // The field takes no number below 1.
    window.minLogs->setValue(0);
    QCOMPARE(window.minLogs->value(), 1);
}

void MissingWindowTest::useAsListMakesTheNextRun() {
    Program program;
    Open(program);
    const QString list = dir_->path() + QStringLiteral("/missing.txt");
    program.Dialogs.NextFileName = list;
    program.Missing.minLogs->setValue(1);
    program.Missing.useList->click();
    QCOMPARE(talmiro::test::ReadFile(list), QByteArray("QX8MN\r\nQX9ZZ\r\n"));
    QVERIFY(!program.Missing.isVisible());
    QCOMPARE(program.Main.callList->text(), talmiro::test::Shortened(list.toLower()));
    QCOMPARE(program.Main.callList->toolTip(), list.toLower());

    program.Main.start->click();
    QCOMPARE(QDir(Logs() + QStringLiteral("/TALMIRO")).entryList(QDir::Files),
             (QStringList{QStringLiteral("qx8mn.cbr"), QStringLiteral("qx9zz.cbr")}));
    QCOMPARE(program.Dialogs.Messages.back().Text,
             QStringLiteral("End of logs generation!\nData were saved in TALMIRO directory."));
}

void MissingWindowTest::keys() {
    Program program;
    Open(program);
    talmiro::QtMissingWindow& window = program.Missing;
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Tab goes from the minimum field through the table to the buttons and round again.
    window.minLogs->setFocus();
    const QList<QWidget*> expected = {window.minLogs, window.stations, window.saveList,
                                      window.useList, window.close,    window.minLogs};
    QCOMPARE(talmiro::test::WalkTabOrder(expected.size() - 1), expected);

    // Alt with the underlined letter presses a button, wherever the focus is.
    const QString list = dir_->path() + QStringLiteral("/missing.txt");
    program.Dialogs.NextFileName = list;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
    // The button is pressed as a click is shown, a moment later.
    QTRY_COMPARE(talmiro::test::ReadFile(list), QByteArray("QX8MN\r\n"));
    QCOMPARE(window.status->text(), QStringLiteral("Saved as ") + QDir::toNativeSeparators(list));

    // Esc closes the window.
    QTest::keyClick(&window, Qt::Key_Escape);
    QVERIFY(!window.isVisible());
}

QTEST_MAIN(MissingWindowTest)
#include "missing_window_test.moc"
