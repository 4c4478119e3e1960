#pragma once

#include "settings/Types.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// What one launch needs from the match set-up; read from the configuration
// store at the edge (fromConfig) so tests can build it by hand.
struct LaunchSettings {
    QString baseDir;              // startupDirectory
    QString programPath = "bin/"; // program.program_path
    // simulator.program (relative to baseDir): the simulator to start; empty:
    // use a simulator that is already running, never start or end one.
    QString simulatorProgram = "bin/Gloamrun";
    QStringList simulatorArguments;      // simulator.arguments
    QString simulatorHost = "127.0.0.1"; // simulator.host, control_port
    int simulatorControlPort = 10300;
    EnvironmentType envir = SIMU;
    ModeType mode = GAME;
    int comPort = 0;
    int comFreq = 0;
    bool selected[2] = {false, false}; // per colour, 0 yellow, 1 blue
    int side[2] = {-1, -1};            // 1 left, 2 right, -1 unset

    static LaunchSettings fromConfig(EnvironmentType envir, ModeType mode);
};

// Result of rewriting one engine settings file.
enum class SettingsRewrite {
    Rewritten,  // the file now holds the updated document
    NotOpened,  // missing or unreadable: the engine starts with what is there
    Malformed,  // not well-formed XML: the launch stops
    WriteFailed // could not be replaced, or the rewrite would not parse: the file and
                // the engine keep the old settings
};

// Starts the simulator (unless one already answers on its control port) and
// the strategy engine instances of a match, writes
// each instance's settings file first and captures the engine output in the
// Team folder. Every program started is remembered by process id
// (CompanionProcesses), so the console later ends only its own programs.
class ProgramLauncher
{
public:
    enum class Notice { SimulatorNotRunning, TeamFileMissing };
    // Does a simulator answer on the control port within timeoutMs? *why
    // says what happened otherwise. Default: SimulatorLink::probe.
    using Probe = std::function<bool(int timeoutMs, QString* why)>;
    using Notify = std::function<void(Notice, const QString& title, const QString& text)>;
    using Wait = std::function<void(int ms)>;

    ProgramLauncher(LaunchSettings settings, Probe simulatorAnswers = Probe(), Notify notify = Notify(),
                    Wait wait = Wait());

    // Attempts to reach a simulator the launcher started, and the wait
    // between them (ms), after it started.
    static constexpr int kSimulatorChecks = 10;
    static constexpr int kSimulatorCheckMs = 500;
    // The simulator's output, in the Team folder.
    static QString simulatorCaptureFile() { return QStringLiteral("simulator.log"); }

    // True when every launch it attempted succeeded.
    bool startBackgroundExes();

    // Capture file name chosen for a colour in the last startBackgroundExes.
    QString captureFileFor(int colour) const { return m_capture[colour == 0 ? 0 : 1]; }
    // Process ids of the programs the last startBackgroundExes started (the
    // start scripts and wrappers exec, so these stay the programs' ids). A
    // simulator that was already running is not among them.
    QList<qint64> launchedPids() const { return m_pids; }
    // Whether the last startBackgroundExes started the simulator itself.
    bool startedSimulator() const { return m_startedSimulator; }

    // Pre-launch check of one colour's script files, relative to baseDir
    // (the current folder when empty). On failure missing gets the path.
    static bool checkTeamFiles(int colour, QString* missing, const QString& baseDir = QString());

    // The colour's settings file in workDir ("Tacticor_yellow.xml", or an
    // existing file of that name in another letter case).
    static QString engineSettingsPath(const QString& workDir, int colour);

    static SettingsRewrite rewriteEngineSettings(const QString& path, int colour, const LaunchSettings& s,
                                                 QString* message = nullptr);

    // Starts a program without capture, hidden, in workDir.
    static bool launchExe(const QString& program, const QString& workDir, const QStringList& args,
                          qint64* pid = nullptr);
    // Starts a program whose stdout and stderr go to captureFile (resolved
    // against workDir). appendCapture keeps what the file already holds.
    static bool launchExeThread_q(const QString& workDir, const QString& program, const QString& captureFile,
                                  const QStringList& args, bool appendCapture = false, qint64* pid = nullptr);
    // Capture when a capture file name is given, plain launch otherwise.
    static bool launch(const QString& program, const QString& workDir, const QString& captureFile,
                       const QStringList& args, qint64* pid = nullptr);

private:
    bool startSimulator(const QString& workDir);
    bool useRunningSimulator();
    void simulatorFailed(const QString& text, const QString& why);

    LaunchSettings m_s;
    Probe m_simulatorAnswers;
    bool m_startedSimulator = false;
    Notify m_notify;
    Wait m_wait;
    QString m_capture[2];
    QList<qint64> m_pids;
};
