#pragma once

#include "monitor/ui/FieldScene.h"

struct MatchSetup;
struct VisionMessage;
class SimulatorMoves;
class QGraphicsSimpleTextItem;

// The live field picture of the referee page: ball and robots of every
// vision message, the cursor position in both teams' frames, the placement
// point on the right button and, against the simulator, robots dragged and
// the ball dropped with the left button.
class VisionMonitor : public FieldScene
{
    Q_OBJECT
public:
    // Reads the field type and the match set-up from the configuration and
    // sends simulator moves through the vision client.
    explicit VisionMonitor(QObject* parent = nullptr);
    // Fixtures: the set-up record is read on every use, so it may change.
    VisionMonitor(const FieldType& fieldType, MatchSetup* setup, SimulatorMoves* simulator, QObject* parent = nullptr);
    ~VisionMonitor() override;

    // What the records shown hold. Live vision and a .vdata recording follow
    // the set-up: against the simulator the vision client hands its state over
    // turned half way round. An official log holds SSL-Vision packets as the
    // cameras or the simulator sent them, whatever the set-up.
    enum class RecordFrame { AsSetUp, Vision };
    void setRecordFrame(RecordFrame frame) { m_recordFrame = frame; }
    RecordFrame recordFrame() const { return m_recordFrame; }

    void showVisionMessage(const VisionMessage& message);
    // x, y in field millimetres; fromMouse tells a right click from the
    // training boxes.
    void setPlacePoint(float x, float y, bool fromMouse);
    void clearZoo() override;

    QGraphicsSimpleTextItem* yellowCoordText() const { return m_yellowText; }
    QGraphicsSimpleTextItem* blueCoordText() const { return m_blueText; }
    QGraphicsSimpleTextItem* placeLabel() const { return m_placeLabel; }
    int pickedTeam() const { return m_pickedTeam; }
    int pickedNumber() const { return m_pickedNumber; }

signals:
    void moveBall(float x, float y);
    void changePlacePos(float x, float y);
    void movePlayer(int side, int num, float x, float y, float angle);

protected:
    bool fieldYAgainstScene() const override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    // The records come from the simulator turned half way round.
    bool simulatorFrame() const;
    void init();
    void ensureCoordTexts();
    QGraphicsItem* pickableItemAt(const QPointF& scenePos) const;

    MatchSetup* m_setup;
    SimulatorMoves* m_simulator;
    RecordFrame m_recordFrame = RecordFrame::AsSetUp;
    int m_pickedTeam = -1;
    int m_pickedNumber = -1;
    QGraphicsSimpleTextItem* m_yellowText = nullptr;
    QGraphicsSimpleTextItem* m_blueText = nullptr;
    QGraphicsSimpleTextItem* m_placeLabel = nullptr;
};
