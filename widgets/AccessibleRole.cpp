#include "widgets/AccessibleRole.h"

#include <QAccessibleWidget>
#include <QVariant>
#include <QWidget>

namespace rm4 {

namespace {

const char* const RoleProperty = "rm4AccessibleRole";

// Asked with the most derived class name first, so a widget given a role
// gets it whatever its class.
QAccessibleInterface* RoleFactory(const QString&, QObject* object)
{
    if (object == nullptr || !object->isWidgetType())
        return nullptr;
    const QVariant role = object->property(RoleProperty);
    if (!role.isValid())
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), static_cast<QAccessible::Role>(role.toInt()));
}

} // namespace

void SetAccessibleRole(QWidget& widget, QAccessible::Role role)
{
    static const bool Installed = [] {
        QAccessible::installFactory(RoleFactory);
        return true;
    }();
    (void)Installed;
    widget.setProperty(RoleProperty, static_cast<int>(role));
}

} // namespace rm4
