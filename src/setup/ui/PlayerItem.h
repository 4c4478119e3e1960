#pragma once

#include "settings/Types.h"

#include <QGraphicsItem>
#include <QPixmap>

// Field marker of one roster row on the set-up's field picture: the colour's
// robot with its number (none drawn for 0).
class playerItem : public QGraphicsItem
{
public:
    explicit playerItem(TeamColor colour, int number = 0, QGraphicsItem* parent = nullptr);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    TeamColor colour() const { return m_colour; }
    int number() const { return m_number; }
    void setNumber(int number);

private:
    TeamColor m_colour;
    int m_number;
    QPixmap m_picture;
};
