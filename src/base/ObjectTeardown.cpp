/*
 * Disconnects all of owner's descendants from owner's slots; a null owner is ignored.
 */
#include "base/ObjectTeardown.h"

#include <QObject>

void disconnectChildrenFrom(QObject* owner)
{
    if (!owner) return;
    const QList<QObject*> children = owner->findChildren<QObject*>();
    for (QObject* child : children) QObject::disconnect(child, nullptr, owner, nullptr);
}
