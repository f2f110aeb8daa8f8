/*
 * Builds a two-size window icon from pictures in the program's resources and names its desktop
 * entry.
 */
#include "app/AppIdentity.h"

namespace rm4 {

QIcon ApplicationIcon()
{
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/rm4fontzudez-48x49.png"), QSize(48, 49));
    icon.addFile(QStringLiteral(":/icons/rm4fontzudez-40x13.png"), QSize(40, 13));
    return icon;
}

QString AppDesktopFileName() { return QStringLiteral(RM4_APP_ID); }

} // namespace rm4
