#pragma once

#include <QProgressBar>

namespace talmiro {

/// A progress bar that behaves like a classic one: no percentage text, a position kept
/// inside the range instead of being dropped, and an empty bar (not a busy one) when the
/// range is empty.
class ProgressBar : public QProgressBar {
public:
    explicit ProgressBar(QWidget* parent = nullptr);

    /// Sets the range; a position outside it moves to the nearer end.
    void SetRange(int minimum, int maximum);
    /// Sets the maximum, keeping the minimum.
    void SetMax(int maximum);
    /// Moves to position, held inside the range.
    void SetPosition(int position);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace talmiro
