/*
 * Draws the debug records it is given (lines, arcs, text, filled triangles and facing marks) as an
 * overlay item over a fixed rectangle. setRecords and clearRecords replace the two lists under one
 * mutex, and paint works on a copy taken through drawingList, so the lists can be swapped while a
 * paint is running. Both lists are capped at GuiDebug::kMaxRecords; the hidden list is stored and
 * handed out but never painted here.
 */
#include "field/QGraphicsGuiDebugItem.h"

#include "field/FieldPictures.h"

#include <QMutexLocker>
#include <QPainter>
#include <QPolygonF>

QGraphicsGuiDebugItem::QGraphicsGuiDebugItem(const QRectF& bounds, QGraphicsItem* parent)
    : QGraphicsItem(parent), m_bounds(bounds)
{
    // The overlay only shows; clicks go to what lies under it.
    setAcceptedMouseButtons(Qt::NoButton);
}

QMutex& QGraphicsGuiDebugItem::listMutex()
{
    // A function-local static, so one mutex guards the lists of every instance of this item, and
    // it is built on first use.
    static QMutex mutex;
    return mutex;
}

void QGraphicsGuiDebugItem::setRecords(const QVector<GuiDebugRecord>& drawing, const QVector<GuiDebugRecord>& hidden)
{
    QMutexLocker lock(&listMutex());
    // mid(0, n) keeps at most the first kMaxRecords entries; a shorter list is copied whole.
    m_drawing = drawing.mid(0, GuiDebug::kMaxRecords);
    m_hidden = hidden.mid(0, GuiDebug::kMaxRecords);
}

void QGraphicsGuiDebugItem::clearRecords()
{
    QMutexLocker lock(&listMutex());
    m_drawing.clear();
    m_hidden.clear();
}

QVector<GuiDebugRecord> QGraphicsGuiDebugItem::drawingList() const
{
    QMutexLocker lock(&listMutex());
    // The copy is taken under the lock, so the caller can iterate it without holding the mutex.
    return m_drawing;
}

QVector<GuiDebugRecord> QGraphicsGuiDebugItem::hiddenList() const
{
    QMutexLocker lock(&listMutex());
    return m_hidden;
}

QColor QGraphicsGuiDebugItem::colorAt(int index)
{
    static const QColor table[GuiDebug::kColorCount] = {
        QColor(Qt::white),     QColor(240, 0, 0),   QColor(238, 79, 2),  QColor(238, 215, 2),
        QColor(102, 238, 2),   QColor(7, 233, 171), QColor(7, 86, 233),  QColor(92, 7, 233),
        QColor(Qt::gray),      QColor(Qt::black)};
    // An index that is negative, or at or above kColorCount, falls back to entry 0 (white) so the
    // table is never read past its end.
    if (index < 0 || index >= GuiDebug::kColorCount) index = 0;
    return table[index];
}

qreal QGraphicsGuiDebugItem::facingMarkDiameter()
{
    // The mark is as wide as the larger logical side of the robot picture, so it spans the robot
    // drawn at the same point.
    const QSizeF size = FieldPictures::logicalSize(FieldPictures::robot(0));
    return qMax(size.width(), size.height());
}

void QGraphicsGuiDebugItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const QVector<GuiDebugRecord> records = drawingList();
    if (records.isEmpty()) return;

    const QColor fill(0, 180, 0, 70);
    // Computed once per paint rather than once per record.
    const qreal d = facingMarkDiameter();
    QFont font = painter->font();
    font.setPixelSize(7);
    painter->setFont(font);

    for (const GuiDebugRecord& r : records) {
        painter->setPen(QPen(colorAt(r.color), 0.9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter->setBrush(Qt::NoBrush);
        switch (r.type) {
        case GuiDebug::Line:
            painter->drawLine(QPointF(r.x1, r.y1), QPointF(r.x2, r.y2));
            break;
        case GuiDebug::Arc:
            // Qt takes arc angles in sixteenths of a degree, so a startAngle of 30 becomes 480.
            painter->drawArc(QRectF(r.x1 - r.radius, r.y1 - r.radius, 2 * r.radius, 2 * r.radius),
                             r.startAngle * 16, r.spanAngle * 16);
            break;
        case GuiDebug::Text:
            // The text is drawn in a frame turned 90 degrees, where the point (y1, -x1) maps back
            // to (x1, y1); the turn is undone straight after, so later records use the unturned
            // painter.
            painter->rotate(90);
            painter->drawText(QPointF(r.y1, -r.x1), r.text);
            painter->rotate(-90);
            break;
        case GuiDebug::Triangle: {
            // Triangles and facing marks use the translucent green for both pen and brush, so
            // r.color has no effect on them.
            painter->setPen(fill);
            painter->setBrush(QBrush(fill, Qt::SolidPattern));
            const QPointF pts[3] = {{r.x1, r.y1}, {r.x2, r.y2}, {r.x3, r.y3}};
            painter->drawPolygon(pts, 3);
            break;
        }
        case GuiDebug::FacingMark:
            painter->setPen(fill);
            painter->setBrush(QBrush(fill, Qt::SolidPattern));
            // A 270-degree chord starting at the record's angle, rounded to sixteenths, is a disc
            // with a flat cut across the remaining 90 degrees.
            painter->drawChord(QRectF(r.x1 - d / 2, r.y1 - d / 2, d, d), qRound(r.angle * 16), 270 * 16);
            break;
        default:
            break;
        }
    }
}
