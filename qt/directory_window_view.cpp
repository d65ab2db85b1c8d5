/*
 * Connects the directory window's controls to the behaviour object that decides what they do. User
 * actions travel from widget signals to behaviour_, which answers through the view's setters, and
 * these change the widgets. The constructor has to create the controls before it calls OnCreate,
 * because the setters use the control pointers without checking them. Closing hides the window but
 * keeps the object, so the source directory and file names can still be asked for.
 */
#include "qt/directory_window_view.h"

#include <QCloseEvent>
#include <QDir>

#include "qt/controls.h"
#include "qt/qt_text.h"
#include "qt/window_look.h"

namespace talmiro {

// The behaviour receives *this while the control pointers are still unset, so it must not call the
// view before OnCreate. The working directory is read once, here; changing it later does not move
// this window's starting point.
QtDirectoryWindow::QtDirectoryWindow(Dialogs& dialogs, const std::string& directoryField,
                                     DriveSystem drives, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      behaviour_(*this, dialogs, ToBytes(QDir::toNativeSeparators(QDir::currentPath())),
                 std::move(drives)) {
    setWindowTitle(ToQString(DirectoryWindow::kCaption));
    setFixedSize(DirectoryWindow::kClientWidth, DirectoryWindow::kClientHeight);
    setFont(WindowFont(kWindowFont));
    QPalette colours = palette();
    colours.setColor(QPalette::Window, colours.color(QPalette::Button));
    setPalette(colours);
    setAutoFillBackground(true);

    const std::vector<QWidget*> controls =
        CreateControls<DirectoryControl>(this, DirectoryWindow::kLayout);
    pathFieldLabel = ControlOf<QLabel>(controls, DirectoryControl::PathFieldLabel);
    pathField = ControlOf<QLineEdit>(controls, DirectoryControl::PathField);
    directoryListLabel = ControlOf<QLabel>(controls, DirectoryControl::DirectoryListLabel);
    directoryList = ControlOf<DirectoryListWidget>(controls, DirectoryControl::DirectoryList);
    fileListLabel = ControlOf<QLabel>(controls, DirectoryControl::FileListLabel);
    fileList = ControlOf<FileListWidget>(controls, DirectoryControl::FileList);
    driveSelectorLabel = ControlOf<QLabel>(controls, DirectoryControl::DriveSelectorLabel);
    driveSelector = ControlOf<QComboBox>(controls, DirectoryControl::DriveSelector);
    select = ControlOf<QPushButton>(controls, DirectoryControl::Select);
    cancel = ControlOf<QPushButton>(controls, DirectoryControl::Cancel);
    directoryList->setFocus();  // first in the tab order, so it has the focus at first

    // activated reports only the user's choices, so filling the selector or calling SelectDrive
    // does not lead back into OnDriveChosen.
    connect(driveSelector, &QComboBox::activated, this,
            [this](int index) { behaviour_.OnDriveChosen(index); });
    connect(directoryList, &DirectoryListWidget::EnterRequested, this,
            [this](int row) { behaviour_.OnDirectoryEntered(row); });
    connect(select, &QPushButton::clicked, this, [this] { behaviour_.OnSelect(); });
    connect(cancel, &QPushButton::clicked, this, [this] { behaviour_.OnCancel(); });

    behaviour_.OnCreate(directoryField);
}

void QtDirectoryWindow::SetPathField(std::string_view text) { pathField->setText(ToQString(text)); }

// Replaces the old entries. Adding the first one to an empty box makes it current, so SelectDrive
// has to come after this call.
void QtDirectoryWindow::SetDrives(const std::vector<std::string>& texts) {
    driveSelector->clear();
    for (const std::string& text : texts) driveSelector->addItem(ToQString(text));
}

void QtDirectoryWindow::SelectDrive(int index) { driveSelector->setCurrentIndex(index); }

void QtDirectoryWindow::SetDirectoryLines(const std::vector<DirectoryLine>& lines, int selected) {
    directoryList->SetLines(lines, selected);
}

void QtDirectoryWindow::SetFileNames(const std::vector<std::string>& names) {
    fileList->SetNames(names);
}

void QtDirectoryWindow::ShowWindow(bool centred) {
    show();
    if (centred) CentreFrame(this);  // by its frame, which comes once it is shown
    // An already visible window may lie behind others; show() alone would leave it there.
    raise();
    activateWindow();
}

void QtDirectoryWindow::HideWindow() { hide(); }

void QtDirectoryWindow::closeEvent(QCloseEvent* event) {
    // The close box hides the window; it lives on as the source of the runs.
    behaviour_.OnClose();
    // Accepting makes Qt hide the window. The object is not deleted, as WA_DeleteOnClose is not
    // set here.
    event->accept();
}

}  // namespace talmiro
