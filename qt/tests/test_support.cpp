/*
 * Takes the place of the user and of the program's start in the Qt tests. TestDialogs answers at
 * once from fields the test set beforehand and records messages, questions and file filters for
 * later checks. Program builds the windows on these dialogs and a fixed clock, joins them and
 * shows the main one. The free functions handle files, paths and the walk of the focus.
 */
#include "test_support.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>

#include "qt/dialogs.h"
#include "qt/qt_text.h"
#include "ui/shorten_path.h"

namespace talmiro::test {

void TestDialogs::ShowMessage(DialogOwner, std::string_view text, std::string_view caption,
                              MessageIcon icon) {
    Messages.push_back({ToQString(text), ToQString(caption), icon});
    // The message is recorded first, so the handler already finds it in Messages.
    if (OnMessage) OnMessage(Messages.back());
}

std::optional<std::string> TestDialogs::OpenFileName(DialogOwner,
                                                     const std::vector<FileFilter>& filters) {
    // Kept before the cancel check, so a cancelled dialog leaves its filters too. NextFileName
    // isn't cleared: later dialogs get the same name.
    LastFilters = QtFilters(filters);
    if (!NextFileName) return std::nullopt;
    return ToBytes(*NextFileName);
}

Answer TestDialogs::Ask(DialogOwner, std::string_view text, std::string_view caption, bool) {
    Questions.push_back({ToQString(text), ToQString(caption), MessageIcon::Information});
    return NextAnswer;
}

std::optional<std::string> TestDialogs::EditText(DialogOwner, std::string_view, std::string_view,
                                                 std::string_view,
                                                 const std::vector<std::string>&) {
    if (!NextText) return std::nullopt;
    return ToBytes(*NextText);
}

std::optional<std::string> TestDialogs::SaveFileName(DialogOwner owner,
                                                     const std::vector<FileFilter>& filters,
                                                     std::string_view) {
    // Saving shares NextFileName and LastFilters with opening; a test that needs two names sets
    // the second in between.
    return OpenFileName(owner, filters);
}

std::optional<std::string> TestDialogs::ChooseFolder(DialogOwner, std::string_view,
                                                     std::string_view) {
    if (!NextFolder) return std::nullopt;
    return ToBytes(*NextFolder);
}

// Main must be constructed before Directory, which takes its start directory from Main's field.
// The order of the members in Program decides this, not the list here.
Program::Program()
    : Main(Dialogs, Clock),
      Directory(Dialogs, ToBytes(Main.sourceDirectory->text())),
      Missing(Dialogs) {
    // What a test does during a run of one call comes between two of its files: the run
    // searches on the window's thread. The threads beside it are the window behaviour's tests'
    // and the program tests'.
    Main.Behaviour().SearchOnThreads(1);
    Main.AttachWindows(Directory, Viewer);
    Main.AttachMissingWindow(Missing);
    Main.show();
}

void Program::Browse() { Main.browseDirectory->click(); }

// A failed check leaves only this function: the calling test is marked as failed but runs on.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString Shortened(const QString& path) {
    return ToQString(ShortenPath(ToBytes(path), kPathFieldLength));
}

QList<QWidget*> WalkTabOrder(qsizetype steps) {
    // Some widget must have the focus already. The result holds steps + 1 entries, the starting
    // widget first.
    QList<QWidget*> visited = {QApplication::focusWidget()};
    for (qsizetype i = 0; i < steps; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget();
    }
    return visited;
}

QString CorpusDirectory() {
    const QDir directory(QStringLiteral(TALMIRO_CORPUS));
    return directory.exists() ? directory.absolutePath() : QString();
}

bool CopyFiles(const QString& from, const QString& to) {
    const QDir source(from);
    for (const QString& name : source.entryList(QDir::Files)) {
        // QFile::copy doesn't overwrite, so a name already present in the target ends the copying
        // with false; the files copied before it stay.
        if (!QFile::copy(source.filePath(name), QDir(to).filePath(name))) return false;
    }
    return true;
}

}  // namespace talmiro::test
