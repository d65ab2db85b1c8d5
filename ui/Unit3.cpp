#include "ui/Unit3.h"

#include <QFile>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "engine/file_error.h"
#include "engine/text.h"
#include "ui/qt_text.h"
#include "ui/window_look.h"

namespace talmiro {
namespace {

// Returns text with every CR LF and every lone CR turned into LF, the text area's line end.
QByteArray UnifyLineEnds(QByteArray text) {
    text.replace("\r\n", "\n");
    text.replace('\r', '\n');
    return text;
}

}  // namespace

TForm3::TForm3(QWidget* parent) : QWidget(parent, Qt::Window) {
    move(228, 158);
    resize(870, 640);
    setFont(WindowFont(QStringLiteral("MS Sans Serif"), 11));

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

void TForm3::ShowLog(const std::string& path) {
    Memo1->clear();
    LoadFromFile(path);
    setWindowTitle(ToQString(UpperCase(path)));
    show();
    raise();
    activateWindow();
    Memo1->setFocus();
}

bool TForm3::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Memo1 && event->type() == QEvent::KeyRelease)
        Memo1KeyUp(static_cast<QKeyEvent*>(event)->key());
    return QWidget::eventFilter(watched, event);
}

void TForm3::Memo1KeyUp(int key) {
    // The release, not the press: the Esc that dismissed the end-of-run message may still
    // be held when the viewer appears, and its release closes the viewer at once.
    if (key == Qt::Key_Escape) close();
}

void TForm3::LoadFromFile(const std::string& path) {
    // Others may go on reading the file while it is loaded; nothing here writes to it.
    QFile file(ToQString(path));
    if (!file.open(QIODevice::ReadOnly)) throw FileError("Cannot open file " + path);
    if (file.size() > kMemoCapacity) throw FileError("Text exceeds memo capacity");
    const QByteArray text = UnifyLineEnds(file.readAll());
    if (file.error() != QFileDevice::NoError) throw FileError("Cannot open file " + path);
    Memo1->setPlainText(ToQString(std::string_view(text.constData(), text.size())));
}

}  // namespace talmiro
