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
    // A check log is read by its columns: where the window font is missing, a monospaced one
    // keeps them lined up as they are in the file.
    if (HasFontFamily(ToQString(kWindowFont.Face))) {
        setFont(WindowFont(kWindowFont));
    } else {
        QFont fixed = HasFontFamily(QStringLiteral("Liberation Mono"))
                          ? QFont(QStringLiteral("Liberation Mono"))
                          : QFontDatabase::systemFont(QFontDatabase::FixedFont);
        fixed.setStyleHint(QFont::Monospace);
        fixed.setPixelSize(12);
        setFont(fixed);
    }

    logText = new QPlainTextEdit(this);
    logText->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    logText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    logText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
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
