#include "qt/directory_window_view.h"

#include <QCloseEvent>
#include <QDir>

#include "qt/qt_text.h"
#include "qt/window_look.h"

namespace talmiro {

TForm2::TForm2(Dialogs& dialogs, const std::string& pathField, DriveSystem drives, QWidget* parent)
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

    Label1 = PlaceLabel(this, QStringLiteral("Selected directory with Cabrillo files"), 8, 8);
    Edit1 = new QLineEdit(this);
    Edit1->setGeometry(8, 24, 433, 21);
    Edit1->setReadOnly(true);
    Label2 = PlaceLabel(this, QStringLiteral("Directory"), 8, 56);
    DirectoryListBox1 = new DirectoryListBox(this);
    DirectoryListBox1->setGeometry(8, 72, 225, 209);
    Label3 = PlaceLabel(this, QStringLiteral("Files"), 240, 56);
    FileListBox1 = new FileListBox(this);
    FileListBox1->setGeometry(240, 72, 201, 217);
    Label4 = PlaceLabel(this, QStringLiteral("Drive"), 8, 288);
    DriveComboBox2 = new QComboBox(this);
    DriveComboBox2->setGeometry(8, 304, 225, 19);
    Button1 = new QPushButton(QStringLiteral("Select"), this);
    Button1->setGeometry(240, 296, 97, 28);
    Button2 = new QPushButton(QStringLiteral("Cancel"), this);
    Button2->setGeometry(344, 296, 99, 28);

    setTabOrder(DirectoryListBox1, DriveComboBox2);
    setTabOrder(DriveComboBox2, Button1);
    setTabOrder(Button1, Button2);
    setTabOrder(Button2, FileListBox1);
    setTabOrder(FileListBox1, Edit1);
    DirectoryListBox1->setFocus();  // first in the tab order, so it has the focus at first

    connect(DriveComboBox2, &QComboBox::activated, this,
            [this](int index) { behaviour_.DriveComboBox2Change(index); });
    connect(DirectoryListBox1, &DirectoryListBox::EnterRequested, this,
            [this](int row) { behaviour_.DirectoryListBox1Enter(row); });
    connect(Button1, &QPushButton::clicked, this, [this] { behaviour_.Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { behaviour_.Button2Click(); });

    behaviour_.FormCreate(pathField);
}

void TForm2::SetPathField(std::string_view text) { Edit1->setText(ToQString(text)); }

void TForm2::SetDrives(const std::vector<std::string>& texts) {
    DriveComboBox2->clear();
    for (const std::string& text : texts) DriveComboBox2->addItem(ToQString(text));
}

void TForm2::SelectDrive(int index) { DriveComboBox2->setCurrentIndex(index); }

void TForm2::SetDirectoryLines(const std::vector<DirectoryLine>& lines, int selected) {
    DirectoryListBox1->SetLines(lines, selected);
}

void TForm2::SetFileNames(const std::vector<std::string>& names) { FileListBox1->SetNames(names); }

void TForm2::ShowWindow(bool centred) {
    show();
    if (centred) CentreFrame(this);  // by its frame, which comes once it is shown
    raise();
    activateWindow();
}

void TForm2::HideWindow() { hide(); }

void TForm2::closeEvent(QCloseEvent* event) {
    // The close box hides the window; it lives on as the source of the runs.
    behaviour_.FormClose();
    event->accept();
}

}  // namespace talmiro
