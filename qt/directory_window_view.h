#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <string>
#include <vector>

#include "qt/file_system_lists.h"
#include "ui/directory_window.h"

namespace talmiro {

/// The directory selection window on Qt Widgets, over its behaviour.
class QtDirectoryWindow : public QWidget, public DirectoryWindowView {
    Q_OBJECT

public:
    /// Creates the window hidden; directoryField is the main window's directory field, which the
    /// path field starts with. The lists start at the working directory current now.
    QtDirectoryWindow(Dialogs& dialogs, const std::string& directoryField, DriveSystem drives = {},
                      QWidget* parent = nullptr);

    /// Returns what the window does.
    DirectoryWindow& Behaviour() { return behaviour_; }

    /// Returns the source directory of a run: the directory list's current directory.
    std::string SourceDirectory() const { return behaviour_.SourceDirectory(); }

    /// Returns the source file names of a run: the file list's names, in their order.
    std::vector<std::string> SourceFileNames() const { return behaviour_.SourceFileNames(); }

    // DirectoryWindowView, on the controls below.
    void SetPathField(std::string_view text) override;
    void SetDrives(const std::vector<std::string>& texts) override;
    void SelectDrive(int index) override;
    void SetDirectoryLines(const std::vector<DirectoryLine>& lines, int selected) override;
    void SetFileNames(const std::vector<std::string>& names) override;
    void ShowWindow(bool centred) override;
    void HideWindow() override;

    QLabel* pathFieldLabel;
    QLineEdit* pathField;
    QLabel* directoryListLabel;
    DirectoryListWidget* directoryList;
    QLabel* fileListLabel;
    FileListWidget* fileList;
    QLabel* driveSelectorLabel;
    QComboBox* driveSelector;
    QPushButton* select;
    QPushButton* cancel;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    DirectoryWindow behaviour_;
};

}  // namespace talmiro
