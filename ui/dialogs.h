#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;

namespace talmiro {

/// The icon of a message box.
enum class MessageIcon { Information, Error };

/// The modal dialogs that the windows open. The program shows Qt's own; tests answer them
/// without blocking.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    /// Shows a modal box with text, caption, icon and one "OK" button over parent; returns
    /// when it is closed.
    virtual void ShowMessage(QWidget* parent, const QString& text, const QString& caption,
                             MessageIcon icon) = 0;

    /// Runs the file-open dialog with the name filters, the first one selected; returns the
    /// full path chosen (which need not exist), or nothing when the user cancelled.
    virtual std::optional<QString> OpenFileName(QWidget* parent, const QStringList& filters) = 0;
};

/// The dialogs of the running program: QMessageBox and QFileDialog.
class QtDialogs : public Dialogs {
public:
    void ShowMessage(QWidget* parent, const QString& text, const QString& caption,
                     MessageIcon icon) override;
    std::optional<QString> OpenFileName(QWidget* parent, const QStringList& filters) override;
};

/// Runs a window handler; a file failure inside it abandons the handler and is shown in the
/// program's error box ("Talmiro", error icon, the message with its full stop), and then the
/// program goes on. The only place where a FileError is caught.
void RunHandler(Dialogs& dialogs, QWidget* parent, const std::function<void()>& handler);

/// Returns handler wrapped in RunHandler, ready to connect to a signal.
template <typename Handler>
auto Guarded(Dialogs& dialogs, QWidget* parent, Handler handler) {
    return [&dialogs, parent, handler] { RunHandler(dialogs, parent, handler); };
}

}  // namespace talmiro
