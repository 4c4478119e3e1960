#pragma once

#include "EngineSettings.h"
#include "EngineWorld.h"
#include "RefereeState.h"

#include <QPointF>
#include <QHash>
#include <QSet>
#include <QString>
#include <QVector>

// What one robot is to do next: stand, or reach a pose, perhaps with the
// dribbler on and the kicker armed. Field frame, millimetres and radians.
struct RobotOrder {
    enum Kind { Stand, Move };
    int id = -1;
    QString role; // shown beside the robot
    Kind kind = Stand;
    QPointF target;
    double heading = 0;
    double maxSpeed = 2000; // mm/s
    double avoidBall = 0;   // mm between robot and ball centres kept on the way; 0: may touch it
    bool dribbler = false;
    double kickSpeed = 0; // m/s; the kicker fires when the ball touches the front
    double chipAngle = 0; // degrees above the ground
    bool hasAim = false;  // where a kick or pass goes
    QPointF aim;
};

struct Plan {
    Situation situation;
    QVector<RobotOrder> orders;
    double keepClear = 0; // mm around the ball (and the placement path) our robots keep clear
};

// Simple soccer for one colour: roles from the roster, positions and kicks
// for each game situation. Works in our own frame (we attack towards +x)
// and hands its orders back in the field frame.
class TacticPlanner
{
public:
    // Speeds and distances the plans keep to.
    static constexpr double kStopSpeed = 1200; // below the 1.5 m/s of a stop
    static constexpr double kPlaySpeed = 2000;
    static constexpr double kCarrySpeed = 800;   // with the ball on the dribbler
    static constexpr double kStopDistance = 750; // from the ball's centre; 0.5 m is the rule
    static constexpr double kPlacedWithin = 50;  // a placed ball lies this close to its spot
    static constexpr double kRobotRadius = 90;
    static constexpr double kFront = 80 + 21.5; // robot centre to a ball on the dribbler

    TacticPlanner(int team, int attackSign, const Roster& roster);

    // ballContact: ids whose dribbler touches the ball, when the robots say
    // so (the simulator does); nullptr: judged from vision.
    Plan plan(const Situation& situation, const EngineWorld& world, qint64 nowMs, const QSet<int>* ballContact);

    int team() const { return m_team; }

private:
    struct Bot {
        int id;
        QPointF pos, vel;
        double heading;
    };
    struct View; // the world in our own frame

    View ownView(const Situation& s, const EngineWorld& world, qint64 nowMs, const QSet<int>* contact) const;
    void chooseRoles(const View& v, int* goalie, QVector<int>* field) const;
    int pickAttacker(const View& v, const QVector<int>& field);
    // True while the attacker should step back because the ball has not moved for a while.
    bool stalled(const View& v, qint64 nowMs);

    RobotOrder goalieOrder(const View& v, const Bot& b) const;
    RobotOrder attackOrder(const View& v, const Bot& b, const QPointF& aim, double speed, double chip) const;
    static bool onDribbler(const View& v, const Bot& b);
    // A robot centre can get there: inside the walls and clear of the goals' frames.
    static bool reachable(const View& v, const QPointF& p);
    static QPointF approachDirection(const View& v, const QPointF& preferred);
    // Takes the ball on the dribbler and carries it to spot.
    RobotOrder carryOrder(const View& v, const Bot& b, const QPointF& spot) const;
    RobotOrder placeOrder(const View& v, const Bot& b) const;
    RobotOrder moveTo(const Bot& b, const QPointF& target, double heading, double speed, double avoid) const;
    QVector<QPointF> defenceSpots(const View& v, int n) const;
    QPointF supportSpot(const View& v) const;
    QPointF shotAim(const View& v) const;
    // Pushes p out of the circle around the ball (and the placement path).
    QPointF clearOf(const View& v, const QPointF& p, double radius) const;
    QPointF insideField(const View& v, const QPointF& p) const;
    QPointF outsideDefenceAreas(const View& v, const QPointF& p) const;

    RobotOrder toField(const RobotOrder& own) const;

    int m_team;
    int m_sign;
    Roster m_roster;
    int m_attacker = -1;
    bool m_watchingProgress = false;
    QPointF m_progressBall;
    qint64 m_progressMs = 0;
    qint64 m_backOffUntil = 0;
    // Attackers' memory from one plan to the next: lined up behind the ball,
    // and the side they play round an opponent in the way.
    mutable QSet<int> m_wasLined, m_lined;
    mutable QHash<int, int> m_dodgeSide;
    mutable QSet<int> m_dodging;
};
