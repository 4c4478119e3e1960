/*
 * Reads live vision from one of three sources and forwards each message to a monitor address.
 * Settings come from fromConfig, a process-wide source or setSettings. doVisionConnect opens
 * either a SimulatorLink or a UDP socket and then starts the receiver thread. On that thread,
 * getVisionInfo dispatches on m_simulator to decode simulator state records, fixed-size local
 * records or SSL-Vision datagrams merged by VisionMerge, and forwardMessage sends the result on.
 * The settings and the tap each have their own mutex, and the mode and running flags are atomics
 * read across threads.
 */
#include "vision/Client.h"

#include "base/Logger.h"
#include "settings/Config.h"
#include "settings/FieldGeometry.h"
#include "messages_robocup_ssl_detection.pb.h"
#include "platform/MulticastInterface.h"
#include "vision/DatagramSocket.h"
#include "vision/RawPacketLog.h"
#include "vision/ReceiverThread.h"
#include "vision/VisionMerge.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Large enough for the biggest possible UDP payload, so one receive call takes any datagram whole.
constexpr int kBufferSize = 65536;

// Port 0 is rejected as well, so a bind never asks for a system-chosen port.
bool validPort(int port) { return port > 0 && port <= 65535; }

// Decides whether an existing SimulatorLink can be reused. A field added to SimulatorLinkSettings
// must also be compared here, or a change to it would keep the old link.
bool sameLinkSettings(const SimulatorLinkSettings& a, const SimulatorLinkSettings& b)
{
    return a.host == b.host && a.visionHost == b.visionHost && a.visionPort == b.visionPort &&
           a.controlPort == b.controlPort && a.multicastInterface == b.multicastInterface &&
           a.ownHalf[0] == b.ownHalf[0] && a.ownHalf[1] == b.ownHalf[1] && a.fieldLength == b.fieldLength &&
           a.fieldWidth == b.fieldWidth;
}

// Maps any angle into [-180, 180). fmod keeps the sign of its argument, so negative remainders get
// 360 added. For example, 190 gives fmod(370, 360) = 10, which becomes -170; -190 gives -10, then
// 350, which becomes 170.
float wrapDegrees(float d)
{
    float r = std::fmod(d + 180.0f, 360.0f);
    if (r < 0) r += 360.0f;
    return r - 180.0f;
}

// Counts only slots that are both found and carry a nonzero index. Each count is stored on its own
// with relaxed ordering.
void countRobots(const VisionMessage& msg, VisionStats& stats)
{
    int blue = 0, yellow = 0;
    for (int k = 0; k < VisionMessage::kTeamSlots; ++k) {
        if (msg.found[VisionMessage::kBlueFirst + k] && msg.index[VisionMessage::kBlueFirst + k]) ++blue;
        if (msg.found[VisionMessage::kYellowFirst + k] && msg.index[VisionMessage::kYellowFirst + k]) ++yellow;
    }
    stats.blue.store(blue, std::memory_order_relaxed);
    stats.yellow.store(yellow, std::memory_order_relaxed);
}

} // namespace

// The simulator reuses the vision multicast interface. A team side of 1 gives ownHalf +1, 2 gives
// -1, and any other side keeps the default. Field size is copied only for a valid field type whose
// length and width both exceed 1000; otherwise the simulator defaults remain. The monitor address
// and printOldFrames keep the struct defaults.
ClientSettings ClientSettings::fromConfig(const Config& config)
{
    ClientSettings s;
    s.vision = config.visionCommunication();
    s.onlyForReferee = config.monitor().onlyForReferee;
    const SimulatorSettings& sim = config.simulator();
    s.simulator.host = sim.host;
    s.simulator.visionHost = sim.visionHost;
    s.simulator.visionPort = sim.visionPort;
    s.simulator.controlPort = sim.controlPort;
    s.simulator.multicastInterface = s.vision.multicastInterface;
    // Side 1 plays from the right (+x is its own half), side 2 from the left.
    if (const FieldGeometry* zoo = config.fieldGeometry()) {
        for (int team = 0; team < 2; ++team) {
            const int side = zoo->teamSide(team);
            if (side == 1 || side == 2) s.simulator.ownHalf[team] = side == 1 ? 1 : -1;
        }
        const int type = zoo->currentFieldType();
        if (type >= 0 && type < zoo->fieldTypeCount()) {
            const FieldType& f = zoo->fieldType(type);
            if (f.validLength > 1000 && f.validWidth > 1000) {
                s.simulator.fieldLength = f.validLength;
                s.simulator.fieldWidth = f.validWidth;
            }
        }
    }
    return s;
}

namespace {

// sourcedSettings copies the function under this lock and calls it after the lock is released. A
// slow source therefore never holds the lock, and a source may itself call setSettingsSource.
// Without a source, the defaults are used.
std::mutex s_sourceLock;
std::function<ClientSettings()> s_settingsSource;

ClientSettings sourcedSettings()
{
    std::function<ClientSettings()> source;
    {
        std::lock_guard<std::mutex> guard(s_sourceLock);
        source = s_settingsSource;
    }
    return source ? source() : ClientSettings();
}

} // namespace

void Client::setSettingsSource(std::function<ClientSettings()> source)
{
    std::lock_guard<std::mutex> guard(s_sourceLock);
    s_settingsSource = std::move(source);
}

// m_followSource makes every doVisionConnect re-read the source, so a source installed after the
// first call to instance() still takes effect.
Client* Client::instance()
{
    static std::mutex lock;
    static Client* client = nullptr; // never destroyed: the receiver thread may outlive main's locals
    std::lock_guard<std::mutex> guard(lock);
    if (!client) {
        client = new Client(sourcedSettings());
        client->m_followSource = true;
    }
    return client;
}

// The frame hook writes each SSL-Vision detection frame to the log, but only when the logger is at
// level ALL.
Client::Client(const ClientSettings& settings)
    : m_settings(settings), m_merge(new VisionMerge), m_buffer(new char[kBufferSize]),
      m_record(new unsigned char[SimulatorStateRecord::kSize])
{
    m_thread.reset(new ReceiverThread(this));
    m_merge->setFrameHook([this](const SSL_DetectionFrame& frame) {
        if (Logger::instance()->level() >= LOG_ALL) writeRawPacketLog(frame);
    });
}

// Stops the receiver thread before the members it uses are destroyed.
Client::~Client() { doVisionDisconnect(); }

void Client::setSettings(const ClientSettings& settings)
{
    std::lock_guard<std::mutex> guard(m_settingsLock);
    m_settings = settings;
}

ClientSettings Client::settings() const
{
    std::lock_guard<std::mutex> guard(m_settingsLock);
    return m_settings;
}

// The receive socket is created once and reused across connects. In referee-only mode the client
// binds any IPv4 address on the raw vision port, sets a 4 MiB buffer and joins the multicast
// group; if the join fails, the socket is closed. Otherwise it binds the unicast host and port
// with a 1 MiB buffer. m_localMode chooses how getUdpInfo parses. "bad address or port" covers
// failures that happen before bind reports a reason.
bool Client::connectUdp(QString* mode)
{
    const ClientSettings s = settings();
    if (!m_receive) m_receive.reset(new DatagramSocket);
    QString why;
    if (s.onlyForReferee) {
        const int port = s.vision.rawVisionPort;
        if (!validPort(port) || !m_receive->bind(QHostAddress(QHostAddress::AnyIPv4), quint16(port), true, &why)) {
            PW_LOG(LOG_ERROR, "ERROR Client::doVisionConnect():", "Bind port %d failed", port);
            m_lastError = QStringLiteral("bind port %1 failed: %2").arg(port).arg(why);
            return false;
        }
        m_receive->setReceiveBufferSize(4 * 1024 * 1024);
        const MulticastInterface iface = MulticastInterface::fromSetting(s.vision.multicastInterface);
        if (!m_receive->joinMulticast(QHostAddress(s.vision.rawVisionHost), iface, &why)) {
            PW_LOG(LOG_ERROR, "ERROR Client::doVisionConnect():", "Join multicast group %s on %s failed: %s\n",
                   s.vision.rawVisionHost.toLocal8Bit().constData(), iface.describe().toLocal8Bit().constData(),
                   why.toLocal8Bit().constData());
            m_lastError = QStringLiteral("join multicast group %1 on %2 failed: %3")
                              .arg(s.vision.rawVisionHost, iface.describe(), why);
            m_receive->close();
            return false;
        }
        m_localMode = false;
        *mode = QStringLiteral("referee only");
        return true;
    }
    QHostAddress host;
    const bool ok = host.setAddress(s.vision.udpHost) && validPort(s.vision.udpPort) &&
                    m_receive->bind(host, quint16(s.vision.udpPort), false, &why);
    PW_LOG(LOG_DEBUG, "DEBUG Client::doVisionConnect():", "Enter doVisionConnect, bind res is %d\n", ok ? 1 : 0);
    if (!ok) {
        m_lastError = QStringLiteral("bind %1:%2 failed: %3")
                          .arg(s.vision.udpHost)
                          .arg(s.vision.udpPort)
                          .arg(why.isEmpty() ? QStringLiteral("bad address or port") : why);
        return false;
    }
    m_receive->setReceiveBufferSize(1024 * 1024);
    m_localMode = true;
    *mode = QStringLiteral("local referee");
    return true;
}

// The monitor address is checked before any source is opened, so that failure leaves nothing
// started. In simulator mode the link is reused unless its settings changed, and a new link gets
// the datagram tap. m_linkFigures switches figures() to the link's statistics. m_running is set
// true just before the thread starts.
bool Client::doVisionConnect(bool simulator)
{
    // A new connect never overlaps the previous receiver thread.
    if (m_running.load() || m_thread->isRunning()) doVisionDisconnect();
    if (m_followSource) setSettings(sourcedSettings());
    const ClientSettings s = settings();
    m_lastError.clear();

    QHostAddress monitor;
    if (!monitor.setAddress(s.monitorHost) || !validPort(s.monitorPort)) {
        PW_LOG_HERE(LOG_ERROR, "Bad monitor address %s:%d\n", s.monitorHost.toLocal8Bit().constData(), s.monitorPort);
        m_lastError = QStringLiteral("bad monitor address %1:%2").arg(s.monitorHost).arg(s.monitorPort);
        return false;
    }
    m_monitorHost = monitor;
    m_monitorPort = quint16(s.monitorPort);
    m_printOldFrames = s.printOldFrames;

    if (simulator) {
        if (!m_link || !sameLinkSettings(m_link->settings(), s.simulator)) {
            m_link.reset(new SimulatorLink(s.simulator));
            m_link->setDatagramTap([this](const char* data, int size) { tapDatagram(data, size); });
        }
        QString why;
        if (!m_link->open(&why)) {
            PW_LOG(LOG_ERROR, "ERROR Client::doVisionConnect():", "Connect to simulator failed: %s\n",
                   why.toLocal8Bit().constData());
            m_lastError = QStringLiteral("simulator link: %1").arg(why);
            return false;
        }
        m_simulator.store(true);
        m_linkFigures.store(true);
        PW_LOG(LOG_DEBUG, "DEBUG Client::doVisionConnect():", "Connected to Simulator");
    } else {
        m_simulator.store(false);
        m_linkFigures.store(false);
        QString mode;
        if (!connectUdp(&mode)) {
            PW_LOG(LOG_ERROR, "ERROR Client::doVisionConnect():", "Can't connected to vision\n");
            return false;
        }
        PW_LOG(LOG_DEBUG, "DEBUG Client::doVisionConnect():", "Connected to Vision for %s",
               mode.toLatin1().constData());
    }
    PW_LOG(LOG_DEBUG, "DEBUG Client::doVisionConnect():", "Start Receiver Thread...");
    m_running.store(true);
    m_thread->start();
    return true;
}

// The thread is stopped before anything is closed, so no poll reads a source that is being torn
// down. Only the source of the current mode is closed. m_linkFigures is left as it was.
void Client::doVisionDisconnect()
{
    m_thread->stop();
    if (m_simulator.load()) {
        // Closed too, so a later connect does not start with stale frames.
        if (m_link) m_link->close();
    } else if (m_receive) {
        m_receive->close();
    }
    if (m_running.load()) {
        PW_LOG_HERE(LOG_DEBUG, "stop render...");
        PW_LOG_HERE(LOG_DEBUG, "Disconnect to Simulator/Vision");
    }
    m_running.store(false);
    m_simulator.store(false);
}

// Waits on the source of the current mode, and returns false when that source was never created.
bool Client::waitForVision(int timeoutMs)
{
    if (m_simulator.load()) return m_link && m_link->waitForVision(timeoutMs);
    return m_receive && m_receive->waitForReadable(timeoutMs);
}

bool Client::getVisionInfo(VisionMessage& msg) { return m_simulator.load() ? getSimulatorInfo(msg) : getUdpInfo(msg); }

bool Client::getSimulatorInfo(VisionMessage& msg)
{
    if (!m_link || !m_link->pollState(m_record.get())) return false;
    const SimulatorStateRecord s = SimulatorStateRecord::readFrom(m_record.get());
    VisionMessage m;
    m.cycle = s.cycle;
    m.ballFound = s.ballFound != 0 ? 1 : 0;
    m.ballX = s.ballX * 10;
    m.ballY = s.ballY * -10;
    std::memcpy(m.reserved, s.opaque, 4);
    m.ballPixelX = VisionMerge::truncateToInt(s.ballImageX);
    m.ballPixelY = VisionMerge::truncateToInt(s.ballImageY);
    for (int i = 0; i < SimulatorStateRecord::kRobots; ++i) {
        m.found[i] = s.robots[i].found != 0 ? 1 : 0;
        m.index[i] = quint8(i < VisionMessage::kTeamSlots ? i + 1 : i - 5);
        m.x[i] = s.robots[i].x * 10;
        m.y[i] = s.robots[i].y * -10;
        m.rotation[i] = float(-s.robots[i].heading / 3.1415926 * 180);
    }
    msg = m;
    return true;
}

// Every datagram is counted. In local mode a full-size record is parsed directly. SSL-Vision
// datagrams go to the tap and then the merger, and msg changes only when the merge completes a
// frame. The function still returns true in that case, which tells the caller something was read.
bool Client::getUdpInfo(VisionMessage& msg)
{
    if (!m_receive || !m_receive->isOpen()) return false;
    const qint64 n = m_receive->receive(m_buffer.get(), kBufferSize);
    if (n < 0) return false;
    m_stats.datagrams.fetch_add(1, std::memory_order_relaxed);

    if (m_localMode) {
        // A short record would mix with the previous message: drop it.
        if (n < VisionMessage::kSize) {
            m_stats.rejected.fetch_add(1, std::memory_order_relaxed);
            return true;
        }
        VisionMessage::readFrom(m_buffer.get(), VisionMessage::kSize, &msg);
        m_stats.frames.fetch_add(1, std::memory_order_relaxed);
        countRobots(msg, m_stats);
        return true;
    }

    PW_LOG(LOG_ALL, "ALL Client::getVisionInfo():", "readDatagram from raw vision, bytes: %d", int(n));
    if (n > kBufferSize) {
        m_stats.unparsable.fetch_add(1, std::memory_order_relaxed);
        return true;
    }
    tapDatagram(m_buffer.get(), int(n));
    VisionMessage merged;
    if (m_merge->addDatagram(m_buffer.get(), int(n), &merged, &m_stats) == VisionMerge::Outcome::Completed)
        msg = merged;
    return true;
}

// The forward socket is created on first use. A send succeeds only when all kSize bytes go out,
// and only then is the message counted. The observer is called whether or not the send succeeded.
bool Client::forwardMessage(const VisionMessage& msg)
{
    if (!m_forward) {
        m_forward.reset(new DatagramSocket);
        if (!m_forward->openForSending()) return false;
    }
    char bytes[VisionMessage::kSize];
    msg.writeTo(bytes);
    const bool ok =
        m_forward->sendTo(bytes, VisionMessage::kSize, m_monitorHost, m_monitorPort) == VisionMessage::kSize;
    if (ok) m_stats.forwarded.fetch_add(1, std::memory_order_relaxed);
    if (m_observer) m_observer(msg);
    return ok;
}

// Always counted; the log line appears only when the settings ask for it.
void Client::reportOldFrame()
{
    m_stats.oldFrames.fetch_add(1, std::memory_order_relaxed);
    if (m_printOldFrames) PW_LOG_HERE(LOG_DEBUG, "old frame\n");
}

void Client::setDatagramTap(std::function<void(const char*, int)> tap)
{
    std::lock_guard<std::mutex> lock(m_tapLock);
    m_tap = std::move(tap);
}

// The tap runs under m_tapLock, so setDatagramTap waits for a call in progress. A tap must not
// call setDatagramTap itself, because that would lock the same mutex again.
void Client::tapDatagram(const char* data, int size)
{
    std::lock_guard<std::mutex> lock(m_tapLock);
    if (m_tap) m_tap(data, size);
}

void Client::setFrameObserver(std::function<void(const VisionMessage&)> observer) { m_observer = std::move(observer); }

// The inverse of getSimulatorInfo: millimetres are divided by 10, y is negated, and degrees become
// negated radians. x 1000, y 500 and angle 90 become 100, -50 and about -1.5708.
void Client::simMovePlayer(int side, int number, float x, float y, double angle)
{
    if (!m_simulator.load() || !m_running.load() || !m_link) return;
    const float radians = float(-angle * 3.1415926 / 180);
    m_link->movePlayer(side, number, double(x) / 10, double(y) / -10, double(radians));
}

// The ball is placed with zero velocity.
void Client::simMoveBall(float x, float y)
{
    if (!m_simulator.load() || !m_running.load() || !m_link) return;
    m_link->moveBall(double(x) / 10, double(y) / -10, 0, 0);
}

void Client::simAddOne(int side, int number)
{
    if (!m_simulator.load() || !m_running.load() || !m_link) return;
    m_link->addOne(side, number);
}

void Client::simRemoveOne(int side, int number)
{
    if (!m_simulator.load() || !m_running.load() || !m_link) return;
    m_link->removeOne(side, number);
}

QList<int> Client::simReportedIds(int side) const
{
    if (!m_simulator.load() || !m_running.load() || !m_link) return QList<int>();
    return m_link->reportedIds(side);
}

qint64 Client::simSilentMs() const
{
    if (!m_simulator.load() || !m_running.load() || !m_link) return 0;
    return m_link->msSinceVision();
}

QList<SimulatorProblem> Client::takeSimProblems()
{
    if (!m_link) return QList<SimulatorProblem>();
    return m_link->takeProblems();
}

// Adding 0.0f turns a negated zero into +0.0. A found slot's rotation r becomes wrapDegrees(-r -
// 180), so 30 gives -210, which wraps to 150. Unfound slots get rotation 0.
VisionMessage Client::simulatorFrameOf(const VisionMessage& forwarded)
{
    // Undoes the console's conversion of the simulator's state (getSimulatorInfo
    // and the link's record): positions negated, headings turned by 180 degrees.
    VisionMessage m = forwarded;
    m.ballX = -forwarded.ballX + 0.0f;
    m.ballY = -forwarded.ballY + 0.0f;
    for (int s = 0; s < VisionMessage::kSlots; ++s) {
        m.x[s] = -forwarded.x[s] + 0.0f;
        m.y[s] = -forwarded.y[s] + 0.0f;
        m.rotation[s] = forwarded.found[s] ? wrapDegrees(-forwarded.rotation[s] - 180.0f) : 0.0f;
    }
    return m;
}

// Checks the level again because the method is public and may be called outside the frame hook.
void Client::writeRawPacketLog(const SSL_DetectionFrame& frame)
{
    Logger* log = Logger::instance();
    if (log->level() < LOG_ALL) return;
    const std::string text = formatRawPacketLog(frame);
    log->logMessage("ALL Client::writeRawPacketLog():", "%s", text.c_str());
}

// While using the simulator link, the figures come from the link's statistics, except forwarded
// and oldFrames, which only this client counts.
VisionFigures Client::figures() const
{
    const VisionFigures own = m_stats.figures();
    if (!m_linkFigures.load() || !m_link) return own;
    // Through the simulator link, the link reads and merges; this client
    // forwards and counts old frames.
    VisionFigures f = m_link->stats().figures();
    f.forwarded = own.forwarded;
    f.oldFrames = own.oldFrames;
    return f;
}
