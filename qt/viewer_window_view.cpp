#include "qt/viewer_window_view.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "qt/qt_text.h"
#include "qt/window_look.h"

namespace talmiro {

QtViewerWindow::QtViewerWindow(QWidget* parent) : QWidget(parent, Qt::Window), behaviour_(*this) {
    move(ViewerWindow::kFrame.Left, ViewerWindow::kFrame.Top);
    resize(ViewerWindow::kFrame.Width, ViewerWindow::kFrame.Height);
    // A check log is read by its columns: a fixed-pitch font keeps them lined up as they are in
    // the file; fontconfig's monospace one where none of the viewer's faces is installed.
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    for (const std::string_view face : ViewerWindow::kFixedPitchFaces) {
        if (!HasFontFamily(ToQString(face))) continue;
        fixed = QFont(ToQString(face));
        break;
    }
    fixed.setStyleHint(QFont::Monospace);
    fixed.setFixedPitch(true);
    fixed.setPixelSize(ViewerWindow::kFontPixelHeight);
    setFont(fixed);

    logText = new QPlainTextEdit(this);
    logText->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    logText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A log of hundreds of records is read with a scroll bar, shown when the text is longer
    // than the window.
    logText->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    logText->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(logText);
    setFocusProxy(logText);
}

void QtViewerWindow::SetText(std::string_view text) { logText->setPlainText(ToQString(text)); }

void QtViewerWindow::SetCaption(std::string_view caption) { setWindowTitle(ToQString(caption)); }

void QtViewerWindow::ShowInFront() {
    show();
    if (!placed_) {
        placed_ = true;
        PlaceFrame(this, ViewerWindow::kFrame);
    }
    raise();
    activateWindow();
    logText->setFocus();
}

void QtViewerWindow::CloseWindow() { close(); }

bool QtViewerWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == logText && event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) behaviour_.OnViewerKeyUp(27, key->isAutoRepeat());
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace talmiro
