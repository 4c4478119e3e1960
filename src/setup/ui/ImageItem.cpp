/*
 * Draws the stored pixmap at the item's origin. Its bounding rectangle is exactly the pixmap's
 * size, so painting and hit tests follow the picture.
 */
#include "setup/ui/ImageItem.h"

#include <QPainter>

ImageItem::ImageItem(const QPixmap& picture, QGraphicsItem* parent) : QGraphicsObject(parent), m_picture(picture) {}

QRectF ImageItem::boundingRect() const { return QRectF(QPointF(0, 0), QSizeF(m_picture.size())); }

void ImageItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->drawPixmap(QPointF(0, 0), m_picture);
}
