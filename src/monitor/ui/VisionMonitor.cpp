/*
 * Draws each vision message as ball and robot items on the field scene, and turns mouse input into
 * simulator moves and placement points. The mouse handlers map the scene position to field
 * millimetres with sceneToField. A left press either remembers the robot under the cursor, which
 * each later move re-sends to the simulator until the left release, or drops the ball at that
 * point. A right press sets the placement point and emits it in centimetres. The set-up record is
 * read at each use, so team and side changes show on the next message or mouse event.
 */
#include "monitor/ui/VisionMonitor.h"

#include "protocol/VisionMessage.h"
#include "settings/Config.h"
#include "settings/MatchSetup.h"
#include "monitor/ui/FieldPictures.h"
#include "monitor/ui/QGraphicsGuiDebugItem.h"
#include "monitor/ui/QGraphicsRobotItem.h"
#include "monitor/ui/SimulatorMoves.h"

#include <QDebug>
#include <QGraphicsPixmapItem>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSimpleTextItem>

namespace {

constexpr qreal kZText = 5;

// Formats two numbers as "(a, b)" with up to six significant digits, so pair(150, -30.25) gives
// "(150, -30.25)".
QString pair(double a, double b)
{
    return QStringLiteral("(%1, %2)").arg(a, 0, 'g', 6, QLatin1Char(' ')).arg(b, 0, 'g', 6, QLatin1Char(' '));
}

QFont coordFont()
{
    QFont f;
    f.setWeight(75);
    f.setPixelSize(9);
    return f;
}

QFont labelFont()
{
    QFont f;
    f.setPixelSize(9);
    return f;
}

} // namespace

VisionMonitor::VisionMonitor(QObject* parent)
    : FieldScene(parent), m_setup(&Config::instance()->matchSetup()), m_simulator(defaultSimulatorMoves())
{
    init();
}

VisionMonitor::VisionMonitor(const FieldType& fieldType, MatchSetup* setup, SimulatorMoves* simulator, QObject* parent)
    : FieldScene(fieldType, parent), m_setup(setup), m_simulator(simulator)
{
    init();
}

VisionMonitor::~VisionMonitor() = default;

void VisionMonitor::init() { ensureCoordTexts(); }

// Creates only the texts still missing, so it can be called on every mouse move. Both texts sit at
// the field's corner, with the blue one 12 scene units further along -x so the two lines do not
// overlap.
void VisionMonitor::ensureCoordTexts()
{
    const FieldType& g = sceneGeometry();
    if (!m_yellowText) {
        m_yellowText = new QGraphicsSimpleTextItem;
        m_yellowText->setFont(coordFont());
        m_yellowText->setBrush(QColor(Qt::yellow));
        m_yellowText->setRotation(90);
        m_yellowText->setPos(-g.validLength / 2, -g.validWidth / 2);
        m_yellowText->setZValue(kZText);
        addItem(m_yellowText);
    }
    if (!m_blueText) {
        m_blueText = new QGraphicsSimpleTextItem;
        m_blueText->setFont(coordFont());
        m_blueText->setBrush(FieldPictures::blueTextColor());
        m_blueText->setRotation(90);
        m_blueText->setPos(-g.validLength / 2 - 12, -g.validWidth / 2);
        m_blueText->setZValue(kZText);
        addItem(m_blueText);
    }
}

void VisionMonitor::clearZoo() { FieldScene::clearZoo(); }

// Both environments show the field as seen from above, +x up and +y left:
// the simulator's frame is an SSL-Vision frame like the real field's.
bool VisionMonitor::fieldYAgainstScene() const { return true; }

bool VisionMonitor::simulatorFrame() const
{
    // A null set-up counts as real vision, and so does any record frame other than AsSetUp.
    return m_recordFrame == RecordFrame::AsSetUp && m_setup && m_setup->envir == 1;
}

void VisionMonitor::showVisionMessage(const VisionMessage& m)
{
    clearZoo();
    // The client hands the simulator's state over turned half way round, with
    // headings already in the console's convention; real vision comes as
    // SSL-Vision has it, heading h being the console's 180 - h.
    const bool simulator = simulatorFrame();
    // Worked example: against the simulator, a ball at (1000, -500) is placed at (-1000, 500) and
    // heading 30 stays 30. From real vision the ball stays where it is and heading 30 becomes 150.
    const float sign = simulator ? -1.0f : 1.0f;
    const auto heading = [simulator](float h) { return simulator ? h : 180.0f - h; };

    if (m.ballFound) placeBall(sign * m.ballX, sign * m.ballY);
    else removeBall();

    // Each slot k pairs one yellow and one blue entry, drawn as team 0 and team 1. A slot that is
    // not found removes the robot of its index, so robots that leave vision disappear.
    for (int k = 0; k < VisionMessage::kTeamSlots; ++k) {
        const int yellow = VisionMessage::kYellowFirst + k;
        if (m.found[yellow])
            placeRobot(0, m.index[yellow], sign * m.x[yellow], sign * m.y[yellow], heading(m.rotation[yellow]), true);
        else removeRobot(0, m.index[yellow]);
        const int blue = VisionMessage::kBlueFirst + k;
        if (m.found[blue])
            placeRobot(1, m.index[blue], sign * m.x[blue], sign * m.y[blue], heading(m.rotation[blue]), true);
        else removeRobot(1, m.index[blue]);
    }
}

void VisionMonitor::setPlacePoint(float x, float y, bool fromMouse)
{
    const QPointF s = fieldToScene(x, y);
    // Without a set-up, team and side are both 0, so the text is plain centimetres and the label
    // stays transparent.
    const int team = m_setup ? m_setup->teams : 0;
    const int side = !m_setup ? 0 : (team == 1 ? m_setup->yellowSide : m_setup->blueSide);

    QString text;
    QPointF pos = s;
    // On side 1 a point from the mouse is shown negated. A point from the training boxes keeps its
    // text but is mirrored through the scene origin. For x 1500, y -300, the mouse gives "(-150,
    // 30)" at s; otherwise the text is "(150, -30)" at -s.
    if (side == 1) {
        text = fromMouse ? pair(-x / 10.0, -y / 10.0) : pair(x / 10.0, y / 10.0);
        if (!fromMouse) pos = -s;
    } else {
        text = pair(x / 10.0, y / 10.0);
    }

    // Set by the training boxes before any right click: create it now.
    if (!m_placeLabel) {
        m_placeLabel = new QGraphicsSimpleTextItem;
        m_placeLabel->setFont(labelFont());
        m_placeLabel->setZValue(kZText);
    }
    // Only team 1 or team 2 gives the label a colour and adds it to the scene. Any other team
    // makes it fully transparent, and it is not added if it is not already there.
    if (team == 1 || team == 2) {
        m_placeLabel->setBrush(team == 1 ? QColor(Qt::yellow) : FieldPictures::blueTextColor());
        m_placeLabel->setRotation(90);
        if (m_placeLabel->scene() != this) addItem(m_placeLabel);
    } else {
        m_placeLabel->setBrush(QColor(255, 255, 255, 0));
    }

    ensurePlacePoint()->setPos(pos);
    m_placeLabel->setText(text);
    // When the point has a positive scene y, its label is moved 100 scene units towards negative
    // y.
    m_placeLabel->setPos(pos.y() > 0 ? QPointF(pos.x(), pos.y() - 100) : pos);
}

QGraphicsItem* VisionMonitor::pickableItemAt(const QPointF& scenePos) const
{
    // The debug overlay spans the whole field and the texts and the
    // placement point are only marks: what the operator clicks is below them.
    for (QGraphicsItem* item : items(scenePos, Qt::IntersectsItemShape, Qt::DescendingOrder, QTransform())) {
        if (item->type() == QGraphicsGuiDebugItem::Type || item->type() == QGraphicsSimpleTextItem::Type ||
            item == placePointItem())
            continue;
        return item;
    }
    return nullptr;
}

void VisionMonitor::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    const QPointF scenePos = event->scenePos();
    const QPointF f = sceneToField(float(scenePos.x()), float(scenePos.y()));
    const float x = float(f.x()), y = float(f.y());

    if (event->button() == Qt::LeftButton) {
        // In real mode the left button does nothing.
        if (m_realMode) {
            qDebug() << "Now in Real Mode, Press is disabled";
            return;
        }
        QGraphicsItem* item = pickableItemAt(scenePos);
        // Only robot items are dragged. A press on anything else, or on empty field, moves the
        // ball to the press point instead.
        if (item && item->type() == QGraphicsRobotItem::Type) {
            auto* robot = static_cast<QGraphicsRobotItem*>(item);
            m_pickedTeam = robot->team();
            m_pickedNumber = robot->number();
            // Team 1 is logged as blue and any other team as yellow.
            qDebug().noquote() << QStringLiteral("Get robot %1%2 at (%3, %4)")
                                      .arg(m_pickedTeam == 1 ? "Blue " : "Yellow ")
                                      .arg(m_pickedNumber)
                                      .arg(scenePos.x())
                                      .arg(scenePos.y());
            // The simulator gets the field y negated and heading 0.
            if (m_simulator) m_simulator->simMovePlayer(m_pickedTeam, m_pickedNumber, x, -y, 0);
        } else if (m_simulator) {
            m_simulator->simMoveBall(x, -y);
        }
    } else if (event->button() == Qt::RightButton) {
        setPlacePoint(x, y, true);
        // Emits the clicked point in centimetres, so field (1500, -300) mm is sent as (150, -30).
        emit changePlacePos(x / 10.0f, y / 10.0f);
    }
}

void VisionMonitor::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    const QPointF scenePos = event->scenePos();
    const QPointF f = sceneToField(float(scenePos.x()), float(scenePos.y()));
    const double x = f.x(), y = f.y();

    ensureCoordTexts();
    const int ys = m_setup ? m_setup->yellowSide : 0;
    const int bs = m_setup ? m_setup->blueSide : 0;
    QString yellow, blue;
    // The side values pick which team's text is negated: yellowSide 1 or blueSide 2 negate the
    // yellow text, and yellowSide 2 or blueSide 1 negate the blue one. With neither, both texts
    // are cleared. A cursor at (2000, 500) mm with yellowSide 1 shows yellow "(-200, -50)" and
    // blue "(200, 50)".
    if (ys == 1 || bs == 2) {
        yellow = pair(-x / 10, -y / 10);
        blue = pair(x / 10, y / 10);
    } else if (ys == 2 || bs == 1) {
        yellow = pair(x / 10, y / 10);
        blue = pair(-x / 10, -y / 10);
    }
    m_yellowText->setText(yellow);
    m_blueText->setText(blue);

    // While a robot is held, each move re-sends it at the cursor, again with y negated and heading
    // 0.
    if (m_pickedTeam >= 0 && m_pickedNumber >= 0 && m_simulator)
        m_simulator->simMovePlayer(m_pickedTeam, m_pickedNumber, float(x), float(-y), 0);
}

void VisionMonitor::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    // Only the left release ends the drag; -1 in either field means nothing is held.
    if (event->button() == Qt::LeftButton) {
        m_pickedTeam = -1;
        m_pickedNumber = -1;
    }
}
