/*
 * Drives the window that picks the source directory, inside a complete Program, against a real
 * temporary tree, and checks its lists, its path field and what the main window takes over. The
 * tree is built anew for every test and its logs directory becomes the process's current one,
 * because the first Browse opens there. Each test then makes its own Program, calls Browse and
 * acts through simulated keys and clicks. Expected paths are put together from root_, and the part
 * of the directory list that depends on where the temporary directory lies is cut off before
 * comparing.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "qt/qt_text.h"
#include "test_support.h"

using talmiro::MessageIcon;
using talmiro::QtDirectoryWindow;
using talmiro::test::Program;
using talmiro::test::Shortened;
using talmiro::test::WriteFile;

namespace {

// The texts are copied from top to bottom, so the result can be compared in one QCOMPARE and stays
// as it was when the list is filled again.
QStringList Lines(const QListWidget* list) {
    QStringList lines;
    for (int row = 0; row < list->count(); ++row) lines << list->item(row)->text();
    return lines;
}

// Returns the directory list's lines from the chain's last line on: the current directory
// and its sub-directories.
QStringList CurrentAndBelow(const talmiro::DirectoryListWidget* list) {
    // Relies on the window making the current directory's line the current row. With the chain
    // "/", "tmp", "x", "logs" the row is 3, and mid(3) drops the first three lines.
    return Lines(list).mid(list->currentRow());
}

}  // namespace

// Qt Test runs the private slots in the order declared and calls init and cleanup around each of
// them, for a data-driven test around every row. A new test has to be a private slot, or it does
// not run.
class DirectoryWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void firstBrowseShowsWorkingDirectory();
    void entersDirectory_data();
    void entersDirectory();
    void movingTheSelectionChangesNothing();
    void selectAndCancel();
    void closeBoxHidesLikeCancel();
    void directoryThatCannotBeEntered();
    void drivesHoldRealStorageOnly();
    void tabOrder();

private:
    // Held by pointer so that cleanup can delete the tree at a chosen moment, after the process
    // has left it.
    std::unique_ptr<QTemporaryDir> dir_;
    QString startDirectory_;
    QString root_;  // the temporary directory: "logs" in it is the working directory
};

// Gives every test an untouched tree, as some tests remove directories from it. mkpath makes
// missing parents too, so the first call also creates logs itself.
void DirectoryWindowTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    root_ = dir_->path();
    QDir logs(root_);
    QVERIFY(logs.mkpath(QStringLiteral("logs/beta/deep")));
    QVERIFY(logs.mkpath(QStringLiteral("logs/Alpha")));
    QVERIFY(logs.mkpath(QStringLiteral("logs/.git")));
    QVERIFY(logs.mkpath(QStringLiteral("logs/gamma")));
    // One name for each way through the filter: two wanted endings in mixed case, a foreign
    // ending, a hidden file with a wanted ending, and a name with ".log" only in its middle. Two
    // of the five are to be listed.
    for (const char* name : {"y.Log", "x.CBR", "z.txt", ".hidden.log", "notes.log.bak"})
        WriteFile(root_ + QStringLiteral("/logs/") + QLatin1String(name), "QSO:\r\n");
    // The only file in beta, so entering beta must replace the two names shown for logs by this
    // one.
    WriteFile(root_ + QStringLiteral("/logs/beta/b.cbr"), "QSO:\r\n");
    // Has to be read before setCurrent below, which overwrites the value that cleanup needs.
    startDirectory_ = QDir::currentPath();
    QVERIFY(QDir::setCurrent(root_ + QStringLiteral("/logs")));
}

// The process steps out of the tree first, since some systems refuse to delete a current
// directory. The reset then destroys the QTemporaryDir, which removes the tree from the disk.
void DirectoryWindowTest::cleanup() {
    QDir::setCurrent(startDirectory_);
    dir_.reset();
}

void DirectoryWindowTest::firstBrowseShowsWorkingDirectory() {
    Program program;
    const QString logs = root_ + QStringLiteral("/logs");
    // Before the window was ever displayed it has read nothing.
    QCOMPARE(program.Directory.pathField->text(), QString());
    QCOMPARE(program.Directory.fileList->count(), 0);
    QVERIFY(!program.Directory.isVisible());

    program.Browse();
    QVERIFY(program.Directory.isVisible());
    QCOMPARE(program.Directory.pathField->text(), logs);
    QCOMPARE(program.Main.sourceDirectory->text(), Shortened(logs));
    QCOMPARE(program.Main.sourceDirectory->toolTip(), logs);
    // Hidden entries, names without ".cbr"/".log" at the end and directories are left out;
    // the masks take any case.
    QCOMPARE(Lines(program.Directory.fileList),
             QStringList({QStringLiteral("x.CBR"), QStringLiteral("y.Log")}));
    // A disabled list can still be filled and read, but the user cannot pick a file in it.
    QVERIFY(!program.Directory.fileList->isEnabled());
    // The chain down from the root, then the sub-directories without regard to case.
    const QStringList chain = Lines(program.Directory.directoryList);
    // The chain starts at the root of the current drive and not at a fixed "/", as the temporary
    // directory may lie on a drive of its own.
    QCOMPARE(chain.constFirst(), talmiro::ToQString(program.Directory.Behaviour().CurrentDrive()));
    QCOMPARE(CurrentAndBelow(program.Directory.directoryList),
             QStringList({QStringLiteral("logs"), QStringLiteral("Alpha"), QStringLiteral("beta"),
                          QStringLiteral("gamma")}));
    QCOMPARE(program.Directory.SourceDirectory(), talmiro::ToBytes(logs));
    // The engine gets the names as bytes, in the order shown and with their case unchanged.
    QCOMPARE(program.Directory.SourceFileNames(), std::vector<std::string>({"x.CBR", "y.Log"}));
    QVERIFY(program.Dialogs.Messages.empty());
}

// The rows are made before init has built the tree they run on, so "entered" holds only the part
// of the path after root_.
void DirectoryWindowTest::entersDirectory_data() {
    QTest::addColumn<QString>("line");  // the line acted on
    QTest::addColumn<bool>("byEnter");
    QTest::addColumn<QString>("entered");
    QTest::addColumn<QStringList>("currentAndBelow");
    QTest::addColumn<QStringList>("files");
    QTest::newRow("sub-directory, double click")
        << "beta" << false << "/logs/beta"
        << QStringList({QStringLiteral("beta"), QStringLiteral("deep")})
        << QStringList({QStringLiteral("b.cbr")});
    QTest::newRow("sub-directory, Enter")
        << "beta" << true << "/logs/beta"
        << QStringList({QStringLiteral("beta"), QStringLiteral("deep")})
        << QStringList({QStringLiteral("b.cbr")});
    // With neither sub-directories nor files, the directory's own line is all that remains, and
    // the two names of logs must be gone.
    QTest::newRow("empty directory, Enter")
        << "gamma" << true << "/logs/gamma" << QStringList({QStringLiteral("gamma")})
        << QStringList();
}

// Enters a directory from its line in the list and then goes back up through the chain, so both
// directions are covered for each row.
void DirectoryWindowTest::entersDirectory() {
    QFETCH(QString, line);
    QFETCH(bool, byEnter);
    QFETCH(QString, entered);
    QFETCH(QStringList, currentAndBelow);
    QFETCH(QStringList, files);
    Program program;
    program.Browse();
    auto* list = program.Directory.directoryList;
    const int row = static_cast<int>(Lines(list).indexOf(line));
    // indexOf gives -1 for a line that is not shown; the test stops here before item(row) would be
    // asked for it.
    QVERIFY(row >= 0);
    list->setCurrentRow(row);
    if (byEnter) {
        QTest::keyClick(list, Qt::Key_Return);
    } else {
        // A double click is a press and release followed by a second, double-click press.
        const QPoint centre = list->visualItemRect(list->item(row)).center();
        // The clicks go to the viewport because visualItemRect gives coordinates in it and an item
        // view receives its mouse events there.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre);
    }
    QCOMPARE(program.Directory.pathField->text(), root_ + entered);
    QCOMPARE(CurrentAndBelow(list), currentAndBelow);
    QCOMPARE(Lines(program.Directory.fileList), files);
    QVERIFY(program.Directory.isVisible());  // Enter does not close the window

    // A chain line goes back up to its directory.
    const int logsRow = static_cast<int>(Lines(list).indexOf(QStringLiteral("logs")));
    list->setCurrentRow(logsRow);
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(program.Directory.pathField->text(), root_ + QStringLiteral("/logs"));
    // Four lines again: logs, Alpha, beta and gamma.
    QCOMPARE(CurrentAndBelow(list).size(), 4);
}

void DirectoryWindowTest::movingTheSelectionChangesNothing() {
    Program program;
    program.Browse();
    auto* list = program.Directory.directoryList;
    // From the line of logs the two steps pass Alpha and stop at beta; the single click below then
    // picks the last line, gamma. None of this may enter a directory.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(list->count() - 1)).center());
    QCOMPARE(program.Directory.pathField->text(), root_ + QStringLiteral("/logs"));
    QCOMPARE(program.Directory.SourceDirectory(),
             talmiro::ToBytes(root_ + QStringLiteral("/logs")));
    QCOMPARE(program.Directory.fileList->count(), 2);
}

void DirectoryWindowTest::selectAndCancel() {
    Program program;
    program.Browse();
    const QString logs = root_ + QStringLiteral("/logs");
    const QString beta = logs + QStringLiteral("/beta");
    auto* list = program.Directory.directoryList;
    list->setCurrentRow(static_cast<int>(Lines(list).indexOf(QStringLiteral("beta"))));
    QTest::keyClick(list, Qt::Key_Return);

    // The main window's field follows the directory entered, which the next run reads;
    // Cancel keeps it.
    QCOMPARE(program.Main.sourceDirectory->toolTip(), beta);
    QTest::mouseClick(program.Directory.cancel, Qt::LeftButton);
    QVERIFY(!program.Directory.isVisible());
    QCOMPARE(program.Main.sourceDirectory->toolTip(), beta);
    QCOMPARE(program.Directory.SourceDirectory(), talmiro::ToBytes(beta));

    // Browse again copies the path field at once; Select hands it over again.
    program.Browse();
    QCOMPARE(program.Main.sourceDirectory->toolTip(), beta);
    // "deep" is in the list only because the window kept beta as its directory while it was
    // hidden.
    list->setCurrentRow(static_cast<int>(Lines(list).indexOf(QStringLiteral("deep"))));
    QTest::keyClick(list, Qt::Key_Return);
    QTest::mouseClick(program.Directory.select, Qt::LeftButton);
    QVERIFY(!program.Directory.isVisible());
    QCOMPARE(program.Main.sourceDirectory->toolTip(), beta + QStringLiteral("/deep"));
    QCOMPARE(program.Main.sourceDirectory->text(), Shortened(beta + QStringLiteral("/deep")));
}

void DirectoryWindowTest::closeBoxHidesLikeCancel() {
    Program program;
    program.Browse();
    // Remembered to show that closing only hides the window: the next Browse must bring it back at
    // the same place.
    const QPoint place = program.Directory.pos();
    QVERIFY(program.Directory.close());
    QVERIFY(!program.Directory.isVisible());
    QCOMPARE(program.Main.sourceDirectory->toolTip(), root_ + QStringLiteral("/logs"));
    QTest::keyClick(&program.Directory, Qt::Key_Escape);  // Esc closes nothing
    program.Browse();
    QVERIFY(program.Directory.isVisible());
    QCOMPARE(program.Directory.pos(), place);
    QTest::keyClick(program.Directory.directoryList, Qt::Key_Escape);
    QVERIFY(program.Directory.isVisible());
    QCOMPARE(program.Directory.fileList->count(), 2);
}

void DirectoryWindowTest::directoryThatCannotBeEntered() {
    Program program;
    program.Browse();
    auto* list = program.Directory.directoryList;
    const QStringList before = Lines(list);
    list->setCurrentRow(static_cast<int>(before.indexOf(QStringLiteral("gamma"))));
    // Removed after the list was read, so its line is still there to be chosen while the directory
    // is not.
    QVERIFY(QDir(root_ + QStringLiteral("/logs/gamma")).removeRecursively());
    QTest::keyClick(list, Qt::Key_Return);

    QCOMPARE(program.Dialogs.Messages.size(), size_t(1));
    const talmiro::test::Message& box = program.Dialogs.Messages.front();
    QCOMPARE(box.Text, QStringLiteral("Invalid filename.\n") + root_ +
                           QStringLiteral("/logs/gamma: cannot read the folder: it or a folder "
                                          "on its way is missing."));
    QCOMPARE(box.Caption, QStringLiteral("Talmiro"));
    QCOMPARE(box.Icon, MessageIcon::Error);
    // A failed entry changes nothing: even the line of the removed directory stays, and path and
    // file names remain those of logs.
    QCOMPARE(Lines(list), before);
    QCOMPARE(program.Directory.pathField->text(), root_ + QStringLiteral("/logs"));
    QCOMPARE(program.Directory.fileList->count(), 2);
    QVERIFY(program.Directory.isVisible());
}

void DirectoryWindowTest::drivesHoldRealStorageOnly() {
    Program program;
    program.Browse();
    const auto* drives = program.Directory.driveSelector;
    const std::vector<talmiro::Drive>& known = program.Directory.Behaviour().Drives();
    QVERIFY(drives->count() >= 1);
    // An index in the selector is also used as an index into Drives(), here and in the loop below,
    // so the two must have the same length.
    QCOMPARE(size_t(drives->count()), known.size());
    QCOMPARE(program.Directory.Behaviour().CurrentDrive(),
             talmiro::DriveOf(talmiro::ToBytes(root_)));
    QCOMPARE(known[size_t(drives->currentIndex())].Root,
             program.Directory.Behaviour().CurrentDrive());
    for (int i = 0; i < drives->count(); ++i) {
        const QString root = talmiro::ToQString(known[size_t(i)].Root);
        QVERIFY2(drives->itemText(i).startsWith(root), qPrintable(drives->itemText(i)));
        // Comparing the beginning also covers mounts further down, such as /dev/shm under /dev.
        for (const char* pseudo : {"/proc", "/sys", "/dev", "/run"})
            QVERIFY2(!root.startsWith(QLatin1String(pseudo)), qPrintable(root));
    }
}

void DirectoryWindowTest::tabOrder() {
    Program program;
    program.Browse();
    // Keyboard focus exists only in the active window, so the walk cannot start earlier.
    QVERIFY(QTest::qWaitForWindowActive(&program.Directory));
    const QtDirectoryWindow& directoryWindow = program.Directory;
    // The file list is display only and takes no focus.
    const QList<QWidget*> expected = {directoryWindow.directoryList, directoryWindow.driveSelector,
                                      directoryWindow.select,        directoryWindow.cancel,
                                      directoryWindow.pathField,     directoryWindow.directoryList};
    // Six entries take five steps, as the starting widget is counted too. The last entry repeats
    // the first, which shows that the order closes into a ring.
    QCOMPARE(talmiro::test::WalkTabOrder(expected.size() - 1), expected);
}

// Supplies a main with the QApplication that widgets need. The include below it brings in moc's
// output, required because the Q_OBJECT class stands in a .cpp file.
QTEST_MAIN(DirectoryWindowTest)
#include "directory_window_test.moc"
