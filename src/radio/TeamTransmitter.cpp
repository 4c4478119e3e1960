/*
 * Drives one team's radio transmitter: opens and tunes its serial port either blocking or on a
 * dedicated QThread, closes it, runs the robot search and sends the command and status packets
 * RobotPacket builds. The port is made on the first preparePort from options whose unset fields
 * come from the settings copied at construction. A running asynchronous open is tracked by
 * m_opener and a generation number; open, close and the destructor wait for it before using or
 * destroying the port. Successful writes and reports read are counted.
 */
#include "radio/TeamTransmitter.h"

#include "base/Logger.h"
#include "platform/SerialPort.h"
#include "radio/RobotPacket.h"
#include "settings/TeamConfig.h"

#include <QThread>

// Keeps a copy of the wireless section and only the send interval of velocities, so later changes
// to the settings do not reach this object.
TeamTransmitter::TeamTransmitter(const WirelessCommunication& wireless, const Velocities& velocities, QObject* parent)
    : QObject(parent), m_wireless(wireless), m_defaultSendIntervalMs(velocities.sendInterval)
{
}

TeamTransmitter::~TeamTransmitter()
{
    // An open under way uses the port, which is destroyed with this object.
    if (m_opener) {
        // Its queued finishOpening is dropped with this object, so no openFinished is emitted for
        // it.
        m_opener->wait();
        delete m_opener;
    }
}

TeamTransmitter* TeamTransmitter::forTeam(TeamConfig* team, const WirelessCommunication& wireless,
                                          const Velocities& velocities)
{
    if (!team) return nullptr;
    // An existing direct child is returned as it is; the sections given on later calls are then
    // ignored.
    if (auto* existing = team->findChild<TeamTransmitter*>(QString(), Qt::FindDirectChildrenOnly)) return existing;
    return new TeamTransmitter(wireless, velocities, team);
}

void TeamTransmitter::setOptions(const Options& options) { m_options = options; }

// Checked on every call; each unset field is filled on its own, so a value set through setOptions
// is kept.
void TeamTransmitter::fillOptions()
{
    Options& o = m_options;
    if (o.devicePattern.isEmpty()) o.devicePattern = m_wireless.serialDevice;
    if (o.version == 0) o.version = m_wireless.version;
    if (o.sendIntervalMs <= 0) o.sendIntervalMs = m_defaultSendIntervalMs;
    if (o.settleMs < 0) o.settleMs = SerialPortOptions().settleMs;
}

SerialPort* TeamTransmitter::preparePort(int portNumber)
{
    if (!m_serialPort) {
        fillOptions();
        SerialPortOptions options;
        options.devicePattern = m_options.devicePattern;
        options.sendIntervalMs = m_options.sendIntervalMs;
        options.settleMs = m_options.settleMs;
        if (!m_options.dumpTraffic) options.dumpPath.clear();
        m_serialPort = new SerialPort(options, this);
    }
    // Open on another number: closed so the caller opens the requested one. On the same number
    // open and beginOpen report success without retuning, keeping the old frequency.
    if (m_serialPort->isOpen() && m_serialPort->portNumber() != portNumber) m_serialPort->close();
    return m_serialPort;
}

void TeamTransmitter::takeOpenResult(bool ok, int frequency, const QString& error)
{
    m_connected = ok;
    m_error = ok ? QString() : error;
    if (ok) {
        m_frequency = frequency;
        m_reply = m_serialPort->tuningReply();
    }
}

bool TeamTransmitter::open(int portNumber, int frequency, int baudRate)
{
    // A running worker is waited for and its result taken first.
    if (m_opener) finishOpening(m_openGeneration);
    SerialPort* port = preparePort(portNumber);
    if (port->isOpen()) {
        m_connected = true;
        m_error.clear();
        return true;
    }
    m_reply.clear();
    const bool ok = port->open(portNumber, frequency, baudRate);
    takeOpenResult(ok, frequency, port->lastError());
    return ok;
}

void TeamTransmitter::beginOpen(int portNumber, int frequency, int baudRate)
{
    // Ignored while a worker runs: no second openFinished.
    if (m_opener) return;
    SerialPort* port = preparePort(portNumber);
    const int generation = ++m_openGeneration;
    if (port->isOpen()) {
        m_connected = true;
        m_error.clear();
        // Queued so listeners hear it after beginOpen returns, the same order as the worker path.
        QMetaObject::invokeMethod(
            this, [this] { emit openFinished(true, QString()); }, Qt::QueuedConnection);
        return;
    }
    m_connected = false;
    m_reply.clear();
    m_openFrequency = frequency;
    // The worker writes only m_openResult and m_openError; they are read in finishOpening after
    // wait().
    m_opener = QThread::create([this, port, portNumber, frequency, baudRate, generation] {
        m_openResult = port->open(portNumber, frequency, baudRate);
        m_openError = port->lastError();
        // Queued to this object: dropped if it is gone by then.
        QMetaObject::invokeMethod(
            this, [this, generation] { finishOpening(generation); }, Qt::QueuedConnection);
    });
    m_opener->setObjectName(QStringLiteral("TransmitterOpen"));
    m_opener->start();
}

// Example: worker 1 queues this call, open takes its result, beginOpen starts worker 2; the stale
// call carries 1 against 2 and returns.
void TeamTransmitter::finishOpening(int generation)
{
    // A synchronous call may already have taken this result.
    if (!m_opener || generation != m_openGeneration) return;
    // The queued call can arrive before the thread has ended, and a running QThread must not be
    // deleted.
    m_opener->wait();
    delete m_opener;
    m_opener = nullptr;
    takeOpenResult(m_openResult, m_openFrequency, m_openError);
    emit openFinished(m_openResult, m_error);
}

void TeamTransmitter::close()
{
    // A pending open finishes and emits openFinished before the port closes.
    if (m_opener) finishOpening(m_openGeneration);
    m_connected = false;
    if (m_serialPort) m_serialPort->close();
}

bool TeamTransmitter::isOpen() const { return m_serialPort && m_serialPort->isOpen(); }

bool TeamTransmitter::startSearch() { return m_serialPort && m_serialPort->startSearch(); }

bool TeamTransmitter::getRobotInfo(std::map<int, RobotInfo>& table)
{
    table.clear();
    if (!m_serialPort) return false;
    std::vector<RobotReport> reports;
    if (!m_serialPort->getRobotInfo(reports)) return false;
    for (const RobotReport& r : reports) table[r.id] = RobotInfo{r.id, r.a, r.b, r.c};
    // Counts every report read, including ones for an id already in the table.
    m_answersSeen += reports.size();
    return true;
}

bool TeamTransmitter::sendRobotCommand(int id, int vx, int vy, int r, bool chip, int kickPower, bool suck)
{
    if (!isOpen()) return false;
    fillOptions();
    RobotCommand cmd;
    cmd.id = id;
    cmd.vx = vx;
    cmd.vy = vy;
    cmd.r = r;
    cmd.chip = chip;
    cmd.kickPower = kickPower;
    cmd.suck = suck;
    const QByteArray packet = RobotPacket::command(m_options.version, cmd, m_frequency);
    const int result = m_serialPort->write(packet);
    // One line per packet, 25 a second while driving: not for the error level.
    // The tag is the one log readers have always searched for.
    PW_LOG(LOG_DEBUG, "DEBUG TeamConfig::sendRobotCommand():",
           "Send data to robot: id(%d), vx(%d), vy(%d), r(%d), chip(%s), suck(%s), kickpow(%d). result(%d).\n", id, vx,
           vy, r, chip ? "yes" : "no", suck ? "yes" : "no", kickPower, result);
    PW_LOG(LOG_DEBUG, "DEBUG", "Packet(%d):%s\n", RobotPacket::kLength, RobotPacket::toLogHex(packet).constData());
    // A write reporting 0 or less is neither counted nor a success.
    if (result > 0) ++m_packetsSent;
    return result > 0;
}

bool TeamTransmitter::sendStatusQuery(int id)
{
    if (!isOpen()) return false;
    fillOptions();
    // The frequency is that of the last successful open, 0 before any.
    const QByteArray packet = RobotPacket::statusQuery(m_options.version, id, m_frequency);
    const bool written = m_serialPort->write(packet) > 0;
    if (written) ++m_packetsSent;
    return written;
}
