// How the program presents itself to the desktop: its window icon and the
// name of its desktop entry.
#pragma once

#include <QIcon>
#include <QString>

namespace rm4 {

// The teleprinter with the words FONT ZUDEZ (48 x 49) and the word RM4 (40 x 13).
QIcon ApplicationIcon();

// The desktop entry's name without ".desktop"; it also names the installed icon.
QString AppDesktopFileName();

} // namespace rm4
