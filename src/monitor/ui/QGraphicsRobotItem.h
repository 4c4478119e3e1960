#pragma once

#include <QGraphicsPixmapItem>

// One robot on the field monitor: its team's picture centred on the item's
// origin with the robot number on top.
class QGraphicsRobotItem : public QGraphicsPixmapItem
{
public:
    enum { Type = 31 };

    QGraphicsRobotItem(int team, int number, QGraphicsItem* parent = nullptr);

    int type() const override { return Type; }
    int team() const { return m_team; }
    int number() const { return m_number; }
    qreal baseRotation() const { return m_baseRotation; }
    QRectF labelRect() const { return m_labelRect; }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    int m_team;
    int m_number;
    qreal m_baseRotation = -90.0;
    QRectF m_labelRect;
};
