/*
 * Drives the radio transmitter on a serial port. Bytes arrive on a dedicated reader thread that
 * owns the QSerialPort. FrameAssembler cuts them into frames under bufLock, and they are queued
 * for read(), which any thread may call and which waits on frameCv. Writes are handed to the
 * reader thread with a blocking queued call and wait for its result. open() builds the thread and
 * its SerialIo, then tunes with firstSetupPacket and frequencyPacket; close() shuts the device on
 * that thread before deleting both. A search thread keeps reading frames, parses them with
 * parseRobotReport and keeps the latest report per robot id until getRobotInfo stops it.
 */
#include "platform/SerialPort.h"

#include "base/Logger.h"

#include <QDebug>
#include <QLoggingCategory>
#include <QFile>
#include <QMutex>
#include <QSerialPort>
#include <QThread>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <poll.h>
#include <unistd.h>
#endif

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

// Works bit by bit, least significant bit first: each data bit is XORed with the low bit of crc,
// crc shifts right, and when that XOR was 1 the reflected polynomial is applied. A length of 0
// returns 0.
quint8 crc8Maxim(const char* data, int length)
{
    quint8 crc = 0;
    for (int i = 0; i < length; ++i) {
        quint8 byte = static_cast<quint8>(data[i]);
        for (int bit = 0; bit < 8; ++bit) {
            const bool mix = (crc ^ byte) & 0x01;
            crc >>= 1;
            if (mix) crc ^= 0x8C; // 0x31 reflected
            byte >>= 1;
        }
    }
    return crc;
}

// ---------------------------------------------------------------- framing

namespace {
// Inclusive bounds that parseRobotReport applies to frame byte 2 (the id) and byte 3 (the battery
// reading).
constexpr int kMinRobotId = 1;
constexpr int kMaxRobotId = 16;
// Value a x 0.09885 V is the battery: 1..202 is 0.1..20 V, more than any
// pack the robots carry when full.
constexpr int kMinBatteryReading = 1;
constexpr int kMaxBatteryReading = 202;
} // namespace

// Checks the length first, then the start bytes and the flag, then the two ranges. *report is
// written only when every check passes, so on false the caller's struct keeps its old contents. b
// is byte 4, taken without a check.
bool parseRobotReport(const QByteArray& frame, RobotReport* report)
{
    if (frame.size() != SerialPort::kFrameLength) return false;
    const auto* f = reinterpret_cast<const quint8*>(frame.constData());
    if (f[0] != 0xFF || f[1] != 0x01 || !(f[23] & 0x01)) return false;
    if (f[2] < kMinRobotId || f[2] > kMaxRobotId) return false;
    if (f[3] < kMinBatteryReading || f[3] > kMaxBatteryReading) return false;
    *report = RobotReport{f[2], f[3], f[4], 0};
    return true;
}

// Between calls m_raw starts with 0xFF or is empty, because dropFront keeps it so; that is why
// size()==1 here means no start byte was held. A non-0xFF byte completes a frame once m_expected
// bytes are held, and a 0xFF completes everything held before it. Example with 25 expected: FF
// plus 8 bytes, then FF, yields a 9-byte frame, and the new FF is kept as the next start.
bool FrameAssembler::push(quint8 byte, QByteArray* frame)
{
    m_raw.append(static_cast<char>(byte));
    int frameLength = 0;
    if (byte != 0xFF) {
        if (m_raw.size() == 1) { // not after a start byte: noise
            m_raw.clear();
            return false;
        }
        if (m_raw.size() < m_expected) return false;
        frameLength = m_expected;
    } else {
        // The first 0xFF into an empty buffer gives frameLength 0. The candidate is then empty,
        // dropFront(0) keeps the 0xFF, and no frame is returned.
        frameLength = m_raw.size() - 1; // the new 0xFF starts the next frame
    }
    const QByteArray candidate = m_raw.left(frameLength);
    dropFront(frameLength);
    // A held run that does not begin with a start byte is discarded without producing a frame.
    if (candidate.isEmpty() || static_cast<quint8>(candidate.at(0)) != 0xFF) return false;
    *frame = candidate;
    return true;
}

// After the first n bytes go, the buffer is realigned to its next 0xFF, which restores the
// invariant push relies on. An n larger than the buffer empties it.
void FrameAssembler::dropFront(int n)
{
    m_raw.remove(0, n);
    int skip = 0;
    while (skip < m_raw.size() && static_cast<quint8>(m_raw.at(skip)) != 0xFF) ++skip;
    m_raw.remove(0, skip);
}

// ---------------------------------------------------------------- internals

// Developer traces of the port; silence with QT_LOGGING_RULES="pw.serial.debug=false".
Q_LOGGING_CATEGORY(lcSerial, "pw.serial")

namespace {

class SerialIo;

// Frames nobody has read yet; a reader that stays away must not grow memory.
constexpr size_t kMaxQueuedFrames = 64;

} // namespace

// State shared by the controlling thread, the reader thread and the search thread. The atomics
// carry flags read without a lock. bufLock guards assembler and frames, tableLock guards table,
// dumpLock guards dump, and ioLock guards io and ioThread.
struct SerialPort::Private {
    explicit Private(const SerialPortOptions& o) : options(o) {}

    SerialPortOptions options;
    // Cleared by close() and by the reader thread when the device is lost; open() then reopens
    // instead of returning early.
    std::atomic<bool> open{false};
    std::atomic<bool> searchRunning{false};
    std::atomic<int> port{0};
    std::atomic<int> frequency{0};

    // The reader thread and the object that owns the QSerialPort on it.
    QMutex ioLock;
    QThread* ioThread = nullptr;
    SerialIo* io = nullptr;

    // Receive side, shared by the reader thread and the readers.
    std::mutex bufLock;
    std::condition_variable frameCv;
    // Its expected length is set by read() to the caller's buffer size and reset to kFrameLength
    // by open().
    FrameAssembler assembler{SerialPort::kFrameLength};
    std::deque<QByteArray> frames;

    std::thread searchThread;
    std::mutex tableLock;
    std::map<int, RobotReport> table;
    std::atomic<int> ignoredFrames{0};
    QString lastError; // written by open() and, during it, by the reader thread

    std::mutex dumpLock;
    QFile dump;
    QByteArray tuningReply;

    void dumpBlock(const char* tag, const char* data, int length);
    void feed(const QByteArray& bytes);
    // With bufLock held: hands out the oldest frame.
    int deliver(char* dest, int length);
    int read(char* dest, int length, const std::atomic<bool>* keepWaiting);
    void runSearch();
};

namespace {

// Lives on the reader thread and owns the QSerialPort there, so every port
// call happens on the thread that owns its notifiers.
class SerialIo : public QObject
{
public:
    explicit SerialIo(SerialPort::Private* d) : m_d(d) {}

    // Runs on the reader thread through open()'s blocking queued call, so lastError is written
    // while open() waits. On every failure the port is deleted and m_port is left null.
    bool openDevice(const QString& name, int baudRate)
    {
        m_port = new QSerialPort(this);
        m_port->setPortName(name);
        m_port->setBaudRate(baudRate);
        m_port->setDataBits(QSerialPort::Data8);
        m_port->setParity(QSerialPort::NoParity);
        m_port->setStopBits(QSerialPort::OneStop);
        m_port->setFlowControl(QSerialPort::NoFlowControl);
        if (!m_port->open(QIODevice::ReadWrite)) {
            PW_LOG(LOG_ERROR, "ERROR SerialPort::open():", "cannot open %s: %s\n", qPrintable(name),
                   qPrintable(m_port->errorString()));
            m_d->lastError = name + QLatin1String(": ") + openFailure(name);
            delete m_port;
            m_port = nullptr;
            return false;
        }
        // The line settings were applied by open(); check they held.
        if (m_port->baudRate() != baudRate || m_port->dataBits() != QSerialPort::Data8 ||
            m_port->parity() != QSerialPort::NoParity || m_port->stopBits() != QSerialPort::OneStop) {
            PW_LOG(LOG_ERROR, "ERROR SerialPort::open():", "cannot configure %s\n", qPrintable(name));
            m_d->lastError = name + QLatin1String(": ") +
                             SerialPort::tr("cannot set %1 baud, 8N1 - is it a serial device?").arg(baudRate);
            closeDevice();
            return false;
        }
        // A read buffer size of 0 means unlimited; clear() drops whatever the device held before
        // this session.
        m_port->setReadBufferSize(0);
        m_port->clear(QSerialPort::AllDirections);
        // Modem lines: a pseudo-terminal refuses these, a real adapter honours them.
        if (!m_port->setRequestToSend(false)) qCDebug(lcSerial) << "SerialPort: RTS control refused on" << name;
        if (!m_port->setDataTerminalReady(true)) qCDebug(lcSerial) << "SerialPort: DTR control refused on" << name;
        // Resets error() after the modem-line calls above, which may have been refused, so
        // writeBytes does not start from an old error code.
        m_port->clearError();
        // readyRead fires on the reader thread; feed takes bufLock itself.
        connect(m_port, &QSerialPort::readyRead, this, [this] { m_d->feed(m_port->readAll()); });
        connect(m_port, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
            // Only a resource error, or a read error with a hang-up pending, counts as losing the
            // device; other errors are ignored here. The port is closed but m_port stays, so
            // writeBytes returns 0 until open() replaces the pair.
            if (e != QSerialPort::ResourceError && !(e == QSerialPort::ReadError && hungUp())) return;
            // Device gone (unplugged). Release it so a replugged adapter gets
            // its old name back; the owner sees the cleared open flag.
            PW_LOG(LOG_ERROR, "ERROR SerialPort::reader():", "device lost: %s\n", qPrintable(m_port->errorString()));
            m_d->open = false;
            m_port->close();
        });
        return true;
    }

    // The reason an open failed, with what the operator can do about it.
    QString openFailure(const QString& name) const
    {
        // A failed access() with EACCES means the node itself is not accessible to this user. Any
        // other permission error is reported as the device being held elsewhere.
        if (m_port->error() == QSerialPort::PermissionError) {
#ifdef Q_OS_UNIX
            // No access to the device node at all: the user is not in the
            // group owning serial devices. Otherwise another program holds it.
            const QByteArray path = QFile::encodeName(name);
            if (::access(path.constData(), R_OK | W_OK) != 0 && errno == EACCES)
                return SerialPort::tr("permission denied \u2014 add yourself to the dialout group");
#endif
            return SerialPort::tr("in use by another program (%1) \u2014 close it and try again")
                .arg(m_port->errorString());
        }
        return m_port->errorString();
    }

    // A pseudo-terminal whose other side closed reads as empty with a
    // hang-up pending instead of failing like an unplugged adapter.
    bool hungUp() const
    {
#ifdef Q_OS_UNIX
        // The zero timeout checks without blocking. A failed poll counts as a hang-up.
        pollfd p{static_cast<int>(m_port->handle()), POLLIN, 0};
        if (::poll(&p, 1, 0) < 0) return true;
        return (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
#else
        return false;
#endif
    }

    // Does nothing without a port. A port already closed by the error handler is only deleted. DTR
    // is dropped before closing an open one.
    void closeDevice()
    {
        if (!m_port) return;
        if (m_port->isOpen()) {
            m_port->setDataTerminalReady(false);
            m_port->clear(QSerialPort::AllDirections);
            m_port->close();
        }
        delete m_port;
        m_port = nullptr;
    }

    // Returns 0 with no open port or when more than kQueueSize bytes are still queued. When
    // write() fails it returns the negated QSerialPort error, or -1 if error() reads NoError.
    // Otherwise it returns the bytes accepted minus those still queued after waiting up to waitMs:
    // 25 written and 10 still queued gives 15.
    int writeBytes(const QByteArray& data, int waitMs)
    {
        if (!m_port || !m_port->isOpen()) return 0;
        // Same bound as the driver's output queue: a stalled line refuses more.
        if (m_port->bytesToWrite() > SerialPort::kQueueSize) return 0;
        const qint64 n = m_port->write(data);
        if (n < 0) {
            const int code = static_cast<int>(m_port->error());
            return code > 0 ? -code : -1;
        }
        m_port->flush();
        if (m_port->bytesToWrite() > 0) m_port->waitForBytesWritten(waitMs);
        const qint64 unsent = qMin<qint64>(n, m_port->bytesToWrite());
        return static_cast<int>(n - unsent);
    }

private:
    SerialPort::Private* m_d;
    QSerialPort* m_port = nullptr;
};

} // namespace

// Writes one line per block: tag "send" with bytes FF B0 gives "send(2):  FF B0". feed and read
// call this with bufLock held, so dumpLock is only ever taken after bufLock. Each line is flushed
// at once.
void SerialPort::Private::dumpBlock(const char* tag, const char* data, int length)
{
    std::lock_guard<std::mutex> lock(dumpLock);
    if (!dump.isOpen()) return;
    QByteArray line = QByteArray(tag) + '(' + QByteArray::number(length) + "): ";
    for (int i = 0; i < length; ++i)
        line += ' ' + QByteArray::number(static_cast<quint8>(data[i]), 16).rightJustified(2, '0').toUpper();
    line += '\n';
    dump.write(line);
    dump.flush();
}

// Runs on the reader thread. With kMaxQueuedFrames already queued the oldest frame is dropped, so
// a slow reader loses old frames rather than new ones. Waiters are woken once per batch.
void SerialPort::Private::feed(const QByteArray& bytes)
{
    // Everything that has arrived is taken in one go; frames that complete in
    // the same batch are all kept.
    std::lock_guard<std::mutex> lock(bufLock);
    bool any = false;
    QByteArray frame;
    for (char c : bytes) {
        if (!assembler.push(static_cast<quint8>(c), &frame)) continue;
        dumpBlock("recv", frame.constData(), frame.size());
        if (frames.size() >= kMaxQueuedFrames) frames.pop_front();
        frames.push_back(frame);
        any = true;
        qCDebug(lcSerial) << "**********read complete************";
    }
    if (any) frameCv.notify_all();
}

// Needs bufLock held and at least one queued frame. A frame longer than length is cut to length
// and its rest is lost; the return is the number of bytes copied.
int SerialPort::Private::deliver(char* dest, int length)
{
    const QByteArray frame = frames.front();
    frames.pop_front();
    const int n = qMin(length, frame.size());
    memcpy(dest, frame.constData(), static_cast<size_t>(n));
    return n;
}

// Tries three sources in order. A queued frame is handed out first. If none is queued but the
// assembler holds more bytes than asked, those raw bytes are returned at once and the rest is
// realigned by dropFront. Otherwise a frame of length bytes is made complete-able and it waits up
// to readTimeoutMs. keepWaiting, when given, ends the wait as soon as it turns false. Returns -1
// when it times out or ends early with nothing queued.
int SerialPort::Private::read(char* dest, int length, const std::atomic<bool>* keepWaiting)
{
    if (length < 1) return 0;
    std::unique_lock<std::mutex> lock(bufLock);
    if (!frames.empty()) return deliver(dest, length);
    const QByteArray& held = assembler.pending();
    if (held.size() > length) {
        memcpy(dest, held.constData(), static_cast<size_t>(length));
        dumpBlock("recv", dest, length);
        assembler.dropFront(length);
        return length;
    }
    // This expected length stays in effect for every later frame until another read() or open()
    // changes it.
    assembler.setExpectedLength(length);
    frameCv.wait_for(lock, std::chrono::milliseconds(options.readTimeoutMs),
                     [&] { return !frames.empty() || (keepWaiting && !*keepWaiting); });
    if (frames.empty()) return -1;
    return deliver(dest, length);
}

// Ends once searchRunning is cleared, because read() wakes early through keepWaiting. A time-out
// just loops. A later report from the same id replaces the earlier one, and the map keeps the
// reports ordered by id.
void SerialPort::Private::runSearch()
{
    char buf[SerialPort::kFrameLength];
    while (searchRunning) {
        const int n = read(buf, SerialPort::kFrameLength, &searchRunning);
        if (n <= 0) continue; // time-out
        RobotReport report;
        if (!parseRobotReport(QByteArray(buf, n), &report)) {
            ++ignoredFrames;
            continue;
        }
        std::lock_guard<std::mutex> lock(tableLock);
        table[report.id] = report;
    }
}

// ---------------------------------------------------------------- SerialPort

QByteArray SerialPort::firstSetupPacket()
{
    // The fixed header bytes, zeros after them, and the CRC-8 of bytes 0..23 in byte 24.
    QByteArray p(kFrameLength, '\0');
    const char head[] = {'\xFF', '\xB0', '\x01', '\x02', '\x03', '\x00'};
    memcpy(p.data(), head, sizeof head);
    p[24] = static_cast<char>(crc8Maxim(p.constData(), 24));
    return p;
}

QByteArray SerialPort::frequencyPacket(int frequency)
{
    QByteArray p(kFrameLength, '\0');
    const char head[] = {'\xFF', '\xB0', '\x04', '\x05', '\x06'};
    memcpy(p.data(), head, sizeof head);
    // Byte 5 is the frequency plus 16, low 8 bits: frequency 3 gives 19 (0x13). Nothing checks the
    // range here; open() checks 1..15 before sending.
    p[5] = static_cast<char>((frequency + 16) & 0xFF);
    p[24] = static_cast<char>(crc8Maxim(p.constData(), 24));
    return p;
}

// The dump file is opened and truncated only here. If that fails it is only logged, and dumpBlock
// then writes nothing.
SerialPort::SerialPort(const SerialPortOptions& options, QObject* parent) : QObject(parent), d(new Private(options))
{
    if (!options.dumpPath.isEmpty()) {
        d->dump.setFileName(options.dumpPath);
        if (!d->dump.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qCDebug(lcSerial) << "SerialPort: cannot write" << options.dumpPath;
    }
}

// The search listener is stopped, woken and joined before Private goes, since it uses Private.
// Notifying under bufLock keeps the wake-up from landing between its predicate check and its wait.
SerialPort::~SerialPort()
{
    d->searchRunning = false;
    {
        std::lock_guard<std::mutex> lock(d->bufLock);
        d->frameCv.notify_all();
    }
    if (d->searchThread.joinable()) d->searchThread.join();
    close();
    std::lock_guard<std::mutex> lock(d->dumpLock);
    d->dump.close();
}

// "/dev/ttyUSB%1" with 3 gives "/dev/ttyUSB3". A pattern without "%1" names the same device for
// every number.
QString SerialPort::deviceName(int portNumber) const
{
    const QString& pattern = d->options.devicePattern;
    return pattern.contains(QLatin1String("%1")) ? pattern.arg(portNumber) : pattern;
}

// If already open with a live device, it returns true without retuning, even for a different port
// or frequency. Otherwise any stale pair is closed first.
bool SerialPort::open(int portNumber, int frequency, int baudRate)
{
    {
        QMutexLocker lock(&d->ioLock);
        if (d->io && d->open) return true;
    }
    // A handle whose device went away is dropped and the device opened afresh.
    close();
    d->lastError.clear();
    if (frequency < kMinFrequency || frequency > kMaxFrequency) {
        d->lastError = tr("frequency %1 is not one of the transmitter's %2..%3")
                           .arg(frequency)
                           .arg(kMinFrequency)
                           .arg(kMaxFrequency);
        PW_LOG_HERE(LOG_ERROR, "%s\n", qPrintable(d->lastError));
        return false;
    }

    {
        // Drops bytes and frames left from a previous session. It also restores the full-frame
        // length after any read() changed it.
        std::lock_guard<std::mutex> lock(d->bufLock);
        d->assembler.clear();
        d->assembler.setExpectedLength(kFrameLength);
        d->frames.clear();
    }
    const QString name = deviceName(portNumber);
    auto* thread = new QThread;
    thread->setObjectName(QStringLiteral("SerialReader"));
    auto* io = new SerialIo(d.get());
    io->moveToThread(thread);
    // open() may run on a short-lived worker; close() ends the thread from
    // the port's own thread, which should then own the thread object too.
    thread->moveToThread(this->thread());
    thread->start();
    bool ok = false;
    // Blocks until openDevice has finished on the reader thread; that wait is what keeps ok and
    // name, captured by reference, valid.
    QMetaObject::invokeMethod(
        io, [&] { ok = io->openDevice(name, baudRate); }, Qt::BlockingQueuedConnection);
    // The thread is stopped before io and the thread are deleted. lastError already holds the
    // reason openDevice set.
    if (!ok) {
        thread->quit();
        thread->wait();
        delete io;
        delete thread;
        d->open = false;
        return false;
    }
    {
        QMutexLocker lock(&d->ioLock);
        d->io = io;
        d->ioThread = thread;
    }
    d->port = portNumber;
    d->frequency = frequency;
    d->open = true;
    // Only the low 32 bits of the thread object's address go into the dump.
    const quintptr handle = reinterpret_cast<quintptr>(thread);
    const quint32 low = static_cast<quint32>(handle);
    d->dumpBlock("Start thread", reinterpret_cast<const char*>(&low), 4);

    // Tune the transmitter: the first packet's reply is not interpreted.
    write(firstSetupPacket());
    char reply[kFrameLength];
    // Waits up to readTimeoutMs for a reply; on a time-out tuningReply stays empty. Neither write
    // result is checked.
    const int n = read(reply, kFrameLength);
    d->tuningReply = n > 0 ? QByteArray(reply, n) : QByteArray();
    write(frequencyPacket(frequency));
    // A negative settleMs is taken as 0.
    QThread::msleep(static_cast<unsigned long>(qMax(0, d->options.settleMs)));
    return true;
}

// open is cleared before taking the lock, so other threads see the port closed at once. Holding
// ioLock through the blocking close keeps write() from using io while it is torn down. Returns
// early when nothing is open.
void SerialPort::close()
{
    d->open = false;
    QMutexLocker lock(&d->ioLock);
    if (!d->io) return;
    SerialIo* io = d->io;
    QMetaObject::invokeMethod(
        io, [io] { io->closeDevice(); }, Qt::BlockingQueuedConnection);
    d->ioThread->quit();
    d->ioThread->wait();
    delete d->io;
    delete d->ioThread;
    d->io = nullptr;
    d->ioThread = nullptr;
}

QString SerialPort::lastError() const { return d->lastError; }

bool SerialPort::isOpen() const { return d->open; }

// Every call is dumped, even with length 0 or no port. The wait is half of sendIntervalMs and at
// least 1 ms: 40 gives 20. ioLock is held through the blocking call, so a concurrent close() waits
// for the write.
int SerialPort::write(const char* data, int length)
{
    d->dumpBlock("send", data, length);
    if (length <= 0) return 0;
    const QByteArray bytes(data, length);
    const int waitMs = qMax(1, d->options.sendIntervalMs / 2);
    QMutexLocker lock(&d->ioLock);
    if (!d->io) return 0;
    SerialIo* io = d->io;
    int result = 0;
    QMetaObject::invokeMethod(
        io, [&] { result = io->writeBytes(bytes, waitMs); }, Qt::BlockingQueuedConnection);
    return result;
}

// Without keepWaiting the wait can only end by a frame or the full time-out.
int SerialPort::read(char* dest, int length) { return d->read(dest, length, nullptr); }

// The table and ignoredFrames are cleared before the new listener starts. A previous listener that
// has already stopped is joined first.
bool SerialPort::startSearch()
{
    if (d->searchRunning) return false;
    if (d->searchThread.joinable()) d->searchThread.join();
    {
        std::lock_guard<std::mutex> lock(d->tableLock);
        d->table.clear();
    }
    d->ignoredFrames = 0;
    d->searchRunning = true;
    d->searchThread = std::thread([this] { d->runSearch(); });
    return true;
}

bool SerialPort::searchRunning() const { return d->searchRunning; }

// Always returns true. The table is not cleared here, so calling again without a new search
// returns the same reports.
bool SerialPort::getRobotInfo(std::vector<RobotReport>& reports)
{
    d->searchRunning = false;
    {
        // Wake a listener waiting for a frame instead of letting it time out.
        std::lock_guard<std::mutex> lock(d->bufLock);
        d->frameCv.notify_all();
    }
    if (d->searchThread.joinable()) d->searchThread.join();
    std::lock_guard<std::mutex> lock(d->tableLock);
    PW_LOG_HERE(LOG_DEBUG, "rotVec.size is %d\n", static_cast<int>(d->table.size()));
    if (d->ignoredFrames > 0)
        PW_LOG_HERE(LOG_INFO, "%d received frames were no robot report and were ignored\n", d->ignoredFrames.load());
    reports.clear();
    for (const auto& entry : d->table) reports.push_back(entry.second);
    return true;
}

int SerialPort::ignoredFrames() const { return d->ignoredFrames; }

int SerialPort::portNumber() const { return d->port; }

int SerialPort::frequency() const { return d->frequency; }

QByteArray SerialPort::tuningReply() const { return d->tuningReply; }
