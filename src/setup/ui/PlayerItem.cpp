/*
 * Draws one colour's robot picture stretched into a 28 by 30 box with its number centred on top,
 * and repaints only when the number actually changes.
 */
#include "setup/ui/PlayerItem.h"

#include <QFont>
#include <QPainter>

playerItem::playerItem(TeamColor colour, int number, QGraphicsItem* parent)
    : QGraphicsItem(parent), m_colour(colour), m_number(number),
      m_picture(colour == YELLOW ? ":/Pitchwright3/Resources/teamYellowSmall.png"
                                 : ":/Pitchwright3/Resources/teamBlueSmall.png")
{
}

// The picture is scaled into this box whatever its own size, since paint draws it into
// boundingRect.
QRectF playerItem::boundingRect() const { return QRectF(0, 0, 28, 30); }

void playerItem::setNumber(int number)
{
    if (m_number == number) return;
    m_number = number;
    update();
}

void playerItem::paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*)
{
    p->setRenderHint(QPainter::SmoothPixmapTransform);
    p->drawPixmap(boundingRect(), m_picture, QRectF(m_picture.rect()));
    // Number 0 means no number yet, so only the robot is drawn.
    if (m_number == 0) return;
    QFont font(QStringLiteral("Microsoft YaHei"));
    font.setPointSize(12);
    font.setBold(true);
    p->setFont(font);
    p->setPen(QColor(0x14, 0x1b, 0x22));
    // Two-digit numbers of the real field still fit the robot.
    p->drawText(QRectF(0, 4, 28, 22), Qt::AlignCenter, QString::number(m_number));
}
