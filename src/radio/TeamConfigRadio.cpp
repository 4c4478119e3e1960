// The transmitter wrappers and robot command operations of TeamConfig. They
// live with the radio link so the configuration store does not depend on it.
#include "settings/Config.h"
#include "base/Logger.h"
#include "settings/TeamConfig.h"
#include "platform/SerialPort.h"
#include "radio/RobotPacket.h"

#include <QThread>

// Unset values are filled only when the port is first prepared or a packet is built, and
// preparePort hands the options to the port only when it creates it.
void TeamConfig::setTransmitterOptions(const TransmitterOptions& options) { m_transmitterOptions = options; }

void TeamConfig::fillTransmitterOptions()
{
    TransmitterOptions& o = m_transmitterOptions;
    // Config is read only while some option is unset; each unset value (empty pattern, version 0,
    // interval of 0 or less, negative settle) is filled on its own.
    if (!o.devicePattern.isEmpty() && o.version != 0 && o.sendIntervalMs > 0 && o.settleMs >= 0) return;
    const Config* config = Config::instance();
    if (o.devicePattern.isEmpty()) o.devicePattern = config->wirelessCommunication().serialDevice;
    if (o.version == 0) o.version = config->wirelessCommunication().version;
    if (o.sendIntervalMs <= 0) o.sendIntervalMs = config->velocities().sendInterval;
    if (o.settleMs < 0) o.settleMs = SerialPortOptions().settleMs;
}

SerialPort* TeamConfig::preparePort(int portNumber)
{
    if (!m_serialPort) {
        fillTransmitterOptions();
        SerialPortOptions options;
        options.devicePattern = m_transmitterOptions.devicePattern;
        options.sendIntervalMs = m_transmitterOptions.sendIntervalMs;
        options.settleMs = m_transmitterOptions.settleMs;
        if (!m_transmitterOptions.dumpTraffic) options.dumpPath.clear();
        // A child, so the store's TeamConfig needs nothing of the radio link to be destroyed.
        m_serialPort = new SerialPort(options, this);
    }
    // Still open on another port number: closed so the caller opens the one asked for. On the same
    // number it stays open, and both open paths report success without retuning.
    if (m_serialPort->isOpen() && m_serialPort->portNumber() != portNumber) m_serialPort->close();
    return m_serialPort;
}

// A failure keeps the frequency of the last success.
void TeamConfig::takeOpenResult(bool ok, int frequency, const QString& error)
{
    m_transmitterConnected = ok;
    m_transmitterError = ok ? QString() : error;
    if (ok) {
        m_transmitterFrequency = frequency;
        m_transmitterReply = m_serialPort->tuningReply();
    }
}

bool TeamConfig::openTransmitter(int portNumber, int frequency, int baudRate)
{
    // An open running on the worker is waited for and its result taken first, so the two do not
    // open the port at once.
    if (m_opener) finishOpening(m_openGeneration);
    SerialPort* port = preparePort(portNumber);
    if (port->isOpen()) {
        m_transmitterConnected = true;
        m_transmitterError.clear();
        return true;
    }
    m_transmitterReply.clear();
    const bool ok = port->open(portNumber, frequency, baudRate);
    takeOpenResult(ok, frequency, port->lastError());
    return ok;
}

void TeamConfig::beginOpenTransmitter(int portNumber, int frequency, int baudRate)
{
    // A second call while the worker runs returns without any signal.
    if (m_opener) return;
    SerialPort* port = preparePort(portNumber);
    const int generation = ++m_openGeneration;
    if (port->isOpen()) {
        m_transmitterConnected = true;
        m_transmitterError.clear();
        // Queued, so the signal arrives after this call has returned, as it does from the worker.
        QMetaObject::invokeMethod(
            this, [this] { emit transmitterOpenFinished(true, QString()); }, Qt::QueuedConnection);
        return;
    }
    m_transmitterConnected = false;
    m_transmitterReply.clear();
    m_openFrequency = frequency;
    // The worker only writes m_openResult and m_openError; finishOpening reads them after
    // m_opener->wait().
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

// Example: worker 1 queues this call, openTransmitter takes its result and a new
// beginOpenTransmitter starts worker 2; the queued call then carries 1 against 2 and returns.
void TeamConfig::finishOpening(int generation)
{
    // A synchronous call may already have taken this result.
    if (!m_opener || generation != m_openGeneration) return;
    // The queued call can run before the thread has ended, and a QThread must not be deleted while
    // it runs.
    m_opener->wait();
    delete m_opener;
    m_opener = nullptr;
    takeOpenResult(m_openResult, m_openFrequency, m_openError);
    emit transmitterOpenFinished(m_openResult, m_transmitterError);
}

void TeamConfig::closeTransmitter()
{
    // A pending open ends first, so transmitterOpenFinished is emitted before the port is closed.
    if (m_opener) finishOpening(m_openGeneration);
    m_transmitterConnected = false;
    if (m_serialPort) m_serialPort->close();
}

bool TeamConfig::transmitterIsOpen() const { return m_serialPort && m_serialPort->isOpen(); }

bool TeamConfig::startSearch() { return m_serialPort && m_serialPort->startSearch(); }

bool TeamConfig::getRobotInfo(std::map<int, RobotInfo>& table)
{
    // Emptied first, so a false return leaves an empty table.
    table.clear();
    if (!m_serialPort) return false;
    std::vector<RobotReport> reports;
    if (!m_serialPort->getRobotInfo(reports)) return false;
    // Two reports with one id keep the last.
    for (const RobotReport& r : reports) table[r.id] = RobotInfo{r.id, r.a, r.b, r.c};
    return true;
}

bool TeamConfig::sendRobotCommand(int id, int vx, int vy, int r, bool chip, int kickPower, bool suck)
{
    if (!transmitterIsOpen()) return false;
    fillTransmitterOptions();
    RobotCommand cmd;
    cmd.id = id;
    cmd.vx = vx;
    cmd.vy = vy;
    cmd.r = r;
    cmd.chip = chip;
    cmd.kickPower = kickPower;
    cmd.suck = suck;
    // m_transmitterFrequency is that of the last successful open, 0 before any.
    const QByteArray packet = RobotPacket::command(m_transmitterOptions.version, cmd, m_transmitterFrequency);
    const int result = m_serialPort->write(packet);
    // One line per packet, 25 a second while driving: not for the error level.
    PW_LOG_HERE(LOG_DEBUG,
                "Send data to robot: id(%d), vx(%d), vy(%d), r(%d), chip(%s), suck(%s), kickpow(%d). result(%d).\n", id,
                vx, vy, r, chip ? "yes" : "no", suck ? "yes" : "no", kickPower, result);
    PW_LOG(LOG_DEBUG, "DEBUG", "Packet(%d):%s\n", RobotPacket::kLength, RobotPacket::toLogHex(packet).constData());
    // A count of 0 or below counts as failure.
    return result > 0;
}

bool TeamConfig::sendStatusQuery(int id)
{
    if (!transmitterIsOpen()) return false;
    fillTransmitterOptions();
    // Empty for a frequency outside 0..15; with a version other than 2016, 25 zero bytes.
    const QByteArray packet = RobotPacket::statusQuery(m_transmitterOptions.version, id, m_transmitterFrequency);
    return m_serialPort->write(packet) > 0;
}
