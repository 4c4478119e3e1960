/*
 * Runs a demo team that listens for referee commands, vision and a data switch over UDP, plans
 * orders for its robots and sends drive commands to a simulator or a radio link. start() sets
 * everything up: console settings, roster, colour lock, sockets, drive link, and the 60 Hz
 * control, 1 s robot-info and 2 s status timers. Each control tick reads the world filled by
 * onVision and the referee state updated by handleReferee, flags a silent referee, and animates a
 * toy world while vision is absent. Drawings, vision records, robot reports and log lines go to
 * local ports. Lock files in the working folder decide which of two instances reports and draws.
 */
#include "DemoEngine.h"

#include "PlaneMath.h"

#include "protocol/VisionMessage.h"
#include "RadioDriveLink.h"
#include "SimulatorDriveLink.h"
#include "monitor/GuiDebugDatagram.h"
#include "messages_robocup_ssl_wrapper.pb.h"
#include "referee.pb.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkInterface>
#include <QTimer>
#include <cmath>
#include <cstdio>

namespace {

// The control timer runs every int(1000 / 60) = 16 ms.
constexpr double kControlHz = 60;
// The console wipes the drawing with every vision message it shows; a
// drawing sent this long after the frame lands after the wipe, not before it.
constexpr int kDrawingDelayMs = 4;
// Drawings are sent at most once per 8 ms, however often they are asked for.
constexpr qint64 kMinDrawingIntervalMs = 8;

} // namespace

DemoEngine::DemoEngine(const EngineSettings& s, const EnginePorts& ports, const EngineOptions& options, QObject* parent)
    : QObject(parent), m_s(s), m_ports(ports), m_options(options), m_state(s.blue(), s.attackSign())
{
    m_clock.start();
    // Team 0 starts on negative x and team 1 on positive x, in two rows of three. For example, i =
    // 4 gives x = ±(600 + 500) = ±1100 and y = 0.
    for (int t = 0; t < 2; ++t)
        for (int i = 0; i < 6; ++i)
            // NOLINTNEXTLINE(bugprone-integer-division): rows of three robots
            m_toy[t][i].pos = QPointF((t == 0 ? -1 : 1) * (600.0 + 500 * (i % 3)), -1000.0 + 1000 * (i / 3));
}

DemoEngine::~DemoEngine() = default;

void DemoEngine::say(const QString& line)
{
    const QString stamp = QDateTime::currentDateTime().toString("hh:mm:ss.zzz");
    // Each line is stamped with the time and our colour, and stdout is flushed so lines appear at
    // once even when output is piped.
    std::printf("%s [%s] %s\n", qPrintable(stamp), qPrintable(m_s.colourWord()), qPrintable(line));
    std::fflush(stdout);
}

void DemoEngine::loadRoster()
{
    // With no roster path given, the path depends on our colour word.
    const QString path = m_options.rosterPath.isEmpty() ? QString("lua_scripts/config_%1.json").arg(m_s.colourWord())
                                                        : m_options.rosterPath;
    QString error;
    if (!readRoster(path, &m_roster, &error)) {
        // On failure the roster is emptied, so every robot of our colour plays.
        m_roster = Roster();
        say(QString("no roster (%1): every robot of our colour plays, the lowest id keeps the goal").arg(error));
        return;
    }
    // A roster can load yet still report entries it skipped; those are logged as left out.
    if (!error.isEmpty()) say(error + " (left out)");
    QStringList players;
    // Logs each role with its robot number.
    for (auto it = m_roster.numberByRole.begin(); it != m_roster.numberByRole.end(); ++it)
        players << QString("%1=%2").arg(it.key()).arg(it.value());
    say(QString("roster from %1: %2")
            .arg(QFileInfo(path).absoluteFilePath(),
                 players.isEmpty() ? QString("nobody; every robot plays") : players.join(" ")));
}

void DemoEngine::openDriveLink()
{
    auto log = [this](const QString& line) { say(line); };
    if (m_s.simulation) {
        // The simulator takes commands for each colour on its own port.
        const quint16 port = m_s.blue() ? m_ports.simBluePort : m_ports.simYellowPort;
        m_drive.reset(new SimulatorDriveLink(QHostAddress(m_ports.simHost), port, log, this));
        say(QString("robot commands go to the simulator at %1:%2").arg(m_ports.simHost).arg(port));
        return;
    }
    RadioDriveLink::Options o;
    o.port = m_s.comNum;
    o.frequency = m_s.comFreq;
    // A command-line option overrides the console's setting; an empty device or a version of 0
    // means the console's value is used.
    o.devicePattern = m_options.serialDevice.isEmpty() ? m_console.serialDevice : m_options.serialDevice;
    o.version = m_options.radioVersion != 0 ? m_options.radioVersion : m_console.radioVersion;
    o.settleMs = m_options.radioSettleMs;
    auto* radio = new RadioDriveLink(o, log);
    // m_drive owns the radio link from here on; open() runs only after that.
    m_drive.reset(radio);
    radio->open();
}

bool DemoEngine::joinGroup(QUdpSocket* socket, const QString& group)
{
    const QHostAddress g(group);
    // Joins on the default interface, then on each interface that is up and can multicast. The
    // join call comes before "|| joined", so every interface is tried; the result is true if any
    // join worked.
    bool joined = socket->joinMulticastGroup(g);
    for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces())
        if ((iface.flags() & QNetworkInterface::IsUp) && (iface.flags() & QNetworkInterface::CanMulticast))
            joined = socket->joinMulticastGroup(g, iface) || joined;
    return joined;
}

bool DemoEngine::start()
{
    say(QString("settings: ourTeam=%1 ourSide=%2 isSimulation=%3 isTest=%4 camera_number=%5 COM_NUM=%6 COM_Freq=%7")
            .arg(m_s.team, m_s.side)
            .arg(int(m_s.simulation))
            .arg(int(m_s.test))
            .arg(m_s.cameras)
            .arg(m_s.comNum)
            .arg(m_s.comFreq));
    say(QString("we attack the goal at %1x").arg(m_s.attackSign() > 0 ? "+" : "-"));
    // Console settings matter only on a real field; if reading them fails, this is logged and the
    // usual settings stay.
    if (!m_s.simulation) {
        QString error;
        if (!readConsoleSettings(m_options.consolePath, &m_console, &error))
            say(error + "; the transmitter and SSL-Vision use their usual settings");
    }
    loadRoster();
    // Tells the other colour's instance that this colour plays.
    m_colourLock.reset(
        new QLockFile(QDir::current().filePath(QString(".demo_engine_%1.lock").arg(m_s.blue() ? "blue" : "yellow"))));
    m_colourLock->setStaleLockTime(0);
    // tryLock(0) does not wait. If another engine of this colour holds the lock, this is only
    // logged and start goes on.
    if (!m_colourLock->tryLock(0)) say("another engine of this colour runs in this folder");
    m_planner.reset(new TacticPlanner(ourTeam(), m_s.attackSign(), m_roster));

    // Shared binding lets two instances, one per colour, listen on the same ports.
    const auto shared = QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint;
    // Without the referee socket start fails; a missing vision socket below only leaves the robots
    // standing.
    if (!m_referee.bind(QHostAddress::AnyIPv4, m_ports.referee, shared)) {
        say(QString("cannot listen for referee commands on port %1: %2")
                .arg(m_ports.referee)
                .arg(m_referee.errorString()));
        return false;
    }
    // The console sends to the group in the simulator and in M-S mode, and to
    // the local address otherwise; listening on both covers every case.
    const bool joined = joinGroup(&m_referee, m_ports.refereeGroup);
    say(QString("listening for referee commands on port %1%2")
            .arg(m_ports.referee)
            .arg(joined ? QString(" and group ") + m_ports.refereeGroup : QString()));
    connect(&m_referee, &QUdpSocket::readyRead, this, &DemoEngine::onReferee);

    // The data switch is optional: it listens on localhost only, and a failed bind is passed over
    // silently.
    if (m_dataSwitch.bind(QHostAddress::LocalHost, m_ports.dataSwitch, shared))
        connect(&m_dataSwitch, &QUdpSocket::readyRead, this, &DemoEngine::onDataSwitch);

    // In the simulator, the vision group and port come from the ports. On a real field they come
    // from the console, unless realVisionPort is set above 0.
    const QString visionGroup = m_s.simulation ? m_ports.simVisionGroup : m_console.visionHost;
    const int visionPort = m_s.simulation
                               ? m_ports.simVisionPort
                               : (m_ports.realVisionPort > 0 ? m_ports.realVisionPort : m_console.visionPort);
    if (m_vision.bind(QHostAddress::AnyIPv4, quint16(visionPort), shared)) {
        joinGroup(&m_vision, visionGroup);
        connect(&m_vision, &QUdpSocket::readyRead, this, &DemoEngine::onVision);
        say(QString("following %1 vision on %2:%3")
                .arg(m_s.simulation ? "the simulator's" : "SSL-Vision", visionGroup)
                .arg(visionPort));
    } else {
        say(QString("cannot listen for vision on port %1: %2; robots will stand")
                .arg(visionPort)
                .arg(m_vision.errorString()));
    }
    if (!m_s.simulation)
        say(QString("real field: sending the field as vision records to 127.0.0.1:%1").arg(m_ports.vision));
    openDriveLink();

    // Places the toy ball and robots before the first tick, without advancing the phase.
    stepToyWorld(0); // something to show before the first frame
    auto* control = new QTimer(this);
    connect(control, &QTimer::timeout, this, &DemoEngine::onControlTick);
    control->setTimerType(Qt::PreciseTimer);
    control->start(int(1000 / kControlHz));
    auto* info = new QTimer(this);
    connect(info, &QTimer::timeout, this, &DemoEngine::onRobotInfo);
    info->start(1000);
    auto* status = new QTimer(this);
    connect(status, &QTimer::timeout, this, &DemoEngine::onStatus);
    status->start(2000);
    sendLog(m_state.command(), m_state.play(), "waiting for referee");
    return true;
}

void DemoEngine::onReferee()
{
    while (m_referee.hasPendingDatagrams()) {
        // The buffer is sized to the waiting datagram; a failed read stops the loop, leaving the
        // rest for the next readyRead.
        QByteArray d(int(m_referee.pendingDatagramSize()), '\0');
        if (m_referee.readDatagram(d.data(), d.size()) < 0) break;
        handleReferee(d);
    }
}

void DemoEngine::handleReferee(const QByteArray& d)
{
    // Partial: the engine acts on the command alone, whatever else is missing.
    SSL_Referee msg;
    // A partial parse accepts messages with required fields missing, so only the command must be
    // present.
    if (!msg.ParsePartialFromArray(d.constData(), d.size()) || !msg.has_command()) {
        say(QString("ignored a datagram of %1 bytes on the referee port (not a referee command)").arg(d.size()));
        return;
    }
    const qint64 now = m_clock.elapsed();
    // Recording the time heard comes before the silence check, so returning from silence is logged
    // once, with the play now in force.
    m_state.heard(now);
    if (m_refereeSilent) {
        m_refereeSilent = false;
        say("the referee is back -> " + RefereeState::describe(m_state.playing(now)));
        sendLog(m_state.command(), m_state.play(), "referee back");
    }
    QString line;
    // When onReferee returns false, nothing is logged and the status step keeps counting.
    if (!m_state.onReferee(msg, &line)) return;
    say(line);
    // onStatus counts steps again from 1 after a new command.
    m_statusStep = 0;
    sendLog(m_state.command(), m_state.play(), "start");
}

void DemoEngine::onDataSwitch()
{
    while (m_dataSwitch.hasPendingDatagrams()) {
        QByteArray d(int(m_dataSwitch.pendingDatagramSize()), '\0');
        if (m_dataSwitch.readDatagram(d.data(), d.size()) < 0) break;
        // The datagram is one kind letter followed by text up to the next NUL; for example, "f",
        // "strategy_on" then NUL gives "strategy_on".
        const QByteArray text = d.mid(1).left(d.indexOf('\0', 1) - 1);
        if (d.startsWith('f') && (text == "strategy_on" || text == "strategy_off")) {
            m_strategyData = text == "strategy_on";
            say(QString("strategy data switched %1").arg(m_strategyData ? "on" : "off"));
        }
    }
}

void DemoEngine::onVision()
{
    bool detection = false;
    while (m_vision.hasPendingDatagrams()) {
        QByteArray d(int(m_vision.pendingDatagramSize()), '\0');
        if (m_vision.readDatagram(d.data(), d.size()) < 0) break;
        SSL_WrapperPacket packet;
        // Datagrams that are not wrapper packets are skipped.
        if (!packet.ParsePartialFromArray(d.constData(), d.size())) continue;
        if (packet.has_geometry() && packet.geometry().has_field()) m_world.setGeometry(packet.geometry().field());
        if (packet.has_detection()) {
            m_world.addDetection(packet.detection(), m_clock.elapsed());
            detection = true;
        }
    }
    // In the simulator the console shows the same frames: draw right after them.
    if (detection && m_s.simulation) scheduleDrawing();
}

void DemoEngine::stepToyWorld(double dt)
{
    const Play play = m_state.playing(m_clock.elapsed()).play;
    // Halt and game over freeze the toy world in place.
    if (play == Play::Halt || play == Play::GameOver) return;
    // The phase grows by 0.4 per second, and the ball traces a figure within ±1800 mm by ±1100 mm.
    m_phase += dt * 0.4;
    m_toyBall = QPointF(1800 * std::cos(m_phase * 0.7), 1100 * std::sin(m_phase));
    for (int t = 0; t < 2; ++t) {
        const double sign = t == 0 ? -1 : 1;
        for (int i = 0; i < 6; ++i) {
            ToyRobot& r = m_toy[t][i];
            const double a = m_phase * (0.5 + 0.1 * i) + i;
            // NOLINTNEXTLINE(bugprone-integer-division): rows of three robots
            const QPointF home(sign * (700.0 + 550 * (i % 3)), -1100.0 + 2200 * (i / 3));
            r.pos = home + QPointF(350 * std::cos(a), 350 * std::sin(a));
            const QPointF toBall = m_toyBall - r.pos;
            r.heading = std::atan2(toBall.y(), toBall.x());
        }
    }
}

void DemoEngine::onControlTick()
{
    const qint64 now = m_clock.elapsed();
    // Seconds since the previous tick, used only to advance the toy world.
    const double dt = double(now - m_lastTick) / 1000.0;
    m_lastTick = now;
    ++m_cycle;
    const bool live = m_world.visionLive(now);
    // The console repeats its decision; without it nobody referees, and the
    // robots must not play on under a decision nobody watches any more.
    if (!m_refereeSilent && m_state.silent(now)) {
        m_refereeSilent = true;
        say(QString("no referee datagram for %1 s -> every robot stands until the referee is back")
                .arg(RefereeState::kSilenceMs / 1000.0));
        sendLog(m_state.command(), m_state.play(), "no referee: halted");
    }
    if (!live) stepToyWorld(dt);

    QString line;
    if (m_state.update(m_world.ballLive(now), m_world.ball().pos, &line)) {
        say(line);
        sendLog(m_state.command(), m_state.play(), "ball in play");
    }

    QVector<RobotDrive> drives;
    QSet<int> moving;
    m_planLive = live;
    // Without vision the plan is empty, so no robot gets an order.
    m_plan = live ? m_planner->plan(m_state.playing(now), m_world, now, m_drive->ballContact()) : Plan();
    for (const RobotOrder& o : m_plan.orders) {
        const RobotDrive d =
            m_motion.drive(o, m_world.robot(ourTeam(), o.id), MotionControl::obstaclesFor(o, m_world, ourTeam(), now));
        drives << d;
        moving.insert(o.id);
    }
    // Robots no longer in the plan (unseen for a second, or all vision gone) stop.
    for (int id : m_driven - moving) {
        RobotDrive stop;
        stop.id = id;
        drives << stop;
    }
    // Without vision the stops keep going out, in case one was lost.
    if (live || !moving.isEmpty()) m_driven = moving;
    m_drive->send(drives);

    // On a real field, the vision record and a drawing go out on every tick, limited by
    // scheduleDrawing; in the simulator, a drawing comes from the tick only when vision is absent.
    if (!m_s.simulation) {
        sendVisionMessage();
        scheduleDrawing();
    } else if (!live) {
        scheduleDrawing();
    }
}

void DemoEngine::sendVisionMessage()
{
    // The real field as the engine sees it, or the toy world without vision.
    const qint64 now = m_clock.elapsed();
    const bool live = m_world.visionLive(now);
    VisionMessage m;
    m.cycle = m_cycle;
    // The toy world always reports its ball as found.
    m.ballFound = live ? (m_world.ballLive(now) ? 1 : 0) : 1;
    const QPointF ball = live ? m_world.ball().pos : m_toyBall;
    m.ballX = float(ball.x());
    m.ballY = float(ball.y());
    for (int slot = 0; slot < VisionMessage::kSlots; ++slot) {
        // Slots below kYellowFirst take team 1 and the rest take team 0; n picks the robot within
        // its team.
        const int team = slot < VisionMessage::kYellowFirst ? 1 : 0;
        const int n = slot % VisionMessage::kTeamSlots;
        QPointF pos = m_toy[team][n].pos;
        double heading = m_toy[team][n].heading;
        bool found = true;
        if (live) {
            // With vision, a robot not seen recently is sent as not found, with zeros.
            found = m_world.robotLive(team, n, now);
            pos = m_world.robot(team, n).pos;
            heading = m_world.robot(team, n).heading;
        }
        m.index[slot] = quint8(n + 1);
        m.found[slot] = found ? 1 : 0;
        m.x[slot] = found ? float(pos.x()) : 0;
        m.y[slot] = found ? float(pos.y()) : 0;
        // Heading is converted from radians to degrees.
        m.rotation[slot] = found ? float(heading * 180.0 / M_PI) : 0;
    }
    m_out.writeDatagram(m.toBytes(), QHostAddress::LocalHost, m_ports.vision);
}

bool DemoEngine::isLeader()
{
    // With two instances running only one draws and reports robots, so the
    // console's panels do not flicker between the two.
    const qint64 now = m_clock.elapsed();
    // A leader lock is tried at most once a second. Once taken, it is kept, because nothing here
    // clears m_leader.
    if (!m_leader && now - m_lastLeaderTry > 1000) {
        m_lastLeaderTry = now;
        if (!m_leaderLock) {
            m_leaderLock.reset(new QLockFile(QDir::current().filePath(".demo_engine_reports.lock")));
            m_leaderLock->setStaleLockTime(0);
        }
        m_leader = m_leaderLock->tryLock(0);
        // Removing a stale lock lets the next try take over from a leader that has died.
        if (!m_leader) m_leaderLock->removeStaleLockFile();
    }
    return m_leader;
}

void DemoEngine::scheduleDrawing()
{
    // Does nothing if a drawing is already queued, the last one went out under 8 ms ago, or this
    // instance does not lead.
    if (m_drawingQueued || m_clock.elapsed() - m_lastDrawing < kMinDrawingIntervalMs || !isLeader()) return;
    m_drawingQueued = true;
    // The flag is cleared as the drawing goes out, so the next request can queue again.
    QTimer::singleShot(kDrawingDelayMs, Qt::PreciseTimer, this, [this] {
        m_drawingQueued = false;
        m_lastDrawing = m_clock.elapsed();
        sendDebugDrawing();
    });
}

void DemoEngine::sendDebugDrawing()
{
    GuiDebugDatagramBuilder d;
    // The plan is drawn only if it was made from live vision; otherwise the toy world is drawn.
    if (m_planLive) drawPlan(d);
    else drawToyWorld(d);
    m_out.writeDatagram(d.datagram(), QHostAddress::LocalHost, m_ports.debug);
}

void DemoEngine::drawPlan(GuiDebugDatagramBuilder& d)
{
    // Centimetres, field frame. Colours: 1 red, 3 yellow, 4 green, 6 blue, 8 grey.
    const int colour = m_s.blue() ? 6 : 3;
    const qint64 now = m_clock.elapsed();
    const FieldSize& f = m_world.field();
    // Positions are in millimetres and the drawing is in centimetres, hence the division by 10.
    const QPointF ball = m_world.ball().pos / 10.0;
    const bool ballSeen = m_world.ballLive(now);
    if (ballSeen) {
        d.arc(1, float(ball.x()), float(ball.y()), 14.0f, 0, 360);
        if (m_plan.keepClear > 0) d.arc(8, float(ball.x()), float(ball.y()), 50.0f, 0, 360); // the rule's 0.5 m
    }
    const Situation& s = m_plan.situation;
    // Marks the placement point with a 15 cm ring and a cross of ±8 cm, joined to the ball when
    // the ball is seen.
    if (s.play == Play::Placement && s.hasPlacement) {
        const QPointF p = s.placement / 10.0;
        d.arc(4, float(p.x()), float(p.y()), 15.0f, 0, 360);
        d.line(4, float(p.x() - 8), float(p.y()), float(p.x() + 8), float(p.y()));
        d.line(4, float(p.x()), float(p.y() - 8), float(p.x()), float(p.y() + 8));
        if (ballSeen) d.line(4, float(ball.x()), float(ball.y()), float(p.x()), float(p.y()));
    }
    for (const RobotOrder& o : m_plan.orders) {
        const WorldRobot& r = m_world.robot(ourTeam(), o.id);
        const QPointF pos = r.pos / 10.0;
        // Move orders get a line from the robot to its target.
        if (o.kind == RobotOrder::Move) {
            const QPointF t = o.target / 10.0;
            d.line(colour, float(pos.x()), float(pos.y()), float(t.x()), float(t.y()));
        }
        // Role "P" gets no aim line. The arrow head is 20 cm long, spread ±0.4 rad around the line
        // from the ball.
        if (o.hasAim && ballSeen && o.role != "P") {
            // Where the ball is to go; with a head once the kicker is armed.
            const QPointF aim = o.aim / 10.0;
            const double a = std::atan2(aim.y() - ball.y(), aim.x() - ball.x());
            d.line(1, float(ball.x()), float(ball.y()), float(aim.x()), float(aim.y()));
            if (o.kickSpeed > 0) {
                d.triangle(1, float(aim.x()), float(aim.y()), float(aim.x() - 20 * std::cos(a - 0.4)),
                           float(aim.y() - 20 * std::sin(a - 0.4)), float(aim.x() - 20 * std::cos(a + 0.4)),
                           float(aim.y() - 20 * std::sin(a + 0.4)));
                d.facingMark(5, float(pos.x()), float(pos.y()), float(r.heading * 180.0 / M_PI));
            }
        }
        // The role label sits 12 cm up and right of the robot.
        d.text(0, float(pos.x() + 12), float(pos.y() + 12), o.role.toUtf8());
    }
    // What the team is doing, in the corner of its own half.
    const QString title = QString("%1: %2%3")
                              .arg(m_s.blue() ? "Blue" : "Yellow", m_state.play(),
                                   m_refereeSilent ? QString(" (no referee)") : QString());
    // The corner lies opposite the attack. For attackSign +1 and halfLength 4500, x = -(450 - 25)
    // = -425, and y sits 10 cm inside the near side line.
    const double corner = -m_s.attackSign();
    d.text(colour, float(corner * (f.halfLength / 10 - 25)), float(-f.halfWidth / 10 + 10), title.toUtf8().left(60));
}

void DemoEngine::drawToyWorld(GuiDebugDatagramBuilder& d)
{
    const int team = ourTeam();
    // Uses the same colour codes as drawPlan: team 0 is yellow (3) and team 1 is blue (6).
    const int colour = team == 0 ? 3 : 6;
    const QPointF ballCm = m_toyBall / 10.0;
    for (int i = 0; i < 6; ++i) {
        const QPointF p = m_toy[team][i].pos / 10.0;
        d.line(colour, float(p.x()), float(p.y()), float(ballCm.x()), float(ballCm.y())); // robot -> ball
    }
    d.arc(1, float(ballCm.x()), float(ballCm.y()), 14.0f, 0, 360); // ring around the ball
    const double dir = m_s.attackSign();                           // where the attack goes
    // The triangle points the way of the attack: its tip is 40 cm from the ball and its base 15
    // cm, ±15 cm wide.
    d.triangle(4, float(ballCm.x() + dir * 40), float(ballCm.y()), float(ballCm.x() + dir * 15), float(ballCm.y() + 15),
               float(ballCm.x() + dir * 15), float(ballCm.y() - 15));
    const ToyRobot& r = m_toy[team][0];
    const float x = float(r.pos.x() / 10.0), y = float(r.pos.y() / 10.0);
    d.facingMark(5, x, y, float(PlaneMath::wrap(r.heading) * 180.0 / M_PI));
    // Like the title in drawPlan, the label is cut to 60 bytes after UTF-8 encoding.
    const QByteArray text =
        (QString(m_s.blue() ? "B" : "Y") + "1 " + m_state.play() + " (no vision)").toUtf8().left(60);
    d.text(0, x + 2, y, text);
}

// The other colour's instance holds its lock while it runs (a lock left by
// an instance that died is stale and taken over here, then let go).
bool DemoEngine::colourPlays(int team)
{
    // Our own colour always plays.
    if (team == ourTeam()) return true;
    QLockFile other(QDir::current().filePath(QString(".demo_engine_%1.lock").arg(team ? "blue" : "yellow")));
    other.setStaleLockTime(0);
    // If the other colour's lock can be taken, nobody holds it, so it is let go at once and that
    // colour does not play. Otherwise only LockFailedError, meaning another process holds it,
    // counts as playing.
    if (other.tryLock(0)) {
        other.unlock();
        return false;
    }
    return other.error() == QLockFile::LockFailedError;
}

// The console replaces its table with every report, so the one instance that
// reports lists the robots of both colours when both play, yellow first.
void DemoEngine::onRobotInfo()
{
    // The other instance's look at this lock (taken and let go at once) may
    // have coincided with this one's start: it is taken again then.
    if (!m_colourLock->isLocked()) m_colourLock->tryLock(0);
    // Only the leading instance reports; the other leaves the table to it.
    if (!isLeader()) return;
    QJsonArray arr;
    const double t = m_clock.elapsed() / 1000.0;
    for (int team = 0; team < 2; ++team) {
        if (!colourPlays(team)) continue;
        for (int i = 0; i < 6; ++i) {
            QJsonObject o;
            // Team 0 is listed first, as Y1 to Y6, then team 1 as B1 to B6.
            o["ID"] = QString(team ? "B" : "Y") + QString::number(i + 1);
            o["Number"] = i + 1;
            // Raw readings as the robots report them; the console scales them to volts.
            o["Battery"] = int(165 - i * 2 - std::fmod(t / 30.0, 10.0));
            o["Capacity"] = int(300 + 40 * std::sin(t + i));
            arr.append(o);
        }
    }
    m_out.writeDatagram(QJsonDocument(arr).toJson(QJsonDocument::Compact), QHostAddress::LocalHost, m_ports.robotInfo);
}

void DemoEngine::onStatus()
{
    ++m_statusStep;
    const Play p = m_state.playing(m_clock.elapsed()).play;
    // Halt, timeout and game over are reported as halted instead of with a step count.
    const bool standing = p == Play::Halt || p == Play::Timeout || p == Play::GameOver;
    QString status = standing ? QString("halted") : QString("step %1").arg(m_statusStep);
    if (m_refereeSilent) status += " (no referee)";
    if (!m_world.visionLive(m_clock.elapsed())) status += " (no vision)";
    sendLog(m_state.command(), m_state.play(), status);
}

void DemoEngine::sendLog(const QString& command, const QString& play, const QString& status)
{
    // One compact JSON object per line of status, tagged with our team, goes to the log port.
    QJsonObject o;
    o["team"] = m_s.team;
    o["command"] = command;
    o["play"] = play;
    o["status"] = status;
    m_out.writeDatagram(QJsonDocument(o).toJson(QJsonDocument::Compact), QHostAddress::LocalHost, m_ports.log);
}
