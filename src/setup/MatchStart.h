#pragma once

#include "settings/ConfigSections.h"
#include "settings/RunState.h"
#include "settings/Types.h"
#include "setup/ProgramLauncher.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class Config;
class QTimer;

// Starting a match once its set-up is confirmed: refuse while a strategy
// engine of this working folder runs, point the referee channel at the
// environment's address, start the companion programs on a worker thread
// (the simulator's start waits for its control port), then watch on a timer
// for the engine to appear. Nothing here blocks the caller's thread, so a
// window stays live. An engine of another working folder (another console's)
// is only named in a warning, unless it holds a port this match's engine
// needs.
class MatchStart : public QObject
{
    Q_OBJECT
public:
    // What a start reads and sets, pointing into the store (none null).
    struct Settings {
        RunState* run = nullptr; // the set-up to start; engineRunning is set once the engine runs
        const ProgramSettings* program = nullptr;
        const SimulatorSettings* simulator = nullptr;
        const MonitorSettings* monitor = nullptr;      // start_detect_cnt
        const RefereeCommunication* referee = nullptr; // the channel once pointed
        // Points the referee channel at host:port, and keeps it in the
        // settings file.
        std::function<void(const QString& host, int port)> setRefereeChannel;

        static Settings fromConfig(Config& config);
    };

    struct Hooks {
        // Is a strategy engine of this start running? launched: what this
        // start launched so far. Default: a process of the engine's image
        // name that runs in the working folder, or one of launched.
        std::function<bool(const QList<qint64>& launched)> engineRunning;
        // Does a simulator answer on its control port? Default: the launcher's
        // own check (a SimulatorCommand on the control port).
        ProgramLauncher::Probe simulatorAnswers;
        // Starts the companion programs, on a worker thread (what it notifies
        // reaches launchNotice on this object's thread); default:
        // ProgramLauncher::startBackgroundExes with the launch settings of the
        // set-up. pids gets what was started.
        std::function<bool(const LaunchSettings&, ProgramLauncher::Notify, ProgramLauncher::Wait, QList<qint64>* pids)>
            launch;
    };

    static constexpr int kPollIntervalMs = 200;

    explicit MatchStart(const Settings& settings, QObject* parent = nullptr, Hooks hooks = Hooks());
    ~MatchStart() override;

    // Starts a match of the set-up. False when it is refused
    // (an engine runs already, or a start is under way); refused() tells why.
    // The launch goes on after it returns; waiting(0) follows once it is done.
    bool begin(EnvironmentType envir, ModeType mode);

    // Engines of other working folders, and the operator's words for them.
    struct OtherEngine {
        qint64 pid = 0;
        QString folder;   // empty: it cannot be read (another user's)
        QList<int> ports; // UDP ports it holds here
    };
    // Every engine process not in folder.
    static QList<OtherEngine> otherEngines(const QString& folder);
    // "process 123 in /x/Team" for each, joined.
    static QString describe(const QList<OtherEngine>& engines);
    // The refusal text when one of them holds a port this match's engine
    // needs in envir; empty when none does. shareable: could the engine
    // bind that port beside the one holding it.
    static QString portClash(const QList<OtherEngine>& engines, EnvironmentType envir,
                             const std::function<bool(int port)>& shareable);
    // Stops watching (the programs are left as they are).
    void cancel();

    bool inProgress() const { return m_inProgress; }
    int pollsDone() const { return m_polls; }
    int pollLimit() const { return m_limit; }
    QList<qint64> launchedPids() const { return m_pids; }
    // Is one of the programs the last start launched still running?
    bool launchedProgramRunning(const QString& image) const;

signals:
    // Nothing was launched. clash empty: an engine of this working folder
    // runs already; otherwise the operator's text naming the engine of
    // another folder and the port it holds.
    void refused(const QString& clash);
    // Engines of other working folders run; the start goes on beside them.
    void otherEnginesRunning(const QString& text);
    // The launcher's own complaint (missing team file, simulator not up).
    void launchNotice(int notice, const QString& title, const QString& text);
    // About to start the simulator (simulator only).
    void startingSimulator();
    // Waiting for the engine: seconds waited so far (after every poll).
    void waiting(int seconds);
    // The engine runs; engineRunning is set in the run-time state. mode: ModeType.
    void engineStarted(int mode);
    // The engine did not appear within start_detect_cnt polls.
    void engineNotSeen();

private:
    void launched(const QList<qint64>& pids);
    void poll();
    void finish();

    Settings m_settings;
    Hooks m_hooks;
    QTimer* m_timer = nullptr;
    bool m_inProgress = false;
    int m_polls = 0;
    int m_limit = 0;
    ModeType m_mode = GAME;
    QList<qint64> m_pids;
    quint64 m_run = 0; // counts begins and cancels: a launch of an earlier one is not waited for
};
