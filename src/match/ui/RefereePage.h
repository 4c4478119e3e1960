#pragma once

#include "match/ui/RefereePageInterface.h"
#include "settings/Types.h"
#include "match/MatchJournal.h"
#include "match/MatchSession.h"
#include "match/MatchState.h"
#include "match/RefereeCommandSender.h"
#include "recording/MatchRecording.h"

#include <QAbstractSocket>
#include <QList>
#include <QWidget>
#include <functional>
#include <memory>

struct VisionMessage;
class Client;
class LogReceiveThread;
class MatchClock;
class MonitorFramePairing;
class PlayerBar;
class QButtonGroup;
class QCheckBox;
class QDoubleSpinBox;
class QGraphicsView;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTableWidget;
class QTabWidget;
class QTextEdit;
class QTimer;
class QToolButton;
class QUdpSocket;
class RobotInfoReceiveThread;
class SimulatorWatch;
class VisionMonitor;
class ReplaySenderThread;

// The operator's questions and the world outside the page; the defaults show
// the console's dialogs and end programs by image name, tests replace them.
struct RefereePageHooks {
    std::function<bool(const QString& question)> confirm;                    // Yes/No
    std::function<void(const QString& title, const QString& text)> critical; // failure box
    std::function<void(const QString& title, const QString& text)> warning;  // warning box
    std::function<void(const QString& text)> message;                        // one OK button
    std::function<QString()> chooseRecording;                                // file browser
    std::function<void(const QString& image)> closeProgram;
    std::function<void(int ms)> wait; // blocking pause
};

// The page on which a match or a training run takes place: field monitor,
// referee controls with the match clock, score and cards, recording and
// playback of vision, the strategy engine's robot information and log.
// The match itself is a MatchSession: the page forwards every press to its
// state and shows what it reports.
class RefereePage : public RefereePageInterface
{
    Q_OBJECT
public:
    // clock: the match's timers (default: real ones owned by the page).
    explicit RefereePage(QWidget* parent = nullptr, RefereePageHooks hooks = RefereePageHooks(),
                         Client* client = nullptr, MatchClock* clock = nullptr);
    ~RefereePage() override;

    // RefereePageInterface
    void setModeType(const QString& mode) override;
    void enterMatch() override;
    void removeUnusedRobots() override;
    void stopCompetition() override;
    void resetMatchDisplays() override;
    void resumeMatch(const MatchJournal::Entry& saved) override;

    void setModeType(ModeType mode);
    bool sendCommand(int selector);

    // State read by tests and by the main window.
    MatchSession* session() const { return m_session; }
    MatchState* state() const { return m_session->state(); }
    ModeType modeType() const { return state()->data().mode; }
    int chosenTeam() const { return state()->data().chosenTeam; }
    int msChoice() const { return state()->data().msChoice; }
    bool monitorActive() const { return m_monitorActive; }
    bool strategyDataOn() const { return m_strategyData; }
    VisionMonitor* monitor() const { return m_monitor; }
    const VisionRecorder& recorder() const { return m_recording.vision(); }
    // The official game log written beside the .vdata while REC runs.
    const SslLogRecorder& officialLog() const { return m_recording.officialLog(); }
    RefereeCommandSender& sender() { return m_session->sender(); }
    ReplaySenderThread* playbackThread() const { return m_playThread; }

public slots:
    void onDataPress(bool checked);
    void onRecPress(bool checked);
    void onPlayBackPress(bool checked);
    void onPlaybackFinished(const QString& path);
    void onExitPress();
    void onTransferPress();
    void onStopPress();
    void onStartPress();
    void onForceStartPress();
    void onHaltPress();
    void onYKickOffPress();
    void onYPausePress();
    void onYPenaltyPress();
    void onYDirectPress();
    void onYIndirectPress();
    void onYRedcardPress();
    void onYYellowcardPress();
    void onYPlacePress();
    void onBKickOffPress();
    void onBPausePress();
    void onBPenaltyPress();
    void onBDirectPress();
    void onBIndirectPress();
    void onBRedcardPress();
    void onBYellowcardPress();
    void onBPlacePress();
    void onYScoreAddPress();
    void onYScoreMinusPress();
    void onBScoreAddPress();
    void onBScoreMinusPress();
    void onFirstHalfPress();
    void onSecondHalfPress();
    void onOverPress();
    void onHalfBreakPress();
    void onOverTime1();
    void onOverTime2();
    void onPenaltyShoot();
    void onUpdateMonitor();
    void onMonitorSecondTimeout();
    void onDebugTimeout();
    void onUpdateGuiDebug();
    void onUpdateInfo();
    void onyPauseTimeOut();
    void onbPauseTimeOut();
    void onMatchTimeOut();
    void onStartBallTimeOut();
    void onConnectVisionOK();
    bool handleMessage(const VisionMessage& message);
    void onTrainStartPress();
    void onTrainStopPress();
    void readyToKick();
    void onMonitorConnected();
    void onMonitorDisconnected();
    void onMonitorSocketError(QAbstractSocket::SocketError error);
    void onMonitorSocketStateChanged(QAbstractSocket::SocketState state);
    void onPileBtnPressed();
    void onBothControlcheck(bool checked);
    void onBindError();
    void updateInfoTable(QByteArray bytes, int length);
    void updateLogText(QByteArray bytes, int length);
    void onModeChanged(int id, bool checked);
    void onPlacePosChanged(float x, float y);
    void onTrainXBoxChanged(double value);
    void onTrainYBoxChanged(double value);

private:
    void buildUi();
    void connectButtons();
    void bindKeys();
    bool eventFilter(QObject* watched, QEvent* event) override;
    void buildPileBox(QGroupBox* box, bool blue);
    void initMonitorUDP();
    void initGuiDebugUDP();
    void startWatching();
    void takeKeyboard();
    void showEvent(QShowEvent* event) override;
    void render();
    void showPlacement();
    void uncheckObstacles();
    void recordMessage(const VisionMessage& message, const QByteArray& bytes);
    void showRecordingError(const QString& reason);
    void watchSimulator();
    void stopPlayback();
    void releasePlaybackVision();
    void clearPlaybackNotes();

    RefereePageHooks m_hooks;
    Client* m_client;
    MatchRecording m_recording;
    MatchClock* m_clock = nullptr;
    MatchSession* m_session = nullptr;

    // page state
    bool m_monitorActive = false;
    bool m_playbackConnected = false;
    bool m_strategyData = false;
    int m_monitorCalls = 0;
    int m_debugCalls = 0;
    bool m_recordingFailed = false;
    bool m_transferred = false;
    QString m_transferPlay, m_transferBash, m_transferSource;

    VisionMonitor* m_monitor = nullptr;
    QUdpSocket* m_monitorSocket = nullptr;
    QByteArray m_monitorDatagram;
    // Frames and the engine's drawings of them, shown together.
    MonitorFramePairing* m_pairing = nullptr;
    QUdpSocket* m_debugSocket = nullptr;
    QTimer* m_monitorTimer = nullptr;
    QTimer* m_simulatorTimer = nullptr; // watches the simulator during a simulator match
    std::unique_ptr<SimulatorWatch> m_simulatorWatch;
    QTimer* m_debugTimer = nullptr;
    RobotInfoReceiveThread* m_infoThread = nullptr;
    LogReceiveThread* m_logThread = nullptr;
    ReplaySenderThread* m_playThread = nullptr;

    // widgets (object names as the form names them)
    QGraphicsView* visionMonitorView = nullptr;
    QStackedWidget* m_stack = nullptr;
    QGroupBox* matchControlGB = nullptr;
    QPushButton *stopControlBtn = nullptr, *startControlBtn = nullptr, *forceStartControlBtn = nullptr,
                *haltControlBtn = nullptr;
    QGroupBox* stateGB = nullptr;
    QPushButton *firstHalfBtn = nullptr, *halfBreakBtn = nullptr, *secondHalfBtn = nullptr, *overtime1Btn = nullptr,
                *overtime2Btn = nullptr, *penaltyShootBtn = nullptr, *overBtn = nullptr;
    QLabel *statusLB = nullptr, *matchRemainTimeLB = nullptr, *msecLB = nullptr;
    QGroupBox *yellowControlGB = nullptr, *blueControlGB = nullptr;
    QPushButton *yellowKickOffBtn = nullptr, *yellowPenaltyBtn = nullptr, *yellowDirectBtn = nullptr,
                *yellowIndirectBtn = nullptr, *yellowRedcardBtn = nullptr, *yellowYellowcardBtn = nullptr,
                *yellowPlaceBtn = nullptr, *yellowTimeoutBtn = nullptr;
    QPushButton *blueKickOffBtn = nullptr, *bluePenaltyBtn = nullptr, *blueDirectBtn = nullptr,
                *blueIndirectBtn = nullptr, *blueRedcardBtn = nullptr, *blueYellowcardBtn = nullptr,
                *bluePlaceBtn = nullptr, *blueTimeoutBtn = nullptr;
    QLabel *yRedcardNumLB = nullptr, *yYellowcardNumLB = nullptr, *bRedcardNumLB = nullptr, *bYellowcardNumLB = nullptr;
    QDoubleSpinBox *yellowBallXDoubleSpinBox = nullptr, *yellowBallYDoubleSpinBox = nullptr,
                   *blueBallXDoubleSpinBox = nullptr, *blueBallYDoubleSpinBox = nullptr;
    QGroupBox* scoreGB = nullptr;
    QPushButton *yellowScoreAddBtn = nullptr, *yellowScoreMinusBtn = nullptr, *blueScoreAddBtn = nullptr,
                *blueScoreMinusBtn = nullptr;
    QLabel *yellowScoreLB = nullptr, *blueScoreLB = nullptr;
    QPushButton *trainStartBtn = nullptr, *trainStopBtn = nullptr, *transferToFormalBtn = nullptr;
    QDoubleSpinBox *trainXPosDoubleSpinBox = nullptr, *trainYPosDoubleSpinBox = nullptr;
    QLabel *strategyTypeLB = nullptr, *scriptNameLB = nullptr, *modTimeLB = nullptr, *teamLB = nullptr,
           *teamPicLB = nullptr, *transferResultLB = nullptr, *transferResultPic = nullptr;
    QTextEdit* descEdit = nullptr;
    QGroupBox *bluePileBox = nullptr, *yellowPileBox = nullptr;
    QWidget* m_pileColumn = nullptr;
    QCheckBox* bothControl_cb = nullptr;
    QRadioButton *masterRB = nullptr, *slaveRB = nullptr;
    QButtonGroup* m_msGroup = nullptr;
    QToolButton *dataTB = nullptr, *recTB = nullptr;
    QPushButton *playbackBtn = nullptr, *exitPB = nullptr;
    QLabel *recordStateLB = nullptr, *playbackStateLB = nullptr;
    PlayerBar* m_playerBar = nullptr;
    QLabel* simulatorStateLB = nullptr;
    QGroupBox* infoGB = nullptr;
    QTabWidget* m_infoTabs = nullptr;
    QTableWidget *infoTable = nullptr, *logTable = nullptr;

    QList<QPushButton*> m_stageButtons;
    QList<QPushButton*> m_controlButtons;
};
