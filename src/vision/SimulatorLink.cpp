#include "vision/SimulatorLink.h"

#include "base/Logger.h"
#include "platform/MulticastInterface.h"
#include "ssl_simulation_control.pb.h"
#include "vision/DatagramSocket.h"
#include "vision/VisionMerge.h"
#include "vision/TouchlineSpot.h"
#include "vision/VisionStats.h"

#include <google/protobuf/unknown_field_set.h>
#include <algorithm>
#include <bitset>
#include <chrono>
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
// this conversion; the record can carry robot ids 0-5 of each team, so the
// merge keeps those first when a simulator fields more robots.

namespace {

constexpr double kPi = 3.14159265358979323846;

double wrapAngle(double a)
{
    a = std::fmod(a + kPi, 2 * kPi);
    if (a < 0) a += 2 * kPi;
    return a - kPi;
}

constexpr int kBufferSize = 65536;
// Spots handed out stay taken this long, until vision shows the robot there.
constexpr qint64 kSpotMemoryMs = 2000;
// Field numbers a real schema would use for new fields; random bytes parse
// as fields with huge numbers.
constexpr int kMaxPlausibleField = 1000;
constexpr int kMaxProblemsKept = 64;

// What protobuf kept as unknown: plausible new fields of a newer schema, or
// the remains of bytes that were never a message.
bool plausibleUnknown(const google::protobuf::UnknownFieldSet& fields)
{
    for (int i = 0; i < fields.field_count(); ++i) {
        const google::protobuf::UnknownField& f = fields.field(i);
        if (f.number() > kMaxPlausibleField || f.type() == google::protobuf::UnknownField::TYPE_GROUP) return false;
    }
    return true;
}

QString describeBytes(int size) { return QStringLiteral("the reply (%1 bytes) is not a simulator response").arg(size); }

} // namespace

// The link's view of the field, shared between the receiver thread (which
// writes it after every merged batch) and the GUI thread.
struct SimulatorLink::Field {
    VisionMessage merged;
    bool haveBatch = false;
    std::bitset<VisionMerge::kMaxRobotId + 1> onField[2];
    std::bitset<VisionMerge::kMaxRobotId + 1> reported[2];
    float x[2][VisionMerge::kMaxRobotId + 1];
    float y[2][VisionMerge::kMaxRobotId + 1];
    bool ballFound = false;
    float ballX = 0, ballY = 0;
    float fieldLength = 0, fieldWidth = 0;
    struct Spot {
        QPointF at;
        qint64 ms;
    };
    std::vector<Spot> spots;
};

SimulatorLink::SimulatorLink(const SimulatorLinkSettings& settings)
    : m_settings(settings), m_vision(new DatagramSocket), m_control(new DatagramSocket), m_merge(new VisionMerge),
      m_stats(new VisionStats), m_buffer(new char[kBufferSize]), m_field(new Field)
{
    m_merge->setShownIds(kRecordIds);
    m_field->fieldLength = settings.fieldLength;
    m_field->fieldWidth = settings.fieldWidth;
}

SimulatorLink::~SimulatorLink() = default;

qint64 SimulatorLink::nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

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
            *error = group.isNull()
                         ? QStringLiteral("simulator vision host %1 is not an address").arg(m_settings.visionHost)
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
    m_lastVisionMs.store(nowMs());
    {
        std::lock_guard<std::mutex> g(m_fieldLock);
        m_field->reported[0].reset();
        m_field->reported[1].reset();
        m_field->spots.clear();
    }
    {
        std::lock_guard<std::mutex> g(m_replyLock);
        m_newProblems.clear();
        m_reportedProblems.clear();
        m_lastReply = SimulatorReply::None;
    }
    return true;
}

void SimulatorLink::close()
{
    m_vision->close();
    m_control->close();
}

bool SimulatorLink::isOpen() const { return m_vision->isOpen(); }

bool SimulatorLink::waitForVision(int timeoutMs) { return m_vision->waitForReadable(timeoutMs); }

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

void SimulatorLink::keepBatch(const VisionMessage& merged)
{
    const VisionMerge::BatchRobots& b = m_merge->lastBatch();
    std::lock_guard<std::mutex> g(m_fieldLock);
    Field& f = *m_field;
    f.merged = merged;
    f.haveBatch = true;
    for (int t = 0; t < 2; ++t) {
        f.onField[t] = b.ids[t];
        f.reported[t] |= b.ids[t];
        for (quint32 id = 0; id <= VisionMerge::kMaxRobotId; ++id) {
            if (!b.ids[t].test(id)) continue;
            f.x[t][id] = b.x[t][id];
            f.y[t][id] = b.y[t][id];
        }
    }
    f.ballFound = b.ballFound;
    f.ballX = b.ballX;
    f.ballY = b.ballY;
    float length, width;
    if (m_merge->fieldSize(&length, &width)) {
        f.fieldLength = length;
        f.fieldWidth = width;
    }
}

bool SimulatorLink::pollState(unsigned char* record)
{
    drainReplies();
    const qint64 n = m_vision->receive(m_buffer.get(), kBufferSize);
    if (n < 0) return false;
    m_lastVisionMs.store(nowMs());
    m_stats->datagrams.fetch_add(1, std::memory_order_relaxed);
    if (m_tap && n <= kBufferSize) m_tap(m_buffer.get(), int(n));
    VisionMessage merged;
    if (n <= kBufferSize &&
        m_merge->addDatagram(m_buffer.get(), int(n), &merged, m_stats.get()) == VisionMerge::Outcome::Completed) {
        keepBatch(merged);
        // The record changes only with a new batch; the datagrams between
        // hand out the same one again.
        SimulatorStateRecord state;
        recordFromMerged(merged, &state);
        state.writeTo(m_record.data());
        m_haveState.store(true);
    } else if (n > kBufferSize) {
        m_stats->unparsable.fetch_add(1, std::memory_order_relaxed);
    }
    if (!m_haveState.load()) return false;
    std::memcpy(record, m_record.data(), m_record.size());
    return true;
}

VisionMessage SimulatorLink::lastMerged() const
{
    std::lock_guard<std::mutex> g(m_fieldLock);
    return m_field->merged;
}

qint64 SimulatorLink::msSinceVision() const { return nowMs() - m_lastVisionMs.load(); }

QList<int> SimulatorLink::reportedIds(int team) const
{
    QList<int> ids;
    if (team != 0 && team != 1) return ids;
    std::lock_guard<std::mutex> g(m_fieldLock);
    for (quint32 id = 0; id <= VisionMerge::kMaxRobotId; ++id)
        if (m_field->reported[team].test(id)) ids << int(id);
    return ids;
}

bool SimulatorLink::robotOnField(int team, int id, QPointF* at) const
{
    if ((team != 0 && team != 1) || id < 0 || id > int(VisionMerge::kMaxRobotId)) return false;
    std::lock_guard<std::mutex> g(m_fieldLock);
    if (!m_field->haveBatch || !m_field->onField[team].test(size_t(id))) return false;
    if (at) *at = QPointF(m_field->x[team][id], m_field->y[team][id]);
    return true;
}

bool SimulatorLink::sendControl(const std::string& bytes)
{
    if (!m_control->isOpen()) return false;
    {
        std::lock_guard<std::mutex> g(m_replyLock);
        m_repliesAtSend = m_replies;
    }
    const qint64 n =
        m_control->sendTo(bytes.data(), qint64(bytes.size()), m_controlHost, quint16(m_settings.controlPort));
    if (n != qint64(bytes.size())) {
        PW_LOG_HERE(LOG_WARN, "send to simulator %s:%d failed\n", m_settings.host.toLocal8Bit().constData(),
                    m_settings.controlPort);
        return false;
    }
    return true;
}

static bool validRobot(int side, int number) { return (side == 0 || side == 1) && number >= 1 && number <= 255; }

static void setRobotId(sslsim::TeleportRobot* t, int side, int number)
{
    t->mutable_id()->set_id(quint32(number - 1));
    t->mutable_id()->set_team(side == 0 ? sslsim::YELLOW : sslsim::BLUE);
}

bool SimulatorLink::movePlayer(int side, int number, double xCm, double yCm, double angleRad)
{
    if (!validRobot(side, number) || !std::isfinite(xCm) || !std::isfinite(yCm) || !std::isfinite(angleRad))
        return false;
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

QPointF SimulatorLink::returnSpot(int side) const
{
    const int team = side == 0 ? 0 : 1;
    std::lock_guard<std::mutex> g(m_fieldLock);
    const Field& f = *m_field;
    std::vector<QPointF> occupied;
    if (f.haveBatch) {
        for (int t = 0; t < 2; ++t)
            for (quint32 id = 0; id <= VisionMerge::kMaxRobotId; ++id)
                if (f.onField[t].test(id)) occupied.emplace_back(f.x[t][id], f.y[t][id]);
        if (f.ballFound) occupied.emplace_back(f.ballX, f.ballY);
    }
    const qint64 now = nowMs();
    for (const Field::Spot& s : f.spots)
        if (now - s.ms < kSpotMemoryMs) occupied.push_back(s.at);
    return TouchlineSpot::find(m_settings.ownHalf[team], f.fieldLength / 2, f.fieldWidth / 2, occupied);
}

bool SimulatorLink::addOne(int side, int number, QPointF* placedAt, bool* placed)
{
    if (placed) *placed = false;
    if (!validRobot(side, number)) return false;
    sslsim::SimulatorCommand cmd;
    sslsim::TeleportRobot* t = cmd.mutable_control()->add_teleport_robot();
    setRobotId(t, side, number);
    t->set_present(true);
    if (!robotOnField(side, number - 1)) {
        const QPointF spot = returnSpot(side);
        t->set_x(float(spot.x() / 1000.0));
        t->set_y(float(spot.y() / 1000.0));
        t->set_orientation(TouchlineSpot::headingFor(m_settings.ownHalf[side]));
        t->set_v_x(0);
        t->set_v_y(0);
        t->set_v_angular(0);
        std::lock_guard<std::mutex> g(m_fieldLock);
        const qint64 now = nowMs();
        auto& spots = m_field->spots;
        spots.erase(std::remove_if(spots.begin(), spots.end(),
                                   [now](const Field::Spot& s) { return now - s.ms >= kSpotMemoryMs; }),
                    spots.end());
        spots.push_back({spot, now});
        if (placedAt) *placedAt = spot;
        if (placed) *placed = true;
    }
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

SimulatorReply SimulatorLink::classifyReply(const char* data, int size, QString* text)
{
    sslsim::SimulatorResponse response;
    // A stock simulator may answer with fields of a newer schema; those are
    // skipped. Bytes that only "parse" as fields no schema would have are
    // not an answer.
    bool known = size >= 0 && response.ParseFromArray(data, size) && plausibleUnknown(response.unknown_fields());
    for (const auto& e : response.errors()) known = known && plausibleUnknown(e.unknown_fields());
    if (!known) {
        if (text) *text = describeBytes(size);
        return SimulatorReply::NotAResponse;
    }
    if (response.errors_size() == 0) {
        if (text) text->clear();
        return SimulatorReply::Ok;
    }
    QStringList texts;
    for (const auto& e : response.errors()) {
        // Texts as the simulator sent them; bytes that are not UTF-8 are replaced.
        QString code = QString::fromUtf8(e.code().data(), int(e.code().size())).simplified();
        QString message = QString::fromUtf8(e.message().data(), int(e.message().size())).simplified();
        if (code.isEmpty()) code = QStringLiteral("?");
        texts << (message.isEmpty() ? code : code + QStringLiteral(": ") + message).left(200);
    }
    if (text) *text = texts.join(QStringLiteral("; "));
    return SimulatorReply::Errors;
}

void SimulatorLink::noteReply(SimulatorReply kind, const QString& text, qint64 size)
{
    {
        std::lock_guard<std::mutex> g(m_replyLock);
        ++m_replies;
        m_lastReply = kind;
        m_lastReplyText = text;
        if (kind == SimulatorReply::Ok) return;
        // The operator hears of each problem once; the log keeps every one.
        const QString key = kind == SimulatorReply::Errors ? text : QStringLiteral("not a response");
        if (!m_reportedProblems.contains(key) && m_reportedProblems.size() < kMaxProblemsKept) {
            m_reportedProblems.insert(key);
            m_newProblems.push_back({kind, text});
        }
    }
    // Logged outside the lock: a slow log file must not hold up the readers.
    if (kind == SimulatorReply::Errors)
        PW_LOG(LOG_WARN, "WARN SimulatorLink::drainReplies():", "simulator %s:%d refused a command: %s\n",
               qPrintable(m_settings.host), m_settings.controlPort, qPrintable(text));
    else
        PW_LOG(LOG_WARN, "WARN SimulatorLink::drainReplies():",
               "%lld bytes on the control port %s:%d are no simulator response\n", static_cast<long long>(size),
               qPrintable(m_settings.host), m_settings.controlPort);
}

void SimulatorLink::drainReplies()
{
    if (!m_control->isOpen()) return;
    char buffer[2048];
    for (int i = 0; i < 64; ++i) {
        const qint64 n = m_control->receive(buffer, sizeof buffer);
        if (n < 0) return;
        if (n > qint64(sizeof buffer)) {
            noteReply(SimulatorReply::NotAResponse, describeBytes(int(n)), n);
            continue;
        }
        QString text;
        const SimulatorReply kind = classifyReply(buffer, int(n), &text);
        noteReply(kind, text, n);
    }
}

SimulatorReply SimulatorLink::waitForReply(int timeoutMs, QString* errors)
{
    if (!m_control->isOpen()) return SimulatorReply::None;
    const qint64 deadline = nowMs() + timeoutMs;
    for (;;) {
        drainReplies();
        {
            std::lock_guard<std::mutex> g(m_replyLock);
            if (m_replies > m_repliesAtSend) {
                if (errors) *errors = m_lastReplyText;
                return m_lastReply;
            }
        }
        const qint64 left = deadline - nowMs();
        if (left <= 0) return SimulatorReply::None;
        m_control->waitForReadable(int(std::min<qint64>(left, 20)));
    }
}

QList<SimulatorProblem> SimulatorLink::takeProblems()
{
    std::lock_guard<std::mutex> g(m_replyLock);
    QList<SimulatorProblem> out;
    out.swap(m_newProblems);
    return out;
}

bool SimulatorLink::probe(const SimulatorLinkSettings& settings, int timeoutMs, QString* why)
{
    const QString where = QStringLiteral("%1:%2").arg(settings.host).arg(settings.controlPort);
    QHostAddress host;
    if (!host.setAddress(settings.host) || host.protocol() != QAbstractSocket::IPv4Protocol ||
        settings.controlPort <= 0 || settings.controlPort > 65535) {
        if (why) *why = QStringLiteral("the simulator's control address %1 is not usable").arg(where);
        return false;
    }
    DatagramSocket socket;
    QString error;
    if (!socket.openForSending(&error)) {
        if (why) *why = QStringLiteral("control socket: %1").arg(error);
        return false;
    }
    // An empty control block: every simulator answers it, none acts on it.
    sslsim::SimulatorCommand cmd;
    cmd.mutable_control();
    const std::string bytes = cmd.SerializeAsString();
    const qint64 start = nowMs();
    auto elapsed = [start]() { return nowMs() - start; };
    QString strange;
    // A few tries within the time: a simulator still starting up misses the first.
    while (elapsed() < timeoutMs) {
        if (socket.sendTo(bytes.data(), qint64(bytes.size()), host, quint16(settings.controlPort)) !=
            qint64(bytes.size())) {
            if (why) *why = QStringLiteral("cannot send to %1").arg(where);
            return false;
        }
        const qint64 tryUntil = std::min<qint64>(timeoutMs, elapsed() + 500);
        while (elapsed() < tryUntil) {
            if (!socket.waitForReadable(int(tryUntil - elapsed()))) break;
            char buffer[2048];
            const qint64 n = socket.receive(buffer, sizeof buffer);
            if (n < 0) continue;
            QString text;
            if (n <= qint64(sizeof buffer) && classifyReply(buffer, int(n), &text) != SimulatorReply::NotAResponse)
                return true;
            strange = n <= qint64(sizeof buffer) ? text : describeBytes(int(n));
        }
    }
    if (why)
        *why = strange.isEmpty() ? QStringLiteral("nothing answered within %1 ms").arg(timeoutMs)
                                 : QStringLiteral("%1 answered, but %2").arg(where, strange);
    return false;
}

const VisionStats& SimulatorLink::stats() const { return *m_stats; }

int SimulatorLink::cameraCount() const { return m_merge->cameraCount(); }
