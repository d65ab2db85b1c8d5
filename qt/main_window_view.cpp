/*
 * Shows the main window and its menu, and passes clicks, keys and menu commands to the behaviour
 * object. That object reads and changes the controls through the view methods, which find a
 * control by its MainControl value in controls_. Construction runs in a fixed order: controls,
 * then signal connections, then OnCreate, which may use both. During a run the behaviour can let
 * window events through, so handlers may be entered while an earlier one is still working. The
 * program's end is only announced by a signal.
 */
#include "qt/main_window_view.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QVBoxLayout>
#include <QValidator>

#include "qt/controls.h"
#include "qt/directory_window_view.h"
#include "qt/missing_window_view.h"
#include "qt/qt_text.h"
#include "qt/viewer_window_view.h"
#include "qt/window_look.h"

namespace talmiro {
namespace {

// Turns the letters a to z into capitals as they are typed or pasted: call signs are
// compared in upper case.
class UpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;

    // The line edit takes over the changed input. Nothing is ever rejected, and the length stays
    // the same, so the cursor position needs no change. 'd' (100) becomes 100 - 97 + 65 = 68, 'D';
    // digits, signs and letters such as 'ä' stay as they are.
    State validate(QString& input, int&) const override {
        for (QChar& c : input) {
            if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 'a' + 'A');
        }
        return Acceptable;
    }
};

}  // namespace

// The behaviour gets *this before the controls exist; it may call the view only from OnCreate on.
QtMainWindow::QtMainWindow(Dialogs& dialogs, const Clock& clock, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      behaviour_(*this, dialogs, clock) {
    setWindowTitle(ToQString(MainWindow::kCaption));
    setWindowIcon(ProgramIcon());
    move(MainWindow::kLeft, MainWindow::kTop);
    setFont(WindowFont(kWindowFont));

    // The menu bar lies above the client area, so the controls keep their places in it.
    auto* client = new QWidget(this);
    client->setFixedSize(MainWindow::kClientWidth, MainWindow::kClientHeight);
    menuBar = new QMenuBar(this);
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->setSpacing(0);
    frame->setMenuBar(menuBar);
    frame->addWidget(client);
    // The window takes its size from the layout, client area plus menu bar, and the user cannot
    // resize it.
    frame->setSizeConstraint(QLayout::SetFixedSize);

    // Kept as a member, unlike the single pointers, because Widget() looks controls up by their
    // enum value.
    controls_ = CreateControls<MainControl>(client, MainWindow::kLayout);
    callSignLabel = ControlOf<QLabel>(controls_, MainControl::CallSignLabel);
    callSign = ControlOf<QLineEdit>(controls_, MainControl::CallSign);
    wholeRecord = ControlOf<QCheckBox>(controls_, MainControl::WholeRecord);
    sourceDirectoryLabel = ControlOf<QLabel>(controls_, MainControl::SourceDirectoryLabel);
    sourceDirectory = ControlOf<QLineEdit>(controls_, MainControl::SourceDirectory);
    browseDirectory = ControlOf<QPushButton>(controls_, MainControl::BrowseDirectory);
    callListLabel = ControlOf<QLabel>(controls_, MainControl::CallListLabel);
    callList = ControlOf<QLineEdit>(controls_, MainControl::CallList);
    browseList = ControlOf<QPushButton>(controls_, MainControl::BrowseList);
    foundCountLabel = ControlOf<QLabel>(controls_, MainControl::FoundCountLabel);
    foundCount = ControlOf<QLabel>(controls_, MainControl::FoundCount);
    status = ControlOf<QLabel>(controls_, MainControl::Status);
    order = ControlOf<QGroupBox>(controls_, MainControl::Order);
    // The button group is a child object of the group box. Order and SetOrder use it without a
    // null check, so it must have been created along with the box.
    orderItems = order->findChild<QButtonGroup*>();
    start = ControlOf<QPushButton>(controls_, MainControl::Start);
    info = ControlOf<QPushButton>(controls_, MainControl::Info);
    exit = ControlOf<QPushButton>(controls_, MainControl::Exit);
    version = ControlOf<QLabel>(controls_, MainControl::Version);
    listProgress = ControlOf<ProgressBar>(controls_, MainControl::ListProgress);
    fileProgress = ControlOf<ProgressBar>(controls_, MainControl::FileProgress);
    settingsLine = ControlOf<QLabel>(controls_, MainControl::SettingsLine);
    CreateMenuBar();

    // The line edit is the validator's parent and deletes it.
    callSign->setValidator(new UpperCaseValidator(callSign));
    // Key presses in this field now reach eventFilter before the line edit handles them.
    callSign->installEventFilter(this);
    connect(callSign, &QLineEdit::textChanged, this, [this] { behaviour_.OnCallSignChanged(); });
    connect(start, &QPushButton::clicked, this, [this] { behaviour_.OnStart(); });
    connect(browseDirectory, &QPushButton::clicked, this,
            [this] { behaviour_.OnBrowseDirectory(); });
    connect(browseList, &QPushButton::clicked, this, [this] { behaviour_.OnBrowseList(); });
    connect(info, &QPushButton::clicked, this, [this] { behaviour_.OnInfo(); });
    connect(exit, &QPushButton::clicked, this, [this] { behaviour_.OnExit(); });

    behaviour_.OnCreate();
}

void QtMainWindow::AttachWindows(QtDirectoryWindow& directoryWindow, QtViewerWindow& viewer) {
    behaviour_.AttachWindows(directoryWindow.Behaviour(), viewer.Behaviour());
}

// Builds one menu per title, then places the commands by using their Menu value as an index: value
// 1 goes into the second menu. The titles must therefore stand in the order of the enum, and no
// value may reach the number of titles, since the index is not checked.
void QtMainWindow::CreateMenuBar() {
    std::vector<QMenu*> menus;
    for (std::string_view title : kMainMenuTitles)
        menus.push_back(menuBar->addMenu(ToQString(title)));
    for (const MainMenuCommand& command : kMainMenu) {
        QMenu* menu = menus[static_cast<std::size_t>(command.Menu)];
        // Added before the action, so the line stands above it.
        if (command.LineBefore) menu->addSeparator();
        QAction* action = menu->addAction(ToQString(command.Caption));
        if (!command.Shortcut.empty())
            action->setShortcut(QKeySequence(ToQString(command.Shortcut)));
        // A copy of the member function pointer for the lambda, which outlives the loop variable.
        const auto handler = command.Handler;
        connect(action, &QAction::triggered, this, [this, handler] { (behaviour_.*handler)(); });
    }
}

void QtMainWindow::AttachMissingWindow(QtMissingWindow& missingWindow) {
    behaviour_.AttachMissingWindow(missingWindow.Behaviour());
}

QWidget* QtMainWindow::Widget(MainControl control) const {
    return ControlOf<QWidget>(controls_, control);
}

// Only line edits and labels have a text here; for other controls the result is empty.
std::string QtMainWindow::Text(MainControl control) const {
    if (const auto* edit = qobject_cast<const QLineEdit*>(Widget(control)))
        return ToBytes(edit->text());
    if (const auto* label = qobject_cast<const QLabel*>(Widget(control)))
        return ToBytes(label->text());
    return {};
}

void QtMainWindow::SetText(MainControl control, std::string_view text) {
    // An actual change of the call sign runs OnCallSignChanged before this call returns.
    if (auto* edit = qobject_cast<QLineEdit*>(Widget(control)))
        edit->setText(ToQString(text));  // textChanged reports a change of the call sign
    else if (auto* label = qobject_cast<QLabel*>(Widget(control)))
        SetLabelText(label, ToQString(text));
}

void QtMainWindow::SetHint(MainControl control, std::string_view text) {
    Widget(control)->setToolTip(ToQString(text));
}

bool QtMainWindow::KeepAnnotation() const { return wholeRecord->isChecked(); }

void QtMainWindow::SetKeepAnnotation(bool on) { wholeRecord->setChecked(on); }

// Gives -1 when no item is checked.
int QtMainWindow::Order() const { return orderItems->checkedId(); }

// The item must be an id in the group, because button() returns null for an unknown one.
void QtMainWindow::SetOrder(int item) { orderItems->button(item)->setChecked(true); }

void QtMainWindow::Focus(MainControl control) { Widget(control)->setFocus(); }

void QtMainWindow::ShowProgress(MainControl bar, const ProgressState& state) {
    // Any value other than FileProgress means the list bar.
    ProgressBar* progress = bar == MainControl::FileProgress ? fileProgress : listProgress;
    progress->Show(state.Min, state.Max, state.Position);
    // Range and position are set first, so a bar that appears already shows its new state.
    progress->setVisible(state.Visible);
}

void QtMainWindow::Place(MainControl control, const Bounds& bounds) {
    Widget(control)->setGeometry(bounds.Left, bounds.Top, bounds.Width, bounds.Height);
}

// Handlers run inside this call: a click on Start or Exit is dealt with before the caller
// continues, so the caller's state must be consistent by then.
void QtMainWindow::PumpEvents() { QCoreApplication::processEvents(); }

void QtMainWindow::WaitForEvents(int milliseconds) { WaitForWindowEvents(milliseconds); }

void QtMainWindow::EndProgram() { emit ProgramEnds(); }

bool QtMainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == callSign && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Both Enter keys are reported as 13. A true result keeps the key from the line edit;
        // false lets it through.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) return behaviour_.OnCallSignKey(13);
    }
    return QWidget::eventFilter(watched, event);
}

void QtMainWindow::closeEvent(QCloseEvent* event) {
    // The close box ends the program like "Exit", and like it lets a run finish first.
    event->ignore();
    // The ignored event leaves the window open; the end comes only when the behaviour calls
    // EndProgram, which emits ProgramEnds.
    behaviour_.OnExit();
}

}  // namespace talmiro
