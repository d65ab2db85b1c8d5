#pragma once

#include <QWidget>
#include <optional>
#include <string>

#include "ui/dialogs.h"

namespace talmiro {

/// The dialogs of the running program: QMessageBox, QFileDialog and QInputDialog, modal over the
/// window they belong to.
class QtDialogs : public Dialogs {
public:
    /// Sets the windows that the dialogs belong to.
    void SetOwners(QWidget* mainWindow, QWidget* directoryWindow, QWidget* viewer);
    /// Sets the missing-log window, which its dialogs belong to.
    void SetMissingWindow(QWidget* missingWindow) { missingWindow_ = missingWindow; }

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

private:
    QWidget* Owner(DialogOwner owner) const;

    QWidget* mainWindow_ = nullptr;
    QWidget* directoryWindow_ = nullptr;
    QWidget* viewer_ = nullptr;
    QWidget* missingWindow_ = nullptr;
};

/// Returns the filters in Qt's spelling: "Text files (*.txt)".
QStringList QtFilters(const std::vector<FileFilter>& filters);

}  // namespace talmiro
