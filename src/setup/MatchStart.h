#pragma once

#include "settings/Types.h"
#include "setup/ProgramLauncher.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class QTimer;

// Starting a match once its set-up is confirmed: refuse while a strategy
// engine runs, point the referee channel at the environment's address, start
// the companion programs, then watch on a timer for the engine to appear.
// The caller's event loop keeps running throughout, so a window stays live.
class MatchStart : public QObject
{
    Q_OBJECT
public:
    struct Hooks {
        // Is a strategy engine running? launched: what this start launched so far.
        // Default: any process of the engine's image name.
        std::function<bool(const QList<qint64>& launched)> engineRunning;
        // Does a simulator answer on its control port? Default: the launcher's
        // own check (a SimulatorCommand on the control port).
        ProgramLauncher::Probe simulatorAnswers;
        // Starts the companion programs; default: ProgramLauncher::startBackgroundExes
        // with the settings of the configuration store. pids gets what was started.
        std::function<bool(const LaunchSettings&, ProgramLauncher::Notify, ProgramLauncher::Wait, QList<qint64>* pids)>
            launch;
    };

    static constexpr int kPollIntervalMs = 200;

    explicit MatchStart(QObject* parent = nullptr, Hooks hooks = Hooks());
    ~MatchStart() override;

    // Starts a match of the store's MatchSetup. False when it is refused
    // (an engine runs already, or a start is under way); refused() tells why.
    bool begin(EnvironmentType envir, ModeType mode);
    // Stops watching (the programs are left as they are).
    void cancel();

    bool inProgress() const { return m_inProgress; }
    int pollsDone() const { return m_polls; }
    int pollLimit() const { return m_limit; }
    QList<qint64> launchedPids() const { return m_pids; }
    // Is one of the programs the last start launched still running?
    bool launchedProgramRunning(const QString& image) const;

signals:
    // The strategy engine already runs: nothing was launched.
    void refused();
    // The launcher's own complaint (missing team file, simulator not up).
    void launchNotice(int notice, const QString& title, const QString& text);
    // About to start the simulator (simulator only).
    void startingSimulator();
    // Waiting for the engine: seconds waited so far (after every poll).
    void waiting(int seconds);
    // The engine runs; engineRunning is set in the store. mode: ModeType.
    void engineStarted(int mode);
    // The engine did not appear within start_detect_cnt polls.
    void engineNotSeen();

private:
    void poll();
    void finish();

    Hooks m_hooks;
    QTimer* m_timer = nullptr;
    bool m_inProgress = false;
    int m_polls = 0;
    int m_limit = 0;
    ModeType m_mode = GAME;
    QList<qint64> m_pids;
};
