#include "views/ViewWindow.h"

#include <algorithm>

namespace rm4 {

ViewWindow::ViewWindow(QWidget* parent, const QString& objectName, const QString& title, QSize designSize)
    : ModelessWindow(parent, objectName, title, designSize, Sizing::ResizableWithinScreen)
{
}

int ViewWindow::pictureScale() const { return std::max(1, px(22) / 11); }

} // namespace rm4
