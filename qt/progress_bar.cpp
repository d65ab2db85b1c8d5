#include "qt/progress_bar.h"

#include <QPainter>
#include <QStyleOptionProgressBar>

namespace talmiro {

ProgressBar::ProgressBar(QWidget* parent) : QProgressBar(parent) {
    setTextVisible(false);
    setFocusPolicy(Qt::NoFocus);
    setValue(0);
}

void ProgressBar::Show(int minimum, int maximum, int position) {
    setRange(minimum, maximum);
    setValue(position);
}

void ProgressBar::paintEvent(QPaintEvent* event) {
    if (minimum() != maximum()) {
        QProgressBar::paintEvent(event);
        return;
    }
    // Qt draws an empty range as a busy indicator; here it is simply an empty bar.
    QStyleOptionProgressBar option;
    initStyleOption(&option);
    option.minimum = 0;
    option.maximum = 1;
    option.progress = 0;
    QPainter painter(this);
    style()->drawControl(QStyle::CE_ProgressBar, &option, &painter, this);
}

}  // namespace talmiro
