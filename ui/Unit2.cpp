/*
 * Lets the user browse to a source directory and hands the chosen path on through
 * DirectorySelected. The directory list holds the current place: picking a drive or entering a
 * directory moves it first, then DirectoryListBox1Change copies its directory to the file list and
 * the path field. The constructor builds the controls but leaves the lists unfilled; the first
 * ShowWindow fills them. SourceDirectory reads the directory list itself, not the path field, so
 * it follows browsing even before "Select" is pressed.
 */
#include "ui/Unit2.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>

#include "ui/qt_text.h"
#include "ui/window_look.h"

namespace talmiro {

// CustomizeWindowHint drops the default title bar buttons, so only the ones listed remain, without
// minimise or maximise. The working directory is taken here, so a later change of it doesn't alter
// where the first ShowWindow starts.
TForm2::TForm2(Dialogs& dialogs, const QString& pathField, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      dialogs_(dialogs),
      startDirectory_(QDir::toNativeSeparators(QDir::currentPath())) {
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
    DriveComboBox2 = new DriveComboBox(this);
    DriveComboBox2->setGeometry(8, 304, 225, 19);
    Button1 = new QPushButton(QStringLiteral("Select"), this);
    Button1->setGeometry(240, 296, 97, 28);
    Button2 = new QPushButton(QStringLiteral("Cancel"), this);
    Button2->setGeometry(344, 296, 99, 28);

    // Each call puts its second widget right after its first, so the calls must stay in chain
    // order: directories, drive, "Select", "Cancel", files, path.
    setTabOrder(DirectoryListBox1, DriveComboBox2);
    setTabOrder(DriveComboBox2, Button1);
    setTabOrder(Button1, Button2);
    setTabOrder(Button2, FileListBox1);
    setTabOrder(FileListBox1, Edit1);
    DirectoryListBox1->setFocus();  // first in the tab order, so it has the focus at first

    // The activated signal comes only from a user's choice, even of the same drive again, so
    // ShowWindow has to call DriveComboBox2Change itself after filling the selector.
    connect(DriveComboBox2, &QComboBox::activated, this,
            Guarded(dialogs_, this, [this] { DriveComboBox2Change(); }));
    connect(DirectoryListBox1, &DirectoryListBox::EnterRequested, this,
            [this](const QString& path) {
                RunHandler(dialogs_, this, [this, path] { EnterDirectory(path); });
            });
    connect(Button1, &QPushButton::clicked, this,
            Guarded(dialogs_, this, [this] { Button1Click(); }));
    connect(Button2, &QPushButton::clicked, this,
            Guarded(dialogs_, this, [this] { Button2Click(); }));

    FormCreate(pathField);
}

void TForm2::ShowWindow() {
    if (!shown_) {
        // The lists are filled when the window is first displayed, on the working directory
        // that the program started in.
        DriveComboBox2->Fill(startDirectory_);
        // Must come after Fill, which gives the selector its drive, and before
        // DriveComboBox2Change, which opens the directory remembered for that drive.
        DirectoryListBox1->RememberDirectory(DriveComboBox2->Drive(), startDirectory_);
        DriveComboBox2Change();
        const QRect desktop = (screen() != nullptr ? screen() : QGuiApplication::primaryScreen())
                                  ->availableGeometry();
        // Both centres are points, so their difference is the top left corner: on a free area of
        // 1920 by 1080 at 0,0 it is (959,539) - (224,165) = (735,374).
        move(desktop.center() - rect().center());
        // Set last: when reading the directory throws, the window isn't shown and the next call
        // does the whole first-time set-up again.
        shown_ = true;
    }
    show();
    raise();
    activateWindow();
}

std::string TForm2::SourceDirectory() const { return ToBytes(DirectoryListBox1->Directory()); }

void TForm2::FormCreate(const QString& pathField) { Edit1->setText(pathField); }

void TForm2::DriveComboBox2Change() {
    // A drive picked that isn't the list's moves the list to that drive's own current
    // directory; in any case the list is read afresh and reports its directory.
    const QString drive = DriveComboBox2->Drive();
    if (drive != DirectoryListBox1->Drive()) {
        DirectoryListBox1->SetDrive(drive);
        DirectoryListBox1Change();
    }
    DirectoryListBox1->SetDirectory(DirectoryListBox1->Directory());
    DirectoryListBox1Change();
}

// The path field is written last, so it keeps its old text if the file list throws.
void TForm2::DirectoryListBox1Change() {
    FileListBox1->SetDirectory(DirectoryListBox1->Directory());
    Edit1->setText(DirectoryListBox1->Directory());
}

void TForm2::EnterDirectory(const QString& path) {
    DirectoryListBox1->SetDirectory(path);
    DirectoryListBox1Change();
}

void TForm2::Button1Click() {
    emit DirectorySelected(Edit1->text());
    hide();
}

// Emits nothing and undoes nothing: the lists stay where the user left them, and the next
// ShowWindow shows them there.
void TForm2::Button2Click() { hide(); }

}  // namespace talmiro
