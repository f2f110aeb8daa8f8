// Window layouts are given in design units at 192 pixels per inch; this turns
// them into the pixels of the screen the widget is on.
#pragma once

#include <QWidget>

inline int DesignToPixels(const QWidget& widget, int units) { return units * widget.logicalDpiX() / 192; }
