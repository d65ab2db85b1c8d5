#include "ui/progress_bar.h"

#include <QPainter>
#include <QStyleOptionProgressBar>
#include <algorithm>

namespace talmiro {

ProgressBar::ProgressBar(QWidget* parent) : QProgressBar(parent) {
    setTextVisible(false);
    setFocusPolicy(Qt::NoFocus);
    setValue(0);
}

void ProgressBar::SetRange(int minimum, int maximum) {
    const int position = value();
    maximum = std::max(minimum, maximum);
    setRange(minimum, maximum);  // may reset the value when it falls outside
    setValue(std::clamp(position, minimum, maximum));
}

void ProgressBar::SetMax(int maximum) { SetRange(minimum(), maximum); }

void ProgressBar::SetPosition(int position) {
    setValue(std::clamp(position, minimum(), maximum()));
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
