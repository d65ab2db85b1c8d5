#include "qt/viewer_window_view.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "qt/qt_text.h"
#include "qt/window_look.h"

namespace talmiro {

namespace {

// The viewer's frame, title bar and border included.
constexpr Bounds kViewerFrame{228, 158, 870, 640};

}  // namespace

TForm3::TForm3(QWidget* parent) : QWidget(parent, Qt::Window), behaviour_(*this) {
    move(kViewerFrame.Left, kViewerFrame.Top);
    resize(kViewerFrame.Width, kViewerFrame.Height);
    // A check log is read by its columns: where the window font is missing, a monospaced one
    // keeps them lined up as they are in the file.
    if (HasFontFamily(QStringLiteral("MS Sans Serif"))) {
        setFont(WindowFont(QStringLiteral("MS Sans Serif"), 11));
    } else {
        QFont fixed = HasFontFamily(QStringLiteral("Liberation Mono"))
                          ? QFont(QStringLiteral("Liberation Mono"))
                          : QFontDatabase::systemFont(QFontDatabase::FixedFont);
        fixed.setStyleHint(QFont::Monospace);
        fixed.setPixelSize(12);
        setFont(fixed);
    }

    Memo1 = new QPlainTextEdit(this);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Memo1);
    setFocusProxy(Memo1);
}

void TForm3::SetText(std::string_view text) { Memo1->setPlainText(ToQString(text)); }

void TForm3::SetCaption(std::string_view caption) { setWindowTitle(ToQString(caption)); }

void TForm3::ShowInFront() {
    show();
    if (!placed_) {
        placed_ = true;
        PlaceFrame(this, kViewerFrame);
    }
    raise();
    activateWindow();
    Memo1->setFocus();
}

void TForm3::CloseWindow() { close(); }

bool TForm3::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Memo1 && event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) behaviour_.Memo1KeyUp(27, key->isAutoRepeat());
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace talmiro
