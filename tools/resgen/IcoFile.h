#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>

// A Windows icon file holding one 32-bit BMP image per size, largest first
// as given.
QByteArray icoFile(const QList<QImage>& images);
