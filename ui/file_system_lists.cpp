/*
 * Provides the Qt widgets for choosing a drive, walking its directories and showing the source
 * files, with the drive functions they need. DriveComboBox keeps each root as its entry's data.
 * DirectoryListBox shows the chain from the root to the current directory and then the
 * sub-directories; a double click or Enter makes it emit EnterRequested with a path, and it moves
 * when SetDirectory or SetDrive is called. Both lists read the disk before they clear their lines,
 * so an exception leaves the old contents on show.
 */
#include "ui/file_system_lists.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QSet>
#include <QStorageInfo>
#include <QStyledItemDelegate>
#include <algorithm>

#include "engine/file_error.h"
#include "engine/source_files.h"
#include "ui/qt_text.h"
#include "ui/shorten_path.h"

namespace talmiro {
namespace {

// Kernel and run-time file systems that hold no user files.
bool IsPseudoFileSystem(const QStorageInfo& volume) {
    static const QSet<QByteArray> pseudo = {
        "proc",       "sysfs",    "devtmpfs", "devpts",   "cgroup",      "cgroup2",
        "securityfs", "debugfs",  "tracefs",  "pstore",   "bpf",         "mqueue",
        "hugetlbfs",  "configfs", "fusectl",  "autofs",   "binfmt_misc", "efivarfs",
        "rpc_pipefs", "nsfs",     "ramfs",    "squashfs",
    };
    const QByteArray type = volume.fileSystemType();
    if (pseudo.contains(type)) return true;
    // Memory file systems are run-time state (/run, /dev/shm, ...), except the scratch /tmp.
    return type == "tmpfs" && volume.rootPath() != QStringLiteral("/tmp");
}

// cleanPath works with forward slashes and returns them, so the change to native separators has to
// come last. Paths compared in this code go through here to have one spelling.
QString NativePath(const QString& path) { return QDir::toNativeSeparators(QDir::cleanPath(path)); }

QString ChildPath(const QString& directory, const QString& name) {
    // A root already ends with the separator: "/" and "home" give "/home", while "/home" and "u"
    // need one put between them.
    return directory.endsWith(kDisplaySeparator) ? directory + name
                                                 : directory + kDisplaySeparator + name;
}

// Each directory line carries its full path and level as item data, so neither has to be worked
// out from the text.
constexpr int kPathRole = Qt::UserRole;
constexpr int kLevelRole = Qt::UserRole + 1;

// Draws the lines of a list at a fixed height, indented by the level they carry.
class LineDelegate : public QStyledItemDelegate {
public:
    LineDelegate(int height, QObject* parent) : QStyledItemDelegate(parent), height_(height) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem indented = option;
        // Moves just the left edge: a line at level 2 starts 16 pixels further right. An item
        // without a level reads as 0 and isn't indented.
        indented.rect.setLeft(option.rect.left() + kIndent * index.data(kLevelRole).toInt());
        QStyledItemDelegate::paint(painter, indented, index);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The indent is added to the width as well, since the text is drawn that much further to
        // the right.
        return {QStyledItemDelegate::sizeHint(option, index).width() +
                    kIndent * index.data(kLevelRole).toInt(),
                height_};
    }

private:
    static constexpr int kIndent = 8;
    int height_;
};

}  // namespace

std::vector<Drive> ListDrives() {
    std::vector<Drive> drives;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady() || IsPseudoFileSystem(volume) ||
            !QFileInfo(volume.rootPath()).isDir())
            continue;
        const QString root = NativePath(volume.rootPath());
        // A volume can appear more than once under the same root; the first one found is kept.
        const bool known = std::any_of(drives.begin(), drives.end(),
                                       [&](const Drive& d) { return d.Root == root; });
        if (!known) drives.push_back({root, volume.name()});
    }
    std::sort(drives.begin(), drives.end(),
              [](const Drive& a, const Drive& b) { return a.Root < b.Root; });
    return drives;
}

QString DriveOf(const QString& path) {
    const QStorageInfo volume(path);
    // QDir::rootPath is static and doesn't depend on path: without a valid volume the result is
    // the system's root, "/" on Unix.
    return NativePath(volume.isValid() ? volume.rootPath() : QDir(path).rootPath());
}

QString DriveText(const Drive& drive) {
#ifdef _WIN32
    QString text = drive.Root.left(2).toLower();
#else
    QString text = drive.Root;
#endif
    if (!drive.Label.isEmpty()) text += QStringLiteral(" [") + drive.Label + QLatin1Char(']');
    return text;
}

DriveComboBox::DriveComboBox(QWidget* parent) : QComboBox(parent) {}

void DriveComboBox::Fill(const QString& directory) {
    // The type is written with its namespace because inside this class the plain name Drive means
    // the member function.
    std::vector<talmiro::Drive> drives = ListDrives();
    const QString current = DriveOf(directory);
    if (std::none_of(drives.begin(), drives.end(),
                     [&](const talmiro::Drive& d) { return d.Root == current; }))
        drives.push_back({current, QString()});
    // Refilling changes the current index and so can emit currentIndexChanged; activated is
    // emitted for the user's choices alone.
    clear();
    for (const talmiro::Drive& drive : drives) addItem(DriveText(drive), drive.Root);
    // The entry is sure to be found, as current was added above if the list lacked it.
    setCurrentIndex(findData(current));
}

// Gives an empty string while no entry is selected.
QString DriveComboBox::Drive() const { return currentData().toString(); }

DirectoryListBox::DirectoryListBox(QWidget* parent) : QListWidget(parent) {
    // A view doesn't take ownership of its delegate; the parent passed here deletes it.
    setItemDelegate(new LineDelegate(16, this));
    setUniformItemSizes(true);
    // The path is looked up before the signal goes out and is passed by itself, as a slot that
    // calls SetDirectory deletes the item.
    connect(this, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { emit EnterRequested(PathAt(row(item))); });
}

void DirectoryListBox::SetDrive(const QString& root) {
    // A drive that hasn't been visited or remembered yet opens at its root.
    const QString directory = lastDirectories_.value(root, root);
    const QString previous = drive_;
    // Set before SetDirectory, which starts the chain at drive_ and files the directory under it;
    // put back if the directory can't be read.
    drive_ = root;
    try {
        SetDirectory(directory);
    } catch (...) {
        drive_ = previous;
        throw;
    }
}

void DirectoryListBox::SetDirectory(const QString& directory) {
    const QString path = NativePath(directory);
    // May throw, so it stands before clear.
    const std::vector<std::string> subdirectories = ListSubdirectories(ToBytes(path));

    clear();
    const auto addLine = [this](const QString& text, const QString& linePath, int level) {
        // Creating the item with the list as its parent appends it and makes the list its owner.
        auto* item = new QListWidgetItem(text, this);
        item->setData(kPathRole, linePath);
        item->setData(kLevelRole, level);
    };
    QString chainPath = drive_;
    addLine(drive_, chainPath, 0);
    int level = 0;
    // drive_ must be the beginning of path. With drive "/home" and path "/home/u/logs" the rest is
    // "/u/logs"; skipping empty parts drops the one before the first separator and leaves u and
    // logs.
    const QStringList names = path.mid(drive_.size()).split(kDisplaySeparator, Qt::SkipEmptyParts);
    for (const QString& name : names) {
        chainPath = ChildPath(chainPath, name);
        addLine(name, chainPath, ++level);
    }
    // Taken before the sub-directories are added, so it is the row of the current directory: 2 in
    // a chain of root, u and logs.
    const int currentRow = count() - 1;
    for (const std::string& name : subdirectories)
        addLine(ToQString(name), ChildPath(path, ToQString(name)), level + 1);
    setCurrentRow(currentRow);

    directory_ = path;
    lastDirectories_[drive_] = path;
}

void DirectoryListBox::RememberDirectory(const QString& root, const QString& directory) {
    // Nothing is read or shown here; the directory is used when SetDrive is next called with the
    // same spelling of root.
    lastDirectories_[root] = NativePath(directory);
}

QString DirectoryListBox::PathAt(int row) const {
    const QListWidgetItem* line = item(row);
    // item returns null for a row outside the list, which gives an empty path.
    return line != nullptr ? line->data(kPathRole).toString() : QString();
}

void DirectoryListBox::keyPressEvent(QKeyEvent* event) {
    // Key_Return is the main key and Key_Enter the one on the keypad. Returning early keeps the
    // base class from handling the key as well.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentRow() >= 0) {
        emit EnterRequested(PathAt(currentRow()));
        return;
    }
    QListWidget::keyPressEvent(event);
}

FileListBox::FileListBox(QWidget* parent) : QListWidget(parent) {
    setItemDelegate(new LineDelegate(13, this));
    setUniformItemSizes(true);
    setEnabled(false);  // display only; disabled lists draw their text grey
}

void FileListBox::SetDirectory(const QString& directory) {
    // Read into a local first: if this throws, directory_, names_ and the lines still belong
    // together.
    std::vector<std::string> names = ListSourceFiles(ToBytes(directory));
    directory_ = directory;
    names_ = std::move(names);
    clear();
    for (const std::string& name : names_) addItem(ToQString(name));
}

void FileListBox::Update() {
    // directory_ is empty until SetDirectory has succeeded once, so an earlier call does nothing.
    if (!directory_.isEmpty()) SetDirectory(directory_);
}

}  // namespace talmiro
