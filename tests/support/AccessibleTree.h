// The accessibility tree as a screen reader's bridge walks it, from a
// window down through the children.
#pragma once

#include <QAccessible>
#include <QAccessibleInterface>
#include <QObject>
#include <QString>

namespace rm4::test {

// The interface of the object named name under root, reached by walking
// the children, or null.
inline QAccessibleInterface* FindAccessible(QAccessibleInterface* root, const QString& name)
{
    if (root == nullptr)
        return nullptr;
    if (root->object() != nullptr && root->object()->objectName() == name)
        return root;
    for (int i = 0; i < root->childCount(); ++i) {
        if (QAccessibleInterface* found = FindAccessible(root->child(i), name))
            return found;
    }
    return nullptr;
}

} // namespace rm4::test
