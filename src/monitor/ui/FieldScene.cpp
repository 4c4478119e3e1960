/*
 * Draws the field monitor. The scene always has the fixed scene geometry, and real field
 * millimetres are mapped into it by per-axis scale factors taken from the selected field type.
 * When the valid size of the type changes, the scales are recomputed and every moving item is
 * cleared. Robots, ball, placement point and debug overlay are created on first use, owned through
 * raw pointers, and removed and deleted explicitly. Each debug datagram replaces the overlay's
 * records and restarts a one-second timer that blanks them unless a newer datagram arrives. The
 * background derives markings from the real field size and scales them the same way.
 */
#include "monitor/ui/FieldScene.h"

#include "settings/Config.h"
#include "base/Logger.h"
#include "settings/FieldGeometry.h"
#include "monitor/ui/FieldPictures.h"
#include "monitor/ui/QGraphicsGuiDebugItem.h"
#include "monitor/ui/QGraphicsRobotItem.h"

#include <QDebug>
#include <QGraphicsPixmapItem>
#include <QPainter>
#include <QTimer>
#include <cmath>

namespace {

// Stacking order: marks under robots, the ball over them, the engine's
// drawing over all moving things, texts on top.
constexpr qreal kZPlacePoint = 1;
constexpr qreal kZRobot = 2;
constexpr qreal kZBall = 3;
constexpr qreal kZDebug = 4;

// With no geometry configured, or no field types, a default-constructed type is used.
FieldType selectedFieldType()
{
    FieldGeometry* zoo = Config::instance()->fieldGeometry();
    if (!zoo || zoo->fieldTypeCount() == 0) return FieldType{};
    return zoo->fieldType(zoo->currentFieldType());
}

// Rejects NaN, infinities, zero and negative lengths.
bool usableLength(float v) { return std::isfinite(v) && v > 0.0f; }

// Field markings in millimetres for a playing area of length x width.
struct Markings {
    qreal goalWidth, goalDepth, penaltyDepth, penaltyWidth, circleRadius;
};

Markings markingsFor(qreal length, qreal width)
{
    // Fields at least 12000 x 9000 mm take fixed division A markings, unscaled.
    if (length >= 12000 && width >= 9000) return {1800, 180, 1800, 3600, 500}; // division A
    // Division B proportions (9000 x 6000), shrunk for smaller training fields.
    const qreal k = qMin(length / 9000.0, width / 6000.0);
    // For 7200 x 4800, k = min(0.8, 0.8) = 0.8, which gives goal 800 x 144, penalty area 800 deep
    // and 1600 wide, and circle radius 400. For 9000 x 4500, k = min(1, 0.75) = 0.75.
    return {1000 * k, 180 * k, 1000 * k, 2000 * k, 500 * k};
}

// A picture item centred on its position.
QGraphicsPixmapItem* centredPicture(const QPixmap& pm, qreal z)
{
    // The logical size keeps high-DPI pictures from growing in scene units.
    const QSizeF size = FieldPictures::logicalSize(pm);
    auto* item = new QGraphicsPixmapItem(pm);
    item->setTransformationMode(Qt::SmoothTransformation);
    // The half-size offset makes setPos() place the picture's centre.
    item->setOffset(-size.width() / 2, -size.height() / 2);
    item->setZValue(z);
    return item;
}

} // namespace

FieldScene::FieldScene(QObject* parent) : QGraphicsScene(parent)
{
    init(selectedFieldType());
    // A field type chosen in the field settings is drawn at once.
    if (FieldGeometry* zoo = Config::instance()->fieldGeometry()) {
        // The view caches its background, so it is invalidated; otherwise the markings for the old
        // size would stay on screen.
        connect(zoo, &FieldGeometry::currentFieldTypeChanged, this, [this, zoo](int index) {
            applyFieldType(zoo->fieldType(index));
            invalidate(sceneRect(), QGraphicsScene::BackgroundLayer);
        });
    }
}

// This scene does not follow later selections in the configuration.
FieldScene::FieldScene(const FieldType& fieldType, QObject* parent) : QGraphicsScene(parent) { init(fieldType); }

FieldScene::~FieldScene() = default;

const FieldType& FieldScene::sceneGeometry()
{
    // A default-constructed FieldType serves as the fixed scene geometry, shared by every scene
    // and view.
    static const FieldType geometry{};
    return geometry;
}

void FieldScene::init(const FieldType& selected)
{
    const FieldType& g = sceneGeometry();
    // Centring the rectangle puts the field centre at scene (0, 0).
    setSceneRect(-g.length / 2, -g.width / 2, g.length, g.width);
    // Items move every frame; an index would be rebuilt constantly.
    setItemIndexMethod(QGraphicsScene::NoIndex);
    // The timer must exist before applyFieldType(), because clearZoo() stops it.
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &FieldScene::onSecondTimeout);
    applyFieldType(selected);
}

void FieldScene::applyFieldType(const FieldType& selected)
{
    // A type with the same valid size changes nothing, so selecting it again keeps all items. A
    // type matching the default-constructed m_fieldType leaves both scales at 1.
    if (selected.validLength == m_fieldType.validLength && selected.validWidth == m_fieldType.validWidth) return;
    if (!usableLength(selected.validLength) || !usableLength(selected.validWidth)) {
        PW_LOG_HERE(LOG_ERROR, "field type \"%s\" has no usable size (%f x %f), keeping %f x %f\n",
                    qPrintable(selected.label), double(selected.validLength), double(selected.validWidth),
                    double(m_fieldType.validLength), double(m_fieldType.validWidth));
        // Returning here keeps the old type and scales, and avoids dividing by zero below.
        return;
    }
    m_fieldType = selected;
    // Existing items were positioned with the old scales, so they are dropped.
    clearZoo();
    const FieldType& g = sceneGeometry();
    // With a scene field 440 long and a real one 9000 mm long, m_scaleX = 440 / 9000 ≈ 0.0489, so
    // x = 4500 mm lands at 220, the scene field's edge.
    m_scaleX = g.validLength / selected.validLength;
    m_scaleY = g.validWidth / selected.validWidth;
    qDebug().noquote().nospace() << "Scale real field size with scale: " << m_scaleX << ", " << m_scaleY;
}

QPointF FieldScene::fieldToScene(float x, float y, bool scaled) const
{
    if (!scaled) return QPointF(x, y);
    const float ySign = fieldYAgainstScene() ? -1.0f : 1.0f;
    // With y against the scene, field (1000, 500) at scales 0.05 maps to (50, -25).
    return QPointF(x * m_scaleX, ySign * y * m_scaleY);
}

QPointF FieldScene::sceneToField(float x, float y, bool scaled) const
{
    if (!scaled) return QPointF(x, y);
    const float ySign = fieldYAgainstScene() ? -1.0f : 1.0f;
    // This inverts fieldToScene(); the sign squared is 1, so a round trip returns the input.
    return QPointF(x / m_scaleX, ySign * y / m_scaleY);
}

QGraphicsRobotItem** FieldScene::robotSlot(int team, int number)
{
    if (team != 0 && team != 1) {
        qDebug() << "Unsupported team_id";
        return nullptr;
    }
    // Numbers 1..12 map to array indices 0..11. An out-of-range number gives nullptr without a log
    // message.
    if (number < 1 || number > kRobotsPerTeam) return nullptr;
    return &m_robots[team][number - 1];
}

QGraphicsRobotItem* FieldScene::robotItem(int team, int number) const
{
    // The same bounds as robotSlot(), but silent and without write access.
    if ((team != 0 && team != 1) || number < 1 || number > kRobotsPerTeam) return nullptr;
    return m_robots[team][number - 1];
}

void FieldScene::placeRobot(int team, int number, float x, float y, float rotation, bool scaled)
{
    QGraphicsRobotItem** slot = robotSlot(team, number);
    if (!slot) return;
    const QPointF pos = fieldToScene(x, y, scaled);
    // A non-finite position would poison the scene's bounding computations.
    if (!std::isfinite(pos.x()) || !std::isfinite(pos.y())) return;
    // The item is created on first placement; later calls only move and turn it.
    if (!*slot) {
        *slot = new QGraphicsRobotItem(team, number);
        (*slot)->setZValue(kZRobot);
        addItem(*slot);
    }
    (*slot)->setPos(pos);
    // The picture's front is at its top. Heading h (console) faces field
    // direction (-cos h, sin h); drawn with y against the scene that is the
    // mirror image, reached by turning the picture the other way.
    const qreal h = std::isfinite(rotation) ? rotation : 0.0;
    (*slot)->setRotation(scaled && fieldYAgainstScene() ? h - 90.0 : -90.0 - h);
    update();
}

void FieldScene::removeRobot(int team, int number)
{
    QGraphicsRobotItem** slot = robotSlot(team, number);
    if (!slot || !*slot) return;
    // removeItem() hands ownership back, so the item is deleted here. Clearing the slot lets the
    // next placeRobot() recreate it.
    removeItem(*slot);
    delete *slot;
    *slot = nullptr;
}

void FieldScene::placeBall(float x, float y)
{
    // The ball is always placed with scaling.
    const QPointF pos = fieldToScene(x, y);
    if (!std::isfinite(pos.x()) || !std::isfinite(pos.y())) return;
    if (!m_ball) {
        m_ball = centredPicture(FieldPictures::ball(), kZBall);
        addItem(m_ball);
    }
    m_ball->setPos(pos);
}

void FieldScene::removeBall()
{
    if (!m_ball) return;
    removeItem(m_ball);
    delete m_ball;
    m_ball = nullptr;
}

// The placement point is never removed by clearZoo(); it lives as long as the scene.
QGraphicsPixmapItem* FieldScene::ensurePlacePoint()
{
    if (!m_placePoint) {
        m_placePoint = centredPicture(FieldPictures::placePoint(), kZPlacePoint);
        addItem(m_placePoint);
    }
    return m_placePoint;
}

void FieldScene::clearZoo()
{
    // The expiry is stopped because the overlay it would blank is being deleted.
    m_timer->stop();
    removeBall();
    for (int team = 0; team < 2; ++team)
        for (int n = 1; n <= kRobotsPerTeam; ++n) removeRobot(team, n);
    if (m_guiDebug) {
        removeItem(m_guiDebug);
        delete m_guiDebug;
        m_guiDebug = nullptr;
    }
    update();
}

bool FieldScene::applyGuiDebug(const QByteArray& datagram, bool convert)
{
    GuiDebugDrawing drawing;
    // The current scales are passed in, so converted records arrive in scene units.
    if (!parseGuiDebugDatagram(datagram, convert, m_scaleX, m_scaleY, &drawing)) {
        PW_LOG_HERE(LOG_WARN, "dropped a debug datagram of %d bytes\n", int(datagram.size()));
        return false;
    }
    // Raw drawings are scene units already; converted ones are field positions.
    if (convert && fieldYAgainstScene()) mirrorGuiDebugY(&drawing);
    if (!m_guiDebug) {
        // The overlay covers the whole scene rectangle.
        m_guiDebug = new QGraphicsGuiDebugItem(sceneRect());
        m_guiDebug->setZValue(kZDebug);
        addItem(m_guiDebug);
    }
    // At (0, 0) the records' scene coordinates are drawn unchanged.
    m_guiDebug->setPos(0, 0);
    m_guiDebug->setRecords(drawing.drawing, drawing.hidden);
    update();
    // start() restarts a running timer, so the drawing stays while datagrams keep arriving less
    // than a second apart.
    m_timer->start(1000);
    return true;
}

// Only the records are cleared; the item stays and the next datagram reuses it.
void FieldScene::onSecondTimeout()
{
    if (m_guiDebug) {
        m_guiDebug->clearRecords();
        m_guiDebug->update();
    }
    m_timer->stop();
}

void FieldScene::drawBackground(QPainter* painter, const QRectF& rect)
{
    const FieldType& g = sceneGeometry();
    // area is the whole drawing area, and field is the playing field with its lines inside it.
    const QRectF area(-g.length / 2, -g.width / 2, g.length, g.width);
    const QRectF field(-g.validLength / 2, -g.validWidth / 2, g.validLength, g.validWidth);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillRect(rect, QColor(24, 28, 32));
    painter->fillRect(area, QColor(22, 92, 46));

    // Markings come from the real size. Lengths along x are scaled by m_scaleX and widths along y
    // by m_scaleY, so the centre circle becomes an ellipse when the scales differ.
    const Markings m = markingsFor(m_fieldType.validLength, m_fieldType.validWidth);
    const qreal goalW = m.goalWidth * m_scaleY, goalD = m.goalDepth * m_scaleX;
    const qreal penD = m.penaltyDepth * m_scaleX, penW = m.penaltyWidth * m_scaleY;
    const qreal rx = m.circleRadius * m_scaleX, ry = m.circleRadius * m_scaleY;
    const qreal halfL = field.width() / 2;

    painter->setPen(QPen(QColor(235, 240, 235, 220), 0.9));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(field);
    painter->drawLine(QPointF(0, field.top()), QPointF(0, field.bottom()));
    painter->drawLine(QPointF(-halfL, 0), QPointF(halfL, 0));
    painter->drawEllipse(QPointF(0, 0), rx, ry);
    painter->setBrush(QColor(235, 240, 235, 220));
    // The centre spot has a fixed radius of one scene unit at every scale.
    painter->drawEllipse(QPointF(0, 0), 1.0, 1.0);
    painter->setBrush(Qt::NoBrush);
    for (int side : {-1, 1}) {
        const qreal goalLine = side * halfL;
        // The penalty area reaches inwards from the goal line. For side +1 it starts at halfL -
        // penD; for side -1 it starts at -halfL and extends +penD.
        painter->drawRect(QRectF(QPointF(goalLine - (side > 0 ? penD : 0), -penW / 2), QSizeF(penD, penW)));
        // Goal: the frame behind the goal line, open towards the field.
        painter->setPen(QPen(QColor(220, 220, 220), 1.4));
        // side times goalD places the goal's back outside the field at both ends.
        const qreal back = goalLine + side * goalD;
        painter->drawLine(QPointF(goalLine, -goalW / 2), QPointF(back, -goalW / 2));
        painter->drawLine(QPointF(back, -goalW / 2), QPointF(back, goalW / 2));
        painter->drawLine(QPointF(back, goalW / 2), QPointF(goalLine, goalW / 2));
        // The line pen is restored for the next side's penalty area.
        painter->setPen(QPen(QColor(235, 240, 235, 220), 0.9));
    }
    painter->restore();
}
