#pragma once

#include <QProgressBar>

namespace talmiro {

/// A progress bar that behaves like a classic one: no percentage text, and an empty bar
/// (not a busy one) when the range is empty.
class ProgressBar : public QProgressBar {
public:
    explicit ProgressBar(QWidget* parent = nullptr);

    /// Shows the range and the position inside it.
    void Show(int minimum, int maximum, int position);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace talmiro
