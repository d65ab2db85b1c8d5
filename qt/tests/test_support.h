#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "qt/directory_window_view.h"
#include "qt/main_window_view.h"
#include "qt/missing_window_view.h"
#include "qt/viewer_window_view.h"
#include "ui/dialogs.h"

namespace talmiro::test {

/// One message box as a window opened it.
struct Message {
    QString Text;
    QString Caption;
    MessageIcon Icon;
};

/// Dialogs answered by the test: message boxes are recorded (OnMessage runs while one would
/// be open), the file dialogs return NextFileName.
class TestDialogs : public Dialogs {
public:
    void ShowMessage(DialogOwner owner, std::string_view text, std::string_view caption,
                     MessageIcon icon) override;
    std::optional<std::string> OpenFileName(DialogOwner owner,
                                            const std::vector<FileFilter>& filters) override;
    Answer Ask(DialogOwner owner, std::string_view text, std::string_view caption,
               bool withCancel) override;
    std::optional<std::string> EditText(DialogOwner owner, std::string_view caption,
                                        std::string_view prompt, std::string_view text,
                                        const std::vector<std::string>& choices) override;
    std::optional<std::string> SaveFileName(DialogOwner owner,
                                            const std::vector<FileFilter>& filters,
                                            std::string_view suggestedName) override;
    std::optional<std::string> ChooseFolder(DialogOwner owner, std::string_view caption,
                                            std::string_view start) override;

    std::vector<Message> Messages;
    std::function<void(const Message&)> OnMessage;
    std::optional<QString> NextFileName;  ///< nothing: the user cancels
    QStringList LastFilters;
    std::vector<Message> Questions;      ///< the question boxes asked
    Answer NextAnswer = Answer::Cancel;  ///< the answer to each of them
    std::optional<QString> NextText;     ///< what a text box gives; nothing: the user cancels
    std::optional<QString> NextFolder;   ///< what the folder dialog gives; nothing: cancelled
};

/// A clock that always gives the same day.
class FixedClock : public Clock {
public:
    std::string ShortDate() const override { return "12.03.2006"; }
};

/// The program's windows as the program creates them, on the test's dialogs; the directory
/// window starts in the working directory current at construction. A run of one call searches
/// on the window's thread.
struct Program {
    Program();

    /// Presses the main window's directory "Browse".
    void Browse();

    TestDialogs Dialogs;
    FixedClock Clock;
    QtMainWindow Main;
    QtDirectoryWindow Directory;
    QtViewerWindow Viewer;
    QtMissingWindow Missing;
};

/// Writes bytes into the file at path, creating or replacing it; fails the test when it
/// can't.
void WriteFile(const QString& path, const QByteArray& bytes);

/// Returns the contents of the file at path (empty when it can't be read).
QByteArray ReadFile(const QString& path);

/// Returns path as the main window's path fields show it.
QString Shortened(const QString& path);

/// Returns the widget with the focus, then each one that Tab moves it to, steps times.
QList<QWidget*> WalkTabOrder(qsizetype steps);

/// Returns the directory of the real contests (testdata/contests), or empty when it is missing.
QString CorpusDirectory();

/// Copies every file of directory from into to; returns false when one can't be copied.
bool CopyFiles(const QString& from, const QString& to);

}  // namespace talmiro::test
