/*
 * Runs the complete main window on two tiny logs, and once on a real contest, and checks its
 * fields, progress bars and message boxes and the check logs written to the TALMIRO directory. A
 * test usually calls Prepare to browse to the logs and type a call sign, and then clicks Start,
 * which returns only when the run is over. Whatever has to happen in the middle of a run is
 * therefore queued beforehand with DuringRun. Message boxes are recorded in program.Dialogs, whose
 * OnMessage lets a test look at the window at the moment a box appears. The failure tests put the
 * cause right where they can and start again, to show that the window is still usable.
 */
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <memory>

#include "qt/qt_text.h"
#include "test_support.h"

using talmiro::MessageIcon;
using talmiro::ToBytes;
using talmiro::test::Message;
using talmiro::test::Program;
using talmiro::test::WriteFile;

namespace {

// Two stations' logs: QX1AB is worked twice, QX3EF once, QX9ZZ never.
const QByteArray kLogA =
    "START-OF-LOG: 3.0\r\n"
    "CALLSIGN: QX2CD\r\n"
    "QSO: 14000 CW 2006-03-12 0815 QX2CD 599 012 QX1AB 599 007\r\n"
    "QSO: 14000 CW 2006-03-12 0817 QX2CD 599 013 QX3EF 599 001\r\n"
    "END-OF-LOG:\r\n";
// QX3EF is the station that kept this log, not one it worked, so it does not count here. Searching
// both logs gives 2 records for QX1AB, one from each, and 1 for QX3EF, from a.log.
const QByteArray kLogB = "QSO: 7000 CW 2006-03-12 0710 QX3EF 599 004 QX1AB 599 002\r\n";

// The path is expected exactly as the program builds it, with the file name in lower case.
QString SingleRunText(const QString& outputPath) {
    return QStringLiteral("End of log generation!\nData were saved in file:\n\n") + outputPath;
}

// Names no file, as a batch can write several. Calls without records are reported in a further
// line after it.
const QString kBatchText =
    QStringLiteral("End of logs generation!\nData were saved in TALMIRO directory.");

// What the window showed each time the call-sign field changed during a batch.
struct CallShown {
    QString Call;
    // Taken from isHidden, which tells the bar's own state whatever its parents' state is.
    bool ListBarVisible;
    int ListBarPosition;
    int ListBarMax;
    // Compares all four fields; both std::find and QCOMPARE in the batch test use it.
    bool operator==(const CallShown&) const = default;
};

// QCOMPARE finds this overload through the namespace of its argument and prints, for example,
// "QX9ZZ bar shown at 3 of 3" when a comparison fails. The caller has to free the array returned.
char* toString(const CallShown& shown) {
    return QTest::toString(
        QStringLiteral("%1 bar %2 at %3 of %4")
            .arg(shown.Call)
            .arg(shown.ListBarVisible ? QStringLiteral("shown") : QStringLiteral("hidden"))
            .arg(shown.ListBarPosition)
            .arg(shown.ListBarMax));
}

// Runs action as soon as the window handles events again, which in a run is its first
// pumping of events.
template <typename Action>
void DuringRun(QObject* context, Action action) {
    // The queued call waits in the event queue of context's thread, so action runs on the window's
    // thread. Actions may capture a test's locals by reference, because the run that handles the
    // event ends before the test does.
    QMetaObject::invokeMethod(context, action, Qt::QueuedConnection);
}

// The causes strike at different stages of a run: during the scan, when the output folder is made,
// when the source directory is read, and when the list is opened. The expected count, status and
// bars differ accordingly.
enum class Fault { SourceVanishes, OutputDirectoryIsAFile, SourceDirectoryRemoved, ListMissing };
// The first stops the batch before it has written a check log, the second after the first call's
// was written.
enum class BatchFault { LogUnreadable, CheckLogBlocked };

}  // namespace

// A _data slot supplies the rows for the test of the same name, and init and cleanup surround
// every row. A test may therefore damage the logs directory as it likes without touching the next
// one.
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void startChecksItsInputs_data();
    void startChecksItsInputs();
    void enterStartsRunWithoutAddingCharacter_data();
    void enterStartsRunWithoutAddingCharacter();
    void typingResetsCountAndStatus();
    void singleRunOnRealLogs_data();
    void singleRunOnRealLogs();
    void singleRunThatFindsNothing();
    void batchRunsTheWholeList();
    void listBrowseKeepsChoiceWhenCancelled();
    void progressBarsDockToTheBottom();
    void secondStartDuringRunBeginsNothing_data();
    void secondStartDuringRunBeginsNothing();
    void exitDuringRunEndsAfterClosingMessage_data();
    void exitDuringRunEndsAfterClosingMessage();
    void exitWithoutRunEndsAtOnce();
    void fileFailureInRun_data();
    void fileFailureInRun();
    void fileFailureInBatch_data();
    void fileFailureInBatch();
    void infoText();
    void menuBarHoldsTheTablesCommands();
    void outputFolderIsShownInTheSettingsLine();
    void tabOrder();
    void versionLabelShowsTheProjectVersion();

private:
    // Usable only between init and cleanup, while dir_ holds a directory.
    QString Logs() const { return dir_->path() + QStringLiteral("/logs"); }
    // Takes the file name in lower case, as the program writes it: "qx1ab.cbr" for QX1AB.
    QString CheckLog(const char* name) const {
        return Logs() + QStringLiteral("/TALMIRO/") + QLatin1String(name);
    }
    // Browses to the logs and types callSign.
    void Prepare(Program& program, const QString& callSign);

    std::unique_ptr<QTemporaryDir> dir_;
    // The current directory belongs to the whole process, so it is kept here to be put back after
    // each test.
    QString startDirectory_;
};

// The two logs have endings in different case and both must be read. The logs directory is made
// current because that is where Browse opens.
void MainWindowTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir(dir_->path()).mkpath(QStringLiteral("logs")));
    WriteFile(Logs() + QStringLiteral("/a.log"), kLogA);
    WriteFile(Logs() + QStringLiteral("/b.CBR"), kLogB);
    startDirectory_ = QDir::currentPath();
    QVERIFY(QDir::setCurrent(Logs()));
}

// The saved path is absolute, so this works even when a test has removed logs or moved the process
// elsewhere.
void MainWindowTest::cleanup() {
    QDir::setCurrent(startDirectory_);
    dir_.reset();
}

// Only the window is hidden; the directory it handed over stays chosen. The call sign is typed key
// by key, so the field treats it as a user's input, and an empty one types nothing.
void MainWindowTest::Prepare(Program& program, const QString& callSign) {
    program.Browse();
    program.Directory.hide();
    QTest::keyClicks(program.Main.callSign, callSign);
}

void MainWindowTest::startChecksItsInputs_data() {
    QTest::addColumn<QString>("callSign");
    QTest::addColumn<bool>("browse");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("focusOnCallSign");
    QTest::newRow("nothing set") << QString() << true << "Callsign or list are not set!" << true;
    // the call-sign check comes first
    QTest::newRow("no call sign, no directory")
        << QString() << false << "Callsign or list are not set!" << true;
    // Only a missing call sign sends the focus to its field; here it stays on the Start button
    // that was clicked.
    QTest::newRow("call sign, no directory")
        << "QX1AB" << false << "Directory are not set!" << false;
}

void MainWindowTest::startChecksItsInputs() {
    QFETCH(QString, callSign);
    QFETCH(bool, browse);
    QFETCH(QString, text);
    QFETCH(bool, focusOnCallSign);
    Program program;
    if (browse) {
        program.Browse();
        program.Directory.hide();
    }
    program.Main.callSign->setText(callSign);
    // A mark for the check at the end: a run would set the count anew, so a 7 still there means
    // that none began. It is set after the call sign, because a change of that field sets the
    // count to 0.
    program.Main.Behaviour().RecordsFound(7);
    program.Main.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&program.Main));
    QTest::mouseClick(program.Main.start, Qt::LeftButton);  // takes the focus

    QCOMPARE(program.Dialogs.Messages.size(), size_t(1));
    const Message& box = program.Dialogs.Messages.front();
    QCOMPARE(box.Text, text);
    QCOMPARE(box.Caption, QStringLiteral("Error"));
    QCOMPARE(box.Icon, MessageIcon::Error);
    // The two branches have different pointer types, and the cast gives the expression the common
    // one that focusWidget returns.
    QCOMPARE(QApplication::focusWidget(),
             focusOnCallSign ? static_cast<QWidget*>(program.Main.callSign) : program.Main.start);
    QCOMPARE(program.Main.foundCount->text(), QStringLiteral("7"));  // no run began
    QVERIFY(!QDir(Logs() + QStringLiteral("/TALMIRO")).exists());
}

// Qt reports the main Return key and the keypad's Enter as different keys, and both have to start
// a run.
void MainWindowTest::enterStartsRunWithoutAddingCharacter_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
}

// The run starts from the key press inside the field. That key must not end up in the text as
// well, and a lower-case call sign must give the same result as an upper-case one.
void MainWindowTest::enterStartsRunWithoutAddingCharacter() {
    QFETCH(int, key);
    Program program;
    Prepare(program, QStringLiteral("qx1ab"));
    QCOMPARE(program.Main.callSign->text(), QStringLiteral("QX1AB"));  // typed in upper case
    QTest::keyClick(program.Main.callSign, Qt::Key(key));
    QCOMPARE(program.Dialogs.Messages.size(), size_t(1));
    QCOMPARE(program.Dialogs.Messages.front().Text, SingleRunText(CheckLog("qx1ab.cbr")));
    QCOMPARE(program.Main.callSign->text(), QStringLiteral("QX1AB"));
    // One record from each of the two logs.
    QCOMPARE(program.Main.foundCount->text(), QStringLiteral("2"));
}

void MainWindowTest::typingResetsCountAndStatus() {
    Program program;
    Prepare(program, QStringLiteral("QX1AB"));
    program.Main.start->click();
    QCOMPARE(program.Main.foundCount->text(), QStringLiteral("2"));
    // Puts a text in the status line, so that the check for an empty one below has something to
    // show.
    program.Main.Behaviour().SortStarted(2);

    QTest::keyClick(program.Main.callSign, Qt::Key_Backspace);
    QCOMPARE(program.Main.callSign->text(), QStringLiteral("QX1A"));
    QCOMPARE(program.Main.foundCount->text(), QStringLiteral("0"));
    QCOMPARE(program.Main.status->text(), QString());

    // A run showing the call sign already there is no change; another one is.
    program.Main.Behaviour().RecordsFound(5);
    // The field already holds QX1A, so setting it again signals no change and the 5 stays. QX3EF
    // below is a change and brings the count back to 0.
    program.Main.Behaviour().CallStarted("QX1A");
    QCOMPARE(program.Main.foundCount->text(), QStringLiteral("5"));
    program.Main.Behaviour().CallStarted("QX3EF");
    QCOMPARE(program.Main.callSign->text(), QStringLiteral("QX3EF"));
    QCOMPARE(program.Main.foundCount->text(), QStringLiteral("0"));
}

void MainWindowTest::singleRunOnRealLogs_data() {
    QTest::addColumn<int>("threads");
    QTest::newRow("on the window's thread") << 1;
    // the count once ended on the records of the first thread's logs alone
    QTest::newRow("on threads beside the window's") << 4;
}

// Works on a copy of a real contest, so the check log and the late file land in the temporary
// directory and the corpus stays as it is. Both rows must give the same result, whatever the
// number of threads.
void MainWindowTest::singleRunOnRealLogs() {
    QFETCH(int, threads);
    const QString corpus = talmiro::test::CorpusDirectory();
    QVERIFY2(!corpus.isEmpty(), "the real contests of testdata/contests are missing");
    const QString logs = dir_->path() + QStringLiteral("/fieldday");
    QVERIFY(QDir(dir_->path()).mkpath(QStringLiteral("fieldday")));
    QVERIFY(talmiro::test::CopyFiles(corpus + QStringLiteral("/lz-fieldday-2017"), logs));
    // Replaces the small logs set up by init: Prepare browses to whichever directory is current.
    QVERIFY(QDir::setCurrent(logs));

    Program program;
    program.Main.Behaviour().SearchOnThreads(static_cast<std::size_t>(threads));
    Prepare(program, QStringLiteral("lz0aa"));
    // Starts as true so that the check below also fails when no message ever arrives. The viewer
    // may open only after the box has been closed.
    bool viewerShownAtMessage = true;
    program.Dialogs.OnMessage = [&](const Message&) {
        viewerShownAtMessage = program.Viewer.isVisible();
    };
    // A log that arrives during the run is not read by it, but listed after it.
    DuringRun(&program.Main,
              [&] { WriteFile(logs + QStringLiteral("/zz-late.log"), "QSO: late\r\n"); });
    program.Main.start->click();

    const QString outputPath = logs + QStringLiteral("/TALMIRO/lz0aa.cbr");
    QVERIFY(QFileInfo::exists(outputPath));
    QCOMPARE(program.Dialogs.Messages.size(), size_t(1));
    const Message& box = program.Dialogs.Messages.front();
    QCOMPARE(box.Text, SingleRunText(outputPath));
    QCOMPARE(box.Caption, QStringLiteral("Information"));
    QCOMPARE(box.Icon, MessageIcon::Information);
    QVERIFY(!viewerShownAtMessage);

    const QByteArray written = talmiro::test::ReadFile(outputPath);
    const QList<QByteArray> lines = written.split('\n');
    // Thirteen pieces are not records, so 15 or more pieces mean at least two records and the
    // count below is not met by an empty result.
    QVERIFY(lines.size() > 14);
    // Lines end in CR LF and are split at LF, so each keeps its CR. The piece after the last LF is
    // empty, which puts the end line at size - 2.
    QCOMPARE(lines.at(1), QByteArray("CALLSIGN: LZ0AA\r"));
    QCOMPARE(lines.at(lines.size() - 2), QByteArray("END-OF-LOG:\r"));
    // 11 header lines, the records, the end line and the empty piece after the last line end
    QCOMPARE(program.Main.foundCount->text(), QString::number(lines.size() - 13));
    QCOMPARE(program.Main.status->text(), QString());
    QVERIFY(program.Main.fileProgress->isHidden());

    QVERIFY(program.Viewer.isVisible());
    // The whole path is shown in capitals, not just the file name.
    QCOMPARE(program.Viewer.windowTitle(), outputPath.toUpper());
    QCOMPARE(program.Viewer.logText->toPlainText(),
             QString::fromLatin1(QByteArray(written).replace("\r\n", "\n")));
    // The file list was read again after the check log was written.
    QCOMPARE(program.Directory.SourceFileNames().size(), size_t(48));
    // The name starts with "zz" so that it sorts behind the 47 logs copied, and brings the list to
    // 48.
    QCOMPARE(program.Directory.SourceFileNames().back(), std::string("zz-late.log"));
}

// A successful run comes first, so the second one has an earlier result to clear: the count must
// fall from 2 to 0.
void MainWindowTest::singleRunThatFindsNothing() {
    Program program;
    Prepare(program, QStringLiteral("QX1AB"));
    program.Main.start->click();
    // The first run opened the viewer. It is closed here so that a visible viewer further down
    // could only come from the run that found nothing.
    program.Viewer.close();
    program.Main.callSign->setText(QStringLiteral("QX9ZZ"));
    program.Main.start->click();

    QCOMPARE(program.Dialogs.Messages.size(), size_t(2));
    const Message& box = program.Dialogs.Messages.back();
    QCOMPARE(box.Text, QStringLiteral("No records for callsign QX9ZZ."));
    QCOMPARE(box.Caption, QStringLiteral("Information"));
    QCOMPARE(box.Icon, MessageIcon::Information);
    QVERIFY(!program.Viewer.isVisible());
    QVERIFY(!QFile::exists(CheckLog("qx9zz.cbr")));
    QCOMPARE(program.Main.foundCount->text(), QStringLiteral("0"));
    // A call sign with a blank around it is read without it, and finds its records.
    program.Main.callSign->setText(QStringLiteral("QX1AB "));
    program.Main.start->click();
    QCOMPARE(program.Dialogs.Messages.back().Text, SingleRunText(CheckLog("qx1ab.cbr")));
    // The field itself is put right too and loses the blank.
    QCOMPARE(program.Main.callSign->text(), QStringLiteral("QX1AB"));
}

// Follows a batch through its list of three calls, one of them without records, and checks the bar
// on the way, the closing message and the files left behind.
void MainWindowTest::batchRunsTheWholeList() {
    // The list's name has capitals: the field shows it in lower case, the batch reads it as is.
    const QString listPath = dir_->path() + QStringLiteral("/Calls.TXT");
    // The empty line is not a call, so the bar's maximum is 3 and not 4.
    WriteFile(listPath, "QX1AB\r\nQX9ZZ\r\n\r\nQX3EF\r\n");
    Program program;
    Prepare(program, QStringLiteral("QX2CD"));  // a typed call sign does not stop the batch
    // The recorded dialogs answer the next file dialog with this name instead of opening one.
    program.Dialogs.NextFileName = listPath;
    program.Main.browseList->click();
    QCOMPARE(program.Main.callList->text(), listPath.toLower());
    QCOMPARE(program.Main.callList->toolTip(), listPath.toLower());

    std::vector<CallShown> shown;
    // Connected after Prepare, so the typed QX2CD is not recorded. The bar is read inside the
    // signal, because its values move on with the next call.
    connect(program.Main.callSign, &QLineEdit::textChanged, this, [&](const QString& call) {
        const auto* bar = program.Main.listProgress;
        shown.push_back({call, !bar->isHidden(), bar->value(), bar->maximum()});
    });
    // Starts as false, so a batch that shows no message fails the check as well.
    bool listBarHiddenAtMessage = false;
    program.Dialogs.OnMessage = [&](const Message&) {
        listBarHiddenAtMessage = program.Main.listProgress->isHidden();
    };
    program.Main.start->click();

    // Three calls: the bar starts at 1 and holds at 3 from the second call on. The calls are
    // shown at most some 30 times a second, so a quick run may show fewer of them, but always
    // in list order, each with its place on the bar, and the last one.
    const std::vector<CallShown> expected = {{QStringLiteral("QX1AB"), true, 2, 3},
                                             {QStringLiteral("QX9ZZ"), true, 3, 3},
                                             {QStringLiteral("QX3EF"), true, 3, 3}};
    QVERIFY(!shown.empty());
    // Each call shown is looked for from just behind the previous match. Calls left out are passed
    // over, but a repeated one or one out of order is not found. With QX1AB and QX3EF shown, the
    // first matches at 0, the search goes on from 1, and QX3EF is found at 2.
    auto next = expected.begin();
    for (const CallShown& call : shown) {
        next = std::find(next, expected.end(), call);
        if (next == expected.end()) {
            // The text is made only for the failure: QTest hands it over to be freed.
            const std::unique_ptr<char[]> text(toString(call));
            QFAIL(text.get());
        }
        ++next;
    }
    // Whatever was skipped on the way, the last call has to be shown when the batch ends.
    QCOMPARE(shown.back(), expected.back());
    QCOMPARE(program.Dialogs.Messages.size(), size_t(1));
    const Message& box = program.Dialogs.Messages.front();
    QCOMPARE(box.Text, kBatchText + QStringLiteral("\nNo records for callsign QX9ZZ."));
    QCOMPARE(box.Caption, QStringLiteral("Information"));
    QCOMPARE(box.Icon, MessageIcon::Information);
    QVERIFY(listBarHiddenAtMessage);
    QVERIFY(program.Main.listProgress->isHidden());
    QVERIFY(!program.Viewer.isVisible());
    QVERIFY(QFile::exists(CheckLog("qx1ab.cbr")));
    QVERIFY(QFile::exists(CheckLog("qx3ef.cbr")));
    // A call without records leaves no file, not even an empty one.
    QVERIFY(!QFile::exists(CheckLog("qx9zz.cbr")));
    QCOMPARE(program.Main.callSign->text(), QStringLiteral("QX3EF"));
    // The count is that of the last call alone; added up over the list it would be 3.
    QCOMPARE(program.Main.foundCount->text(), QStringLiteral("1"));
}

// With no NextFileName set the dialog counts as cancelled. A cancelled dialog leaves the field as
// it was, whether it was still empty or held a name.
void MainWindowTest::listBrowseKeepsChoiceWhenCancelled() {
    Program program;
    program.Main.browseList->click();  // cancelled before anything was chosen
    QCOMPARE(program.Main.callList->text(), QString());
    QCOMPARE(program.Dialogs.LastFilters,
             QStringList({QStringLiteral("Text files (*.txt)"), QStringLiteral("All files (*)")}));

    // Long enough to need shortening in the field. No file of this name is created, so choosing a
    // list has to work without opening it.
    const QString longPath =
        dir_->path() +
        QStringLiteral("/Committee/Contest 2006/Received logs/Lists/Calls of the day.txt");
    program.Dialogs.NextFileName = longPath;
    program.Main.browseList->click();
    const QString shown = talmiro::test::Shortened(longPath.toLower());
    // Makes sure that the path really was shortened; otherwise the comparison below would not test
    // it.
    QVERIFY(shown.contains(QStringLiteral("...")));
    QCOMPARE(program.Main.callList->text(), shown);
    QCOMPARE(program.Main.callList->toolTip(), longPath.toLower());

    program.Dialogs.NextFileName.reset();
    program.Main.browseList->click();
    QCOMPARE(program.Main.callList->text(), shown);
    QCOMPARE(program.Main.callList->toolTip(), longPath.toLower());
}

// The bars share the bottom edge at y = 196. One bar alone lies at 180 with its height of 16; when
// both are up, the file bar takes that place and the list bar moves up to 180 - 16 = 164.
void MainWindowTest::progressBarsDockToTheBottom() {
    Program program;
    auto& mainWindow = program.Main;
    QVERIFY(mainWindow.fileProgress->isHidden());
    QCOMPARE(mainWindow.listProgress->geometry(), QRect(0, 180, 584, 16));
    mainWindow.Behaviour().ScanStarted(3);
    QCOMPARE(mainWindow.fileProgress->geometry(), QRect(0, 180, 584, 16));
    QCOMPARE(mainWindow.listProgress->geometry(), QRect(0, 164, 584, 16));
    // The end of the list does not move the file bar, which already lies at the bottom.
    mainWindow.Behaviour().ListFinished();
    QCOMPARE(mainWindow.fileProgress->geometry(), QRect(0, 180, 584, 16));
    // The scan has to end first: with the file bar gone, the list bar starts at the bottom again
    // and not above it.
    mainWindow.Behaviour().ScanFinished(0);
    mainWindow.Behaviour().ListStarted(4);
    QCOMPARE(mainWindow.listProgress->geometry(), QRect(0, 180, 584, 16));
    // Positions stay inside the range, as the list's last lines rely on: the bar, one line
    // ahead, would stand at 5 on the fourth.
    mainWindow.Behaviour().ListEntryStarted(3);
    // Entries count from 0 and the bar shows the index plus 2, so the first call of a batch stands
    // at 2.
    QCOMPARE(mainWindow.listProgress->value(), 4);
    // An empty list gives the range 0 to 0, and the starting position of 1 is held at 0.
    mainWindow.Behaviour().ListStarted(0);
    QCOMPARE(mainWindow.listProgress->value(), 0);
}

void MainWindowTest::secondStartDuringRunBeginsNothing_data() {
    QTest::addColumn<bool>("byEnter");
    QTest::newRow("Start") << false;
    QTest::newRow("Enter in the call-sign field") << true;
}

// Changes the call sign and the order in mid-run and then starts again. The run under way must
// neither take up the changes nor be joined by a second one.
void MainWindowTest::secondStartDuringRunBeginsNothing() {
    QFETCH(bool, byEnter);
    Program program;
    Prepare(program, QStringLiteral("QX1AB"));
    // Set from inside the queued action, so the test cannot pass if the action never ran or came
    // when no run was going on.
    bool triedDuringRun = false;
    DuringRun(&program.Main, [&] {
        triedDuringRun = program.Main.Running();
        program.Main.callSign->setText(QStringLiteral("QX3EF"));
        program.Main.orderItems->button(1)->setChecked(true);
        if (byEnter)
            QTest::keyClick(program.Main.callSign, Qt::Key_Return);
        else
            program.Main.start->click();
    });
    program.Main.start->click();

    QVERIFY(triedDuringRun);
    // One box means one run: a second would have reported its own end.
    QCOMPARE(program.Dialogs.Messages.size(), size_t(1));
    QCOMPARE(program.Dialogs.Messages.front().Text, SingleRunText(CheckLog("qx1ab.cbr")));
    QVERIFY(!QFile::exists(CheckLog("qx3ef.cbr")));
    // The order of the running run was the one at its start.
    QVERIFY(talmiro::test::ReadFile(CheckLog("qx1ab.cbr")).contains("sorted by date and time"));
    QVERIFY(!program.Main.Running());
}

void MainWindowTest::exitDuringRunEndsAfterClosingMessage_data() {
    QTest::addColumn<bool>("byCloseBox");
    QTest::addColumn<bool>("batch");
    QTest::newRow("Exit, single run") << false << false;
    QTest::newRow("close box, single run") << true << false;
    QTest::newRow("Exit, batch") << false << true;
}

// Asks the program to end while a run is going on. The run must still be finished and reported,
// and only then may ProgramEnds be sent, exactly once.
void MainWindowTest::exitDuringRunEndsAfterClosingMessage() {
    QFETCH(bool, byCloseBox);
    QFETCH(bool, batch);
    Program program;
    Prepare(program, QStringLiteral("QX1AB"));
    if (batch) {
        const QString listPath = dir_->path() + QStringLiteral("/calls.txt");
        WriteFile(listPath, "QX1AB\r\nQX3EF\r\n");
        program.Dialogs.NextFileName = listPath;
        program.Main.browseList->click();
    }
    QSignalSpy programEnds(&program.Main, &talmiro::QtMainWindow::ProgramEnds);
    DuringRun(&program.Main, [&] {
        // A failure here only leaves the lambda, but it still marks the test as failed.
        QVERIFY(program.Main.Running());
        if (byCloseBox)
            program.Main.close();
        else
            program.Main.exit->click();
    });
    // Starts at -1, so the 0 expected below proves two things: the message was shown, and the
    // signal had not been sent by then.
    qsizetype endsAtMessage = -1;
    program.Dialogs.OnMessage = [&](const Message&) { endsAtMessage = programEnds.count(); };
    program.Main.start->click();

    QCOMPARE(program.Dialogs.Messages.size(), size_t(1));
    QCOMPARE(program.Dialogs.Messages.front().Text,
             batch ? kBatchText : SingleRunText(CheckLog("qx1ab.cbr")));
    QCOMPARE(endsAtMessage, 0);
    QCOMPARE(programEnds.count(), 1);
    QVERIFY(QFile::exists(CheckLog("qx1ab.cbr")));
    // In a single run QX3EF was never asked for, so its file must be missing; in a batch it must
    // exist although the end was requested earlier.
    QCOMPARE(QFile::exists(CheckLog("qx3ef.cbr")), batch);  // the whole list was worked
}

void MainWindowTest::exitWithoutRunEndsAtOnce() {
    Program program;
    QSignalSpy programEnds(&program.Main, &talmiro::QtMainWindow::ProgramEnds);
    program.Main.exit->click();
    QCOMPARE(programEnds.count(), 1);
    // ProgramEnds only announces the end. The window is still there after it, and closing it
    // announces the end once more, which makes 2.
    program.Main.close();
    QCOMPARE(programEnds.count(), 2);
}

// The count column shows how far a run came: 5 is the mark set by the test, 0 the value after the
// reset, 1 what a.log alone gives and 2 the result of both logs.
void MainWindowTest::fileFailureInRun_data() {
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("detail");  // the line below it, after the test directory's path
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("count");
    QTest::addColumn<bool>("fileBarShown");
    QTest::addColumn<int>("fileBarPosition");
    // b.CBR is removed while a.log is scanned: the scan stops with the bars where they were
    QTest::newRow("source file vanishes") << Fault::SourceVanishes << "File not found."
                                          << "/logs/b.CBR: cannot open it: there is no such file."
                                          << "Searching in files.. "
                                          << "1" << true << 1;
    // The scan is complete before the folder is needed, so the count has reached 2 and the file
    // bar is already put away. The status line still names the step that failed.
    QTest::newRow("TALMIRO is a file")
        << Fault::OutputDirectoryIsAFile << "Invalid filename."
        << "/logs/TALMIRO: cannot create the folder: a file of that name is in the way."
        << "Saving log of callsign QX1AB"
        << "2" << false << 0;
    // the file list is read before the count is reset: nothing of the run happens
    QTest::newRow("source directory removed")
        << Fault::SourceDirectoryRemoved << "Invalid filename."
        << "/logs: cannot read the folder: it or a folder on its way is missing."
        << ""
        << "5" << false << 0;
    // a list name the dialog accepted though no such file exists
    QTest::newRow("call-sign list missing")
        << Fault::ListMissing << "File not found."
        << "/no-such-list.txt: cannot open it: there is no such file."
        << ""
        << "0" << false << 0;
}

// Breaks one thing per row and checks that a single error box appears, that the window shows the
// stage at which the run stopped, and that it can be used again.
void MainWindowTest::fileFailureInRun() {
    QFETCH(Fault, fault);
    QFETCH(QString, text);
    QFETCH(QString, detail);
    QFETCH(QString, status);
    QFETCH(QString, count);
    QFETCH(bool, fileBarShown);
    QFETCH(int, fileBarPosition);
    Program program;
    Prepare(program, QStringLiteral("QX1AB"));
    // Has to follow Prepare, whose typing sets the count to 0. If the 5 is still there after the
    // failure, the run stopped before it reset the count.
    program.Main.Behaviour().RecordsFound(5);
    switch (fault) {
        case Fault::SourceVanishes:
            DuringRun(&program.Main,
                      [&] { QVERIFY(QFile::remove(Logs() + QStringLiteral("/b.CBR"))); });
            break;
        case Fault::OutputDirectoryIsAFile:
            WriteFile(Logs() + QStringLiteral("/TALMIRO"), "in the way");
            break;
        case Fault::SourceDirectoryRemoved:
            // The process leaves logs before the directory is removed, as in cleanup.
            QVERIFY(QDir::setCurrent(dir_->path()));
            QVERIFY(QDir(Logs()).removeRecursively());
            break;
        case Fault::ListMissing:
            // Choosing a list turns the run into a batch, which then fails on opening the list.
            program.Dialogs.NextFileName = dir_->path() + QStringLiteral("/no-such-list.txt");
            program.Main.browseList->click();
            break;
    }
    program.Main.start->click();

    QCOMPARE(program.Dialogs.Messages.size(), size_t(1));
    const Message& box = program.Dialogs.Messages.front();
    QCOMPARE(box.Text, text + QLatin1Char('\n') + dir_->path() + detail);
    QCOMPARE(box.Caption, QStringLiteral("Talmiro"));
    QCOMPARE(box.Icon, MessageIcon::Error);
    QCOMPARE(program.Main.status->text(), status);
    QCOMPARE(program.Main.foundCount->text(), count);
    QCOMPARE(!program.Main.fileProgress->isHidden(), fileBarShown);
    QCOMPARE(program.Main.fileProgress->value(), fileBarPosition);
    QVERIFY(!program.Main.listProgress->isHidden());
    QCOMPARE(program.Main.listProgress->value(), 0);
    QVERIFY(!program.Viewer.isVisible());
    QVERIFY(!program.Main.Running());
    QCOMPARE(program.Directory.fileList->count(), 2);  // a failed reading keeps the names

    // The program goes on: once the cause is gone the next run works.
    if (fault == Fault::OutputDirectoryIsAFile)
        QVERIFY(QFile::remove(Logs() + QStringLiteral("/TALMIRO")));
    // In these two cases the cause is still there, so a second run would only fail again.
    if (fault == Fault::SourceDirectoryRemoved || fault == Fault::ListMissing) return;
    // After the vanished source file nothing is put back: this run reads the directory anew, no
    // longer finds b.CBR and works with a.log alone.
    program.Main.start->click();
    QCOMPARE(program.Dialogs.Messages.size(), size_t(2));
    QCOMPARE(program.Dialogs.Messages.back().Text, SingleRunText(CheckLog("qx1ab.cbr")));
}

// The detail counts the listed calls left without a check log. With QX1AB and QX3EF in the list, a
// stop at the first leaves 2 and a stop at the second leaves 1, which also needs the singular
// wording.
void MainWindowTest::fileFailureInBatch_data() {
    QTest::addColumn<BatchFault>("fault");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("detail");  // after the test directory's path
    QTest::addColumn<QString>("failingCall");
    QTest::addColumn<bool>("firstWritten");
    // a log whose reading fails: one run per call fails in the first call's scan
    QTest::newRow("log unreadable")
        << BatchFault::LogUnreadable << "I/O error 5."
        << "/logs/c.log: cannot read it: Input/output error.\n"
           "The list run stopped at QX1AB: 2 listed calls got no check log this time."
        << "QX1AB" << false;
    // a directory stands where the second call's check log goes
    QTest::newRow("check log blocked")
        << BatchFault::CheckLogBlocked << "File access denied."
        << "/logs/TALMIRO/qx3ef.cbr: cannot replace it: it is a folder, not a file.\n"
           "The list run stopped at QX3EF: 1 listed call got no check log this time."
        << "QX3EF" << true;
}

void MainWindowTest::fileFailureInBatch() {
    QFETCH(BatchFault, fault);
    QFETCH(QString, text);
    QFETCH(QString, detail);
    QFETCH(QString, failingCall);
    QFETCH(bool, firstWritten);
    const QString listPath = dir_->path() + QStringLiteral("/calls.txt");
    WriteFile(listPath, "QX1AB\r\nQX3EF\r\n");
    Program program;
    // Leaves the call-sign field empty, so the call found in it after the failure can only have
    // been put there by the batch.
    Prepare(program, QString());
    program.Dialogs.NextFileName = listPath;
    program.Main.browseList->click();
    const QString blocked = CheckLog("qx3ef.cbr");
    // The memory of the process at address 0: a file whose reading fails at its start.
    const QString unreadable = Logs() + QStringLiteral("/c.log");
    // Each fault is in place before Start is clicked. The blocking directory is made with its
    // parents, so TALMIRO exists already and only the one check log in it cannot be written.
    if (fault == BatchFault::LogUnreadable)
        QVERIFY(QFile::link(QStringLiteral("/proc/self/mem"), unreadable));
    else
        QVERIFY(QDir().mkpath(blocked));
    program.Main.start->click();

    // One box, the error's: the batch's closing message is not shown.
    QCOMPARE(program.Dialogs.Messages.size(), size_t(1));
    const Message& box = program.Dialogs.Messages.front();
    QCOMPARE(box.Text, text + QLatin1Char('\n') + dir_->path() + detail);
    QCOMPARE(box.Caption, QStringLiteral("Talmiro"));
    QCOMPARE(box.Icon, MessageIcon::Error);
    QVERIFY(!program.Main.Running());
    QCOMPARE(program.Main.callSign->text(), failingCall);
    QVERIFY(!program.Main.listProgress->isHidden());  // left as it was when the batch stopped
    // The maximum is 2 for two calls. The first call sets 0 + 2 = 2, the second would set 3 and is
    // held at 2, so both faults leave the same value.
    QCOMPARE(program.Main.listProgress->value(), 2);
    QVERIFY(!program.Viewer.isVisible());
    // A check log written before the stop is kept.
    QCOMPARE(QFile::exists(CheckLog("qx1ab.cbr")), firstWritten);

    // Once the cause is gone, the next batch runs the whole list.
    if (fault == BatchFault::LogUnreadable)
        QVERIFY(QFile::remove(unreadable));
    else
        QVERIFY(QDir(blocked).removeRecursively());
    program.Main.start->click();
    QCOMPARE(program.Dialogs.Messages.size(), size_t(2));
    QCOMPARE(program.Dialogs.Messages.back().Text, kBatchText);
    QCOMPARE(program.Dialogs.Messages.back().Caption, QStringLiteral("Information"));
    QVERIFY(QFile::exists(CheckLog("qx1ab.cbr")));
    // The path that was a directory during the first batch now holds the check log.
    QVERIFY(QFileInfo(blocked).isFile());
    QVERIFY(program.Main.listProgress->isHidden());
    // The names are a.log and b.CBR. In the row with the unreadable log, c.log was removed and
    // must have left the list when it was read again.
    QCOMPARE(program.Directory.fileList->count(), 2);
}

void MainWindowTest::infoText() {
    Program program;
    program.Main.info->click();
    QCOMPARE(program.Dialogs.Messages.size(), size_t(1));
    const Message& box = program.Dialogs.Messages.front();
    QCOMPARE(box.Caption, QStringLiteral("Information"));
    QCOMPARE(box.Icon, MessageIcon::Information);
    const QStringList lines = box.Text.split(QLatin1Char('\n'));
    // Checked before the single lines are looked at, since at() must not be given an index beyond
    // the end.
    QCOMPARE(lines.size(), 9);
    QCOMPARE(lines.at(0),
             QStringLiteral("Log(s) generator from Cabrillo files sent to the Contest Committee."));
    QVERIFY(lines.at(2).contains(QStringLiteral("Committee. For one log generation")));
    QCOMPARE(lines.at(8), QStringLiteral("Verion 1.10 - Mar 2006          73! de Ondrel QQ0ZZZ"));
}

// Walks the menu bar and the table kMainMenu side by side, so a command that is missing, added,
// moved or renamed in only one of them is noticed.
void MainWindowTest::menuBarHoldsTheTablesCommands() {
    Program program;
    program.Main.show();
    const QList<QAction*> menus = program.Main.menuBar->actions();
    QCOMPARE(menus.size(), qsizetype(std::size(talmiro::kMainMenuTitles)));
    // Runs on across all menus, because the table is one sequence with the commands of one menu
    // after those of another.
    std::size_t row = 0;
    for (qsizetype m = 0; m < menus.size(); ++m) {
        QCOMPARE(menus[m]->text(), talmiro::ToQString(talmiro::kMainMenuTitles[m]));
        for (QAction* action : menus[m]->menu()->actions()) {
            if (action->isSeparator()) {
                // A separator has no row of its own. It belongs to the command that follows, which
                // row already points at, so row is not moved on.
                QVERIFY(talmiro::kMainMenu[row].LineBefore);
                continue;
            }
            const talmiro::MainMenuCommand& command = talmiro::kMainMenu[row++];
            QCOMPARE(static_cast<qsizetype>(command.Menu), m);
            QCOMPARE(action->text(), talmiro::ToQString(command.Caption));
            QCOMPARE(action->shortcut(), QKeySequence(talmiro::ToQString(command.Shortcut)));
        }
    }
    // Catches commands at the end of the table for which no action was made.
    QCOMPARE(row, std::size(talmiro::kMainMenu));

    // The client area lies below the menu bar, its controls where the layout puts them.
    const QRect place = program.Main.callSign->geometry();
    // The geometry is relative to the parent, so y stays 24 whatever the height of the menu bar.
    // Seen from the whole window, the bar's height is added, as the next checks show.
    QCOMPARE(place, QRect(16, 24, 137, 28));
    QCOMPARE(program.Main.callSign->mapTo(&program.Main, QPoint(0, 0)),
             QPoint(16, 24 + program.Main.menuBar->height()));
    QCOMPARE(program.Main.settingsLine->mapTo(&program.Main, QPoint(0, 0)).y(),
             talmiro::MainWindow::kPanelHeight + 4 + program.Main.menuBar->height());

    // A command chosen runs its handler: Info shows its box.
    QAction* info = menus.back()->menu()->actions().front();
    info->trigger();
    QCOMPARE(program.Dialogs.Messages.size(), size_t(1));
    QCOMPARE(program.Dialogs.Messages.front().Text,
             talmiro::ToQString(talmiro::MainWindow::InfoText()));
}

// The folder chosen through the menu is named in the settings line, which fits itself to the
// longer text, and the default comes back as it was.
void MainWindowTest::outputFolderIsShownInTheSettingsLine() {
    Program program;
    program.Main.show();
    // Finds an action by its caption, including the "&" that marks the shortcut letter, and gives
    // nullptr when no menu has it. The caller checks this before triggering the action.
    const auto command = [&](const QString& caption) -> QAction* {
        for (QAction* menu : program.Main.menuBar->actions())
            for (QAction* action : menu->menu()->actions())
                if (action->text() == caption) return action;
        return nullptr;
    };
    QAction* choose = command(QStringLiteral("&Output folder..."));
    QAction* talmiroAgain = command(QStringLiteral("Output to &TALMIRO"));
    QVERIFY(choose != nullptr);
    QVERIFY(talmiroAgain != nullptr);
    const QString byDefault = program.Main.settingsLine->text();
    QCOMPARE(byDefault, QStringLiteral("Exchange layout: rst serial     Check logs: TALMIRO in "
                                       "the source directory"));

    // The test does not create this folder. Choosing it must show its name and raise no message.
    const QString folder = QStringLiteral("/contest/checks");
    program.Dialogs.NextFolder = folder;
    choose->trigger();
    QCOMPARE(program.Main.settingsLine->text(),
             QStringLiteral("Exchange layout: rst serial     Check logs: ") + folder);
    // The label has to have grown with its text, or the end of a long path would be cut off.
    QVERIFY(program.Main.settingsLine->width() >= program.Main.settingsLine->sizeHint().width());
    QVERIFY(program.Dialogs.Messages.empty());

    talmiroAgain->trigger();
    QCOMPARE(program.Main.settingsLine->text(), byDefault);
}

void MainWindowTest::tabOrder() {
    Program program;
    // Without an active window no widget has the focus and the walk would have no start.
    QVERIFY(QTest::qWaitForWindowActive(&program.Main));
    const talmiro::QtMainWindow& mainWindow = program.Main;
    // Only the selected item of the order group takes part; the progress bars take no focus.
    const QList<QWidget*> expected = {mainWindow.callSign,
                                      mainWindow.browseDirectory,
                                      mainWindow.start,
                                      mainWindow.info,
                                      mainWindow.exit,
                                      mainWindow.sourceDirectory,
                                      mainWindow.orderItems->button(0),
                                      mainWindow.wholeRecord,
                                      mainWindow.callList,
                                      mainWindow.browseList,
                                      mainWindow.callSign};
    // Eleven entries, so ten steps, which lead back to the call-sign field at the start.
    QCOMPARE(talmiro::test::WalkTabOrder(expected.size() - 1), expected);
}

void MainWindowTest::versionLabelShowsTheProjectVersion() {
    Program program;
    // The version kept in CMakeLists.txt, which talmiro-cli --version shows too.
    QCOMPARE(program.Main.version->text(), QStringLiteral("Version " TALMIRO_PROJECT_VERSION));
    QVERIFY(!program.Main.windowIcon().isNull());  // shown in the title bar
}

// All tests share one process and one QApplication, so what a test changes in the process, such as
// the current directory, has to be put back in cleanup.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
