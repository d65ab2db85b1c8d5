#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <string>
#include <vector>

#include "ui/dialogs.h"
#include "ui/file_system_lists.h"

namespace talmiro {

/// The directory selection window: picks the source directory by drive and directory and
/// shows its Cabrillo files. Its directory list and file list are the source of every run.
class TForm2 : public QWidget {
    Q_OBJECT

public:
    /// Creates the window hidden; pathField is the main window's directory field, which the
    /// path field starts with.
    TForm2(Dialogs& dialogs, const QString& pathField, QWidget* parent = nullptr);

    /// Shows the window (not modal). The first time it fills the drive selector and enters
    /// the working directory that the program started in. Throws FileError when that can't
    /// be read.
    void ShowWindow();

    /// Returns the path field: the directory last reported by the directory list.
    QString PathField() const { return Edit1->text(); }

    /// Returns the source directory of a run: the directory list's current directory.
    std::string SourceDirectory() const;

    /// Returns the source file names of a run: the file list's names, in their order.
    std::vector<std::string> SourceFileNames() const { return FileListBox1->Names(); }

    /// Reads the file list's directory again. Throws FileError when it no longer can be read;
    /// the list keeps its names.
    void RefreshFileList() { FileListBox1->Update(); }

    QLabel* Label1;
    QLineEdit* Edit1;
    QLabel* Label2;
    DirectoryListBox* DirectoryListBox1;
    QLabel* Label3;
    FileListBox* FileListBox1;
    QLabel* Label4;
    DriveComboBox* DriveComboBox2;
    QPushButton* Button1;
    QPushButton* Button2;

signals:
    /// "Select" hands the path field to the main window.
    void DirectorySelected(const QString& path);

private:
    void FormCreate(const QString& pathField);
    void DriveComboBox2Change();
    void DirectoryListBox1Change();
    void EnterDirectory(const QString& path);
    void Button1Click();
    void Button2Click();

    Dialogs& dialogs_;
    const QString startDirectory_;  // the working directory the program started in
    bool shown_ = false;
};

}  // namespace talmiro
