/*
 * Fills and draws the two lists of the directory window, with fixed line heights and an indent by
 * level. SetLines stores each line's level in its item, and the delegate reads it back when it
 * measures and paints. The directory list turns a double click or Enter into the one signal
 * EnterRequested, and its listener decides what to show next.
 */
#include "qt/file_system_lists.h"

#include <QKeyEvent>
#include <QStyledItemDelegate>

#include "qt/qt_text.h"

namespace talmiro {
namespace {

// Lies above Qt::UserRole to stay clear of Qt's own roles. File names carry no such value; toInt()
// then gives 0, so they are not indented.
constexpr int kLevelRole = Qt::UserRole + 1;

// Draws the lines of a list at a fixed height, indented by the level they carry.
class LineDelegate : public QStyledItemDelegate {
public:
    LineDelegate(int height, QObject* parent) : QStyledItemDelegate(parent), height_(height) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem indented = option;
        // Only the left edge moves: at level 3 the line starts 24 pixels further right and is 24
        // pixels narrower.
        indented.rect.setLeft(option.rect.left() + kIndent * index.data(kLevelRole).toInt());
        QStyledItemDelegate::paint(painter, indented, index);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // Adds the indent that paint uses: a text 60 pixels wide at level 2 asks for 76.
        return {QStyledItemDelegate::sizeHint(option, index).width() +
                    kIndent * index.data(kLevelRole).toInt(),
                height_};
    }

private:
    static constexpr int kIndent = 8;
    int height_;
};

}  // namespace

DirectoryListWidget::DirectoryListWidget(QWidget* parent) : QListWidget(parent) {
    setItemDelegate(new LineDelegate(16, this));
    setUniformItemSizes(true);
    connect(this, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { emit EnterRequested(row(item)); });
}

void DirectoryListWidget::SetLines(const std::vector<DirectoryLine>& lines, int selected) {
    clear();
    for (const DirectoryLine& line : lines) {
        auto* item = new QListWidgetItem(ToQString(line.Text), this);
        item->setData(kLevelRole, line.Level);
    }
    // Comes last because the row must exist before it can be selected; -1 selects none.
    setCurrentRow(selected);
}

void DirectoryListWidget::keyPressEvent(QKeyEvent* event) {
    // Without a current row there is nothing to enter, so the key goes on to the base class.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentRow() >= 0) {
        emit EnterRequested(currentRow());
        return;
    }
    QListWidget::keyPressEvent(event);
}

FileListWidget::FileListWidget(QWidget* parent) : QListWidget(parent) {
    setItemDelegate(new LineDelegate(13, this));
    setUniformItemSizes(true);
    setEnabled(false);  // display only; disabled lists draw their text grey
}

void FileListWidget::SetNames(const std::vector<std::string>& names) {
    clear();
    for (const std::string& name : names) addItem(ToQString(name));
}

}  // namespace talmiro
