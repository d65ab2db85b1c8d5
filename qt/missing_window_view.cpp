/*
 * Shows the table of stations with its minimum-logs box, buttons and progress bar, and leaves
 * decisions to the behaviour object. Signals call the behaviour, which sends rows, texts and
 * progress back through the view methods. The controls must exist before OnCreate runs, since
 * those methods use them unchecked. The close button, Escape and the close box all lead to
 * OnClose, and the window object survives being hidden.
 */
#include "qt/missing_window_view.h"

#include <QCloseEvent>
#include <QShortcut>
#include <QSignalBlocker>

#include "qt/controls.h"
#include "qt/qt_text.h"
#include "qt/window_look.h"

namespace talmiro {

QtMissingWindow::QtMissingWindow(Dialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      behaviour_(*this, dialogs) {
    setWindowTitle(ToQString(MissingWindow::kCaption));
    setFixedSize(MissingWindow::kClientWidth, MissingWindow::kClientHeight);
    setFont(WindowFont(kWindowFont));

    controls_ = CreateControls<MissingControl>(this, MissingWindow::kLayout);
    minLogsLabel = ControlOf<QLabel>(controls_, MissingControl::MinLogsLabel);
    minLogs = ControlOf<QSpinBox>(controls_, MissingControl::MinLogs);
    minLogsUnit = ControlOf<QLabel>(controls_, MissingControl::MinLogsUnit);
    exchange = ControlOf<QLabel>(controls_, MissingControl::Exchange);
    stations = ControlOf<QTreeWidget>(controls_, MissingControl::Stations);
    status = ControlOf<QLabel>(controls_, MissingControl::Status);
    saveList = ControlOf<QPushButton>(controls_, MissingControl::SaveList);
    useList = ControlOf<QPushButton>(controls_, MissingControl::UseList);
    // Within this class the member hides QWidget::close(), so a call to that needs its qualified
    // name.
    close = ControlOf<QPushButton>(controls_, MissingControl::Close);
    fileProgress = ControlOf<ProgressBar>(controls_, MissingControl::FileProgress);

    connect(minLogs, &QSpinBox::valueChanged, this, [this] { behaviour_.OnMinLogsChanged(); });
    connect(saveList, &QPushButton::clicked, this, [this] { behaviour_.OnSaveList(); });
    connect(useList, &QPushButton::clicked, this, [this] { behaviour_.OnUseList(); });
    connect(close, &QPushButton::clicked, this, [this] { behaviour_.OnClose(); });
    // A plain QWidget, unlike a QDialog, does not react to Escape by itself. The shortcut works
    // wherever the focus is within the window.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, [this] { behaviour_.OnClose(); });

    // Comes last, when the controls and connections that it may need are in place.
    behaviour_.OnCreate();
}

QWidget* QtMissingWindow::Widget(MissingControl control) const {
    return ControlOf<QWidget>(controls_, control);
}

void QtMissingWindow::SetText(MissingControl control, std::string_view text) {
    // Controls other than labels are silently left as they are.
    if (auto* label = qobject_cast<QLabel*>(Widget(control))) SetLabelText(label, ToQString(text));
}

int QtMissingWindow::MinLogs() const { return minLogs->value(); }

void QtMissingWindow::SetMinLogs(int logs) {
    // valueChanged also fires for changes made by code. The blocker holds it back until the method
    // ends, so setting the value does not call OnMinLogsChanged. The spin box still limits the
    // value to its range.
    const QSignalBlocker quiet(minLogs);
    minLogs->setValue(logs);
}

// Replaces the whole table. The items are built outside the tree and added in one step, so it need
// not update for each row; from then on the tree owns them, and clear() deletes them next time.
void QtMissingWindow::SetRows(const std::vector<StationRow>& rows) {
    stations->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(rows.size()));
    for (const StationRow& row : rows) {
        auto* item = new QTreeWidgetItem;
        for (std::size_t column = 0; column < row.size(); ++column) {
            const int at = static_cast<int>(column);
            // The position in the row is the column number: three texts fill columns 0 to 2, of
            // which 1 and 2 are aligned right.
            item->setText(at, ToQString(row[column]));
            // Counts stand right, as numbers do.
            if (column > 0) item->setTextAlignment(at, Qt::AlignRight | Qt::AlignVCenter);
        }
        items << item;
    }
    stations->addTopLevelItems(items);
    // constFirst() needs a non-empty list; without rows the tree has no current item.
    if (!items.isEmpty()) stations->setCurrentItem(items.constFirst());
}

void QtMissingWindow::Enable(MissingControl control, bool on) { Widget(control)->setEnabled(on); }

void QtMissingWindow::ShowProgress(const ProgressState& state) {
    fileProgress->Show(state.Min, state.Max, state.Position);
    // The bar gets its new range and position before it becomes visible.
    fileProgress->setVisible(state.Visible);
}

void QtMissingWindow::Focus(MissingControl control) { Widget(control)->setFocus(); }

void QtMissingWindow::ShowWindow() {
    show();
    if (!shown_) CentreFrame(this);  // by its frame, which comes once it is shown
    shown_ = true;
    raise();
    activateWindow();
}

void QtMissingWindow::HideWindow() { hide(); }

void QtMissingWindow::WaitForEvents(int milliseconds) { WaitForWindowEvents(milliseconds); }

// OnClose runs first, while the window is still visible; accepting the event then hides it in any
// case.
void QtMissingWindow::closeEvent(QCloseEvent* event) {
    behaviour_.OnClose();
    event->accept();
}

}  // namespace talmiro
