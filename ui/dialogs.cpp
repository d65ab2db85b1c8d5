#include "ui/dialogs.h"

#include <QFileDialog>
#include <QMessageBox>

#include "engine/file_error.h"
#include "ui/qt_text.h"

namespace talmiro {

void QtDialogs::ShowMessage(QWidget* parent, const QString& text, const QString& caption,
                            MessageIcon icon) {
    QMessageBox box(icon == MessageIcon::Error ? QMessageBox::Critical : QMessageBox::Information,
                    caption, text, QMessageBox::Ok, parent);
    box.exec();
}

std::optional<QString> QtDialogs::OpenFileName(QWidget* parent, const QStringList& filters) {
    // No title, start directory or default extension of its own; a name that does not exist
    // is accepted, its failure comes when the file is opened.
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters.value(0));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

void RunHandler(Dialogs& dialogs, QWidget* parent, const std::function<void()>& handler) {
    try {
        handler();
    } catch (const FileError& error) {
        dialogs.ShowMessage(parent, ToQString(WithFullStop(error.what())),
                            QStringLiteral("Talmiro"), MessageIcon::Error);
    }
}

}  // namespace talmiro
