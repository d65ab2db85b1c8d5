#include "qt/main_window_view.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QValidator>

#include "engine/version.h"
#include "qt/directory_window_view.h"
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

    State validate(QString& input, int&) const override {
        for (QChar& c : input) {
            if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 'a' + 'A');
        }
        return Acceptable;
    }
};

QLineEdit* PlaceEdit(QWidget* parent, int left, int top, int width, int height) {
    auto* edit = new QLineEdit(parent);
    edit->setGeometry(left, top, width, height);
    return edit;
}

QPushButton* PlaceButton(QWidget* parent, const QString& caption, int left, int top, int width,
                         int height) {
    auto* button = new QPushButton(caption, parent);
    button->setGeometry(left, top, width, height);
    button->setAutoDefault(false);
    return button;
}

void SetTextColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour) {
    QPalette colours = widget->palette();
    colours.setColor(role, colour);
    widget->setPalette(colours);
}

}  // namespace

QtMainWindow::QtMainWindow(Dialogs& dialogs, const Clock& clock, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      behaviour_(*this, dialogs, clock) {
    setWindowTitle(QStringLiteral("Talmiro"));
    setWindowIcon(ProgramIcon());
    setFixedSize(MainWindow::kClientWidth, MainWindow::kClientHeight);
    move(218, 180);
    setFont(WindowFont(QStringLiteral("MS Sans Serif"), 11));
    const QColor navy(0x00, 0x00, 0x80);
    const QColor maroon(0x80, 0x00, 0x00);

    callSignLabel = PlaceLabel(this, QStringLiteral("Log for station:"), 16, 8);
    callSign = PlaceEdit(this, 16, 24, 137, 28);
    callSign->setValidator(new UpperCaseValidator(callSign));
    callSign->setFont(WindowFont(QStringLiteral("MS Sans Serif"), 16, true));
    SetTextColour(callSign, QPalette::Text, navy);
    wholeRecord = new QCheckBox(QStringLiteral("Whole record "), this);
    wholeRecord->setGeometry(16, 56, 161, 17);
    sourceDirectoryLabel = PlaceLabel(this, QStringLiteral("Directory with source files"), 176, 8);
    sourceDirectory = PlaceEdit(this, 176, 24, 289, 21);
    sourceDirectory->setReadOnly(true);
    browseDirectory = PlaceButton(this, QStringLiteral("Browse"), 488, 24, 73, 25);
    callListLabel = PlaceLabel(this, QStringLiteral("List for Multiple logs generation"), 176, 48);
    callList = PlaceEdit(this, 176, 64, 289, 21);
    callList->setReadOnly(true);
    browseList = PlaceButton(this, QStringLiteral("Browse"), 488, 64, 75, 25);
    foundCountLabel = PlaceLabel(this, QStringLiteral("Number of found records"), 16, 112);
    foundCount = PlaceLabel(this, QStringLiteral("0"), 168, 108);
    foundCount->setFont(WindowFont(QStringLiteral("MS Sans Serif"), 16, true));
    SetTextColour(foundCount, QPalette::WindowText, maroon);
    status = PlaceLabel(this, QString(), 16, 128);

    order = new QGroupBox(QStringLiteral("Order "), this);
    order->setGeometry(288, 96, 97, 57);
    orderItems = new QButtonGroup(order);
    const QString orders[] = {QStringLiteral("by date/time"), QStringLiteral("by serial sent")};
    for (int item = 0; item < 2; ++item) {
        auto* radio = new QRadioButton(orders[item], order);
        radio->setGeometry(2, 16 + 18 * item, 94, 17);
        orderItems->addButton(radio, item);
    }

    start = PlaceButton(this, QStringLiteral("Start"), 392, 96, 73, 57);
    info = PlaceButton(this, QStringLiteral("Info"), 488, 96, 73, 25);
    exit = PlaceButton(this, QStringLiteral("Exit"), 488, 128, 73, 25);
    version = PlaceLabel(this, QStringLiteral("Version ") + ToQString(kVersion), 512, 8);
    version->setFont(WindowFont(QStringLiteral("Arial"), 8, true));
    SetTextColour(version, QPalette::WindowText, navy);
    version->adjustSize();

    // Created in this order so that the list bar sits above the file bar when both show.
    listProgress = new ProgressBar(this);
    fileProgress = new ProgressBar(this);

    setTabOrder(callSign, browseDirectory);
    setTabOrder(browseDirectory, start);
    setTabOrder(start, info);
    setTabOrder(info, exit);
    setTabOrder(exit, sourceDirectory);
    setTabOrder(sourceDirectory, orderItems->button(0));
    setTabOrder(orderItems->button(0), orderItems->button(1));
    setTabOrder(orderItems->button(1), wholeRecord);
    setTabOrder(wholeRecord, callList);
    setTabOrder(callList, browseList);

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

QWidget* QtMainWindow::Widget(MainControl control) const {
    switch (control) {
        case MainControl::CallSign:
            return callSign;
        case MainControl::SourceDirectory:
            return sourceDirectory;
        case MainControl::CallList:
            return callList;
        case MainControl::WholeRecord:
            return wholeRecord;
        case MainControl::Order:
            return order;
        case MainControl::FoundCount:
            return foundCount;
        case MainControl::Status:
            return status;
        case MainControl::FileProgress:
            return fileProgress;
        case MainControl::ListProgress:
            return listProgress;
    }
    return nullptr;
}

std::string QtMainWindow::Text(MainControl control) const {
    if (const auto* edit = qobject_cast<const QLineEdit*>(Widget(control)))
        return ToBytes(edit->text());
    if (const auto* label = qobject_cast<const QLabel*>(Widget(control)))
        return ToBytes(label->text());
    return {};
}

void QtMainWindow::SetText(MainControl control, std::string_view text) {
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

int QtMainWindow::Order() const { return orderItems->checkedId(); }

void QtMainWindow::SetOrder(int item) { orderItems->button(item)->setChecked(true); }

void QtMainWindow::Focus(MainControl control) { Widget(control)->setFocus(); }

void QtMainWindow::ShowProgress(MainControl bar, const ProgressState& state) {
    ProgressBar* progress = bar == MainControl::FileProgress ? fileProgress : listProgress;
    progress->Show(state.Min, state.Max, state.Position);
    progress->setVisible(state.Visible);
}

void QtMainWindow::Place(MainControl control, const Bounds& bounds) {
    Widget(control)->setGeometry(bounds.Left, bounds.Top, bounds.Width, bounds.Height);
}

void QtMainWindow::PumpEvents() { QCoreApplication::processEvents(); }

void QtMainWindow::EndProgram() { emit ProgramEnds(); }

bool QtMainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == callSign && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) return behaviour_.OnCallSignKey(13);
    }
    return QWidget::eventFilter(watched, event);
}

void QtMainWindow::closeEvent(QCloseEvent* event) {
    // The close box ends the program like "Exit", and like it lets a run finish first.
    event->ignore();
    behaviour_.OnExit();
}

}  // namespace talmiro
