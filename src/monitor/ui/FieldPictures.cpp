#include "monitor/ui/FieldPictures.h"

#include "resources/PwResources.h"

#include <QTransform>

namespace {

QPixmap load(const char* path, bool turnHalfRound = false)
{
    initPitchwrightResources();
    const QPixmap pm(QString::fromLatin1(path));
    return turnHalfRound ? pm.transformed(QTransform().rotate(180)) : pm;
}

} // namespace

namespace FieldPictures {

QColor blueTextColor() { return QColor(92, 196, 255); }

QPixmap robot(int team)
{
    // The car pictures of the resources show the front at the bottom; the
    // monitor wants it at the top (see robotFront), so they are turned.
    static const QPixmap yellow = load(":/Pitchwright3/Resources/carYellow.png", true);
    static const QPixmap blue = load(":/Pitchwright3/Resources/carBlue.png", true);
    return team == 0 ? yellow : blue;
}

QPixmap ball()
{
    static const QPixmap pm = load(":/Pitchwright3/Resources/ball.png");
    return pm;
}

QPixmap placePoint()
{
    static const QPixmap pm = load(":/Pitchwright3/Resources/placePoint.png");
    return pm;
}

QPointF robotFront() { return QPointF(0, -1); }

QSizeF logicalSize(const QPixmap& pixmap) { return QSizeF(pixmap.size()) / pixmap.devicePixelRatioF(); }

} // namespace FieldPictures
