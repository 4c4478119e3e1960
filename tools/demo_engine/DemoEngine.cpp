#include "DemoEngine.h"

#include "CommInterface/VisionMessage.h"
#include "field/GuiDebugDatagram.h"
#include "messages_robocup_ssl_wrapper.pb.h"
#include "referee.pb.h"

#include <QDateTime>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkInterface>
#include <QTimer>
#include <cmath>
#include <cstdio>

namespace {

QString elementText(const QDomElement& group, const char* name, const QString& def)
{
    const QDomElement e = group.firstChildElement(name);
    return e.isNull() ? def : e.text().trimmed();
}

} // namespace

bool readEngineSettings(const QString& path, EngineSettings* s, QString* error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QString("cannot open %1: %2").arg(path, f.errorString());
        return false;
    }
    QDomDocument doc;
    QString msg;
    int line = 0;
    if (!doc.setContent(f.readAll(), &msg, &line)) {
        *error = QString("%1 is not well-formed (line %2: %3)").arg(path).arg(line).arg(msg);
        return false;
    }
    const QDomElement vc = doc.documentElement().firstChildElement("VisionConfig");
    const QDomElement cc = doc.documentElement().firstChildElement("CCommControl");
    s->team = elementText(vc, "ourTeam", s->team) == "b" ? "b" : "y";
    s->side = elementText(vc, "ourSide", s->side) == "r" ? "r" : "l";
    s->simulation = elementText(vc, "isSimulation", "1") != "0";
    s->test = elementText(vc, "isTest", "0") == "1";
    s->cameras = elementText(vc, "camera_number", "0").toInt();
    s->comNum = elementText(cc, "COM_NUM", "0").toInt();
    s->comFreq = elementText(cc, "COM_Freq", "0").toInt();
    return true;
}

DemoEngine::DemoEngine(const EngineSettings& s, const EnginePorts& ports, QObject* parent)
    : QObject(parent), m_s(s), m_ports(ports)
{
    m_clock.start();
    for (int t = 0; t < 2; ++t)
        for (int i = 0; i < 6; ++i) m_robots[t][i].pos = QPointF((t == 0 ? -1 : 1) * (600.0 + 500 * (i % 3)), -1000.0 + 1000 * (i / 3));
}

void DemoEngine::say(const QString& line)
{
    const QString stamp = QDateTime::currentDateTime().toString("hh:mm:ss.zzz");
    std::printf("%s [%s] %s\n", qPrintable(stamp), ourColourIsBlue() ? "blue" : "yellow", qPrintable(line));
    std::fflush(stdout);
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

    const auto shared = QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint;
    if (!m_referee.bind(QHostAddress::AnyIPv4, m_ports.referee, shared)) {
        say(QString("cannot listen for referee commands on port %1: %2").arg(m_ports.referee).arg(m_referee.errorString()));
        return false;
    }
    // The console sends to the group in the simulator and in M-S mode, and to
    // the local address otherwise; listening on both covers every case.
    const QHostAddress group(m_ports.refereeGroup);
    bool joined = m_referee.joinMulticastGroup(group);
    for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces()) {
        if ((iface.flags() & QNetworkInterface::IsUp) && (iface.flags() & QNetworkInterface::CanMulticast))
            joined = m_referee.joinMulticastGroup(group, iface) || joined;
    }
    say(QString("listening for referee commands on port %1%2").arg(m_ports.referee).arg(joined ? QString(" and group ") + m_ports.refereeGroup : QString()));
    connect(&m_referee, &QUdpSocket::readyRead, this, &DemoEngine::onReferee);

    if (m_dataSwitch.bind(QHostAddress::LocalHost, m_ports.dataSwitch, shared))
        connect(&m_dataSwitch, &QUdpSocket::readyRead, this, &DemoEngine::onDataSwitch);

    if (m_s.simulation) {
        if (m_simVision.bind(QHostAddress::AnyIPv4, m_ports.simVisionPort, shared)) {
            const QHostAddress vg(m_ports.simVisionGroup);
            m_simVision.joinMulticastGroup(vg);
            for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces())
                if ((iface.flags() & QNetworkInterface::IsUp) && (iface.flags() & QNetworkInterface::CanMulticast))
                    m_simVision.joinMulticastGroup(vg, iface);
            connect(&m_simVision, &QUdpSocket::readyRead, this, &DemoEngine::onSimVision);
            say(QString("following the simulator's vision on %1:%2").arg(m_ports.simVisionGroup).arg(m_ports.simVisionPort));
        }
    } else {
        say(QString("real field: sending own vision to 127.0.0.1:%1").arg(m_ports.vision));
    }

    stepToyWorld(0); // something to show before the first frame
    auto* frame = new QTimer(this);
    connect(frame, &QTimer::timeout, this, &DemoEngine::onFrame);
    frame->setTimerType(Qt::PreciseTimer);
    frame->start(16);
    // The console clears a drawing with every vision message, so drawings
    // are sent several times per vision frame.
    auto* drawing = new QTimer(this);
    connect(drawing, &QTimer::timeout, this, [this] {
        if (isLeader()) sendDebugDrawing();
    });
    drawing->setTimerType(Qt::PreciseTimer);
    drawing->start(5);
    auto* info = new QTimer(this);
    connect(info, &QTimer::timeout, this, &DemoEngine::onRobotInfo);
    info->start(1000);
    auto* status = new QTimer(this);
    connect(status, &QTimer::timeout, this, &DemoEngine::onStatus);
    status->start(2000);
    sendLog(m_command, m_play, "waiting for referee");
    return true;
}

void DemoEngine::onReferee()
{
    while (m_referee.hasPendingDatagrams()) {
        QByteArray d(int(m_referee.pendingDatagramSize()), '\0');
        if (m_referee.readDatagram(d.data(), d.size()) < 0) break;
        handleReferee(d);
    }
}

void DemoEngine::handleReferee(const QByteArray& d)
{
    // Partial: the engine acts on the command alone, whatever else is missing.
    SSL_Referee msg;
    if (!msg.ParsePartialFromArray(d.constData(), d.size()) || !msg.has_command()) {
        say(QString("ignored a datagram of %1 bytes on the referee port (not a referee command)").arg(d.size()));
        return;
    }
    const int command = msg.command();
    const int stage = msg.has_stage() ? int(msg.stage()) : -1;
    const quint32 counter = msg.command_counter();
    const bool hasPlace = msg.has_designated_position();
    const float px = msg.designated_position().x(), py = msg.designated_position().y();
    if (counter != 0 && counter == m_lastCounter) return; // same command seen on two routes
    m_lastCounter = counter;

    QString line = QString("referee #%1: %2 stage=%3")
                       .arg(counter)
                       .arg(QString::fromStdString(SSL_Referee::Command_Name(msg.command())))
                       .arg(stage);
    if (hasPlace) line += QString(" placement=(%1, %2) cm").arg(px).arg(py);
    line += QString(" cards Y(%1 red, %2 yellow) B(%3 red, %4 yellow)")
                .arg(msg.yellow().red_cards())
                .arg(msg.yellow().yellow_cards())
                .arg(msg.blue().red_cards())
                .arg(msg.blue().yellow_cards());
    say(line);

    const bool ours = (command % 2 == 0) != ourColourIsBlue(); // even = yellow for the team commands
    m_halted = false;
    switch (command) {
    case 0: m_command = "gameHalt"; m_play = stage == 13 ? "Ref_GameOver" : "Ref_Halt"; m_halted = true; break;
    case 1: m_command = "gameStop"; m_play = "Ref_Stop"; break;
    case 2:
    case 3: m_command = "NormalPlay"; m_play = "NormalPlay_Attack"; break;
    case 4:
    case 5: m_command = ours ? "ourKickOff" : "theirKickOff"; m_play = ours ? "Ref_KickOff" : "Ref_KickOffDef"; break;
    case 6:
    case 7: m_command = ours ? "ourPenaltyKick" : "theirPenaltyKick"; m_play = ours ? "Ref_PenaltyKick" : "Ref_PenaltyDef"; break;
    case 8:
    case 9:
    case 10:
    case 11: m_command = ours ? "ourIndirectKick" : "theirIndirectKick"; m_play = ours ? "Ref_FreeKick" : "Ref_FreeKickDef"; break;
    case 12:
    case 13: m_command = "gameHalt"; m_play = "Ref_Timeout"; m_halted = true; break;
    case 14:
    case 15: m_command = "gameStop"; m_play = "Ref_Goal"; break;
    case 16:
    case 17:
        m_command = ours ? "ourPlaceBall" : "theirPlaceBall";
        m_play = ours ? "Ref_PlaceBall" : "Ref_AvoidBall";
        if (hasPlace && !m_s.simulation) m_ball = QPointF(px * 10.0, py * 10.0);
        break;
    }
    m_statusStep = 0;
    sendLog(m_command, m_play, "start");
}

void DemoEngine::onDataSwitch()
{
    while (m_dataSwitch.hasPendingDatagrams()) {
        QByteArray d(int(m_dataSwitch.pendingDatagramSize()), '\0');
        if (m_dataSwitch.readDatagram(d.data(), d.size()) < 0) break;
        const QByteArray text = d.mid(1).left(d.indexOf('\0', 1) - 1);
        if (d.startsWith('f') && (text == "strategy_on" || text == "strategy_off")) {
            m_strategyData = text == "strategy_on";
            say(QString("strategy data switched %1").arg(m_strategyData ? "on" : "off"));
        }
    }
}

void DemoEngine::onSimVision()
{
    while (m_simVision.hasPendingDatagrams()) {
        QByteArray d(int(m_simVision.pendingDatagramSize()), '\0');
        if (m_simVision.readDatagram(d.data(), d.size()) < 0) break;
        handleWrapper(d);
    }
}

void DemoEngine::handleWrapper(const QByteArray& d)
{
    SSL_WrapperPacket packet;
    if (!packet.ParsePartialFromArray(d.constData(), d.size()) || !packet.has_detection()) return;
    const qint64 now = m_clock.elapsed();
    const SSL_DetectionFrame& frame = packet.detection();
    for (const SSL_DetectionBall& ball : frame.balls()) {
        m_ball = QPointF(ball.x(), ball.y());
        m_ballSeen = true;
    }
    for (int team = 0; team < 2; ++team) {
        for (const SSL_DetectionRobot& robot : team == 0 ? frame.robots_yellow() : frame.robots_blue()) {
            const int id = robot.has_robot_id() ? int(robot.robot_id()) : -1;
            if (id < 0 || id >= 6) continue;
            Robot& r = m_robots[team][id];
            r.pos = QPointF(robot.x(), robot.y());
            r.heading = robot.orientation();
            r.seen = now;
        }
    }
    m_lastSimVision = now;
}

void DemoEngine::stepToyWorld(double dt)
{
    if (m_halted) return;
    m_phase += dt * 0.4;
    const qint64 now = m_clock.elapsed();
    m_ball = QPointF(1800 * std::cos(m_phase * 0.7), 1100 * std::sin(m_phase));
    m_ballSeen = true;
    for (int t = 0; t < 2; ++t) {
        const double sign = t == 0 ? -1 : 1;
        for (int i = 0; i < 6; ++i) {
            Robot& r = m_robots[t][i];
            const double a = m_phase * (0.5 + 0.1 * i) + i;
            const QPointF home(sign * (700.0 + 550 * (i % 3)), -1100.0 + 2200 * (i / 3));
            r.pos = home + QPointF(350 * std::cos(a), 350 * std::sin(a));
            const QPointF toBall = m_ball - r.pos;
            r.heading = std::atan2(toBall.y(), toBall.x());
            r.seen = now;
        }
    }
}

void DemoEngine::onFrame()
{
    const qint64 now = m_clock.elapsed();
    const bool simVisionLive = m_lastSimVision >= 0 && now - m_lastSimVision < 1000;
    if (!simVisionLive) stepToyWorld(0.016);
    if (!m_s.simulation) sendVisionMessage();
    ++m_cycle;
}

void DemoEngine::sendVisionMessage()
{
    VisionMessage m;
    m.cycle = m_cycle;
    m.ballFound = m_ballSeen ? 1 : 0;
    m.ballX = float(m_ball.x());
    m.ballY = float(m_ball.y());
    for (int slot = 0; slot < VisionMessage::kSlots; ++slot) {
        const int team = slot < VisionMessage::kYellowFirst ? 1 : 0;
        const int n = slot % VisionMessage::kTeamSlots;
        const Robot& r = m_robots[team][n];
        m.index[slot] = quint8(n + 1);
        m.found[slot] = 1;
        m.x[slot] = float(r.pos.x());
        m.y[slot] = float(r.pos.y());
        m.rotation[slot] = float(r.heading * 180.0 / M_PI);
    }
    m_out.writeDatagram(m.toBytes(), QHostAddress::LocalHost, m_ports.vision);
}

bool DemoEngine::isLeader()
{
    // With two instances running only one draws and reports robots, so the
    // console's panels do not flicker between the two.
    const qint64 now = m_clock.elapsed();
    if (!m_leader && now - m_lastLeaderTry > 1000) {
        m_lastLeaderTry = now;
        if (!m_leaderLock) {
            m_leaderLock.reset(new QLockFile(QDir::current().filePath(".demo_engine_reports.lock")));
            m_leaderLock->setStaleLockTime(0);
        }
        m_leader = m_leaderLock->tryLock(0);
        if (!m_leader) m_leaderLock->removeStaleLockFile();
    }
    return m_leader;
}

void DemoEngine::sendDebugDrawing()
{
    const int team = ourColourIsBlue() ? 1 : 0;
    const int colour = team == 0 ? 3 : 6;
    const qint64 now = m_clock.elapsed();
    GuiDebugDatagramBuilder d;
    const QPointF ballCm = m_ball / 10.0;
    int firstSeen = -1;
    for (int i = 0; i < 6; ++i) {
        const Robot& r = m_robots[team][i];
        if (r.seen < 0 || now - r.seen > 1000) continue;
        if (firstSeen < 0) firstSeen = i;
        const QPointF p = r.pos / 10.0;
        d.line(colour, float(p.x()), float(p.y()), float(ballCm.x()), float(ballCm.y())); // robot -> ball
    }
    if (m_ballSeen) {
        d.arc(1, float(ballCm.x()), float(ballCm.y()), 14.0f, 0, 360); // ring around the ball
        const double dir = (m_s.side == "l") ? 1.0 : -1.0;             // where the attack goes
        d.triangle(4, float(ballCm.x() + dir * 40), float(ballCm.y()), float(ballCm.x() + dir * 15),
                   float(ballCm.y() + 15), float(ballCm.x() + dir * 15), float(ballCm.y() - 15));
    }
    if (firstSeen >= 0) {
        const Robot& r = m_robots[team][firstSeen];
        const float x = float(r.pos.x() / 10.0), y = float(r.pos.y() / 10.0);
        d.facingMark(5, x, y, float(r.heading * 180.0 / M_PI)); // our first robot
        const QByteArray text =
            (QString(ourColourIsBlue() ? "B" : "Y") + QString::number(firstSeen + 1) + " " + m_play).toUtf8().left(60);
        d.text(0, float(r.pos.x() / 10.0 + 20), y, text); // label
    }
    m_out.writeDatagram(d.datagram(), QHostAddress::LocalHost, m_ports.debug);
}

void DemoEngine::onRobotInfo()
{
    if (!isLeader()) return;
    QJsonArray arr;
    const int team = ourColourIsBlue() ? 1 : 0;
    const double t = m_clock.elapsed() / 1000.0;
    for (int i = 0; i < 6; ++i) {
        QJsonObject o;
        o["ID"] = QString(team ? "B" : "Y") + QString::number(i + 1);
        o["Number"] = i + 1;
        // Raw readings as the robots report them; the console scales them to volts.
        o["Battery"] = int(165 - i * 2 - std::fmod(t / 30.0, 10.0));
        o["Capacity"] = int(300 + 40 * std::sin(t + i));
        arr.append(o);
    }
    m_out.writeDatagram(QJsonDocument(arr).toJson(QJsonDocument::Compact), QHostAddress::LocalHost, m_ports.robotInfo);
}

void DemoEngine::onStatus()
{
    ++m_statusStep;
    sendLog(m_command, m_play, m_halted ? QString("halted") : QString("step %1").arg(m_statusStep));
}

void DemoEngine::sendLog(const QString& command, const QString& play, const QString& status)
{
    QJsonObject o;
    o["team"] = m_s.team;
    o["command"] = command;
    o["play"] = play;
    o["status"] = status;
    m_out.writeDatagram(QJsonDocument(o).toJson(QJsonDocument::Compact), QHostAddress::LocalHost, m_ports.log);
}
