// The role assistive technology is told for a widget where Qt's own guess
// says less or says wrong: a window of its own that Qt reports as a mere
// client area, a frame that only groups the controls on it.
#pragma once

#include <QAccessible>

class QWidget;

namespace rm4 {

// Must be called before the widget's accessible interface is first asked
// for, as from its constructor.
void SetAccessibleRole(QWidget& widget, QAccessible::Role role);

} // namespace rm4
