/*
 * Runs the pwscriptcheck child on absolute paths, either asynchronously (start, a single-shot
 * timer, the finished signal) or blocking (run). m_process doubles as the running flag.
 * onProcessFinished and cancel both clear it and disconnect the process before anything else, so
 * late signals are ignored. Both paths treat a child that crashed after the limit had passed as a
 * timeout.
 */
#include "scripts/ScriptCheckProcess.h"

#include "base/Logger.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <QVariant>

ScriptCheckProcess::ScriptCheckProcess(QObject* parent) : QObject(parent), m_timer(new QTimer(this))
{
    // Registered so the result can be carried by queued signal connections.
    qRegisterMetaType<ScriptCheckResult>();
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &ScriptCheckProcess::onTimeout);
}

ScriptCheckProcess::~ScriptCheckProcess() { cancel(); }

QString ScriptCheckProcess::checkerProgram()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath("pwscriptcheck");
}

QString ScriptCheckProcess::timeoutText(const QString& script, int seconds)
{
    return QString("Lua Error - Script Run\nScript Name:%1\nError Message:%2\n")
        .arg(script, tr("Check stopped after %1 s: the script did not finish in time "
                        "(look for a loop that never ends).")
                         .arg(seconds));
}

QStringList ScriptCheckProcess::arguments(const QString& script, const QString& teamDir)
{
    // Index 3 is a placeholder that start and run overwrite with the time limit, so the order here
    // must stay.
    return {"--team", QFileInfo(teamDir).absoluteFilePath(), "--time-limit", QString(),
            "--",     QFileInfo(script).absoluteFilePath()};
}

ScriptCheckResult ScriptCheckProcess::resultOf(QProcess& process, const QString& script, const QString& program)
{
    ScriptCheckResult r;
    // Three outcomes: the program could not start, the child crashed, or the exit code decides the
    // verdict, with standard output as the text.
    if (process.error() == QProcess::FailedToStart) {
        r.output = tr("The script check could not start %1: %2. Build or reinstall the console.")
                       .arg(program, process.errorString());
        PW_LOG_HERE(LOG_ERROR, "cannot start %s: %s\n", qPrintable(program), qPrintable(process.errorString()));
        return r;
    }
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    if (process.exitStatus() == QProcess::CrashExit) {
        r.output = QString("Lua Error - Script Run\nScript Name:%1\nError Message:%2\n")
                       .arg(QFileInfo(script).absoluteFilePath(), tr("the check ended unexpectedly"));
        PW_LOG_HERE(LOG_WARN, "checker crashed on %s\n", qPrintable(script));
        return r;
    }
    r.passed = process.exitCode() == 0;
    r.output = out;
    // For example, exit code 2 for bad arguments prints nothing to standard output, so a
    // placeholder text is given.
    if (!r.passed && out.isEmpty())
        r.output = tr("The script check failed without a message (exit code %1).").arg(process.exitCode());
    return r;
}

bool ScriptCheckProcess::start(const QString& script, const QString& teamDir)
{
    if (m_process) return false;
    m_script = QFileInfo(script).absoluteFilePath();
    m_timedOut = false;
    const QString program = m_program.isEmpty() ? checkerProgram() : m_program;
    m_process = new QProcess(this);
    // Whatever the script prints is not part of the result.
    m_process->setStandardErrorFile(QProcess::nullDevice());
    connect(m_process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            &ScriptCheckProcess::onProcessFinished);
    // A failed start emits no finished(), so it is routed here to still report a result.
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) onProcessFinished();
    });
    QStringList args = arguments(script, teamDir);
    args[3] = QString::number(m_limitSeconds);
    // Kept on the process so resultOf can name the program after it ends.
    m_process->setProperty("program", program);
    m_timer->start(m_limitSeconds * 1000);
    m_clock.start();
    m_process->start(program, args);
    return true;
}

void ScriptCheckProcess::onTimeout()
{
    if (!m_process) return;
    // The kill ends the child with a crash exit; this flag makes onProcessFinished report a
    // timeout instead of a crash.
    m_timedOut = true;
    PW_LOG_HERE(LOG_WARN, "check of %s stopped after %d s\n", qPrintable(m_script), m_limitSeconds);
    m_process->kill(); // finished() follows
}

void ScriptCheckProcess::onProcessFinished()
{
    // Guards against a second call after the process was already handled or cancelled.
    if (!m_process) return;
    m_timer->stop();
    QProcess* process = m_process;
    // Clearing m_process before emitting lets a slot connected to finished() start a new check at
    // once.
    m_process = nullptr;
    process->disconnect(this);
    // On a busy machine the child's own CPU limit may end it before our timer
    // is served: past the limit, a killed child is a timeout all the same.
    if (process->exitStatus() == QProcess::CrashExit && m_clock.elapsed() >= m_limitSeconds * 1000) m_timedOut = true;
    const ScriptCheckResult r = m_timedOut ? ScriptCheckResult{false, true, timeoutText(m_script, m_limitSeconds)}
                                           : resultOf(*process, m_script, process->property("program").toString());
    // Deferred deletion, since this may run inside one of the process's own signals.
    process->deleteLater();
    emit finished(r);
}

void ScriptCheckProcess::cancel()
{
    m_timer->stop();
    if (!m_process) return;
    QProcess* process = m_process;
    m_process = nullptr;
    process->disconnect(this);
    // A process that never ran or has ended can be deleted at once.
    if (process->state() == QProcess::NotRunning) {
        delete process;
        return;
    }
    // Killed, it ends at once; it is reaped when it has, not waited for here.
    // Without a parent it outlives this object.
    process->setParent(nullptr);
    connect(process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), process, &QObject::deleteLater);
    connect(process, &QProcess::errorOccurred, process, &QObject::deleteLater);
    process->kill();
}

ScriptCheckResult ScriptCheckProcess::run(const QString& script, const QString& teamDir, int timeLimitSeconds,
                                          const QString& program)
{
    const QString checker = program.isEmpty() ? checkerProgram() : program;
    QStringList args = arguments(script, teamDir);
    args[3] = QString::number(timeLimitSeconds);
    QProcess process;
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    process.start(checker, args);
    if (!process.waitForStarted()) return resultOf(process, script, checker);
    const bool ended = process.waitForFinished(timeLimitSeconds * 1000);
    // For example, with a 10 s limit, a child that is still running at 10 s, or that crashed at 25
    // s, is reported as a timeout.
    if (!ended || (process.exitStatus() == QProcess::CrashExit && clock.elapsed() >= timeLimitSeconds * 1000)) {
        process.kill();
        process.waitForFinished(5000);
        return ScriptCheckResult{false, true, timeoutText(QFileInfo(script).absoluteFilePath(), timeLimitSeconds)};
    }
    return resultOf(process, script, checker);
}
