#pragma once

#include "monitor/StatusReports.h"
#include "protocol/VisionMessage.h"

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QVector>

class LogReceiveThread;
class MonitorFramePairing;
class QTimer;
class QUdpSocket;
class RobotInfoReceiveThread;

// The referee page's side of the network, without the page: the vision
// records the vision client forwards to the monitor port, the strategy
// engine's debug drawings and the switch that asks for them, and the
// engine's status reports (robot information and log lines, each received on
// a thread of its own). What arrives is decoded and reported in typed
// signals; frames and drawings are paired (MonitorFramePairing) before they
// are handed on to be shown.
class MonitorLink : public QObject
{
    Q_OBJECT
public:
    explicit MonitorLink(QObject* parent = nullptr, quint16 robotInfoPort = 20000, quint16 logPort = 20008);
    ~MonitorLink() override;

    // Listens for the vision client's records. False when the port cannot
    // be bound: no frame arrives then.
    bool openMonitor(const QHostAddress& host, quint16 port);
    // Listens for the engine's drawings. False when the port cannot be
    // bound: no drawing arrives then.
    bool openDrawings(const QHostAddress& host, quint16 port);

    // Frames are shown while a match runs (live) or a playback has the
    // vision client; drawings only while live.
    void setLive(bool on) { m_live = on; }
    bool live() const { return m_live; }
    void setReplaying(bool on) { m_replaying = on; }
    // Forgets a frame held for its drawing and the drawings seen (vision stops).
    void clearPairing();

    // Whether the engine has been asked for its drawings.
    bool strategyData() const { return m_strategyData; }
    void setStrategyData(bool on) { m_strategyData = on; }
    // Tells the engine at host:port the switch as it stands, from the
    // drawings' socket; the bytes written, -1 on failure.
    qint64 sendStrategySwitch(const QHostAddress& host, quint16 port);
    // "f" + "strategy_on"/"strategy_off" + one zero byte (13 / 14 bytes).
    static QByteArray strategySwitchDatagram(bool on);

    // Starts both status receivers.
    void startStatus();
    // Stops both status receivers and waits for them.
    void stopStatus();
    // A status datagram as a receiver hands it over: decoded and reported.
    void takeRobotInfo(const QByteArray& datagram);
    void takeLogLine(const QByteArray& datagram);

signals:
    // Every record that reached the monitor port, in the bytes a recording
    // keeps: cut to VisionMessage::kSize, or filled up to it with zeros.
    void frameReceived(const VisionMessage& message, const QByteArray& bytes);
    // A frame to show, and a drawing to show right after its frame.
    void showFrame(const VisionMessage& message);
    void showDrawing(const QByteArray& datagram);
    // The engine's robots, one row each (an empty list clears the table).
    void robotInfo(const QVector<StatusReports::RobotInfoRow>& rows);
    // One line of the engine's log; malformed lines are dropped.
    void logLine(const StatusReports::LogRow& row);
    // A status receiver could not bind its port.
    void statusBindError();

private:
    void readFrames();
    void readDrawings();
    void drainDrawings();

    QUdpSocket* m_monitorSocket = nullptr;
    QUdpSocket* m_debugSocket = nullptr;
    QTimer* m_debugTimer = nullptr;
    MonitorFramePairing* m_pairing = nullptr;
    RobotInfoReceiveThread* m_infoThread = nullptr;
    LogReceiveThread* m_logThread = nullptr;
    // One buffer for every record: nothing keeps a reference to it, so
    // reading into it never allocates.
    QByteArray m_record;
    int m_debugCalls = 0;
    bool m_live = false;
    bool m_replaying = false;
    bool m_strategyData = false;
};
