#pragma once

#include "match/ui/RefereePageInterface.h"
#include "match/ui/RefereePageLayout.h"
#include "settings/Types.h"
#include "match/MatchJournal.h"
#include "match/MatchSession.h"
#include "match/MatchState.h"
#include "match/RefereeCommandSender.h"
#include "match/RefereeTransfer.h"
#include "monitor/MonitorLink.h"
#include "monitor/StatusReports.h"
#include "recording/MatchRecording.h"
#include "replay/ReplayPlayback.h"

#include <QVector>
#include <QWidget>
#include <functional>
#include <memory>

struct VisionMessage;
class Client;
class HealthStrip;
class MatchClock;
class QTimer;
class ReplaySenderThread;
class SimulatorWatch;
class VisionMonitor;

// The operator's questions and the world outside the page; the defaults show
// the console's dialogs and end programs by image name, tests replace them.
struct RefereePageHooks {
    std::function<bool(const QString& question)> confirm;                    // Yes/No
    std::function<void(const QString& title, const QString& text)> critical; // failure box
    std::function<void(const QString& title, const QString& text)> warning;  // warning box
    std::function<void(const QString& text)> message;                        // one OK button
    std::function<QString()> chooseRecording;                                // file browser
    std::function<void(const QString& image)> closeProgram;
};

// The page on which a match or a training run takes place: field monitor,
// referee controls with the match clock, score and cards, recording and
// playback of vision, the strategy engine's robot information and log.
// The page is layout, wiring and rendering: the match is a MatchSession
// (every command button runs a RefereeAction on its state), the network a
// MonitorLink, playback a ReplayPlayback; the page shows what they report.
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
    bool matchInProgress() const override { return m_session->journaling(); }

    void setModeType(ModeType mode);
    bool sendCommand(int selector);

    // State read by tests and by the main window.
    MatchSession* session() const { return m_session; }
    MatchState* state() const { return m_session->state(); }
    ModeType modeType() const { return state()->data().mode; }
    int chosenTeam() const { return state()->data().chosenTeam; }
    int msChoice() const { return state()->data().msChoice; }
    bool monitorActive() const { return m_link->live(); }
    bool strategyDataOn() const { return m_link->strategyData(); }
    VisionMonitor* monitor() const { return m_monitor; }
    HealthStrip* healthStrip() const { return m_healthStrip; }
    MonitorLink* link() const { return m_link; }
    const VisionRecorder& recorder() const { return m_recording.vision(); }
    // The official game log written beside the .vdata while REC runs.
    const SslLogRecorder& officialLog() const { return m_recording.officialLog(); }
    RefereeCommandSender& sender() { return m_session->sender(); }
    ReplaySenderThread* playbackThread() const { return m_playback->thread(); }

public slots:
    void onDataPress(bool checked);
    void onRecPress(bool checked);
    void onPlayBackPress(bool checked);
    void onExitPress();
    void onTransferPress();
    bool handleMessage(const VisionMessage& message);
    // A point picked on the monitor (centimetres, field frame).
    void onPlacePosChanged(float x, float y);

private:
    void connectCommands();
    void connectControls();
    void connectLink();
    void connectPlayback();
    bool eventFilter(QObject* watched, QEvent* event) override;
    void startWatching();
    void takeKeyboard();
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void retranslateUi();
    static QString teamText(bool yellow);
    void render();
    void showPlacement();
    void showTrainingRun();
    void showRobotInfo(const QVector<StatusReports::RobotInfoRow>& rows);
    void showLogLine(const StatusReports::LogRow& row);
    void uncheckObstacles();
    void pressObstacle(QPushButton* button);
    void recordMessage(const VisionMessage& message, const QByteArray& bytes);
    void showRecordingError(const QString& reason);
    void showJournalProblem(const QString& reason);
    bool confirmStageChange(MatchState::Stage button);
    void watchSimulator();
    void stopPlayback();
    void showPlaybackFinished(const QString& path);
    void clearPlaybackNotes();

    RefereePageHooks m_hooks;
    Client* m_client;
    MatchRecording m_recording;
    MatchClock* m_clock = nullptr;
    MatchSession* m_session = nullptr;
    RefereePageLayout m_ui;

    VisionMonitor* m_monitor = nullptr;
    MonitorLink* m_link = nullptr;
    ReplayPlayback* m_playback = nullptr;
    ScriptTransfer m_transfer;
    bool m_recordingFailed = false;
    QTimer* m_simulatorTimer = nullptr; // watches the simulator during a simulator match
    std::unique_ptr<SimulatorWatch> m_simulatorWatch;
    HealthStrip* m_healthStrip = nullptr;
};
