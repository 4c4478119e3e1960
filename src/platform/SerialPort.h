#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <map>
#include <memory>
#include <vector>

// One status report a robot sent back during a search. Value a carries the
// battery reading; c is always 0.
struct RobotReport {
    int id = 0;
    int a = 0;
    int b = 0;
    int c = 0;
};

// Reads a robot report out of one received frame: exactly 25 bytes, FF 01,
// the report flag in byte 23, a robot id 1..16 and a battery reading a robot
// can have (value a x 0.09885 V, 0.1 to 20 V). Anything else - line noise,
// a frame cut short, another device's answer - is no report.
bool parseRobotReport(const QByteArray& frame, RobotReport* report);

// CRC-8/MAXIM (Dallas 1-Wire): reflected polynomial 0x31, initial value 0.
quint8 crc8Maxim(const char* data, int length);

// Cuts the transmitter's byte stream into frames. A frame starts with 0xFF and
// ends when the expected number of bytes is held or when the next 0xFF arrives;
// bytes that do not follow a 0xFF are thrown away.
class FrameAssembler
{
public:
    explicit FrameAssembler(int expectedLength = 25) : m_expected(expectedLength) {}

    // Feeds one byte; returns true and sets *frame when it completed a frame.
    bool push(quint8 byte, QByteArray* frame);
    void setExpectedLength(int n) { m_expected = n; }
    int expectedLength() const { return m_expected; }
    // Bytes held towards the next frame.
    const QByteArray& pending() const { return m_raw; }
    // Drops the first n held bytes and whatever follows them up to the next 0xFF.
    void dropFront(int n);
    void clear() { m_raw.clear(); }

private:
    QByteArray m_raw;
    int m_expected;
};

struct SerialPortOptions {
    // Device of a port number; "%1" is the number.
    QString devicePattern = QStringLiteral("/dev/ttyUSB%1");
    // The robots' command period; a write waits at most half of it.
    int sendIntervalMs = 40;
    // How long read() waits for a frame.
    int readTimeoutMs = 2000;
    // The transmitter needs this long after the frequency packet.
    int settleMs = 3000;
    // Traffic dump, truncated when the port object is created; empty: none.
    QString dumpPath = QStringLiteral("./serial.txt");
};

// The radio transmitter on a serial port: opens it 8N1 with DTR raised, tunes
// the transmitter, assembles incoming frames on a reader thread, writes
// packets and runs the robot search listener.
//
// Thread use: open/close from one controlling thread; write, read and the
// search calls may come from any thread. A QSerialPort lives on the reader
// thread; writes are handed to it and waited for.
class SerialPort : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMinFrequency = 1;
    static constexpr int kMaxFrequency = 15;
    static constexpr int kFrameLength = 25;
    static constexpr int kQueueSize = 4096;

    // The two tuning packets (25 bytes, checksum in byte 24).
    static QByteArray firstSetupPacket();
    static QByteArray frequencyPacket(int frequency);

    explicit SerialPort(const SerialPortOptions& options = SerialPortOptions(), QObject* parent = nullptr);
    ~SerialPort() override;

    QString deviceName(int portNumber) const;

    // Opens and tunes; true when open. Blocks for the tuning (reply wait plus
    // the settle time), so a window calls it from a worker thread. The
    // frequency must be 1..15.
    bool open(int portNumber, int frequency, int baudRate);
    // Why the last open failed, for the operator: the device and the reason,
    // e.g. "/dev/ttyUSB3: No such file or directory". Empty after success.
    QString lastError() const;
    void close();
    bool isOpen() const;

    // Bytes written, 0 without a port, or a negative error code.
    int write(const char* data, int length);
    int write(const QByteArray& data) { return write(data.constData(), data.size()); }
    // Bytes delivered, or -1 when no frame arrived within the read time-out.
    int read(char* dest, int length);

    // False when the search listener already runs.
    bool startSearch();
    bool searchRunning() const;
    // Ends the search and hands over the reports received, ordered by id.
    bool getRobotInfo(std::vector<RobotReport>& reports);
    // Frames the last search received that were no robot report.
    int ignoredFrames() const;

    int portNumber() const;
    int frequency() const;
    // The transmitter's answer to the first tuning packet (empty when none).
    QByteArray tuningReply() const;

    // Implementation detail (shared with the reader thread's port owner).
    struct Private;

private:
    std::unique_ptr<Private> d;
};
