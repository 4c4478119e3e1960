#include "vision/SimulatorLink.h"

#include "app/Logger.h"
#include "platform/MulticastInterface.h"
#include "ssl_simulation_control.pb.h"
#include "vision/DatagramSocket.h"
#include "vision/VisionMerge.h"
#include "vision/VisionStats.h"

#include <cmath>
#include <cstring>
#include <vector>

// Frame mapping between this link and the simulator.
//
// The console's simulator path chains sign changes that were written for
// one particular simulator: the monitor sends the cursor as (x, -y), the
// client divides moves by (10, -10), the state poll multiplies by (10, -10)
// and negates the heading, and the monitor negates both coordinates of what
// it draws. Net effect: a move command carries the cursor unchanged
// (cm = mm / 10), while a record position (rx, ry) is drawn at
// (-10 rx, 10 ry). Those two only agree if the record frame has x negated
// against the command frame, so the link maps them differently.
//
// With X, Y in millimetres and theta in radians in the simulator's
// SSL-Vision frame:
//
//   state record     x = -X / 10 cm,  y = Y / 10 cm,  heading = theta + pi
//   move commands    X = 10 * x (cm), Y = 10 * y (cm), theta = angle + pi
//
// so that, with the console's own conversions untouched,
//   - the monitor's field frame is the simulator's frame: an object at
//     (X, Y) is drawn at field (X, Y), +x towards the same goal, and the
//     coordinate texts and placement points are simulator coordinates;
//   - a ball dropped or a robot dragged at field (x, y) lands at (x, y),
//     under the cursor;
//   - the robot picture (front towards the top of the picture, turned by
//     -90 - rotation) faces theta on the drawn field; the extra pi on both
//     sides keeps a move with angle a reading back as rotation a.
// Vision (positions in mm, radians) is merged like real SSL-Vision before
// this conversion; the record can carry robot ids 0-5 of each team.

namespace {

constexpr double kPi = 3.14159265358979323846;

double wrapAngle(double a)
{
    a = std::fmod(a + kPi, 2 * kPi);
    if (a < 0) a += 2 * kPi;
    return a - kPi;
}

constexpr int kBufferSize = 65536;

} // namespace

SimulatorLink::SimulatorLink(const SimulatorLinkSettings& settings)
    : m_settings(settings),
      m_vision(new DatagramSocket),
      m_control(new DatagramSocket),
      m_merge(new VisionMerge),
      m_stats(new VisionStats),
      m_buffer(new char[kBufferSize])
{
}

SimulatorLink::~SimulatorLink() = default;

bool SimulatorLink::open(QString* error)
{
    close();
    QString why;
    const QHostAddress group(m_settings.visionHost);
    const MulticastInterface iface = MulticastInterface::fromSetting(m_settings.multicastInterface);
    if (!iface.isValid()) {
        if (error) *error = iface.error();
        return false;
    }
    if (!m_controlHost.setAddress(m_settings.host) || m_controlHost.protocol() != QAbstractSocket::IPv4Protocol) {
        if (error) *error = QStringLiteral("simulator host %1 is not an IPv4 address").arg(m_settings.host);
        return false;
    }
    if (m_settings.visionPort <= 0 || m_settings.visionPort > 65535 || m_settings.controlPort <= 0 ||
        m_settings.controlPort > 65535) {
        if (error) *error = QStringLiteral("simulator ports out of range");
        return false;
    }
    // Multicast vision binds the group's port on any address; a unicast vision
    // host binds that address.
    const bool multicast = group.isMulticast();
    const QHostAddress bindAddress = multicast ? QHostAddress(QHostAddress::AnyIPv4) : group;
    if (group.isNull() || !m_vision->bind(bindAddress, quint16(m_settings.visionPort), true, &why)) {
        if (error)
            *error = group.isNull() ? QStringLiteral("simulator vision host %1 is not an address").arg(m_settings.visionHost)
                                    : QStringLiteral("bind vision port %1 failed: %2").arg(m_settings.visionPort).arg(why);
        close();
        return false;
    }
    m_vision->setReceiveBufferSize(4 * 1024 * 1024);
    if (multicast && !m_vision->joinMulticast(group, iface, &why)) {
        if (error) *error = QStringLiteral("join %1 failed: %2").arg(m_settings.visionHost, why);
        close();
        return false;
    }
    if (!m_control->openForSending(&why)) {
        if (error) *error = QStringLiteral("control socket: %1").arg(why);
        close();
        return false;
    }
    if (m_controlHost.isMulticast()) m_control->setMulticastInterface(iface);
    return true;
}

void SimulatorLink::close()
{
    m_vision->close();
    m_control->close();
}

bool SimulatorLink::isOpen() const
{
    return m_vision->isOpen();
}

bool SimulatorLink::waitForVision(int timeoutMs)
{
    return m_vision->waitForReadable(timeoutMs);
}

void SimulatorLink::recordFromMerged(const VisionMessage& merged, SimulatorStateRecord* record)
{
    SimulatorStateRecord r;
    r.cycle = merged.cycle;
    r.ballFound = merged.ballFound ? 1 : 0;
    if (merged.ballFound) {
        r.ballX = -merged.ballX / 10.0f;
        r.ballY = merged.ballY / 10.0f;
        r.ballImageX = float(merged.ballPixelX);
        r.ballImageY = float(merged.ballPixelY);
    }
    // Entry i < 6: blue robot number i + 1; entry i >= 6: yellow number i - 5.
    for (int s = 0; s < VisionMessage::kSlots; ++s) {
        if (!merged.found[s] || merged.index[s] == 0) continue;
        const bool blue = s < VisionMessage::kYellowFirst;
        const int number = merged.index[s];
        if (number > VisionMessage::kTeamSlots) continue; // not representable in the record
        SimulatorStateRecord::Robot& robot = r.robots[(blue ? 0 : VisionMessage::kTeamSlots) + number - 1];
        robot.found = 1;
        robot.x = -merged.x[s] / 10.0f;
        robot.y = merged.y[s] / 10.0f;
        robot.heading = float(wrapAngle(double(merged.rotation[s]) * kPi / 180.0 + kPi));
    }
    *record = r;
}

void SimulatorLink::commandToSsl(double xCm, double yCm, double angleRad, float* xM, float* yM, float* orientation)
{
    *xM = float(xCm / 100.0);
    *yM = float(yCm / 100.0);
    *orientation = float(wrapAngle(angleRad + kPi));
}

bool SimulatorLink::pollState(unsigned char* record)
{
    const qint64 n = m_vision->receive(m_buffer.get(), kBufferSize);
    if (n < 0) return false;
    m_stats->datagrams.fetch_add(1, std::memory_order_relaxed);
    if (m_tap && n <= kBufferSize) m_tap(m_buffer.get(), int(n));
    VisionMessage merged;
    if (n <= kBufferSize && m_merge->addDatagram(m_buffer.get(), int(n), &merged, m_stats.get()) ==
                                VisionMerge::Outcome::Completed) {
        m_merged = merged;
        m_haveState = true;
    } else if (n > kBufferSize) {
        m_stats->unparsable.fetch_add(1, std::memory_order_relaxed);
    }
    if (!m_haveState) return false;
    SimulatorStateRecord state;
    recordFromMerged(m_merged, &state);
    state.writeTo(record);
    return true;
}

bool SimulatorLink::sendControl(const std::string& bytes)
{
    if (!m_control->isOpen()) return false;
    const qint64 n = m_control->sendTo(bytes.data(), qint64(bytes.size()), m_controlHost, quint16(m_settings.controlPort));
    if (n != qint64(bytes.size())) {
        PW_LOG(LOG_WARN, "WARN SimulatorLink::sendControl():", "send to simulator %s:%d failed\n",
               m_settings.host.toLocal8Bit().constData(), m_settings.controlPort);
        return false;
    }
    return true;
}

static bool validRobot(int side, int number)
{
    return (side == 0 || side == 1) && number >= 1 && number <= 255;
}

static void setRobotId(sslsim::TeleportRobot* t, int side, int number)
{
    t->mutable_id()->set_id(quint32(number - 1));
    t->mutable_id()->set_team(side == 0 ? sslsim::YELLOW : sslsim::BLUE);
}

bool SimulatorLink::movePlayer(int side, int number, double xCm, double yCm, double angleRad)
{
    if (!validRobot(side, number) || !std::isfinite(xCm) || !std::isfinite(yCm) || !std::isfinite(angleRad)) return false;
    sslsim::SimulatorCommand cmd;
    sslsim::TeleportRobot* t = cmd.mutable_control()->add_teleport_robot();
    setRobotId(t, side, number);
    float x, y, orientation;
    commandToSsl(xCm, yCm, angleRad, &x, &y, &orientation);
    t->set_x(x);
    t->set_y(y);
    t->set_orientation(orientation);
    t->set_v_x(0);
    t->set_v_y(0);
    t->set_v_angular(0);
    t->set_present(true);
    return sendControl(cmd.SerializeAsString());
}

bool SimulatorLink::moveBall(double xCm, double yCm, double vx, double vy)
{
    if (!std::isfinite(xCm) || !std::isfinite(yCm) || !std::isfinite(vx) || !std::isfinite(vy)) return false;
    sslsim::SimulatorCommand cmd;
    sslsim::TeleportBall* b = cmd.mutable_control()->mutable_teleport_ball();
    float x, y, unused;
    commandToSsl(xCm, yCm, 0, &x, &y, &unused);
    b->set_x(x);
    b->set_y(y);
    b->set_z(0);
    b->set_vx(float(vx / 100.0));
    b->set_vy(float(vy / 100.0));
    b->set_vz(0);
    return sendControl(cmd.SerializeAsString());
}

bool SimulatorLink::addOne(int side, int number, int mode)
{
    Q_UNUSED(mode);
    if (!validRobot(side, number)) return false;
    sslsim::SimulatorCommand cmd;
    sslsim::TeleportRobot* t = cmd.mutable_control()->add_teleport_robot();
    setRobotId(t, side, number);
    t->set_present(true);
    return sendControl(cmd.SerializeAsString());
}

bool SimulatorLink::removeOne(int side, int number)
{
    if (!validRobot(side, number)) return false;
    sslsim::SimulatorCommand cmd;
    sslsim::TeleportRobot* t = cmd.mutable_control()->add_teleport_robot();
    setRobotId(t, side, number);
    t->set_present(false);
    return sendControl(cmd.SerializeAsString());
}

int SimulatorLink::waitForReply(int timeoutMs, QString* errors)
{
    if (!m_control->isOpen() || !m_control->waitForReadable(timeoutMs)) return -1;
    // Own buffer: the receiver thread may be polling vision meanwhile.
    std::vector<char> buffer(kBufferSize);
    const qint64 n = m_control->receive(buffer.data(), kBufferSize);
    if (n < 0 || n > kBufferSize) return -1;
    return readReply(buffer.data(), int(n), errors);
}

int SimulatorLink::readReply(const char* data, int size, QString* errors)
{
    sslsim::SimulatorResponse response;
    // Protobuf keeps what it does not know as unknown fields, so random bytes
    // often "parse": only a reply made of SimulatorResponse fields is one.
    bool known = response.ParseFromArray(data, size) && response.unknown_fields().empty();
    for (const auto& e : response.errors()) known = known && e.unknown_fields().empty();
    if (!known) {
        PW_LOG(LOG_WARN, "WARN SimulatorLink::waitForReply():", "%d bytes on the control port are no simulator response\n",
               size);
        if (errors) *errors = QStringLiteral("the reply (%1 bytes) is not a simulator response").arg(size);
        return -2;
    }
    if (response.errors_size() == 0) return 1;
    if (errors) {
        QStringList texts;
        for (const auto& e : response.errors())
            texts << QStringLiteral("%1: %2").arg(QString::fromStdString(e.code()), QString::fromStdString(e.message()));
        *errors = texts.join(QStringLiteral("; "));
    }
    return 0;
}

const VisionStats& SimulatorLink::stats() const
{
    return *m_stats;
}

int SimulatorLink::cameraCount() const
{
    return m_merge->cameraCount();
}
