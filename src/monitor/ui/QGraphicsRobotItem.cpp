#include "monitor/ui/QGraphicsRobotItem.h"

#include "monitor/ui/FieldPictures.h"

#include <QFont>
#include <QPainter>

namespace {

void applyPicture(QGraphicsPixmapItem* item, const QPixmap& pm, QRectF* labelRect)
{
    const QSizeF size = FieldPictures::logicalSize(pm);
    *labelRect = QRectF(QPointF(-size.width() / 2, -size.height() / 2), size);
    if (item->pixmap().cacheKey() != pm.cacheKey()) {
        item->setPixmap(pm);
        item->setOffset(labelRect->topLeft());
    }
}

} // namespace

QGraphicsRobotItem::QGraphicsRobotItem(int team, int number, QGraphicsItem* parent)
    : QGraphicsPixmapItem(parent), m_team(team), m_number(number)
{
    setTransformationMode(Qt::SmoothTransformation);
    // Picked by its whole picture, not just the opaque pixels.
    setShapeMode(QGraphicsPixmapItem::BoundingRectShape);
    applyPicture(this, FieldPictures::robot(m_team), &m_labelRect);
}

void QGraphicsRobotItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    // The picture is looked up on every paint (it is loaded once and shared),
    // so a team change of the item would show at once.
    applyPicture(this, FieldPictures::robot(m_team), &m_labelRect);
    QGraphicsPixmapItem::paint(painter, option, widget);

    QFont font = painter->font();
    font.setBold(true);
    font.setPixelSize(qMax(4, qRound(m_labelRect.height() * 0.55)));
    painter->setFont(font);
    painter->setPen(Qt::white);
    // The number stays upright in the monitor's turned view (texts there
    // are turned by +90) however the robot is heading; turning about the
    // origin keeps it centred in the label rectangle.
    painter->save();
    painter->rotate(90 - rotation());
    painter->drawText(m_labelRect, Qt::AlignHCenter | Qt::AlignVCenter, QString::number(m_number));
    painter->restore();
}
