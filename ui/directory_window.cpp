/*
 * Keeps the drive, current directory and file list from which a run takes its source, and passes
 * changes on to the view. Picking a drive or a directory goes through RunHandler to SetDirectory,
 * which rebuilds the directory lines, and then to ReportDirectory, which lists the files and tells
 * the listener. SetDirectory and ListFiles each read the disk before they change a member, so a
 * failed read leaves their part of the state as it was. SetDirectory relies on drive_ already
 * naming the root of its path, which is why SetDrive sets drive_ first.
 */
#include "ui/directory_window.h"

#include <algorithm>

#include "engine/source_files.h"
#include "engine/system_files.h"
#include "engine/text_file.h"

namespace talmiro {

// The views make the controls from the table and find each by its place in it.
static_assert(IsWellFormed<DirectoryControl>(DirectoryWindow::kLayout),
              "a row for each control, in order; each tab position once");
// Cancel is the last enumerator with the value 9, so the table must have 10 rows; a new control
// after it has to be named here instead.
static_assert(std::size(DirectoryWindow::kLayout) ==
                  static_cast<std::size_t>(DirectoryControl::Cancel) + 1,
              "a row for the last control too");

namespace {

// Returns the root part of a full path ("/", "C:\", "\\server\share\") and where the rest
// begins.
std::size_t RootLength(std::string_view path) {
#ifdef _WIN32
    if (path.size() >= 2 && path[1] == ':') return path.size() > 2 ? 3 : 2;
    // DriveOf ends its result with a backslash even when path stops at the share name, so its
    // length can be one more than path has.
    if (path.substr(0, 2) == "\\\\") return std::min(DriveOf(path).size(), path.size());
    return 0;
#else
    return !path.empty() && path.front() == '/' ? 1 : 0;
#endif
}

// Returns path in the platform's separators, without "." and ".." steps, doubled separators
// or a trailing separator (except at a root).
std::string CleanPath(std::string_view path) {
    std::string text(path);
#ifdef _WIN32
    std::replace(text.begin(), text.end(), '/', '\\');
#endif
    const std::size_t rootLength = RootLength(text);
    std::string root = text.substr(0, rootLength);
    // A root given without its separator, such as "C:", gets one here, so that the names can be
    // appended directly.
    if (!root.empty() && root.back() != kPathSeparator) root += kPathSeparator;
    std::vector<std::string> names;
    std::size_t at = rootLength;
    // The loop also runs with at equal to the size, where it finds an empty name and ends.
    // "/home/a/../b/" gives home, a, then drops a, then b: "/home/b".
    while (at <= text.size()) {
        std::size_t end = text.find(kPathSeparator, at);
        if (end == std::string::npos) end = text.size();
        const std::string name = text.substr(at, end - at);
        if (name == "..") {
            // A ".." at the root has nothing to drop and is ignored, so the result can't climb
            // above the root.
            if (!names.empty()) names.pop_back();
        } else if (!name.empty() && name != ".") {
            names.push_back(name);
        }
        at = end + 1;
    }
    std::string clean = root;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) clean += kPathSeparator;
        clean += names[i];
    }
    return clean;
}

}  // namespace

DirectoryWindow::DirectoryWindow(DirectoryWindowView& view, Dialogs& dialogs,
                                 std::string startDirectory, DriveSystem drives)
    : view_(view),
      dialogs_(dialogs),
      startDirectory_(CleanPath(startDirectory)),
      driveSystem_(std::move(drives)) {}

void DirectoryWindow::OnCreate(std::string_view pathField) {
    pathField_ = pathField;
    view_.SetPathField(pathField_);
}

void DirectoryWindow::ShowWindow() {
    if (shown_) {
        view_.ShowWindow(false);
        return;
    }
    // The lists are filled when the window is first displayed, on the working directory that
    // the program started in. The window shows even when that can't be read, so that another
    // drive or directory can be picked.
    shown_ = true;
    drives_ = driveSystem_.List();
    const std::string current = driveSystem_.Of(startDirectory_);
    // The start directory may lie on a drive that the list leaves out, such as a network path; it
    // gets an entry of its own so that there is one to select.
    if (std::none_of(drives_.begin(), drives_.end(),
                     [&](const Drive& d) { return d.Root == current; }))
        drives_.push_back({current, std::string(), DriveKind::Fixed});
    std::vector<std::string> texts;
    int selected = 0;
    for (const Drive& drive : drives_) {
        if (drive.Root == current) selected = static_cast<int>(texts.size());
        texts.push_back(DriveText(drive));
    }
    view_.SetDrives(texts);
    view_.SelectDrive(selected);
    // SetDrive looks here for the directory to enter; without this entry the first showing would
    // open the drive's root instead of the start directory.
    lastDirectories_[current] = startDirectory_;
    RunHandler(dialogs_, DialogOwner::DirectoryWindow, [&] { ChangeDrive(current); });
    view_.ShowWindow(true);
}

void DirectoryWindow::RefreshFileList() {
    // fileDirectory_ stays empty until ListFiles has succeeded once. No RunHandler here: a
    // FileError goes to the caller.
    if (!fileDirectory_.empty()) ListFiles(fileDirectory_);
}

void DirectoryWindow::OnDriveChosen(int index) {
    if (index < 0 || index >= static_cast<int>(drives_.size())) return;
    RunHandler(dialogs_, DialogOwner::DirectoryWindow,
               [&] { ChangeDrive(drives_[static_cast<std::size_t>(index)].Root); });
}

void DirectoryWindow::OnDirectoryEntered(int row) {
    if (row < 0 || row >= static_cast<int>(lines_.size())) return;
    // A copy, because SetDirectory replaces lines_, and a reference into it would then dangle.
    const std::string path = lines_[static_cast<std::size_t>(row)].Path;
    RunHandler(dialogs_, DialogOwner::DirectoryWindow, [&] {
        SetDirectory(path);
        ReportDirectory();
    });
}

void DirectoryWindow::OnSelect() {
    // An empty std::function throws when it is called, hence the test.
    if (Selected) Selected(pathField_);
    view_.HideWindow();
}

void DirectoryWindow::OnCancel() { view_.HideWindow(); }

void DirectoryWindow::OnClose() { view_.HideWindow(); }

void DirectoryWindow::ChangeDrive(const std::string& root) {
    // A drive picked that isn't the list's moves the list to that drive's own current
    // directory; in any case the list is read afresh and reports its directory.
    if (root != drive_) {
        SetDrive(root);
        ReportDirectory();
    }
    SetDirectory(directory_);
    ReportDirectory();
}

// The files are read first: when that throws, the path field and the listener keep the directory
// reported before.
void DirectoryWindow::ReportDirectory() {
    ListFiles(directory_);
    pathField_ = directory_;
    view_.SetPathField(pathField_);
    if (DirectoryChanged) DirectoryChanged(pathField_);
}

void DirectoryWindow::SetDrive(const std::string& root) {
    const auto last = lastDirectories_.find(root);
    const std::string directory = last != lastDirectories_.end() ? last->second : root;
    const std::string previous = drive_;
    drive_ = root;
    try {
        SetDirectory(directory);
    } catch (...) {
        // SetDirectory threw before it changed anything, so putting the old root back restores the
        // whole state.
        drive_ = previous;
        throw;
    }
}

void DirectoryWindow::SetDirectory(const std::string& path) {
    // path may be a reference to directory_ itself (ChangeDrive passes it), so the work is done on
    // a separate copy.
    const std::string clean = CleanPath(path);
    const std::vector<std::string> subdirectories = ListSubdirectories(clean);

    std::vector<DirectoryLine> lines;
    std::string chainPath = drive_;
    lines.push_back({drive_, chainPath, 0});
    int level = 0;
    // The walk starts behind the root. With drive "/home" and clean "/home/u/logs" it skips the
    // empty piece before the first "/", then adds u at level 1 and logs at level 2; row 2 becomes
    // the current one and sub-directories get level 3.
    std::size_t at = std::min(drive_.size(), clean.size());
    while (at < clean.size()) {
        std::size_t end = clean.find(kPathSeparator, at);
        if (end == std::string::npos) end = clean.size();
        if (end > at) {
            const std::string name = clean.substr(at, end - at);
            chainPath = PathIn(chainPath, name);
            lines.push_back({name, chainPath, ++level});
        }
        at = end + 1;
    }
    const int currentRow = static_cast<int>(lines.size()) - 1;
    for (const std::string& name : subdirectories)
        lines.push_back({name, PathIn(clean, name), level + 1});

    lines_ = std::move(lines);
    directory_ = clean;
    lastDirectories_[drive_] = clean;
    view_.SetDirectoryLines(lines_, currentRow);
}

void DirectoryWindow::ListFiles(const std::string& directory) {
    std::vector<std::string> names = ListSourceFiles(directory);
    fileDirectory_ = directory;
    fileNames_ = std::move(names);
    view_.SetFileNames(fileNames_);
}

}  // namespace talmiro
