/*
 * Turns rows of a layout table into child widgets of a window, which owns and deletes them.
 * CreateControl has CreateWidget pick the widget class for the kind, then applies font, colour and
 * position in that order, because a label's size depends on its font. ChainTabOrder runs once the
 * controls exist and relies on how CreateRadioGroup builds its box. WaitForWindowEvents stands
 * apart and needs a running application object.
 */
#include "qt/controls.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QTreeWidget>

#include "qt/file_system_lists.h"
#include "qt/progress_bar.h"
#include "qt/qt_text.h"
#include "qt/window_look.h"

namespace talmiro {
namespace {

// A radio group's buttons, one below the other inside the box, below its caption.
constexpr int kRadioLeft = 2;
constexpr int kRadioTop = 16;
// One more than the button height, which leaves a pixel between neighbours: item 2 starts at 16 +
// 18 * 2 = 52 and ends before 69.
constexpr int kRadioPitch = 18;
constexpr int kRadioWidth = 94;
constexpr int kRadioHeight = 17;

QWidget* CreateRadioGroup(QWidget* window, const QString& caption,
                          std::span<const std::string_view> items) {
    auto* group = new QGroupBox(caption, window);
    // The button group is a child of the box, so it is deleted with it and ChainTabOrder can find
    // it there.
    auto* buttons = new QButtonGroup(group);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const int item = static_cast<int>(i);
        auto* radio = new QRadioButton(ToQString(items[i]), group);
        radio->setGeometry(kRadioLeft, kRadioTop + kRadioPitch * item, kRadioWidth, kRadioHeight);
        // The item's index becomes the button's id, so reordering the items changes what each id
        // stands for.
        buttons->addButton(radio, item);
    }
    return group;
}

// The most a number field takes: more logs than any contest has.
constexpr int kNumberFieldMax = 99999;

// Rows under column titles, selected whole, without the tree's indent; the first column
// takes what the others leave.
QWidget* CreateTable(QWidget* window, std::span<const std::string_view> columns) {
    auto* table = new QTreeWidget(window);
    QStringList titles;
    for (std::string_view column : columns) titles << ToQString(column);
    table->setHeaderLabels(titles);
    table->setRootIsDecorated(false);
    table->setUniformRowHeights(true);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setAllColumnsShowFocus(true);
    // Otherwise the last column would stretch as well and take space meant for column 0.
    table->header()->setStretchLastSection(false);
    table->header()->setSectionsMovable(false);
    for (int column = 1; column < table->columnCount(); ++column)
        table->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    if (table->columnCount() > 0) table->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    return table;
}

QWidget* CreateWidget(QWidget* window, ControlKind kind, const QString& caption,
                      std::span<const std::string_view> items) {
    // Only labels, check boxes, push buttons and radio groups use the caption, and only radio
    // groups and tables use the items; the other kinds ignore both.
    switch (kind) {
        case ControlKind::Label:
            return new QLabel(caption, window);
        case ControlKind::Field:
            return new QLineEdit(window);
        case ControlKind::ReadOnlyField: {
            auto* field = new QLineEdit(window);
            field->setReadOnly(true);
            return field;
        }
        case ControlKind::CheckBox:
            return new QCheckBox(caption, window);
        case ControlKind::PushButton:
            return new QPushButton(caption, window);
        case ControlKind::RadioGroup:
            return CreateRadioGroup(window, caption, items);
        case ControlKind::ProgressBar:
            return new ProgressBar(window);
        case ControlKind::DirectoryList:
            return new DirectoryListWidget(window);
        case ControlKind::FileList:
            return new FileListWidget(window);
        case ControlKind::DriveSelector:
            return new QComboBox(window);
        case ControlKind::NumberField: {
            auto* field = new QSpinBox(window);
            // A new spin box holds 0, which this range raises to 1, so the field starts at 1.
            field->setRange(1, kNumberFieldMax);
            return field;
        }
        case ControlKind::Table:
            return CreateTable(window, items);
    }
    return nullptr;
}

}  // namespace

QWidget* CreateControl(QWidget* window, ControlKind kind, const Bounds& place,
                       std::string_view caption, const FontLook& font,
                       const std::optional<Colour>& textColour,
                       std::span<const std::string_view> items) {
    QWidget* control = CreateWidget(window, kind, ToQString(caption), items);
    // A control with the window's usual font gets none of its own and keeps inheriting.
    if (font != kWindowFont) control->setFont(WindowFont(font));
    if (textColour) {
        // A field's text is drawn in the Text colour, every other caption in WindowText.
        const bool field = kind == ControlKind::Field || kind == ControlKind::ReadOnlyField;
        QPalette colours = control->palette();
        // Without a colour group given, this sets the active, inactive and disabled colours alike,
        // so a disabled control keeps this colour too.
        colours.setColor(field ? QPalette::Text : QPalette::WindowText,
                         QColor(textColour->Red, textColour->Green, textColour->Blue));
        control->setPalette(colours);
    }
    if (kind == ControlKind::Label) {
        // The width and height in place are ignored for a label.
        control->move(place.Left, place.Top);
        control->adjustSize();
    } else {
        control->setGeometry(place.Left, place.Top, place.Width, place.Height);
    }
    return control;
}

void ChainTabOrder(const std::vector<QWidget*>& controls) {
    std::vector<QWidget*> stops;
    for (QWidget* control : controls) {
        // A radio group is recognised by its QButtonGroup child; its buttons become the stops in
        // place of the box.
        if (const auto* buttons = control->findChild<QButtonGroup*>(); buttons != nullptr) {
            for (QAbstractButton* radio : buttons->buttons()) stops.push_back(radio);
        } else {
            stops.push_back(control);
        }
    }
    // Pairs are linked front to back, as Qt requires: stops A, r0, r1, B give (A, r0), (r0, r1),
    // (r1, B). With fewer than two stops nothing is linked.
    for (std::size_t i = 1; i < stops.size(); ++i) QWidget::setTabOrder(stops[i - 1], stops[i]);
}

// Any event can end the wait early, so a return does not mean the time has passed. The timer is
// not cancelled then, and may cut a later wait short.
void WaitForWindowEvents(int milliseconds) {
    // A timer that does nothing ends the wait when no other event comes before it.
    QTimer::singleShot(milliseconds, QCoreApplication::instance(), [] {});
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

}  // namespace talmiro
