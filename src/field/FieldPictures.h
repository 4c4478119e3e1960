#pragma once

#include <QColor>
#include <QPixmap>

// The monitor's pictures. Each comes from the resources; when a picture is
// missing there (a build without the resource library, a renamed file) an
// equivalent one is drawn here so the monitor stays usable. Loaded once.
namespace FieldPictures {

// Robot of team 0 (yellow) or 1 (blue); its front points down (towards +y
// of the picture), so the item's rotation of -90 - heading turns heading 0
// towards +x of the field.
QPixmap robot(int team);
QPixmap ball();
QPixmap placePoint();

// Device-independent size of a picture (pixels / device pixel ratio).
QSizeF logicalSize(const QPixmap& pixmap);

QColor teamColor(int team);
QColor blueTextColor(); // RGB (92, 196, 255)

} // namespace FieldPictures
