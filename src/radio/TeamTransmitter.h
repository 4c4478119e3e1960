#pragma once

#include "settings/ConfigSections.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <atomic>
#include <map>

class QThread;
class SerialPort;
class TeamConfig;

// The radio transmitter of one colour: opening and tuning it (also on a
// worker, so a window stays live), the robot search, and the command and
// status packets to the robots. The serial port is created on first use and
// owned here.
class TeamTransmitter : public QObject
{
    Q_OBJECT
public:
    // Unset values (empty, 0, -1) are taken from the settings the
    // transmitter was made with when the port is first needed.
    struct Options {
        QString devicePattern;   // port number -> device, "%1" = number
        int version = 0;         // radio protocol: 2016 or the older layout
        int sendIntervalMs = 0;  // command period; a write waits half of it
        int settleMs = -1;       // pause after tuning the transmitter
        bool dumpTraffic = true; // "./serial.txt"
    };
    // Status report of one robot found by a search; a carries the battery reading.
    struct RobotInfo {
        int id = 0;
        int a = 0;
        int b = 0;
        int c = 0;
    };

    // wireless, velocities: the sections the unset options come from.
    explicit TeamTransmitter(const WirelessCommunication& wireless = WirelessCommunication(),
                             const Velocities& velocities = Velocities(), QObject* parent = nullptr);
    ~TeamTransmitter() override;

    // The transmitter of a team of the store, made on first use as the team's
    // child (so it ends with the team) from these sections. Null without a team.
    static TeamTransmitter* forTeam(TeamConfig* team, const WirelessCommunication& wireless,
                                    const Velocities& velocities);

    void setOptions(const Options& options);

    // Opens and tunes the transmitter (the port object is created on first
    // use); the result is also kept as the connected flag. Blocks for the
    // tuning (about 3 s): windows use beginOpen.
    bool open(int portNumber, int frequency, int baudRate);
    // The same on a worker thread: returns at once and emits openFinished on
    // this object's thread when done. A second call while one is under way
    // is ignored.
    void beginOpen(int portNumber, int frequency, int baudRate);
    bool opening() const { return m_opener != nullptr; }
    // Why the last open failed ("/dev/ttyUSB3: No such file or directory");
    // empty after a success.
    QString error() const { return m_error; }
    // Waits for an open under way, then closes.
    void close();
    bool isOpen() const;
    bool connected() const { return m_connected; }
    int frequency() const { return m_frequency; }
    // The port, or nullptr before the first open. Owned by this object.
    SerialPort* serialPort() const { return m_serialPort; }

    // Robot search listener: start, then collect the reports (ordered by id).
    bool startSearch();
    bool getRobotInfo(std::map<int, RobotInfo>& table);

    // One 25-byte command packet; true when the port took at least one byte.
    bool sendRobotCommand(int id, int vx, int vy, int r, bool chip, int kickPower, bool suck);
    // The status query a search sends to robot id.
    bool sendStatusQuery(int id);

    // For the field health: packets the port took (commands and queries)
    // and robot reports read since the transmitter was made.
    quint64 packetsSent() const { return m_packetsSent; }
    quint64 answersSeen() const { return m_answersSeen; }

signals:
    // The end of beginOpen: ok, or the reason it failed.
    void openFinished(bool ok, const QString& error);

private:
    void fillOptions();
    SerialPort* preparePort(int portNumber);
    void takeOpenResult(bool ok, int frequency, const QString& error);
    void finishOpening(int generation);

    WirelessCommunication m_wireless;
    int m_defaultSendIntervalMs;
    Options m_options;
    QThread* m_opener = nullptr; // worker of beginOpen
    int m_openGeneration = 0;
    bool m_openResult = false; // set by the worker before it ends
    QString m_openError;
    int m_openFrequency = 0;
    QString m_error;
    SerialPort* m_serialPort = nullptr; // QObject child of this object
    bool m_connected = false;
    int m_frequency = 0;
    QByteArray m_reply;
    std::atomic<quint64> m_packetsSent{0};
    std::atomic<quint64> m_answersSeen{0};
};
