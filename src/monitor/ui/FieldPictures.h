#pragma once

#include <QColor>
#include <QPixmap>
#include <QPointF>

// The monitor's pictures, from the compiled resources. Loaded once.
namespace FieldPictures {

// Robot of team 0 (yellow) or 1 (blue), its front at the top.
QPixmap robot(int team);
// Where a robot picture's front points, in picture coordinates: up (-y).
// A robot item is turned by -90 - rotation degrees; the simulator link's
// heading conversion is chosen for this front, so that robots face where
// the simulator says (heading theta draws the front along theta of the
// field frame).
QPointF robotFront();
QPixmap ball();
QPixmap placePoint();

// Device-independent size of a picture (pixels / device pixel ratio).
QSizeF logicalSize(const QPixmap& pixmap);

QColor blueTextColor(); // RGB (92, 196, 255)

} // namespace FieldPictures
