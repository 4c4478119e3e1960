#include "field/FieldPictures.h"

#include "Resources/PwResources.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {

// Fallback pictures are drawn at 4x so they stay sharp when the view scales
// the 496-unit scene up to the widget.
constexpr qreal kRatio = 4.0;

QPixmap canvas(qreal size)
{
    QPixmap pm(qRound(size * kRatio), qRound(size * kRatio));
    pm.setDevicePixelRatio(kRatio);
    pm.fill(Qt::transparent);
    return pm;
}

QPixmap drawRobot(int team)
{
    const qreal size = 14.0;
    QPixmap pm = canvas(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(size / 2, size / 2);
    const qreal r = size / 2 - 0.7;

    // Body: a disc with its front (the kicker side) cut flat, front up.
    QPainterPath body;
    const qreal cut = qDegreesToRadians(45.0);
    const qreal frontY = c.y() - r * qCos(cut);
    body.moveTo(c.x() - r * qSin(cut), frontY);
    body.arcTo(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 90 + 45, 270);
    body.closeSubpath();
    p.setPen(QPen(FieldPictures::teamColor(team), 1.4));
    p.setBrush(QColor(40, 40, 44));
    p.drawPath(body);
    return pm;
}

QPixmap drawBall()
{
    const qreal size = 6.0;
    QPixmap pm = canvas(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient g(QPointF(2.2, 2.2), 3.2);
    g.setColorAt(0, QColor(255, 190, 110));
    g.setColorAt(1, QColor(235, 100, 10));
    p.setBrush(g);
    p.setPen(QPen(QColor(120, 50, 0), 0.5));
    p.drawEllipse(QRectF(0.5, 0.5, size - 1, size - 1));
    return pm;
}

QPixmap drawPlacePoint()
{
    const qreal size = 12.0;
    QPixmap pm = canvas(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(size / 2, size / 2);
    const QColor mark(255, 70, 200);
    p.setPen(QPen(mark, 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, 4.5, 4.5);
    p.drawEllipse(c, 2.0, 2.0);
    p.drawLine(QPointF(c.x(), 0.3), QPointF(c.x(), size - 0.3));
    p.drawLine(QPointF(0.3, c.y()), QPointF(size - 0.3, c.y()));
    return pm;
}

QPixmap loadOr(const char* path, QPixmap (*fallback)(), bool turnHalfRound = false)
{
    initPitchwrightResources();
    QPixmap pm(QString::fromLatin1(path));
    if (pm.isNull()) return fallback();
    return turnHalfRound ? pm.transformed(QTransform().rotate(180)) : pm;
}

} // namespace

namespace FieldPictures {

QColor teamColor(int team)
{
    return team == 0 ? QColor(245, 210, 20) : QColor(40, 130, 235);
}

QColor blueTextColor()
{
    return QColor(92, 196, 255);
}

QPixmap robot(int team)
{
    // The car pictures of the resources show the front at the bottom; the
    // monitor wants it at the top (see robotFront), so they are turned.
    static const QPixmap yellow =
        loadOr(":/Pitchwright3/Resources/carYellow.png", [] { return drawRobot(0); }, true);
    static const QPixmap blue = loadOr(":/Pitchwright3/Resources/carBlue.png", [] { return drawRobot(1); }, true);
    return team == 0 ? yellow : blue;
}

QPixmap ball()
{
    static const QPixmap pm = loadOr(":/Pitchwright3/Resources/ball.png", drawBall);
    return pm;
}

QPixmap placePoint()
{
    static const QPixmap pm = loadOr(":/Pitchwright3/Resources/placePoint.png", drawPlacePoint);
    return pm;
}

QPointF robotFront()
{
    return QPointF(0, -1);
}

QSizeF logicalSize(const QPixmap& pixmap)
{
    return QSizeF(pixmap.size()) / pixmap.devicePixelRatioF();
}

} // namespace FieldPictures
