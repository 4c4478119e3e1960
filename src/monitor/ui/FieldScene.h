#pragma once

#include "settings/FieldType.h"

#include <QGraphicsScene>
#include <QPointF>

class QGraphicsPixmapItem;
class QGraphicsRobotItem;
class QGraphicsGuiDebugItem;
class QTimer;

// The field monitor's scene: the field drawn to scale under the ball, the
// placement point, up to twelve robots a team and the engine's debug drawing.
// Field positions are millimetres with the origin at the field centre; the
// scene draws a 440 x 301 unit field (the scene geometry) whatever the real
// field's size. Team 0 is yellow, 1 blue; robot numbers are 1..12.
class FieldScene : public QGraphicsScene
{
    Q_OBJECT
public:
    static constexpr int kRobotsPerTeam = 12;

    // Uses the field type selected in the configuration, and follows it when
    // the operator selects another.
    explicit FieldScene(QObject* parent = nullptr);
    // Uses the given field type (tests, tools).
    explicit FieldScene(const FieldType& fieldType, QObject* parent = nullptr);
    ~FieldScene() override;

    // The scene geometry: 496 x 343 drawing area, 440 x 301 field, centred.
    static const FieldType& sceneGeometry();
    const FieldType& currentFieldType() const { return m_fieldType; }
    float scaleX() const { return m_scaleX; }
    float scaleY() const { return m_scaleY; }

    // Scaled, these follow fieldYAgainstScene(); unscaled, they pass the
    // numbers through.
    QPointF fieldToScene(float x, float y, bool scaled = true) const;
    QPointF sceneToField(float x, float y, bool scaled = true) const;

    // The slot of robot `number` (1..12) of team 0 or 1, or nullptr.
    QGraphicsRobotItem** robotSlot(int team, int number);
    QGraphicsRobotItem* robotItem(int team, int number) const;
    // rotation is the console's heading: 180 - the vision heading in degrees.
    void placeRobot(int team, int number, float x, float y, float rotation, bool scaled = true);
    void removeRobot(int team, int number);
    void placeBall(float x, float y);
    void removeBall();
    // Removes the ball, every robot and the debug drawing item.
    virtual void clearZoo();

    // Shows one debug datagram (replacing the drawing before it) and restarts
    // the one-second expiry. Returns false when the datagram holds no count.
    bool applyGuiDebug(const QByteArray& datagram, bool convert = true);

    QGraphicsPixmapItem* ballItem() const { return m_ball; }
    QGraphicsPixmapItem* placePointItem() const { return m_placePoint; }
    QGraphicsGuiDebugItem* guiDebugItem() const { return m_guiDebug; }
    QTimer* debugTimer() const { return m_timer; }

    bool realMode() const { return m_realMode; }
    void setRealMode(bool real) { m_realMode = real; }

public slots:
    void onSecondTimeout();

protected:
    // Whether field +y is drawn along scene -y. The monitor's view turns the
    // scene so that scene +x points up the screen; the field seen from above
    // then has +y pointing left, against scene +y. Positions, headings and
    // the engine's drawing all follow it.
    virtual bool fieldYAgainstScene() const { return false; }

    void mousePressEvent(QGraphicsSceneMouseEvent* event) override = 0;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override = 0;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override = 0;
    void drawBackground(QPainter* painter, const QRectF& rect) override;

    // Creates the placement point on first use.
    QGraphicsPixmapItem* ensurePlacePoint();

    bool m_realMode = true;

private:
    void init(const FieldType& selected);
    void applyFieldType(const FieldType& selected);

    FieldType m_fieldType;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    QGraphicsPixmapItem* m_ball = nullptr;
    QGraphicsPixmapItem* m_placePoint = nullptr;
    QGraphicsRobotItem* m_robots[2][kRobotsPerTeam] = {};
    QGraphicsGuiDebugItem* m_guiDebug = nullptr;
    QTimer* m_timer = nullptr;
};
