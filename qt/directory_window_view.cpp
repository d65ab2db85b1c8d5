#include "qt/directory_window_view.h"

#include <QCloseEvent>
#include <QDir>

#include "qt/qt_text.h"
#include "qt/window_look.h"

namespace talmiro {

QtDirectoryWindow::QtDirectoryWindow(Dialogs& dialogs, const std::string& directoryField,
                                     DriveSystem drives, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      behaviour_(*this, dialogs, ToBytes(QDir::toNativeSeparators(QDir::currentPath())),
                 std::move(drives)) {
    setWindowTitle(QStringLiteral("Directory selection"));
    setFixedSize(449, 332);
    setFont(WindowFont(QStringLiteral("MS Sans Serif"), 11));
    QPalette colours = palette();
    colours.setColor(QPalette::Window, colours.color(QPalette::Button));
    setPalette(colours);
    setAutoFillBackground(true);

    pathFieldLabel =
        PlaceLabel(this, QStringLiteral("Selected directory with Cabrillo files"), 8, 8);
    pathField = new QLineEdit(this);
    pathField->setGeometry(8, 24, 433, 21);
    pathField->setReadOnly(true);
    directoryListLabel = PlaceLabel(this, QStringLiteral("Directory"), 8, 56);
    directoryList = new DirectoryListWidget(this);
    directoryList->setGeometry(8, 72, 225, 209);
    fileListLabel = PlaceLabel(this, QStringLiteral("Files"), 240, 56);
    fileList = new FileListWidget(this);
    fileList->setGeometry(240, 72, 201, 217);
    driveSelectorLabel = PlaceLabel(this, QStringLiteral("Drive"), 8, 288);
    driveSelector = new QComboBox(this);
    driveSelector->setGeometry(8, 304, 225, 19);
    select = new QPushButton(QStringLiteral("Select"), this);
    select->setGeometry(240, 296, 97, 28);
    cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setGeometry(344, 296, 99, 28);

    setTabOrder(directoryList, driveSelector);
    setTabOrder(driveSelector, select);
    setTabOrder(select, cancel);
    setTabOrder(cancel, fileList);
    setTabOrder(fileList, pathField);
    directoryList->setFocus();  // first in the tab order, so it has the focus at first

    connect(driveSelector, &QComboBox::activated, this,
            [this](int index) { behaviour_.OnDriveChosen(index); });
    connect(directoryList, &DirectoryListWidget::EnterRequested, this,
            [this](int row) { behaviour_.OnDirectoryEntered(row); });
    connect(select, &QPushButton::clicked, this, [this] { behaviour_.OnSelect(); });
    connect(cancel, &QPushButton::clicked, this, [this] { behaviour_.OnCancel(); });

    behaviour_.OnCreate(directoryField);
}

void QtDirectoryWindow::SetPathField(std::string_view text) { pathField->setText(ToQString(text)); }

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
    raise();
    activateWindow();
}

void QtDirectoryWindow::HideWindow() { hide(); }

void QtDirectoryWindow::closeEvent(QCloseEvent* event) {
    // The close box hides the window; it lives on as the source of the runs.
    behaviour_.OnClose();
    event->accept();
}

}  // namespace talmiro
