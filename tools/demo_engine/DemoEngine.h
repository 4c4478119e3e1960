#pragma once

#include <QElapsedTimer>
#include <QLockFile>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QUdpSocket>
#include <memory>

// What the engine reads from its settings file.
struct EngineSettings {
    QString team = "y";   // "y" or "b"
    QString side = "l";   // "l" or "r"
    bool simulation = true;
    bool test = false;
    int cameras = 0;
    int comNum = 0;
    int comFreq = 0;
};

// Reads VisionConfig / CCommControl; false (defaults kept) when the file is
// missing or not well-formed, with the reason in error.
bool readEngineSettings(const QString& path, EngineSettings* s, QString* error);

struct EnginePorts {
    quint16 referee = 10003;
    QString refereeGroup = "224.5.23.1";
    quint16 dataSwitch = 20005;
    quint16 robotInfo = 20000;
    quint16 log = 20008;
    quint16 debug = 20004;
    quint16 vision = 54321;          // the console's local vision input
    QString simVisionGroup = "224.5.23.2";
    quint16 simVisionPort = 10020;
};

// A small stand-in for the strategy engine: it understands referee
// datagrams, follows the game in a toy world (or in the simulator's vision)
// and reports robot information, log lines and debug drawings to the console.
class DemoEngine : public QObject
{
    Q_OBJECT
public:
    DemoEngine(const EngineSettings& s, const EnginePorts& ports, QObject* parent = nullptr);
    bool start();

private slots:
    void onReferee();
    void onDataSwitch();
    void onSimVision();
    void onFrame();
    void onRobotInfo();
    void onStatus();

private:
    struct Robot {
        QPointF pos;        // millimetres
        double heading = 0; // radians
        qint64 seen = -1;   // ms, -1 never
    };
    void say(const QString& line);
    void handleReferee(const QByteArray& d);
    void handleWrapper(const QByteArray& d);
    void stepToyWorld(double dt);
    void sendVisionMessage();
    void sendDebugDrawing();
    void sendLog(const QString& command, const QString& play, const QString& status);
    bool isLeader();
    bool ourColourIsBlue() const { return m_s.team == "b"; }

    EngineSettings m_s;
    EnginePorts m_ports;
    QUdpSocket m_referee;
    QUdpSocket m_dataSwitch;
    QUdpSocket m_simVision;
    QUdpSocket m_out;
    QElapsedTimer m_clock;
    std::unique_ptr<QLockFile> m_leaderLock;
    bool m_leader = false;
    qint64 m_lastLeaderTry = -10000;

    // World: index 0 yellow, 1 blue; robot number 1..6 at [n-1].
    Robot m_robots[2][6];
    QPointF m_ball;
    bool m_ballSeen = false;
    qint64 m_lastSimVision = -1;
    double m_phase = 0;
    bool m_halted = false;
    bool m_strategyData = false;

    QString m_command = "gameHalt";
    QString m_play = "Ref_Halt";
    quint32 m_lastCounter = 0;
    int m_statusStep = 0;
    qint32 m_cycle = 0;
};
