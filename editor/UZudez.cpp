#include "editor/UZudez.h"

#include "image/CodeLabels.h"

TZAZIREZI::TZAZIREZI(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("ZAZIREZI"));
    setWindowTitle(QString::fromUtf8(rm4::TitlePrefix.data(), static_cast<qsizetype>(rm4::TitlePrefix.size()))
                   + QStringLiteral("NoName"));
}
