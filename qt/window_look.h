#pragma once

#include <QFont>
#include <QIcon>
#include <QString>

#include "ui/window_layout.h"
#include "ui/window_placement.h"

class QLabel;
class QWidget;

namespace talmiro {

/// Returns the named font at a pixel height. Where the family is missing, Liberation Sans
/// stands in (Arial's metrics, near those of the old dialog fonts), else the platform's
/// sans-serif, at the same size.
QFont WindowFont(const QString& family, int pixelHeight, bool bold = false);

/// Returns the font that look names, as WindowFont does.
QFont WindowFont(const FontLook& look);

/// Returns true when the font family is installed.
bool HasFontFamily(const QString& family);

/// Sets a label's text and fits the label to it.
void SetLabelText(QLabel* label, const QString& text);

/// Returns the program's icon, drawn from its picture at the usual sizes.
QIcon ProgramIcon();

/// Puts a shown window's frame (title bar and border included) at frame, fitted to the free
/// area of the screen it is on: now, and again once the window system has framed it.
void PlaceFrame(QWidget* window, const Bounds& frame);

/// Centres a shown window's frame on the free area of its screen: now, and again once the
/// window system has framed it.
void CentreFrame(QWidget* window);

}  // namespace talmiro
