#pragma once

#include <QFont>
#include <QString>

class QLabel;
class QWidget;

namespace talmiro {

/// Returns the named font at a pixel height; where the family is missing, the platform's
/// sans-serif stands in at the same size.
QFont WindowFont(const QString& family, int pixelHeight, bool bold = false);

/// Returns a label at left, top that sizes itself to its text, as window labels do.
QLabel* PlaceLabel(QWidget* parent, const QString& text, int left, int top);

/// Sets a label's text and fits the label to it.
void SetLabelText(QLabel* label, const QString& text);

}  // namespace talmiro
