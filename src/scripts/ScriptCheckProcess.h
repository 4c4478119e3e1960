#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>

class QProcess;
class QTimer;

struct ScriptCheckResult {
    bool passed = false;
    bool timedOut = false;
    QString output; // the check's failure text ("Lua Error - Script Run ..."), empty on success
};

// Runs the script check (checkScript, in its sandboxed Lua state) in a child
// process, "pwscriptcheck" beside the running program, under a wall-clock
// limit: a script that loops, hangs in a pattern match or eats memory costs
// at most the limit and never the caller's responsiveness.
class ScriptCheckProcess : public QObject
{
    Q_OBJECT
public:
    static constexpr int kDefaultTimeLimitSeconds = 10;

    explicit ScriptCheckProcess(QObject* parent = nullptr);
    ~ScriptCheckProcess() override;

    void setTimeLimit(int seconds) { m_limitSeconds = seconds; }
    int timeLimit() const { return m_limitSeconds; }
    // The checker program (default: checkerProgram()).
    void setProgram(const QString& program) { m_program = program; }

    // Starts checking script (teamDir: the folder holding "lua_scripts");
    // finished() follows, also when the checker could not start. One check at
    // a time: false while one is running.
    bool start(const QString& script, const QString& teamDir);
    bool isRunning() const { return m_process != nullptr; }
    // Stops a running check without a finished() signal.
    void cancel();

    // The same check, waiting for its result (pwctl).
    static ScriptCheckResult run(const QString& script, const QString& teamDir,
                                 int timeLimitSeconds = kDefaultTimeLimitSeconds, const QString& program = QString());

    static QString checkerProgram();
    // "Check stopped after N s" in the check's failure format.
    static QString timeoutText(const QString& script, int seconds);

signals:
    void finished(const ScriptCheckResult& result);

private:
    void onProcessFinished();
    void onTimeout();

    static QStringList arguments(const QString& script, const QString& teamDir);
    static ScriptCheckResult resultOf(QProcess& process, const QString& script, const QString& program);

    QString m_program;
    int m_limitSeconds = kDefaultTimeLimitSeconds;
    QProcess* m_process = nullptr;
    QTimer* m_timer = nullptr;
    QString m_script;
    bool m_timedOut = false;
    QElapsedTimer m_clock;
};

Q_DECLARE_METATYPE(ScriptCheckResult)
