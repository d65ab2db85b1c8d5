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

TForm1::TForm1(Dialogs& dialogs, const Clock& clock, QWidget* parent)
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

    Label1 = PlaceLabel(this, QStringLiteral("Log for station:"), 16, 8);
    Edit1 = PlaceEdit(this, 16, 24, 137, 28);
    Edit1->setValidator(new UpperCaseValidator(Edit1));
    Edit1->setFont(WindowFont(QStringLiteral("MS Sans Serif"), 16, true));
    SetTextColour(Edit1, QPalette::Text, navy);
    CheckBox1 = new QCheckBox(QStringLiteral("Whole record "), this);
    CheckBox1->setGeometry(16, 56, 161, 17);
    Label6 = PlaceLabel(this, QStringLiteral("Directory with source files"), 176, 8);
    Edit2 = PlaceEdit(this, 176, 24, 289, 21);
    Edit2->setReadOnly(true);
    Button4 = PlaceButton(this, QStringLiteral("Browse"), 488, 24, 73, 25);
    Label8 = PlaceLabel(this, QStringLiteral("List for Multiple logs generation"), 176, 48);
    Edit3 = PlaceEdit(this, 176, 64, 289, 21);
    Edit3->setReadOnly(true);
    Button5 = PlaceButton(this, QStringLiteral("Browse"), 488, 64, 75, 25);
    Label3 = PlaceLabel(this, QStringLiteral("Number of found records"), 16, 112);
    Label4 = PlaceLabel(this, QStringLiteral("0"), 168, 108);
    Label4->setFont(WindowFont(QStringLiteral("MS Sans Serif"), 16, true));
    SetTextColour(Label4, QPalette::WindowText, maroon);
    Label5 = PlaceLabel(this, QString(), 16, 128);

    RadioGroup1 = new QGroupBox(QStringLiteral("Order "), this);
    RadioGroup1->setGeometry(288, 96, 97, 57);
    RadioGroup1Items = new QButtonGroup(RadioGroup1);
    const QString orders[] = {QStringLiteral("by date/time"), QStringLiteral("by serial sent")};
    for (int item = 0; item < 2; ++item) {
        auto* radio = new QRadioButton(orders[item], RadioGroup1);
        radio->setGeometry(2, 16 + 18 * item, 94, 17);
        RadioGroup1Items->addButton(radio, item);
    }

    Button1 = PlaceButton(this, QStringLiteral("Start"), 392, 96, 73, 57);
    Button2 = PlaceButton(this, QStringLiteral("Info"), 488, 96, 73, 25);
    Button3 = PlaceButton(this, QStringLiteral("Exit"), 488, 128, 73, 25);
    Label7 = PlaceLabel(this, QStringLiteral("Version ") + ToQString(kVersion), 512, 8);
    Label7->setFont(WindowFont(QStringLiteral("Arial"), 8, true));
    SetTextColour(Label7, QPalette::WindowText, navy);
    Label7->adjustSize();

    // Created in this order so that the list bar sits above the file bar when both show.
    ProgressBar2 = new ProgressBar(this);
    ProgressBar1 = new ProgressBar(this);

    setTabOrder(Edit1, Button4);
    setTabOrder(Button4, Button1);
    setTabOrder(Button1, Button2);
    setTabOrder(Button2, Button3);
    setTabOrder(Button3, Edit2);
    setTabOrder(Edit2, RadioGroup1Items->button(0));
    setTabOrder(RadioGroup1Items->button(0), RadioGroup1Items->button(1));
    setTabOrder(RadioGroup1Items->button(1), CheckBox1);
    setTabOrder(CheckBox1, Edit3);
    setTabOrder(Edit3, Button5);

    Edit1->installEventFilter(this);
    connect(Edit1, &QLineEdit::textChanged, this, [this] { behaviour_.Edit1Change(); });
    connect(Button1, &QPushButton::clicked, this, [this] { behaviour_.Button1Click(); });
    connect(Button4, &QPushButton::clicked, this, [this] { behaviour_.Button4Click(); });
    connect(Button5, &QPushButton::clicked, this, [this] { behaviour_.Button5Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { behaviour_.Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { behaviour_.Button3Click(); });

    behaviour_.FormCreate();
}

void TForm1::AttachWindows(TForm2& form2, TForm3& form3) {
    behaviour_.AttachWindows(form2.Behaviour(), form3.Behaviour());
}

QWidget* TForm1::Widget(MainControl control) const {
    switch (control) {
        case MainControl::Edit1:
            return Edit1;
        case MainControl::Edit2:
            return Edit2;
        case MainControl::Edit3:
            return Edit3;
        case MainControl::CheckBox1:
            return CheckBox1;
        case MainControl::RadioGroup1:
            return RadioGroup1;
        case MainControl::Label4:
            return Label4;
        case MainControl::Label5:
            return Label5;
        case MainControl::ProgressBar1:
            return ProgressBar1;
        case MainControl::ProgressBar2:
            return ProgressBar2;
    }
    return nullptr;
}

std::string TForm1::Text(MainControl control) const {
    if (const auto* edit = qobject_cast<const QLineEdit*>(Widget(control)))
        return ToBytes(edit->text());
    if (const auto* label = qobject_cast<const QLabel*>(Widget(control)))
        return ToBytes(label->text());
    return {};
}

void TForm1::SetText(MainControl control, std::string_view text) {
    if (auto* edit = qobject_cast<QLineEdit*>(Widget(control)))
        edit->setText(ToQString(text));  // textChanged reports a change of Edit1
    else if (auto* label = qobject_cast<QLabel*>(Widget(control)))
        SetLabelText(label, ToQString(text));
}

void TForm1::SetHint(MainControl control, std::string_view text) {
    Widget(control)->setToolTip(ToQString(text));
}

bool TForm1::Checked() const { return CheckBox1->isChecked(); }

void TForm1::SetChecked(bool on) { CheckBox1->setChecked(on); }

int TForm1::ItemIndex() const { return RadioGroup1Items->checkedId(); }

void TForm1::SetItemIndex(int item) { RadioGroup1Items->button(item)->setChecked(true); }

void TForm1::Focus(MainControl control) { Widget(control)->setFocus(); }

void TForm1::ShowProgress(MainControl bar, const ProgressState& state) {
    ProgressBar* progress = bar == MainControl::ProgressBar1 ? ProgressBar1 : ProgressBar2;
    progress->Show(state.Min, state.Max, state.Position);
    progress->setVisible(state.Visible);
}

void TForm1::Place(MainControl control, const Bounds& bounds) {
    Widget(control)->setGeometry(bounds.Left, bounds.Top, bounds.Width, bounds.Height);
}

void TForm1::PumpEvents() { QCoreApplication::processEvents(); }

void TForm1::EndProgram() { emit ProgramEnds(); }

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Edit1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) return behaviour_.Edit1KeyPress(13);
    }
    return QWidget::eventFilter(watched, event);
}

void TForm1::closeEvent(QCloseEvent* event) {
    // The close box ends the program like "Exit", and like it lets a run finish first.
    event->ignore();
    behaviour_.Button3Click();
}

}  // namespace talmiro
