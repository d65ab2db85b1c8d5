#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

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
const QByteArray kLogB = "QSO: 7000 CW 2006-03-12 0710 QX3EF 599 004 QX1AB 599 002\r\n";

QString SingleRunText(const QString& outputPath) {
    return QStringLiteral("End of log generation!\nData were saved in file:\n\n") + outputPath;
}

const QString kBatchText =
    QStringLiteral("End of logs generation!\nData were saved in TALMIRO directory.");

// What the window showed each time the call-sign field changed during a batch.
struct CallShown {
    QString Call;
    bool ListBarVisible;
    int ListBarPosition;
    int ListBarMax;
    bool operator==(const CallShown&) const = default;
};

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
    QMetaObject::invokeMethod(context, action, Qt::QueuedConnection);
}

enum class Fault { SourceVanishes, OutputDirectoryIsAFile, SourceDirectoryRemoved, ListMissing };
enum class BatchFault { SourceVanishes, CheckLogBlocked };

}  // namespace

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
    void tabOrder();
    void versionLabelShowsTheProjectVersion();

private:
    QString Logs() const { return dir_->path() + QStringLiteral("/logs"); }
    QString CheckLog(const char* name) const {
        return Logs() + QStringLiteral("/TALMIRO/") + QLatin1String(name);
    }
    // Browses to the logs and types callSign.
    void Prepare(Program& program, const QString& callSign);

    std::unique_ptr<QTemporaryDir> dir_;
    QString startDirectory_;
};

void MainWindowTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir(dir_->path()).mkpath(QStringLiteral("logs")));
    WriteFile(Logs() + QStringLiteral("/a.log"), kLogA);
    WriteFile(Logs() + QStringLiteral("/b.CBR"), kLogB);
    startDirectory_ = QDir::currentPath();
    QVERIFY(QDir::setCurrent(Logs()));
}

void MainWindowTest::cleanup() {
    QDir::setCurrent(startDirectory_);
    dir_.reset();
}

void MainWindowTest::Prepare(Program& program, const QString& callSign) {
    program.Browse();
    program.Form2.hide();
    QTest::keyClicks(program.Form1.Edit1, callSign);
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
        program.Form2.hide();
    }
    program.Form1.Edit1->setText(callSign);
    program.Form1.Behaviour().SetFoundCount(7);
    program.Form1.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&program.Form1));
    QTest::mouseClick(program.Form1.Button1, Qt::LeftButton);  // takes the focus

    QCOMPARE(program.Dialogs.Messages.size(), size_t(1));
    const Message& box = program.Dialogs.Messages.front();
    QCOMPARE(box.Text, text);
    QCOMPARE(box.Caption, QStringLiteral("Error"));
    QCOMPARE(box.Icon, MessageIcon::Error);
    QCOMPARE(QApplication::focusWidget(),
             focusOnCallSign ? static_cast<QWidget*>(program.Form1.Edit1) : program.Form1.Button1);
    QCOMPARE(program.Form1.Label4->text(), QStringLiteral("7"));  // no run began
    QVERIFY(!QDir(Logs() + QStringLiteral("/TALMIRO")).exists());
}

void MainWindowTest::enterStartsRunWithoutAddingCharacter_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
}

void MainWindowTest::enterStartsRunWithoutAddingCharacter() {
    QFETCH(int, key);
    Program program;
    Prepare(program, QStringLiteral("qx1ab"));
    QCOMPARE(program.Form1.Edit1->text(), QStringLiteral("QX1AB"));  // typed in upper case
    QTest::keyClick(program.Form1.Edit1, Qt::Key(key));
    QCOMPARE(program.Dialogs.Messages.size(), size_t(1));
    QCOMPARE(program.Dialogs.Messages.front().Text, SingleRunText(CheckLog("qx1ab.cbr")));
    QCOMPARE(program.Form1.Edit1->text(), QStringLiteral("QX1AB"));
    QCOMPARE(program.Form1.Label4->text(), QStringLiteral("2"));
}

void MainWindowTest::typingResetsCountAndStatus() {
    Program program;
    Prepare(program, QStringLiteral("QX1AB"));
    program.Form1.Button1->click();
    QCOMPARE(program.Form1.Label4->text(), QStringLiteral("2"));
    program.Form1.Behaviour().SetStatus("Sorting of data...");

    QTest::keyClick(program.Form1.Edit1, Qt::Key_Backspace);
    QCOMPARE(program.Form1.Edit1->text(), QStringLiteral("QX1A"));
    QCOMPARE(program.Form1.Label4->text(), QStringLiteral("0"));
    QCOMPARE(program.Form1.Label5->text(), QString());

    // A run showing the call sign already there is no change; another one is.
    program.Form1.Behaviour().SetFoundCount(5);
    program.Form1.Behaviour().ShowCallSign("QX1A");
    QCOMPARE(program.Form1.Label4->text(), QStringLiteral("5"));
    program.Form1.Behaviour().ShowCallSign("QX3EF");
    QCOMPARE(program.Form1.Edit1->text(), QStringLiteral("QX3EF"));
    QCOMPARE(program.Form1.Label4->text(), QStringLiteral("0"));
}

void MainWindowTest::singleRunOnRealLogs() {
    const QString corpus = talmiro::test::CorpusDirectory();
    QVERIFY2(!corpus.isEmpty(), "the real contests of testdata/contests are missing");
    const QString logs = dir_->path() + QStringLiteral("/fieldday");
    QVERIFY(QDir(dir_->path()).mkpath(QStringLiteral("fieldday")));
    QVERIFY(talmiro::test::CopyFiles(corpus + QStringLiteral("/lz-fieldday-2017"), logs));
    QVERIFY(QDir::setCurrent(logs));

    Program program;
    Prepare(program, QStringLiteral("lz0aa"));
    bool viewerShownAtMessage = true;
    program.Dialogs.OnMessage = [&](const Message&) {
        viewerShownAtMessage = program.Form3.isVisible();
    };
    // A log that arrives during the run is not read by it, but listed after it.
    DuringRun(&program.Form1,
              [&] { WriteFile(logs + QStringLiteral("/zz-late.log"), "QSO: late\r\n"); });
    program.Form1.Button1->click();

    const QString outputPath = logs + QStringLiteral("/TALMIRO/lz0aa.cbr");
    QCOMPARE(talmiro::ToQString(program.Form1.LogGenerator().OutputPath), outputPath);
    QCOMPARE(program.Dialogs.Messages.size(), size_t(1));
    const Message& box = program.Dialogs.Messages.front();
    QCOMPARE(box.Text, SingleRunText(outputPath));
    QCOMPARE(box.Caption, QStringLiteral("Information"));
    QCOMPARE(box.Icon, MessageIcon::Information);
    QVERIFY(!viewerShownAtMessage);

    const QByteArray written = talmiro::test::ReadFile(outputPath);
    const QList<QByteArray> lines = written.split('\n');
    QVERIFY(lines.size() > 14);
    QCOMPARE(lines.at(1), QByteArray("CALLSIGN: LZ0AA\r"));
    QCOMPARE(lines.at(lines.size() - 2), QByteArray("END-OF-LOG:\r"));
    // 11 header lines, the records, the end line and the empty piece after the last line end
    QCOMPARE(program.Form1.Label4->text(), QString::number(lines.size() - 13));
    QCOMPARE(program.Form1.Label5->text(), QString());
    QVERIFY(program.Form1.ProgressBar1->isHidden());

    QVERIFY(program.Form3.isVisible());
    QCOMPARE(program.Form3.windowTitle(), outputPath.toUpper());
    QCOMPARE(program.Form3.Memo1->toPlainText(),
             QString::fromLatin1(QByteArray(written).replace("\r\n", "\n")));
    // The file list was read again after the check log was written.
    QCOMPARE(program.Form2.SourceFileNames().size(), size_t(48));
    QCOMPARE(program.Form2.SourceFileNames().back(), std::string("zz-late.log"));
}

void MainWindowTest::singleRunThatFindsNothing() {
    Program program;
    Prepare(program, QStringLiteral("QX1AB"));
    program.Form1.Button1->click();
    program.Form3.close();
    program.Form1.Edit1->setText(QStringLiteral("QX9ZZ"));
    program.Form1.Button1->click();

    QCOMPARE(program.Dialogs.Messages.size(), size_t(2));
    const Message& box = program.Dialogs.Messages.back();
    QCOMPARE(box.Text, QStringLiteral("No records for callsign QX9ZZ."));
    QCOMPARE(box.Caption, QStringLiteral("Information"));
    QCOMPARE(box.Icon, MessageIcon::Information);
    QVERIFY(!program.Form3.isVisible());
    QVERIFY(!QFile::exists(CheckLog("qx9zz.cbr")));
    QCOMPARE(program.Form1.Label4->text(), QStringLiteral("0"));
    // A call sign with a blank around it is used as typed, and so finds nothing.
    program.Form1.Edit1->setText(QStringLiteral("QX1AB "));
    program.Form1.Button1->click();
    QCOMPARE(program.Dialogs.Messages.back().Text,
             QStringLiteral("No records for callsign QX1AB ."));
}

void MainWindowTest::batchRunsTheWholeList() {
    // The list's name has capitals: the field shows it in lower case, the batch reads it as is.
    const QString listPath = dir_->path() + QStringLiteral("/Calls.TXT");
    WriteFile(listPath, "QX1AB\r\nQX9ZZ\r\n\r\nQX3EF\r\n");
    Program program;
    Prepare(program, QStringLiteral("QX3EF"));  // a typed call sign does not stop the batch
    program.Dialogs.NextFileName = listPath;
    program.Form1.Button5->click();
    QCOMPARE(program.Form1.Edit3->text(), listPath.toLower());
    QCOMPARE(program.Form1.Edit3->toolTip(), listPath.toLower());

    std::vector<CallShown> shown;
    connect(program.Form1.Edit1, &QLineEdit::textChanged, this, [&](const QString& call) {
        const auto* bar = program.Form1.ProgressBar2;
        shown.push_back({call, !bar->isHidden(), bar->value(), bar->maximum()});
    });
    bool listBarHiddenAtMessage = false;
    program.Dialogs.OnMessage = [&](const Message&) {
        listBarHiddenAtMessage = program.Form1.ProgressBar2->isHidden();
    };
    program.Form1.Button1->click();

    // Four lines: the bar starts at 1 and holds at 4 from the third line on.
    const std::vector<CallShown> expected = {{QStringLiteral("QX1AB"), true, 2, 4},
                                             {QStringLiteral("QX9ZZ"), true, 3, 4},
                                             {QStringLiteral("QX3EF"), true, 4, 4}};
    QCOMPARE(shown.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) QCOMPARE(shown[i], expected[i]);
    QCOMPARE(program.Dialogs.Messages.size(), size_t(1));
    const Message& box = program.Dialogs.Messages.front();
    QCOMPARE(box.Text, kBatchText + QStringLiteral("\nNo records for callsign QX9ZZ."));
    QCOMPARE(box.Caption, QStringLiteral("Information"));
    QCOMPARE(box.Icon, MessageIcon::Information);
    QVERIFY(listBarHiddenAtMessage);
    QVERIFY(program.Form1.ProgressBar2->isHidden());
    QVERIFY(!program.Form3.isVisible());
    QVERIFY(QFile::exists(CheckLog("qx1ab.cbr")));
    QVERIFY(QFile::exists(CheckLog("qx3ef.cbr")));
    QVERIFY(!QFile::exists(CheckLog("qx9zz.cbr")));
    QCOMPARE(program.Form1.Edit1->text(), QStringLiteral("QX3EF"));
    QCOMPARE(program.Form1.Label4->text(), QStringLiteral("1"));
}

void MainWindowTest::listBrowseKeepsChoiceWhenCancelled() {
    Program program;
    program.Form1.Button5->click();  // cancelled before anything was chosen
    QCOMPARE(program.Form1.Edit3->text(), QString());
    QCOMPARE(program.Dialogs.LastFilters,
             QStringList({QStringLiteral("Text files (*.txt)"), QStringLiteral("All files (*)")}));

    const QString longPath =
        dir_->path() +
        QStringLiteral("/Committee/Contest 2006/Received logs/Lists/Calls of the day.txt");
    program.Dialogs.NextFileName = longPath;
    program.Form1.Button5->click();
    const QString shown = talmiro::test::Shortened(longPath.toLower());
    QVERIFY(shown.contains(QStringLiteral("...")));
    QCOMPARE(program.Form1.Edit3->text(), shown);
    QCOMPARE(program.Form1.Edit3->toolTip(), longPath.toLower());

    program.Dialogs.NextFileName.reset();
    program.Form1.Button5->click();
    QCOMPARE(program.Form1.Edit3->text(), shown);
    QCOMPARE(program.Form1.Edit3->toolTip(), longPath.toLower());
}

void MainWindowTest::progressBarsDockToTheBottom() {
    Program program;
    auto& form1 = program.Form1;
    QVERIFY(form1.ProgressBar1->isHidden());
    QCOMPARE(form1.ProgressBar2->geometry(), QRect(0, 180, 584, 16));
    form1.Behaviour().FileProgressBegin(3);
    QCOMPARE(form1.ProgressBar1->geometry(), QRect(0, 180, 584, 16));
    QCOMPARE(form1.ProgressBar2->geometry(), QRect(0, 164, 584, 16));
    form1.Behaviour().ListProgressVisible(false);
    QCOMPARE(form1.ProgressBar1->geometry(), QRect(0, 180, 584, 16));
    form1.Behaviour().FileProgressHide();
    form1.Behaviour().ListProgressVisible(true);
    QCOMPARE(form1.ProgressBar2->geometry(), QRect(0, 180, 584, 16));
    // Positions stay inside the range, as the batch's last lines rely on.
    form1.Behaviour().ListProgressRange(4);
    form1.Behaviour().ListProgressPosition(5);
    QCOMPARE(form1.ProgressBar2->value(), 4);
    form1.Behaviour().ListProgressRange(0);
    QCOMPARE(form1.ProgressBar2->value(), 0);
}

void MainWindowTest::secondStartDuringRunBeginsNothing_data() {
    QTest::addColumn<bool>("byEnter");
    QTest::newRow("Start") << false;
    QTest::newRow("Enter in the call-sign field") << true;
}

void MainWindowTest::secondStartDuringRunBeginsNothing() {
    QFETCH(bool, byEnter);
    Program program;
    Prepare(program, QStringLiteral("QX1AB"));
    bool triedDuringRun = false;
    DuringRun(&program.Form1, [&] {
        triedDuringRun = program.Form1.Running();
        program.Form1.Edit1->setText(QStringLiteral("QX3EF"));
        program.Form1.RadioGroup1Items->button(1)->setChecked(true);
        if (byEnter)
            QTest::keyClick(program.Form1.Edit1, Qt::Key_Return);
        else
            program.Form1.Button1->click();
    });
    program.Form1.Button1->click();

    QVERIFY(triedDuringRun);
    QCOMPARE(program.Dialogs.Messages.size(), size_t(1));
    QCOMPARE(program.Dialogs.Messages.front().Text, SingleRunText(CheckLog("qx1ab.cbr")));
    QVERIFY(!QFile::exists(CheckLog("qx3ef.cbr")));
    // The order of the running run was the one at its start.
    QVERIFY(talmiro::test::ReadFile(CheckLog("qx1ab.cbr")).contains("sorted by date and time"));
    QVERIFY(!program.Form1.Running());
}

void MainWindowTest::exitDuringRunEndsAfterClosingMessage_data() {
    QTest::addColumn<bool>("byCloseBox");
    QTest::addColumn<bool>("batch");
    QTest::newRow("Exit, single run") << false << false;
    QTest::newRow("close box, single run") << true << false;
    QTest::newRow("Exit, batch") << false << true;
}

void MainWindowTest::exitDuringRunEndsAfterClosingMessage() {
    QFETCH(bool, byCloseBox);
    QFETCH(bool, batch);
    Program program;
    Prepare(program, QStringLiteral("QX1AB"));
    if (batch) {
        const QString listPath = dir_->path() + QStringLiteral("/calls.txt");
        WriteFile(listPath, "QX1AB\r\nQX3EF\r\n");
        program.Dialogs.NextFileName = listPath;
        program.Form1.Button5->click();
    }
    QSignalSpy programEnds(&program.Form1, &talmiro::TForm1::ProgramEnds);
    DuringRun(&program.Form1, [&] {
        QVERIFY(program.Form1.Running());
        if (byCloseBox)
            program.Form1.close();
        else
            program.Form1.Button3->click();
    });
    qsizetype endsAtMessage = -1;
    program.Dialogs.OnMessage = [&](const Message&) { endsAtMessage = programEnds.count(); };
    program.Form1.Button1->click();

    QCOMPARE(program.Dialogs.Messages.size(), size_t(1));
    QCOMPARE(program.Dialogs.Messages.front().Text,
             batch ? kBatchText : SingleRunText(CheckLog("qx1ab.cbr")));
    QCOMPARE(endsAtMessage, 0);
    QCOMPARE(programEnds.count(), 1);
    QVERIFY(QFile::exists(CheckLog("qx1ab.cbr")));
    QCOMPARE(QFile::exists(CheckLog("qx3ef.cbr")), batch);  // the whole list was worked
}

void MainWindowTest::exitWithoutRunEndsAtOnce() {
    Program program;
    QSignalSpy programEnds(&program.Form1, &talmiro::TForm1::ProgramEnds);
    program.Form1.Button3->click();
    QCOMPARE(programEnds.count(), 1);
    program.Form1.close();
    QCOMPARE(programEnds.count(), 2);
}

void MainWindowTest::fileFailureInRun_data() {
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("count");
    QTest::addColumn<bool>("fileBarShown");
    QTest::addColumn<int>("fileBarPosition");
    // b.CBR is removed while a.log is scanned: the scan stops with the bars where they were
    QTest::newRow("source file vanishes") << Fault::SourceVanishes << "File not found."
                                          << "Searching in files.. "
                                          << "1" << true << 1;
    QTest::newRow("TALMIRO is a file") << Fault::OutputDirectoryIsAFile << "Invalid filename."
                                       << "Saving log of callsign QX1AB"
                                       << "2" << false << 0;
    // the file list is read before the count is reset: nothing of the run happens
    QTest::newRow("source directory removed")
        << Fault::SourceDirectoryRemoved << "Invalid filename."
        << ""
        << "5" << false << 0;
    // a list name the dialog accepted though no such file exists
    QTest::newRow("call-sign list missing") << Fault::ListMissing << "File not found."
                                            << ""
                                            << "0" << false << 0;
}

void MainWindowTest::fileFailureInRun() {
    QFETCH(Fault, fault);
    QFETCH(QString, text);
    QFETCH(QString, status);
    QFETCH(QString, count);
    QFETCH(bool, fileBarShown);
    QFETCH(int, fileBarPosition);
    Program program;
    Prepare(program, QStringLiteral("QX1AB"));
    program.Form1.Behaviour().SetFoundCount(5);
    switch (fault) {
        case Fault::SourceVanishes:
            DuringRun(&program.Form1,
                      [&] { QVERIFY(QFile::remove(Logs() + QStringLiteral("/b.CBR"))); });
            break;
        case Fault::OutputDirectoryIsAFile:
            WriteFile(Logs() + QStringLiteral("/TALMIRO"), "in the way");
            break;
        case Fault::SourceDirectoryRemoved:
            QVERIFY(QDir::setCurrent(dir_->path()));
            QVERIFY(QDir(Logs()).removeRecursively());
            break;
        case Fault::ListMissing:
            program.Dialogs.NextFileName = dir_->path() + QStringLiteral("/no-such-list.txt");
            program.Form1.Button5->click();
            break;
    }
    program.Form1.Button1->click();

    QCOMPARE(program.Dialogs.Messages.size(), size_t(1));
    const Message& box = program.Dialogs.Messages.front();
    QCOMPARE(box.Text, text);
    QCOMPARE(box.Caption, QStringLiteral("Talmiro"));
    QCOMPARE(box.Icon, MessageIcon::Error);
    QCOMPARE(program.Form1.Label5->text(), status);
    QCOMPARE(program.Form1.Label4->text(), count);
    QCOMPARE(!program.Form1.ProgressBar1->isHidden(), fileBarShown);
    QCOMPARE(program.Form1.ProgressBar1->value(), fileBarPosition);
    QVERIFY(!program.Form1.ProgressBar2->isHidden());
    QCOMPARE(program.Form1.ProgressBar2->value(), 0);
    QVERIFY(!program.Form3.isVisible());
    QVERIFY(!program.Form1.Running());
    QCOMPARE(program.Form2.FileListBox1->count(), 2);  // a failed reading keeps the names

    // The program goes on: once the cause is gone the next run works.
    if (fault == Fault::OutputDirectoryIsAFile)
        QVERIFY(QFile::remove(Logs() + QStringLiteral("/TALMIRO")));
    if (fault == Fault::SourceDirectoryRemoved || fault == Fault::ListMissing) return;
    program.Form1.Button1->click();
    QCOMPARE(program.Dialogs.Messages.size(), size_t(2));
    QCOMPARE(program.Dialogs.Messages.back().Text, SingleRunText(CheckLog("qx1ab.cbr")));
}

void MainWindowTest::fileFailureInBatch_data() {
    QTest::addColumn<BatchFault>("fault");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("failingCall");
    QTest::addColumn<bool>("firstWritten");
    // b.CBR is removed while the first call's scan reads a.log
    QTest::newRow("source file vanishes") << BatchFault::SourceVanishes << "File not found."
                                          << "QX1AB" << false;
    // a directory stands where the second call's check log goes
    QTest::newRow("check log blocked") << BatchFault::CheckLogBlocked << "File access denied."
                                       << "QX3EF" << true;
}

void MainWindowTest::fileFailureInBatch() {
    QFETCH(BatchFault, fault);
    QFETCH(QString, text);
    QFETCH(QString, failingCall);
    QFETCH(bool, firstWritten);
    const QString listPath = dir_->path() + QStringLiteral("/calls.txt");
    WriteFile(listPath, "QX1AB\r\nQX3EF\r\n");
    Program program;
    Prepare(program, QString());
    program.Dialogs.NextFileName = listPath;
    program.Form1.Button5->click();
    const QString blocked = CheckLog("qx3ef.cbr");
    if (fault == BatchFault::SourceVanishes)
        DuringRun(&program.Form1, [&] {
            QVERIFY(QFile::rename(Logs() + QStringLiteral("/b.CBR"),
                                  dir_->path() + QStringLiteral("/b.CBR")));
        });
    else
        QVERIFY(QDir().mkpath(blocked));
    program.Form1.Button1->click();

    // One box, the error's: the batch's closing message is not shown.
    QCOMPARE(program.Dialogs.Messages.size(), size_t(1));
    const Message& box = program.Dialogs.Messages.front();
    QCOMPARE(box.Text, text);
    QCOMPARE(box.Caption, QStringLiteral("Talmiro"));
    QCOMPARE(box.Icon, MessageIcon::Error);
    QVERIFY(!program.Form1.Running());
    QCOMPARE(program.Form1.Edit1->text(), failingCall);
    QVERIFY(!program.Form1.ProgressBar2->isHidden());  // left as it was when the batch stopped
    QCOMPARE(program.Form1.ProgressBar2->value(), 2);
    QVERIFY(!program.Form3.isVisible());
    QCOMPARE(QFile::exists(CheckLog("qx1ab.cbr")), firstWritten);

    // Once the cause is gone, the next batch runs the whole list.
    if (fault == BatchFault::SourceVanishes)
        QVERIFY(QFile::rename(dir_->path() + QStringLiteral("/b.CBR"),
                              Logs() + QStringLiteral("/b.CBR")));
    else
        QVERIFY(QDir(blocked).removeRecursively());
    program.Form1.Button1->click();
    QCOMPARE(program.Dialogs.Messages.size(), size_t(2));
    QCOMPARE(program.Dialogs.Messages.back().Text, kBatchText);
    QCOMPARE(program.Dialogs.Messages.back().Caption, QStringLiteral("Information"));
    QVERIFY(QFile::exists(CheckLog("qx1ab.cbr")));
    QVERIFY(QFileInfo(blocked).isFile());
    QVERIFY(program.Form1.ProgressBar2->isHidden());
    QCOMPARE(program.Form2.FileListBox1->count(), 2);
}

void MainWindowTest::infoText() {
    Program program;
    program.Form1.Button2->click();
    QCOMPARE(program.Dialogs.Messages.size(), size_t(1));
    const Message& box = program.Dialogs.Messages.front();
    QCOMPARE(box.Caption, QStringLiteral("Information"));
    QCOMPARE(box.Icon, MessageIcon::Information);
    const QStringList lines = box.Text.split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 9);
    QCOMPARE(lines.at(0),
             QStringLiteral("Log(s) generator from Cabrillo files sent to the Contest Committee."));
    QVERIFY(lines.at(2).contains(QStringLiteral("Committee. For one log generation")));
    QCOMPARE(lines.at(8), QStringLiteral("Verion 1.10 - Mar 2006          73! de Ondrel QQ0ZZZ"));
}

void MainWindowTest::tabOrder() {
    Program program;
    QVERIFY(QTest::qWaitForWindowActive(&program.Form1));
    const talmiro::TForm1& form1 = program.Form1;
    // Only the selected item of the order group takes part; the progress bars take no focus.
    const QList<QWidget*> expected = {form1.Edit1,
                                      form1.Button4,
                                      form1.Button1,
                                      form1.Button2,
                                      form1.Button3,
                                      form1.Edit2,
                                      form1.RadioGroup1Items->button(0),
                                      form1.CheckBox1,
                                      form1.Edit3,
                                      form1.Button5,
                                      form1.Edit1};
    QCOMPARE(talmiro::test::WalkTabOrder(expected.size() - 1), expected);
}

void MainWindowTest::versionLabelShowsTheProjectVersion() {
    Program program;
    // The version kept in CMakeLists.txt, which talmiro-cli --version shows too.
    QCOMPARE(program.Form1.Label7->text(), QStringLiteral("Version " TALMIRO_PROJECT_VERSION));
    QVERIFY(!program.Form1.windowIcon().isNull());  // shown in the title bar
}

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
