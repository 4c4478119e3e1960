/*
 * Paints the engine's debug drawing as an overlay over the scene. The record lists are replaced or
 * cleared whole under one mutex shared by every instance. paint() works on a copy taken under that
 * lock, so it never sees a half-replaced list. Each record is drawn by type with a pen from a
 * fixed colour table, and a colour index out of range falls back to entry 0. Pen caps and
 * antialiasing depend on how far the view is zoomed.
 */
#include "monitor/ui/QGraphicsGuiDebugItem.h"

#include "monitor/ui/FieldPictures.h"

#include <QMutexLocker>
#include <QPainter>
#include <QPolygonF>
#include <cmath>

QGraphicsGuiDebugItem::QGraphicsGuiDebugItem(const QRectF& bounds, QGraphicsItem* parent)
    : QGraphicsItem(parent), m_bounds(bounds)
{
    // The overlay only shows; clicks go to what lies under it.
    setAcceptedMouseButtons(Qt::NoButton);
}

QMutex& QGraphicsGuiDebugItem::listMutex()
{
    // A function-local static, initialised on first use and shared by all items.
    static QMutex mutex;
    return mutex;
}

void QGraphicsGuiDebugItem::setRecords(const QVector<GuiDebugRecord>& drawing, const QVector<GuiDebugRecord>& hidden)
{
    QMutexLocker lock(&listMutex());
    // mid() keeps at most the first kMaxRecords entries; shorter lists are copied whole.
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
        QColor(Qt::white),   QColor(240, 0, 0),  QColor(238, 79, 2), QColor(238, 215, 2), QColor(102, 238, 2),
        QColor(7, 233, 171), QColor(7, 86, 233), QColor(92, 7, 233), QColor(Qt::gray),    QColor(Qt::black)};
    // An out-of-range index falls back to entry 0, white.
    if (index < 0 || index >= GuiDebug::kColorCount) index = 0;
    return table[index];
}

qreal QGraphicsGuiDebugItem::facingMarkDiameter()
{
    // The facing mark is as wide as the larger side of a robot picture.
    const QSizeF size = FieldPictures::logicalSize(FieldPictures::robot(0));
    return qMax(size.width(), size.height());
}

void QGraphicsGuiDebugItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const QVector<GuiDebugRecord> records = drawingList();
    if (records.isEmpty()) return;

    // Round caps and antialiasing cost the stroker several times what square,
    // aliased strokes do, and on a pen under three device pixels wide they
    // change almost nothing the eye sees: a full 500-record drawing must fit
    // well inside one camera frame. Keep both only when the view is zoomed
    // far enough in for the difference to show.
    const QTransform& t = painter->worldTransform();
    // The determinant's root is the geometric mean of the axis scales and ignores the view's
    // rotation. At scale 2.5, 0.9 * 2.5 = 2.25 gives square caps; at 4 it is 3.6 and gives round
    // caps.
    const qreal deviceScale = std::sqrt(std::fabs(t.determinant()));
    const bool finePen = 0.9 * deviceScale >= 3.0;
    const Qt::PenCapStyle cap = finePen ? Qt::RoundCap : Qt::SquareCap;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, finePen);
    // The pens are built once per paint, not once per record.
    QPen pens[GuiDebug::kColorCount];
    for (int i = 0; i < GuiDebug::kColorCount; ++i) pens[i] = QPen(colorAt(i), 0.9, Qt::SolidLine, cap, Qt::RoundJoin);
    const QColor fill(0, 180, 0, 70);
    const QBrush fillBrush(fill, Qt::SolidPattern);
    const qreal d = facingMarkDiameter();

    QFont font = painter->font();
    // The pixel size is in item units, so text grows and shrinks with the zoom.
    font.setPixelSize(7);
    painter->setFont(font);
    painter->setBrush(Qt::NoBrush);

    for (const GuiDebugRecord& r : records) {
        const QPen& pen = pens[(r.color >= 0 && r.color < GuiDebug::kColorCount) ? r.color : 0];
        switch (r.type) {
        case GuiDebug::Line:
            painter->setPen(pen);
            painter->drawLine(QPointF(r.x1, r.y1), QPointF(r.x2, r.y2));
            break;
        case GuiDebug::Arc:
            painter->setPen(pen);
            // Qt takes arc angles in sixteenths of a degree, hence the factor 16 on both angles.
            painter->drawArc(QRectF(r.x1 - r.radius, r.y1 - r.radius, 2 * r.radius, 2 * r.radius), r.startAngle * 16,
                             r.spanAngle * 16);
            break;
        case GuiDebug::Text:
            painter->setPen(pen);
            // Turning by 90 undoes the view's -90 so text reads upright. Drawing at (y1, -x1) in
            // the turned frame maps back to (x1, y1).
            painter->rotate(90);
            painter->drawText(QPointF(r.y1, -r.x1), r.text);
            painter->rotate(-90);
            break;
        case GuiDebug::Triangle: {
            // The outline uses the same translucent colour as the fill.
            painter->setPen(fill);
            painter->setBrush(fillBrush);
            const QPointF pts[3] = {{r.x1, r.y1}, {r.x2, r.y2}, {r.x3, r.y3}};
            painter->drawPolygon(pts, 3);
            painter->setBrush(Qt::NoBrush);
            break;
        }
        case GuiDebug::FacingMark:
            painter->setPen(fill);
            painter->setBrush(fillBrush);
            // The chord spans 270 degrees from the heading, leaving a 90-degree cut that shows the
            // facing.
            painter->drawChord(QRectF(r.x1 - d / 2, r.y1 - d / 2, d, d), qRound(r.angle * 16), 270 * 16);
            painter->setBrush(Qt::NoBrush);
            break;
        // Records of any other type are skipped.
        default: break;
        }
    }
    painter->restore();
}
