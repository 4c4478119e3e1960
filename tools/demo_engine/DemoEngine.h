#pragma once

#include "DriveLink.h"
#include "EngineSettings.h"
#include "EngineWorld.h"
#include "MotionControl.h"
#include "RefereeState.h"
#include "TacticPlanner.h"

#include <QElapsedTimer>
#include <QLockFile>
#include <QObject>
#include <QPointF>
#include <QSet>
#include <QString>
#include <QUdpSocket>
#include <memory>

class GuiDebugDatagramBuilder;

struct EnginePorts {
    quint16 referee = 10003;
    QString refereeGroup = "224.5.23.1";
    quint16 dataSwitch = 20005;
    quint16 robotInfo = 20000;
    quint16 log = 20008;
    quint16 debug = 20004;
    quint16 vision = 54321; // the console's local vision input
    QString simVisionGroup = "224.5.23.2";
    quint16 simVisionPort = 10020;
    QString simHost = "127.0.0.1"; // the simulator's robot command ports
    quint16 simBluePort = 10301;
    quint16 simYellowPort = 10302;
    int realVisionPort = 0; // 0: the console's raw_vision_port
};

// How the engine reaches the robots on the real field and who plays.
struct EngineOptions {
    QString rosterPath; // empty: lua_scripts/config_<colour>.json
    QString consolePath = "../pitchwright_conf.json";
    QString serialDevice;   // empty: the console's setting
    int radioVersion = 0;   // 0: the console's setting
    int radioSettleMs = -1; // -1: the transmitter's usual pause
};

// A small strategy engine for demos and tests. It follows the referee's
// decisions and the vision of the simulator (or of the real field), plays
// simple soccer for its colour with robot commands 60 times a second, and
// reports robot information, log lines and a drawing of its plan to the
// console. Without vision it shows a toy world instead, and its robots stand.
class DemoEngine : public QObject
{
    Q_OBJECT
public:
    DemoEngine(const EngineSettings& s, const EnginePorts& ports, const EngineOptions& options = EngineOptions(),
               QObject* parent = nullptr);
    ~DemoEngine() override;
    bool start();

private slots:
    void onReferee();
    void onDataSwitch();
    void onVision();
    void onControlTick();
    void onRobotInfo();
    void onStatus();

private:
    struct ToyRobot {
        QPointF pos;        // millimetres
        double heading = 0; // radians
    };
    void say(const QString& line);
    void loadRoster();
    void openDriveLink();
    bool joinGroup(QUdpSocket* socket, const QString& group);
    void handleReferee(const QByteArray& d);
    void handleWrapper(const QByteArray& d);
    void stepToyWorld(double dt);
    void sendVisionMessage();
    void scheduleDrawing();
    void sendDebugDrawing();
    void drawPlan(GuiDebugDatagramBuilder& d);
    void drawToyWorld(GuiDebugDatagramBuilder& d);
    void sendLog(const QString& command, const QString& play, const QString& status);
    bool isLeader();
    bool colourPlays(int team);
    int ourTeam() const { return m_s.blue() ? 1 : 0; }

    EngineSettings m_s;
    EnginePorts m_ports;
    EngineOptions m_options;
    ConsoleSettings m_console;
    Roster m_roster;
    QUdpSocket m_referee;
    QUdpSocket m_dataSwitch;
    QUdpSocket m_vision;
    QUdpSocket m_out;
    QElapsedTimer m_clock;
    std::unique_ptr<QLockFile> m_leaderLock;
    std::unique_ptr<QLockFile> m_colourLock; // held while this colour's engine runs
    bool m_leader = false;
    qint64 m_lastLeaderTry = -10000;

    EngineWorld m_world;
    RefereeState m_state;
    std::unique_ptr<TacticPlanner> m_planner;
    MotionControl m_motion;
    std::unique_ptr<DriveLink> m_drive;
    Plan m_plan;
    bool m_planLive = false;
    bool m_refereeSilent = false; // said once per silence
    QSet<int> m_driven;           // robots that were sent a move: they get a stop when they leave the plan
    qint64 m_lastTick = 0;
    qint64 m_lastDrawing = -1000;
    bool m_drawingQueued = false;

    // The toy world shown without vision: index 0 yellow, 1 blue; robot number 1..6 at [n-1].
    ToyRobot m_toy[2][6];
    QPointF m_toyBall;
    double m_phase = 0;
    bool m_strategyData = false;

    int m_statusStep = 0;
    qint32 m_cycle = 0;
};
