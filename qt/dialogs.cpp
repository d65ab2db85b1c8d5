#include "qt/dialogs.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

#include "qt/qt_text.h"

namespace talmiro {

void QtDialogs::SetOwners(QWidget* mainWindow, QWidget* directoryWindow, QWidget* viewer) {
    mainWindow_ = mainWindow;
    directoryWindow_ = directoryWindow;
    viewer_ = viewer;
}

QWidget* QtDialogs::Owner(DialogOwner owner) const {
    switch (owner) {
        case DialogOwner::MainWindow:
            return mainWindow_;
        case DialogOwner::DirectoryWindow:
            return directoryWindow_;
        case DialogOwner::Viewer:
            return viewer_;
        case DialogOwner::MissingWindow:
            return missingWindow_;
    }
    return nullptr;
}

void QtDialogs::ShowMessage(DialogOwner owner, std::string_view text, std::string_view caption,
                            MessageIcon icon) {
    QMessageBox box(icon == MessageIcon::Error ? QMessageBox::Critical : QMessageBox::Information,
                    ToQString(caption), ToQString(text), QMessageBox::Ok, Owner(owner));
    box.exec();
}

namespace {

// Runs Qt's own file dialog in mode over owner with the filters, the first one selected, and
// suggestedName in its name field; returns the full path chosen, or nothing when the user
// cancelled. Qt's own, which takes any name on every desktop where a platform's may not; for
// saving it asks before an existing file is replaced.
std::optional<std::string> RunFileDialog(QWidget* owner, QFileDialog::AcceptMode mode,
                                         const std::vector<FileFilter>& filters,
                                         std::string_view suggestedName) {
    QFileDialog dialog(owner);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(QFileDialog::AnyFile);
    const QStringList names = QtFilters(filters);
    dialog.setNameFilters(names);
    dialog.selectNameFilter(names.value(0));
    if (!suggestedName.empty()) dialog.selectFile(ToQString(suggestedName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return ToBytes(dialog.selectedFiles().constFirst());
}

}  // namespace

std::optional<std::string> QtDialogs::OpenFileName(DialogOwner owner,
                                                   const std::vector<FileFilter>& filters) {
    // No title, start directory or default extension of its own; a name that does not exist
    // is accepted, its failure comes when the file is opened.
    return RunFileDialog(Owner(owner), QFileDialog::AcceptOpen, filters, {});
}

std::optional<std::string> QtDialogs::SaveFileName(DialogOwner owner,
                                                   const std::vector<FileFilter>& filters,
                                                   std::string_view suggestedName) {
    return RunFileDialog(Owner(owner), QFileDialog::AcceptSave, filters, suggestedName);
}

std::optional<std::string> QtDialogs::ChooseFolder(DialogOwner owner, std::string_view caption,
                                                   std::string_view start) {
    // Qt's own dialog, as for the files, showing folders alone.
    QFileDialog dialog(Owner(owner), ToQString(caption), ToQString(start));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return ToBytes(QDir::toNativeSeparators(dialog.selectedFiles().constFirst()));
}

Answer QtDialogs::Ask(DialogOwner owner, std::string_view text, std::string_view caption,
                      bool withCancel) {
    const QMessageBox::StandardButtons buttons =
        QMessageBox::Yes | QMessageBox::No |
        (withCancel ? QMessageBox::Cancel : QMessageBox::NoButton);
    QMessageBox box(QMessageBox::Question, ToQString(caption), ToQString(text), buttons,
                    Owner(owner));
    box.setEscapeButton(withCancel ? QMessageBox::Cancel : QMessageBox::No);
    switch (box.exec()) {
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        default:
            return withCancel ? Answer::Cancel : Answer::No;
    }
}

std::optional<std::string> QtDialogs::EditText(DialogOwner owner, std::string_view caption,
                                               std::string_view prompt, std::string_view text,
                                               const std::vector<std::string>& choices) {
    QInputDialog dialog(Owner(owner));
    dialog.setWindowTitle(ToQString(caption));
    dialog.setLabelText(ToQString(prompt));
    QStringList items;
    for (const std::string& choice : choices) items << ToQString(choice);
    dialog.setComboBoxItems(items);
    dialog.setComboBoxEditable(true);
    // The words typed are the answer as they stand: an inline completion with the first
    // choice that begins with them would make Enter take that choice, or only accept the
    // completion and leave the box open. The choices stay in the drop-down list.
    if (auto* field = dialog.findChild<QComboBox*>()) field->setCompleter(nullptr);
    dialog.setTextValue(ToQString(text));
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return ToBytes(dialog.textValue());
}

QStringList QtFilters(const std::vector<FileFilter>& filters) {
    QStringList names;
    for (const FileFilter& filter : filters)
        names << ToQString(filter.Description + " (" + filter.Pattern + ")");
    return names;
}

}  // namespace talmiro
