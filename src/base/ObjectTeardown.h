#pragma once

class QObject;

// Cuts every connection from the object's children (at any depth) to the
// object itself. A widget's children are destroyed only after the widget's
// own destructor has run, so a child that signals while it goes (a socket
// changing state as it closes, a thread finishing) would otherwise call a
// slot of an object that is already half destroyed. Owners call this first
// thing in their destructor.
void disconnectChildrenFrom(QObject* owner);
