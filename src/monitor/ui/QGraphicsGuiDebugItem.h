#pragma once

#include "monitor/GuiDebugDatagram.h"

#include <QColor>
#include <QGraphicsItem>
#include <QMutex>

// The engine's debug drawing over the field. Holds the converted records of
// the last datagram; the lists are shared between the datagram handler and
// paint under one mutex, and paint works on a copy.
class QGraphicsGuiDebugItem : public QGraphicsItem
{
public:
    enum { Type = 27 };

    explicit QGraphicsGuiDebugItem(const QRectF& bounds, QGraphicsItem* parent = nullptr);

    int type() const override { return Type; }
    QRectF boundingRect() const override { return m_bounds; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    // Replaces both lists (each capped at 500 records).
    void setRecords(const QVector<GuiDebugRecord>& drawing, const QVector<GuiDebugRecord>& hidden);
    void clearRecords();
    QVector<GuiDebugRecord> drawingList() const;
    QVector<GuiDebugRecord> hiddenList() const;

    // Colour of a record; indexes outside 0..9 get colour 0.
    static QColor colorAt(int index);
    // Diameter of a facing mark: the size of a robot picture, so the mark
    // rings a robot drawn at the same place.
    static qreal facingMarkDiameter();

private:
    static QMutex& listMutex();

    QRectF m_bounds;
    QVector<GuiDebugRecord> m_drawing;
    QVector<GuiDebugRecord> m_hidden;
};
