#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "ui/dialogs.h"
#include "ui/drives.h"
#include "ui/window_layout.h"

namespace talmiro {

/// One line of the directory list: a directory of the chain from the drive's root down to
/// the current directory, or one of the current directory's sub-directories.
struct DirectoryLine {
    std::string Text;  ///< the directory's name (the root's path for the first line)
    std::string Path;  ///< its full path
    int Level = 0;     ///< its depth below the root, for the indent
    friend bool operator==(const DirectoryLine&, const DirectoryLine&) = default;
};

/// The controls of the directory window, in the order of its layout.
enum class DirectoryControl {
    PathFieldLabel,
    PathField,
    DirectoryListLabel,
    DirectoryList,
    FileListLabel,
    FileList,
    DriveSelectorLabel,
    DriveSelector,
    Select,
    Cancel,
};

/// The directory window as its behaviour sees it: one implementation per toolkit, and a fake
/// one in the tests. Paths and names are bytes as the program keeps them: UTF-8 on Windows,
/// the system's 8-bit encoding elsewhere.
class DirectoryWindowView {
public:
    virtual ~DirectoryWindowView() = default;

    /// Sets the path field.
    virtual void SetPathField(std::string_view text) = 0;
    /// Fills the drive selector with these entries.
    virtual void SetDrives(const std::vector<std::string>& texts) = 0;
    /// Selects the drive selector's entry at index.
    virtual void SelectDrive(int index) = 0;
    /// Fills the directory list with lines and selects the line at selected.
    virtual void SetDirectoryLines(const std::vector<DirectoryLine>& lines, int selected) = 0;
    /// Fills the file list with names.
    virtual void SetFileNames(const std::vector<std::string>& names) = 0;
    /// Shows the window in front, not modal; centred (by its frame) on the desktop when
    /// centred is set, else where it was last.
    virtual void ShowWindow(bool centred) = 0;
    /// Hides the window.
    virtual void HideWindow() = 0;
};

/// Where the directory window learns the drives: the system's, or a test's stand-ins.
struct DriveSystem {
    std::function<std::vector<Drive>()> List = ListDrives;
    std::function<std::string(std::string_view)> Of = DriveOf;
};

/// What the directory selection window does: picks the source directory by drive and
/// directory and lists its Cabrillo files. Its current directory and file list are the
/// source of every run. Every handler runs under the program's error guard.
class DirectoryWindow {
public:
    /// The window's client area and caption.
    static constexpr int kClientWidth = 449;
    static constexpr int kClientHeight = 332;
    static constexpr std::string_view kCaption = "Directory selection";

    /// The window's controls, in the order of DirectoryControl.
    // clang-format off
    static constexpr ControlLayout<DirectoryControl> kLayout[] = {
        // control, kind, place (left, top, width, height), caption, tab position
        {DirectoryControl::PathFieldLabel, ControlKind::Label, {8, 8, 0, 0}, "Selected directory with Cabrillo files"},
        {DirectoryControl::PathField, ControlKind::ReadOnlyField, {8, 24, 433, 21}, "", 5},
        {DirectoryControl::DirectoryListLabel, ControlKind::Label, {8, 56, 0, 0}, "Directory"},
        {DirectoryControl::DirectoryList, ControlKind::DirectoryList, {8, 72, 225, 209}, "", 0},
        {DirectoryControl::FileListLabel, ControlKind::Label, {240, 56, 0, 0}, "Files"},
        {DirectoryControl::FileList, ControlKind::FileList, {240, 72, 201, 217}, "", 4},
        {DirectoryControl::DriveSelectorLabel, ControlKind::Label, {8, 288, 0, 0}, "Drive"},
        {DirectoryControl::DriveSelector, ControlKind::DriveSelector, {8, 304, 225, 19}, "", 1},
        {DirectoryControl::Select, ControlKind::PushButton, {240, 296, 97, 28}, "Select", 2},
        {DirectoryControl::Cancel, ControlKind::PushButton, {344, 296, 99, 28}, "Cancel", 3},
    };
    // clang-format on

    /// Takes the view (which outlives this); the lists start at startDirectory (a full path),
    /// the working directory that the program started in.
    DirectoryWindow(DirectoryWindowView& view, Dialogs& dialogs, std::string startDirectory,
                    DriveSystem drives = {});

    /// Called with the path field when "Select" is pressed.
    std::function<void(std::string_view)> Selected;

    /// Called with the new directory whenever the directory list enters one: the directory
    /// that the next run reads.
    std::function<void(std::string_view)> DirectoryChanged;

    /// Shows the window (not modal). The first time it fills the drive selector and enters the
    /// start directory; a failure to read it is reported and the window shows nonetheless.
    void ShowWindow();

    /// Returns the path field: the directory last reported by the directory list.
    const std::string& PathField() const { return pathField_; }

    /// Returns the source directory of a run: the directory list's current directory.
    const std::string& SourceDirectory() const { return directory_; }

    /// Returns the source file names of a run: the file list's names, in their order.
    const std::vector<std::string>& SourceFileNames() const { return fileNames_; }

    /// Reads the file list's directory again (nothing before the window was first shown).
    /// Throws FileError when it can't; the list keeps its names.
    void RefreshFileList();

    /// Returns the drives of the drive selector, in its order; empty before the first showing.
    const std::vector<Drive>& Drives() const { return drives_; }

    /// Returns the directory list's lines.
    const std::vector<DirectoryLine>& Lines() const { return lines_; }

    /// Returns the root of the directory list's drive.
    const std::string& CurrentDrive() const { return drive_; }

    // The handlers, which the view calls on the user's events.

    /// The window was created; the path field takes the main window's directory field.
    void OnCreate(std::string_view pathField);
    /// The user picked the drive selector's entry at index.
    void OnDriveChosen(int index);
    /// A double click on a line of the directory list, or Enter on the selected one.
    void OnDirectoryEntered(int row);
    /// "Select" pressed.
    void OnSelect();
    /// "Cancel" pressed.
    void OnCancel();
    /// The close box: hides the window like "Cancel".
    void OnClose();

private:
    void ChangeDrive(const std::string& root);
    void ReportDirectory();
    void SetDrive(const std::string& root);
    void SetDirectory(const std::string& path);
    void ListFiles(const std::string& directory);

    DirectoryWindowView& view_;
    Dialogs& dialogs_;
    const std::string startDirectory_;
    const DriveSystem driveSystem_;
    std::vector<Drive> drives_;
    std::string drive_;      // the directory list's drive root
    std::string directory_;  // the directory list's current directory
    std::vector<DirectoryLine> lines_;
    std::map<std::string, std::string>
        lastDirectories_;        // per drive root, as a drive keeps its own
    std::string fileDirectory_;  // the file list's directory
    std::vector<std::string> fileNames_;
    std::string pathField_;
    bool shown_ = false;
};

}  // namespace talmiro
