#pragma once

#include <QGraphicsObject>
#include <QPixmap>

// A picture on a set-up scene whose position and opacity can be animated
// (the team pictures that slide in and fade).
class ImageItem : public QGraphicsObject
{
    Q_OBJECT
public:
    explicit ImageItem(const QPixmap& picture, QGraphicsItem* parent = nullptr);
    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    QPixmap m_picture;
};
