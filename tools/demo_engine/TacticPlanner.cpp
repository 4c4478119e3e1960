#include "TacticPlanner.h"

#include "PlaneMath.h"

#include <QLineF>
#include <algorithm>
#include <cmath>

using namespace PlaneMath;

namespace {

constexpr double kShotSpeed = 5.0; // m/s
constexpr double kFriction = 450;  // mm/s^2 the ball loses rolling, to size passes
constexpr double kMargin = 150;    // spots keep this far inside lines

// Closest point to p on the segment a-b.
QPointF closestOnSegment(const QPointF& p, const QPointF& a, const QPointF& b)
{
    const QPointF ab = b - a;
    const double l2 = dot(ab, ab);
    if (l2 < 1e-9) return a;
    const double t = std::max(0.0, std::min(1.0, dot(p - a, ab) / l2));
    return a + ab * t;
}

// Pass speed that reaches a team-mate d millimetres away with some pace left.
double passSpeed(double d) { return std::max(2.0, std::min(4.5, std::sqrt(2 * kFriction * d) / 1000 + 1.2)); }

} // namespace

struct TacticPlanner::View {
    FieldSize f;
    Situation s;
    bool ballSeen = false;
    QPointF ball, ballVel;
    QVector<Bot> ours, theirs;
    QVector<int> benched; // ours on the field but not on the roster
    QSet<int> contact;
    bool contactReported = false;

    const Bot* find(int id) const
    {
        for (const Bot& b : ours)
            if (b.id == id) return &b;
        return nullptr;
    }
    QPointF ownGoal() const { return QPointF(-f.halfLength, 0); }
    bool inOwnDefence(const QPointF& p) const
    {
        return p.x() < -f.halfLength + f.defenseDepth() && std::fabs(p.y()) < f.defenseHalfWidth();
    }
};

TacticPlanner::TacticPlanner(int team, int attackSign, const Roster& roster)
    : m_team(team), m_sign(attackSign >= 0 ? 1 : -1), m_roster(roster)
{
}

TacticPlanner::View TacticPlanner::ownView(const Situation& s, const EngineWorld& world, qint64 nowMs,
                                           const QSet<int>* contact) const
{
    View v;
    v.f = world.field();
    v.s = s;
    v.s.placement = s.placement * m_sign;
    if (contact) {
        v.contact = *contact;
        v.contactReported = true;
    }
    v.ballSeen = world.ballLive(nowMs);
    v.ball = world.ball().pos * m_sign;
    v.ballVel = world.ball().vel * m_sign;
    for (int team = 0; team < EngineWorld::kTeams; ++team) {
        for (int id = 0; id < EngineWorld::kIds; ++id) {
            if (!world.robotLive(team, id, nowMs)) continue;
            const WorldRobot& r = world.robot(team, id);
            const Bot b{id, r.pos * m_sign, r.vel * m_sign, m_sign > 0 ? r.heading : wrap(r.heading + kPi)};
            if (team != m_team) v.theirs << b;
            else if (m_roster.isEmpty() || m_roster.contains(id)) v.ours << b;
            else v.benched << id;
        }
    }
    return v;
}

void TacticPlanner::chooseRoles(const View& v, int* goalie, QVector<int>* field) const
{
    *goalie = -1;
    field->clear();
    const int g = m_roster.idFor("Goalie");
    if (g >= 0 && v.find(g)) {
        *goalie = g;
    } else if (m_roster.isEmpty() && !v.ours.isEmpty()) {
        *goalie = v.ours.first().id; // the lowest id keeps the goal
    }
    for (const char* role : {"Kicker", "Receiver", "Middle", "Defender", "Tier"}) {
        const int id = m_roster.idFor(role);
        if (id >= 0 && id != *goalie && v.find(id) && !field->contains(id)) *field << id;
    }
    for (const Bot& b : v.ours)
        if (b.id != *goalie && !field->contains(b.id)) *field << b.id;
}

int TacticPlanner::pickAttacker(const View& v, const QVector<int>& field)
{
    if (field.isEmpty()) {
        m_attacker = -1;
        return -1;
    }
    auto distance = [&](int id) { return QLineF(v.find(id)->pos, v.ball).length(); };
    int nearest = field.first();
    for (int id : field)
        if (distance(id) < distance(nearest)) nearest = id;
    // The attacker keeps the ball unless another robot is clearly nearer.
    if (!field.contains(m_attacker) || distance(nearest) + 400 < distance(m_attacker)) m_attacker = nearest;
    return m_attacker;
}

RobotOrder TacticPlanner::moveTo(const Bot& b, const QPointF& target, double heading, double speed, double avoid) const
{
    RobotOrder o;
    o.id = b.id;
    o.kind = RobotOrder::Move;
    o.target = target;
    o.heading = heading;
    o.maxSpeed = speed;
    o.avoidBall = avoid;
    return o;
}

QPointF TacticPlanner::insideField(const View& v, const QPointF& p) const
{
    const double xm = v.f.halfLength - kMargin, ym = v.f.halfWidth - kMargin;
    return QPointF(std::max(-xm, std::min(xm, p.x())), std::max(-ym, std::min(ym, p.y())));
}

QPointF TacticPlanner::outsideDefenceAreas(const View& v, const QPointF& p) const
{
    const double edgeX = v.f.halfLength - v.f.defenseDepth() - kMargin;
    const double edgeY = v.f.defenseHalfWidth() + kMargin;
    if (std::fabs(p.x()) <= edgeX || std::fabs(p.y()) >= edgeY) return p;
    // Out through the nearer side: the front or the flank.
    const double toFront = std::fabs(p.x()) - edgeX, toFlank = edgeY - std::fabs(p.y());
    if (toFront < toFlank) return QPointF(std::copysign(edgeX, p.x()), p.y());
    return QPointF(p.x(), std::copysign(edgeY, p.y() == 0 ? 1.0 : p.y()));
}

QPointF TacticPlanner::clearOf(const View& v, const QPointF& p, double radius) const
{
    if (!v.ballSeen) return p;
    const bool path = v.s.play == Play::Placement && v.s.hasPlacement;
    const QPointF end = path ? v.s.placement : v.ball;
    const QPointF c = closestOnSegment(p, v.ball, end);
    if (length(p - c) >= radius) return p;
    // Away from the ball (or its path), on the side the spot was on; if a
    // line is in the way, to the other side.
    const QPointF across = unit(QPointF(-(end - v.ball).y(), (end - v.ball).x()), QPointF(0, 1));
    QPointF away = unit(p - c, unit(v.ownGoal() - v.ball));
    if (path && length(p - c) < 1) away = cross(end - v.ball, p - v.ball) >= 0 ? across : -across;
    for (const QPointF& dir : {away, -away, across, -across}) {
        const QPointF q = insideField(v, c + dir * radius);
        if (length(q - closestOnSegment(q, v.ball, end)) >= radius - 1) return q;
    }
    return insideField(v, c + away * radius);
}

QVector<QPointF> TacticPlanner::defenceSpots(const View& v, int n) const
{
    QVector<QPointF> spots;
    if (n <= 0) return spots;
    // On the line from our goal to the ball, just outside the defence area.
    const QPointF g = v.ownGoal();
    const QPointF dir = unit((v.ballSeen ? v.ball : QPointF()) - g);
    const double reachX = dir.x() > 1e-6 ? (v.f.defenseDepth() + 200) / dir.x() : 1e9;
    const double reachY = std::fabs(dir.y()) > 1e-6 ? (v.f.defenseHalfWidth() + 200) / std::fabs(dir.y()) : 1e9;
    const QPointF centre = g + dir * std::min(reachX, reachY);
    const QPointF across(-dir.y(), dir.x());
    for (int k = 0; k < n; ++k) {
        const double offset = (k - (n - 1) / 2.0) * 230;
        spots << outsideDefenceAreas(v, insideField(v, centre + across * offset));
    }
    return spots;
}

QPointF TacticPlanner::supportSpot(const View& v) const
{
    const double lo = -v.f.halfLength + v.f.defenseDepth() + 600, hi = v.f.halfLength - v.f.defenseDepth() - 600;
    const double x = std::max(lo, std::min(hi, v.ball.x() + 1500));
    return QPointF(x, v.ball.y() > 0 ? -v.f.halfWidth * 0.4 : v.f.halfWidth * 0.4);
}

QPointF TacticPlanner::shotAim(const View& v) const
{
    // The far side of the goal from their goalkeeper, if one stands there.
    const QPointF goal(v.f.halfLength, 0);
    const Bot* keeper = nullptr;
    for (const Bot& b : v.theirs)
        if (QLineF(b.pos, goal).length() < 1200 &&
            (!keeper || QLineF(b.pos, goal).length() < QLineF(keeper->pos, goal).length()))
            keeper = &b;
    if (!keeper) return goal;
    return QPointF(v.f.halfLength, (keeper->pos.y() > 0 ? -1 : 1) * v.f.goalHalfWidth * 0.6);
}

RobotOrder TacticPlanner::goalieOrder(const View& v, const Bot& b) const
{
    const double reach = v.f.goalHalfWidth - kRobotRadius;
    double y = 0;
    if (v.ballSeen) {
        y = v.ball.y() * 0.5;
        // A ball on its way to our goal: stand where it will cross the line.
        if (v.ballVel.x() < -300) y = v.ball.y() + v.ballVel.y() * (-v.f.halfLength - v.ball.x()) / v.ballVel.x();
    }
    const QPointF spot(-v.f.halfLength + 150, std::max(-reach, std::min(reach, y)));
    RobotOrder o = moveTo(b, spot, angleOf((v.ballSeen ? v.ball : QPointF()) - spot), kPlaySpeed, 0);
    o.role = "G";
    return o;
}

RobotOrder TacticPlanner::attackOrder(const View& v, const Bot& b, const QPointF& wanted, double speed,
                                      double chip) const
{
    QPointF aim = wanted;
    QPointF dir = unit(aim - v.ball);
    // An opponent on the ball in the way: play it past him, to the side the
    // attacker already is (yellow and blue pick different sides when in line).
    const bool wasBlocked = m_dodgeSide.contains(b.id);
    for (const Bot& o : v.theirs) {
        const QPointF toOpponent = o.pos - v.ball;
        if (length(toOpponent) > (wasBlocked ? 450 : 350) || dot(unit(toOpponent), dir) < (wasBlocked ? 0.3 : 0.5))
            continue;
        if (onDribbler(v, b)) {
            // Face to face with the ball between: pull it away from him, towards the middle.
            RobotOrder o2 =
                carryOrder(v, b, insideField(v, v.ball + unit(unit(-toOpponent) + unit(-v.ball) * 0.5) * 500));
            o2.role = "A";
            return o2;
        }
        // The side is kept while the way stays blocked, so the attacker does not swing to and fro.
        int& side = m_dodgeSide[b.id];
        if (side == 0) {
            const double offLine = cross(dir, b.pos - v.ball);
            side = std::fabs(offLine) > 50 ? (offLine > 0 ? 1 : -1) : (m_team == 0 ? 1 : -1);
        }
        m_dodging.insert(b.id);
        const double a = side * -1.05; // 60 degrees away from where the attacker stands
        dir = QPointF(dir.x() * std::cos(a) - dir.y() * std::sin(a), dir.x() * std::sin(a) + dir.y() * std::cos(a));
        aim = v.ball + dir * 1500;
        break;
    }
    // Next to a wall the spot behind the ball may be out of reach: turn the
    // kick until it is not (the ball then comes off the wall).
    const double reachX = std::fabs(v.ball.x()) <= v.f.halfLength ? v.f.halfLength - 10 : v.f.halfLength + 200;
    const double reachY = v.f.halfWidth + 200, back = kFront + 150;
    // The component towards a wall may be at most what keeps the spot behind reachable.
    auto limit = [&](double ball, double reach, double* along, double* other) {
        if (std::fabs(ball - *along * back) <= reach) return;
        const double s = ball > 0 ? 1 : -1;
        const double least = std::max(-1.0, std::min(1.0, (std::fabs(ball) - reach) / back + 0.05));
        *along = s * least;
        *other = std::copysign(std::sqrt(std::max(0.0, 1 - least * least)), *other == 0 ? -ball : *other);
    };
    double dx = dir.x(), dy = dir.y();
    limit(v.ball.y(), reachY, &dy, &dx);
    limit(v.ball.x(), reachX, &dx, &dy);
    dir = QPointF(dx, dy);
    if (dir != unit(aim - v.ball)) aim = v.ball + dir * 1500;
    if (!reachable(v, v.ball - dir * back) || !reachable(v, v.ball - dir * (kFront - 25))) {
        // In a corner: pull the ball out on the dribbler first.
        RobotOrder o = carryOrder(v, b, insideField(v, v.ball + unit(-v.ball) * 600));
        o.role = "A";
        return o;
    }
    const double heading = angleOf(dir);
    const QPointF rel = b.pos - v.ball;
    const double along = dot(rel, dir), across = std::fabs(cross(dir, rel));
    const double turn = std::fabs(wrap(b.heading - heading));
    RobotOrder o;
    // Lined up behind the ball (a little more slack once lined up, so it stays so).
    const bool wasLined = m_wasLined.contains(b.id);
    const bool lined = wasLined ? along < -(kFront - 60) && along > -500 && across < 70 && turn < 0.2
                                : along < -(kFront - 40) && along > -450 && across < 45 && turn < 0.12;
    if (lined) m_lined.insert(b.id);
    if (lined) {
        // Drive through the ball with the kicker armed.
        o = moveTo(b, v.ball - dir * (kFront - 25), heading, 1200, 0);
        o.dribbler = true;
        o.kickSpeed = speed;
        o.chipAngle = chip;
    } else {
        // Round the ball to the spot behind it.
        const bool inLane = along < -kFront && across < 120;
        o = moveTo(b, v.ball - dir * (kFront + 150), heading, kPlaySpeed, inLane ? 0 : 230);
    }
    o.hasAim = true;
    o.aim = aim;
    o.role = "A";
    return o;
}

bool TacticPlanner::reachable(const View& v, const QPointF& p)
{
    // Inside the walls and clear of the goals' frames (side walls 20 mm thick,
    // the back wall behind the goal's depth).
    const double x = std::fabs(p.x()), y = std::fabs(p.y()), clear = kRobotRadius + 15;
    if (y > v.f.halfWidth + 200 || x > v.f.halfLength + 200) return false;
    // For a ball on the field, robots stay in front of the goal lines: the
    // way round a goal is long.
    if (std::fabs(v.ball.x()) <= v.f.halfLength && x > v.f.halfLength - 10) return false;
    const double g = v.f.goalHalfWidth, depth = 180, wall = 20;
    const bool besidePost = x > v.f.halfLength - clear && y > g - clear && y < g + wall + clear;
    const bool atBack = x > v.f.halfLength + depth - clear && y < g + wall + clear;
    return !besidePost && !atBack;
}

QPointF TacticPlanner::approachDirection(const View& v, const QPointF& preferred)
{
    // The preferred way in, else the nearest turn of it from which a robot can
    // both stand behind the ball and touch it.
    const double a0 = angleOf(preferred);
    for (int k = 0; k <= 12; ++k) {
        // NOLINTNEXTLINE(bugprone-integer-division): whole steps either side, alternating
        const double a = a0 + (k % 2 ? 1 : -1) * ((k + 1) / 2) * (kPi / 12);
        const QPointF d(std::cos(a), std::sin(a));
        if (reachable(v, v.ball - d * (kFront + 160)) && reachable(v, v.ball - d * (kFront - 20))) return d;
    }
    return preferred;
}

bool TacticPlanner::onDribbler(const View& v, const Bot& b)
{
    if (v.contactReported) return v.contact.contains(b.id);
    const QPointF face(std::cos(b.heading), std::sin(b.heading));
    const QPointF rel = v.ball - b.pos;
    return std::fabs(dot(rel, face) - kFront) < 15 && std::fabs(cross(face, rel)) < 20;
}

RobotOrder TacticPlanner::carryOrder(const View& v, const Bot& b, const QPointF& spot) const
{
    const double left = QLineF(v.ball, spot).length();
    const QPointF face(std::cos(b.heading), std::sin(b.heading));
    if (onDribbler(v, b)) {
        // Carry it: the robot keeps its heading and slows down as the ball nears the spot.
        const QPointF wallLimit(v.f.halfLength + 200, v.f.halfWidth + 200);
        QPointF to = spot - face * kFront;
        to = QPointF(std::max(-wallLimit.x(), std::min(wallLimit.x(), to.x())),
                     std::max(-wallLimit.y(), std::min(wallLimit.y(), to.y())));
        RobotOrder o = moveTo(b, to, b.heading, std::max(100.0, std::min(kCarrySpeed, 2.5 * left)), 0);
        o.dribbler = true;
        return o;
    }
    // Behind the ball as seen from the spot, or, when a wall or a goal is in
    // the way, from the field's middle or as near to that as can be reached.
    QPointF dir = left > 100 ? unit(spot - v.ball) : unit(v.ball - b.pos);
    if (!reachable(v, v.ball - dir * (kFront + 160)) || !reachable(v, v.ball - dir * (kFront - 20)))
        dir = approachDirection(v, unit(v.ball));
    const QPointF behind = v.ball - dir * (kFront + 160);
    const double heading = angleOf(dir);
    const QPointF fromBall = b.pos - v.ball;
    const double along = dot(fromBall, dir), across = std::fabs(cross(dir, fromBall));
    if (along < -(kFront - 30) && along > -(kFront + 260) && across < 40 &&
        std::fabs(wrap(b.heading - heading)) < 0.1) {
        RobotOrder o = moveTo(b, v.ball - dir * (kFront - 20), heading, 400, 0);
        o.dribbler = true;
        return o;
    }
    const bool inLane = along < -kFront && across < 100;
    return moveTo(b, behind, heading, 1500, inLane ? 0 : 230);
}

RobotOrder TacticPlanner::placeOrder(const View& v, const Bot& b) const
{
    const QPointF spot = v.s.placement;
    RobotOrder o;
    if (QLineF(v.ball, spot).length() < kPlacedWithin && length(v.ballVel) < 200) {
        // Placed: let go and back off, leaving the ball where it lies.
        const QPointF away = unit(b.pos - v.ball, -QPointF(std::cos(b.heading), std::sin(b.heading)));
        o = moveTo(b, v.ball + away * 650, b.heading, 500, 0);
        if (length(b.pos - v.ball) >= 600) o.kind = RobotOrder::Stand;
    } else {
        o = carryOrder(v, b, spot);
    }
    o.role = "P";
    o.hasAim = true;
    o.aim = spot;
    return o;
}

Plan TacticPlanner::plan(const Situation& situation, const EngineWorld& world, qint64 nowMs,
                         const QSet<int>* ballContact)
{
    const View v = ownView(situation, world, nowMs, ballContact);
    // What attackers remember lasts only while they keep attacking.
    m_wasLined = m_lined;
    m_lined.clear();
    m_dodging.clear();
    Plan plan;
    plan.situation = situation;
    int goalie = -1;
    QVector<int> field;
    chooseRoles(v, &goalie, &field);
    QVector<RobotOrder> orders;
    auto bot = [&](int id) -> const Bot& { return *v.find(id); };
    auto stand = [&](int id, const QString& role) {
        RobotOrder o;
        o.id = id;
        o.role = role;
        if (const Bot* b = v.find(id)) {
            o.target = b->pos;
            o.heading = b->heading;
        }
        orders << o;
    };
    const QPointF ball = v.ballSeen ? v.ball : QPointF();
    const QPointF goal = v.ownGoal();

    // Goalie and field players in their usual places: a supporter, then
    // defenders, then midfielders between the ball and our goal. first: the
    // index in field of the first player placed this way.
    auto formation = [&](int first, double speed, double clear, double avoid) {
        const int n = field.size() - first;
        QVector<QPointF> spots;
        if (n > 0) spots << supportSpot(v);
        spots += defenceSpots(v, std::min(std::max(n - 1, 0), 2));
        for (int k = spots.size(); k < n; ++k) {
            const QPointF mid = goal + (ball - goal) * 0.45;
            // NOLINTNEXTLINE(bugprone-integer-division): whole steps either side, alternating
            spots << mid + QPointF(0, (k % 2 ? 1 : -1) * 700.0 * ((k - 1) / 2));
        }
        for (int k = 0; k < n; ++k) {
            QPointF p = outsideDefenceAreas(v, insideField(v, spots[k]));
            if (clear > 0) p = clearOf(v, p, clear);
            const Bot& b = bot(field[first + k]);
            RobotOrder o = moveTo(b, p, angleOf(ball - p), speed, avoid);
            o.role = k == 0 ? "S" : "D";
            orders << o;
        }
    };
    auto goalieAt = [&](double speed, double clear) {
        if (goalie < 0) return;
        RobotOrder o = goalieOrder(v, bot(goalie));
        o.maxSpeed = speed;
        if (clear > 0) {
            o.target = clearOf(v, o.target, clear);
            o.avoidBall = clear;
        }
        orders << o;
    };
    // Everybody clear of the ball (and the placement path): a stop, the
    // other team's free kick and placement.
    auto keepClear = [&](int first, double speed) {
        plan.keepClear = kStopDistance;
        goalieAt(speed, kStopDistance);
        if (first < field.size()) {
            // One robot between the ball and our goal, the rest in formation.
            const QPointF p = clearOf(
                v, outsideDefenceAreas(v, insideField(v, ball + unit(goal - ball) * kStopDistance)), kStopDistance);
            RobotOrder o = moveTo(bot(field[first]), p, angleOf(ball - p), speed, kStopDistance);
            o.role = "B";
            orders << o;
            formation(first + 1, speed, kStopDistance, kStopDistance);
        }
    };
    // Kick-off and penalty places on our half (own: we take it).
    auto setPieceSpots = [&](bool kickoff, bool own) {
        const double l = v.f.halfLength, w = v.f.halfWidth;
        QVector<QPointF> spots;
        if (kickoff) {
            if (!own) spots << QPointF(-(500 + kRobotRadius + 160), 0);
            spots << QPointF(-0.22 * l, 0.43 * w) << QPointF(-0.22 * l, -0.43 * w) << QPointF(-0.6 * l, 0.17 * w)
                  << QPointF(-0.6 * l, -0.17 * w) << QPointF(-0.4 * l, 0);
        } else {
            // 1 m behind the ball as the kicker sees it, spread across.
            const double x = own ? ball.x() - 1300 : ball.x() + 1300;
            for (double y : {0.25, -0.25, 0.55, -0.55, 0.0}) spots << QPointF(x, y * w);
        }
        const int start = own ? 1 : 0;
        for (int k = start; k < field.size(); ++k) {
            QPointF p = outsideDefenceAreas(v, insideField(v, spots[std::min(k - start, int(spots.size()) - 1)]));
            if (kickoff) p.setX(std::min(p.x(), -kRobotRadius - 60));
            RobotOrder o = moveTo(bot(field[k]), p, 0, kPlaySpeed, 600);
            o.role = "F";
            orders << o;
        }
        goalieAt(kPlaySpeed, 0);
    };

    // Progress of the ball counts from the start of each spell of open play.
    if (v.s.play != Play::Running) m_watchingProgress = false;
    switch (v.s.play) {
    case Play::Halt:
    case Play::Timeout:
    case Play::GameOver:
        for (const Bot& b : v.ours) stand(b.id, b.id == goalie ? "G" : "-");
        break;
    case Play::Stop: keepClear(0, kStopSpeed); break;
    case Play::PrepareKickoff:
    case Play::Kickoff:
        if (v.s.ours && !field.isEmpty()) {
            const Bot& k = bot(field.first());
            RobotOrder o;
            if (v.s.play == Play::Kickoff) {
                o = attackOrder(v, k, shotAim(v), kShotSpeed, 0);
            } else {
                const QPointF p(std::min(ball.x() - kFront - 120, -kRobotRadius - 20), ball.y());
                o = moveTo(k, p, 0, kPlaySpeed, 200);
            }
            o.role = "K";
            orders << o;
        }
        setPieceSpots(true, v.s.ours);
        break;
    case Play::PreparePenalty:
    case Play::Penalty:
        if (v.s.ours && !field.isEmpty()) {
            const Bot& k = bot(field.first());
            const QPointF aim = shotAim(v);
            RobotOrder o;
            if (v.s.play == Play::Penalty) {
                o = attackOrder(v, k, aim, kShotSpeed, 0);
            } else {
                const QPointF dir = unit(aim - ball);
                o = moveTo(k, ball - dir * (kFront + 120), angleOf(dir), kPlaySpeed, 200);
            }
            o.role = "K";
            orders << o;
        }
        setPieceSpots(false, v.s.ours);
        break;
    case Play::FreeKick:
        if (v.s.ours) {
            goalieAt(kPlaySpeed, 0);
            QVector<int> rest = field;
            const int kicker = pickAttacker(v, field);
            if (kicker >= 0) {
                rest.removeAll(kicker);
                const Bot* mate = rest.isEmpty() ? nullptr : v.find(rest.first());
                const bool shoot = !mate || (v.s.direct && ball.x() > -v.f.halfLength / 3);
                const QPointF aim = shoot ? shotAim(v) : mate->pos;
                orders << attackOrder(v, bot(kicker), aim, shoot ? kShotSpeed : passSpeed(length(aim - ball)), 0);
                field = QVector<int>{kicker} + rest;
                formation(1, kPlaySpeed, 0, 0);
            }
        } else {
            keepClear(0, kPlaySpeed);
        }
        break;
    case Play::Placement:
        if (v.s.ours && !field.isEmpty()) {
            const int placer = pickAttacker(v, field);
            field.removeAll(placer);
            field.prepend(placer);
            orders << placeOrder(v, bot(placer));
            plan.keepClear = kStopDistance;
            goalieAt(1500, kStopDistance);
            formation(1, 1500, kStopDistance, kStopDistance);
        } else {
            keepClear(0, 1500);
        }
        break;
    case Play::Running: {
        const int attacker = pickAttacker(v, field);
        const bool goalieClears = goalie >= 0 && v.ballSeen && v.inOwnDefence(ball) && length(v.ballVel) < 1000;
        if (goalieClears) {
            RobotOrder o = attackOrder(v, bot(goalie), QPointF(0, ball.y() > 0 ? 1500 : -1500), 3.5, 40);
            o.role = "G";
            orders << o;
        } else {
            goalieAt(kPlaySpeed, 0);
        }
        QVector<int> rest = field;
        if (attacker >= 0) {
            rest.removeAll(attacker);
            field = QVector<int>{attacker} + rest;
            if (goalieClears || !v.ballSeen) {
                // The goalie has it (or nobody sees it): wait at the edge of the area.
                const QPointF p = outsideDefenceAreas(v, insideField(v, ball));
                RobotOrder o = moveTo(bot(attacker), p, angleOf(ball - p), kPlaySpeed, 300);
                o.role = "A";
                orders << o;
            } else if (stalled(v, nowMs)) {
                // Nobody has moved the ball for a while: step back and come again.
                const Bot& a = bot(attacker);
                const QPointF p = insideField(v, ball + unit(a.pos - ball) * 500);
                RobotOrder o = moveTo(a, p, angleOf(ball - p), kPlaySpeed, 300);
                o.role = "A";
                orders << o;
            } else {
                const Bot* mate = rest.isEmpty() ? nullptr : v.find(rest.first());
                const bool shoot = !mate || ball.x() > -v.f.halfLength / 3 || mate->pos.x() < ball.x() + 500;
                const QPointF aim = shoot ? shotAim(v) : mate->pos;
                RobotOrder o =
                    attackOrder(v, bot(attacker), aim, shoot ? kShotSpeed : passSpeed(length(aim - ball)), 0);
                // Their defence area is theirs: wait at its edge.
                if (std::fabs(o.target.x()) > v.f.halfLength - v.f.defenseDepth() &&
                    std::fabs(o.target.y()) < v.f.defenseHalfWidth() && o.target.x() > 0) {
                    o.target = outsideDefenceAreas(v, o.target);
                    o.kickSpeed = 0;
                }
                orders << o;
            }
            formation(1, kPlaySpeed, 0, 0);
        }
        break;
    }
    }

    for (int id : v.benched) {
        RobotOrder o;
        o.id = id;
        o.role = "-";
        orders << o;
    }
    // A robot inside a goal comes out through the mouth before going anywhere
    // else outside it: it cannot drive through the goal's walls.
    for (RobotOrder& o : orders) {
        const Bot* b = v.find(o.id);
        if (!b || o.kind != RobotOrder::Move) continue;
        auto inGoal = [&](const QPointF& p) {
            return std::fabs(p.x()) > v.f.halfLength - 20 && std::fabs(p.y()) < v.f.goalHalfWidth;
        };
        if (inGoal(b->pos) && !(inGoal(o.target) && o.target.x() * b->pos.x() > 0)) {
            const double reach = v.f.goalHalfWidth - kRobotRadius - 20;
            o.target =
                QPointF(std::copysign(v.f.halfLength - 200, b->pos.x()), std::max(-reach, std::min(reach, b->pos.y())));
            o.kickSpeed = 0;
        }
    }
    for (const RobotOrder& o : orders) plan.orders << toField(o);
    for (int id : m_dodgeSide.keys())
        if (!m_dodging.contains(id)) m_dodgeSide.remove(id);
    return plan;
}

bool TacticPlanner::stalled(const View& v, qint64 nowMs)
{
    if (!m_watchingProgress) {
        m_watchingProgress = true;
        m_progressBall = v.ball;
        m_progressMs = nowMs;
        m_backOffUntil = 0;
    } else if (QLineF(v.ball, m_progressBall).length() > 150) {
        m_progressBall = v.ball;
        m_progressMs = std::max(m_progressMs, nowMs);
    }
    if (nowMs < m_backOffUntil) return true;
    if (nowMs - m_progressMs < 3000) return false;
    // The two colours back off for different times, so they do not meet again in step.
    m_backOffUntil = nowMs + (m_team == 0 ? 700 : 1300);
    m_progressMs = m_backOffUntil;
    return true;
}

RobotOrder TacticPlanner::toField(const RobotOrder& own) const
{
    RobotOrder o = own;
    o.target = own.target * m_sign;
    o.aim = own.aim * m_sign;
    o.heading = m_sign > 0 ? own.heading : wrap(own.heading + kPi);
    return o;
}
