#pragma once

#include <QComboBox>
#include <QListWidget>
#include <QMap>
#include <QString>
#include <string>
#include <vector>

namespace talmiro {

/// One file system that the drive selector offers.
struct Drive {
    QString Root;   ///< its root path, in the platform's separators
    QString Label;  ///< its volume name, empty when it has none
};

/// Returns the mounted file systems that hold real storage, in order of their roots; pseudo
/// file systems (proc, sysfs, run-time tmpfs ...) are left out. Never fails.
std::vector<Drive> ListDrives();

/// Returns the root of the file system that holds path. Never fails.
QString DriveOf(const QString& path);

/// Returns the text of a drive's entry: its root, and after a blank its volume name in
/// square brackets when it has one (on Windows the root as letter and colon, in lower case).
QString DriveText(const Drive& drive);

/// The drive selector: one entry per drive of ListDrives.
class DriveComboBox : public QComboBox {
public:
    explicit DriveComboBox(QWidget* parent = nullptr);

    /// Fills the entries and selects the drive that holds directory (added when the listing
    /// left it out).
    void Fill(const QString& directory);

    /// Returns the root of the selected entry; empty before Fill.
    QString Drive() const;
};

/// The directory list: the chain from a drive's root down to the current directory, one line
/// each, then the current directory's visible sub-directories in listing order. A double
/// click or Enter on a line asks for it to be entered (EnterRequested); moving the selection
/// changes nothing.
class DirectoryListBox : public QListWidget {
    Q_OBJECT

public:
    explicit DirectoryListBox(QWidget* parent = nullptr);

    /// Makes root's drive current at the directory last entered on it (its root the first
    /// time). Throws FileError when that directory can't be read, changing nothing.
    void SetDrive(const QString& root);

    /// Makes directory (a full path) current and rebuilds the lines. Throws FileError when it
    /// can't be read, changing nothing.
    void SetDirectory(const QString& directory);

    /// Sets the directory that SetDrive(root) enters, without entering it.
    void RememberDirectory(const QString& root, const QString& directory);

    /// Returns the current directory, a full path; empty before the first SetDrive.
    QString Directory() const { return directory_; }

    /// Returns the root of the current drive.
    QString Drive() const { return drive_; }

    /// Returns the full path of line row.
    QString PathAt(int row) const;

signals:
    /// The user asked to make path current.
    void EnterRequested(const QString& path);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString drive_;
    QString directory_;
    QMap<QString, QString> lastDirectories_;  // per drive root, as a drive keeps its own
};

/// The file list: display only, the source listing (ListSourceFiles) of its directory.
class FileListBox : public QListWidget {
public:
    explicit FileListBox(QWidget* parent = nullptr);

    /// Lists directory. Throws FileError when it can't be read; the list keeps its names.
    void SetDirectory(const QString& directory);

    /// Lists its directory afresh (nothing before SetDirectory). Throws FileError when it
    /// can't be read; the list keeps its names.
    void Update();

    /// Returns the directory listed.
    QString Directory() const { return directory_; }

    /// Returns the names listed, in their order, as the file system spells them.
    const std::vector<std::string>& Names() const { return names_; }

private:
    QString directory_;
    std::vector<std::string> names_;
};

}  // namespace talmiro
