#pragma once

#include "settings/MemberConfig.h"

#include <QObject>
#include <QString>
#include <map>

class QThread;
class SerialPort;

// Per-colour object owned by the store: name, participation, score, base port
// and player table, plus the colour's transmitter and robot commands
// (implemented in radio/TeamConfigRadio.cpp).
class TeamConfig : public QObject
{
    Q_OBJECT
public:
    TeamConfig(const QString& colorName, int basePort, QObject* parent = nullptr);
    ~TeamConfig() override;

    const QString& name() const { return m_name; }
    bool selected() const { return m_selected; }
    void setSelected(bool on) { m_selected = on; }
    int score() const { return m_score; }
    void setScore(int score) { m_score = score; }
    int basePort() const { return m_basePort; }

    // Player table keyed by robot number (ascending, unique).
    std::map<int, MemberConfig>& players() { return m_players; }
    const std::map<int, MemberConfig>& players() const { return m_players; }

    // Settings of the colour's transmitter. Unset values (empty, 0, -1) are
    // taken from the configuration store when the port is first needed.
    struct TransmitterOptions {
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
    void setTransmitterOptions(const TransmitterOptions& options);

    // Opens and tunes the colour's transmitter (the port object is created on
    // first use); the result is also kept as the colour's connected flag.
    // Blocks for the tuning (about 3 s): windows use beginOpenTransmitter.
    bool openTransmitter(int portNumber, int frequency, int baudRate);
    // The same on a worker thread: returns at once and emits
    // transmitterOpenFinished on this object's thread when done. A second
    // call while one is under way is ignored.
    void beginOpenTransmitter(int portNumber, int frequency, int baudRate);
    bool transmitterOpening() const { return m_opener != nullptr; }
    // Why the last open failed ("/dev/ttyUSB3: No such file or directory");
    // empty after a success.
    QString transmitterError() const { return m_transmitterError; }
    // Waits for an open under way, then closes.
    void closeTransmitter();
    bool transmitterIsOpen() const;
    bool transmitterConnected() const { return m_transmitterConnected; }
    int transmitterFrequency() const { return m_transmitterFrequency; }
    // The port, or nullptr before the first open. Owned by this object.
    SerialPort* serialPort() const { return m_serialPort; }

    // Robot search listener: start, then collect the reports (ordered by id).
    bool startSearch();
    bool getRobotInfo(std::map<int, RobotInfo>& table);

    // One 25-byte command packet; true when the port took at least one byte.
    bool sendRobotCommand(int id, int vx, int vy, int r, bool chip, int kickPower, bool suck);
    // The status query a search sends to robot id.
    bool sendStatusQuery(int id);

signals:
    // The end of beginOpenTransmitter: ok, or the reason it failed.
    void transmitterOpenFinished(bool ok, const QString& error);

private:
    void fillTransmitterOptions();
    SerialPort* preparePort(int portNumber);
    void takeOpenResult(bool ok, int frequency, const QString& error);
    void finishOpening(int generation);
    QThread* m_opener = nullptr; // worker of beginOpenTransmitter
    int m_openGeneration = 0;
    bool m_openResult = false; // set by the worker before it ends
    QString m_openError;
    int m_openFrequency = 0;
    QString m_transmitterError;
    SerialPort* m_serialPort = nullptr; // QObject child of this object
    TransmitterOptions m_transmitterOptions;
    bool m_transmitterConnected = false;
    int m_transmitterFrequency = 0;
    QByteArray m_transmitterReply;
    QString m_name;
    bool m_selected = false;
    int m_score = 0;
    int m_basePort = 0;
    std::map<int, MemberConfig> m_players;
};
