#include "qt/window_look.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QSvgRenderer>
#include <QTimer>
#include <QWindow>

#include "qt/qt_text.h"

// The program's picture sits in this static library's resources, which a program linking it
// must register by name, from outside any namespace.
static void RegisterResources() { Q_INIT_RESOURCE(talmiro); }

namespace talmiro {
namespace {

Bounds ScreenArea(const QWidget* window, const QPoint& at) {
    const QScreen* screen = QGuiApplication::screenAt(at);
    if (screen == nullptr) screen = window->screen();
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    const QRect area = screen->availableGeometry();
    return {area.left(), area.top(), area.width(), area.height()};
}

// Returns the room the window system's frame takes around the client area; nothing before
// the window has one.
QMargins FrameMargins(const QWidget* window) {
    const QWindow* handle = window->windowHandle();
    return handle != nullptr ? handle->frameMargins() : QMargins();
}

// Does place now, and once more a moment later: the frame is known only once the window
// system has put one around the window, which may take a moment after it is first shown.
template <typename Place>
void AgainWhenFramed(QWidget* window, Place place) {
    place();
    QTimer::singleShot(100, window, place);
}

}  // namespace

bool HasFontFamily(const QString& family) {
    return QFontDatabase::families().contains(family, Qt::CaseInsensitive);
}

QFont WindowFont(const QString& family, int pixelHeight, bool bold) {
    QFont font(HasFontFamily(family) || !HasFontFamily(QStringLiteral("Liberation Sans"))
                   ? family
                   : QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}

QFont WindowFont(const FontLook& look) {
    return WindowFont(ToQString(look.Face), look.PixelHeight, look.Bold);
}

void SetLabelText(QLabel* label, const QString& text) {
    label->setText(text);
    label->adjustSize();
}

QIcon ProgramIcon() {
    RegisterResources();
    QSvgRenderer picture(QStringLiteral(":/talmiro.svg"));
    QIcon icon;
    if (!picture.isValid()) return icon;
    for (const int size : {16, 24, 32, 48, 64, 128}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        picture.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

void PlaceFrame(QWidget* window, const Bounds& frame) {
    const auto place = [window, frame] {
        const QMargins margins = FrameMargins(window);
        const Bounds fitted = FitOnScreen(frame, ScreenArea(window, QPoint(frame.Left, frame.Top)));
        // A window's position is its frame's; its size is the client area's.
        window->move(fitted.Left, fitted.Top);
        window->resize(fitted.Width - margins.left() - margins.right(),
                       fitted.Height - margins.top() - margins.bottom());
    };
    AgainWhenFramed(window, place);
}

void CentreFrame(QWidget* window) {
    const auto centre = [window] {
        const QMargins margins = FrameMargins(window);
        const QSize outer = window->size().grownBy(margins);
        const Bounds frame = CentreOnScreen(outer.width(), outer.height(),
                                            ScreenArea(window, window->geometry().center()));
        window->move(frame.Left, frame.Top);
    };
    AgainWhenFramed(window, centre);
}

}  // namespace talmiro
