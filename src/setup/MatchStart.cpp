/*
 * Starts a match's programs and waits for the strategy engine to appear. begin refuses when this
 * folder's engine already runs or when another folder's engine holds the referee port; otherwise
 * it sets the referee channel and runs the launch on a thread-pool worker. The worker's notices
 * and final pid list return to this object's thread through a queued relay object. They are acted
 * on only while m_run still equals the generation taken at begin, which cancel or a later begin
 * changes. launched then polls engineRunning on the timer until the engine is seen or
 * startDetectCnt polls have passed, and signals the outcome.
 */
#include "setup/MatchStart.h"

#include "settings/Config.h"
#include "base/Logger.h"
#include "setup/MatchSetupRules.h"
#include "setup/ProgramNames.h"
#include "platform/ProcessControl.h"

#include <QDir>
#include <QPointer>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QUdpSocket>

namespace {

const char* kTag = "INFO MatchStart::begin():";

// The launcher lives only for this call. Its pids are copied out whether or not every launch
// succeeded.
bool defaultLaunch(const LaunchSettings& s, ProgramLauncher::Probe simulatorAnswers, ProgramLauncher::Notify notify,
                   ProgramLauncher::Wait wait, QList<qint64>* pids)
{
    ProgramLauncher launcher(s, std::move(simulatorAnswers), std::move(notify), std::move(wait));
    const bool ok = launcher.startBackgroundExes();
    *pids = launcher.launchedPids();
    return ok;
}

// The launcher's pause while the simulator comes up: it runs on a worker
// thread, which may sleep.
void workerWait(int ms) { QThread::msleep(static_cast<unsigned long>(ms)); }

// Could an engine bind port beside whoever holds it (both sharing it)?
bool shareablePort(int port)
{
    // The bind succeeds beside another holder only if that holder also bound the port for sharing.
    // The probe socket is destroyed on return, which frees the port again.
    QUdpSocket probe;
    return probe.bind(QHostAddress::AnyIPv4, quint16(port), QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint);
}

} // namespace

// The settings hold pointers into config, and the lambda captures config by reference, so config
// must outlive the settings and every MatchStart made from them.
MatchStart::Settings MatchStart::Settings::fromConfig(Config& config)
{
    Settings s;
    s.run = &config.runState();
    s.program = &config.program();
    s.simulator = &config.simulator();
    s.monitor = &config.monitor();
    s.referee = &config.refereeCommunication();
    s.setRefereeChannel = [&config](const QString& host, int port) {
        config.setRefereeChannel(host, port, QString(), 0);
    };
    return s;
}

MatchStart::MatchStart(const Settings& settings, QObject* parent, Hooks hooks)
    : QObject(parent), m_settings(settings), m_hooks(std::move(hooks))
{
    // The default check is used only when the caller supplies none.
    if (!m_hooks.engineRunning) {
        // Only this working folder's engines (or what this start launched):
        // another folder's belong to another console, which ends them.
        const RunState* run = m_settings.run;
        // The captured RunState pointer must stay valid for the life of this object.
        m_hooks.engineRunning = [run](const QList<qint64>& launched) {
            const QString folder = run->startupDirectory.isEmpty() ? QDir::currentPath() : run->startupDirectory;
            for (qint64 pid : findProgramProcesses(ProgramNames::engineImage()))
                if (launched.contains(pid) || processRunsIn(pid, folder)) return true;
            return false;
        };
    }
    // The timer is a child of this object. poll, finish and cancel stop it.
    m_timer = new QTimer(this);
    m_timer->setInterval(kPollIntervalMs);
    connect(m_timer, &QTimer::timeout, this, &MatchStart::poll);
}

MatchStart::~MatchStart() = default;

bool MatchStart::begin(EnvironmentType envir, ModeType mode)
{
    // A second begin while one is under way returns false without any signal.
    if (m_inProgress) return false;
    // m_pids still holds the previous start's launches here, because it is cleared only further
    // down, so an engine from that start also counts. The empty reason means the engine is already
    // running.
    if (m_hooks.engineRunning(m_pids)) {
        emit refused(QString());
        return false;
    }
    const QString folder =
        m_settings.run->startupDirectory.isEmpty() ? QDir::currentPath() : m_settings.run->startupDirectory;
    const QList<OtherEngine> others = otherEngines(folder);
    if (!others.isEmpty()) {
        // Other folders' engines refuse the start only through a port clash; otherwise there is
        // just a warning.
        const QString clash = portClash(others, envir, shareablePort);
        if (!clash.isEmpty()) {
            PW_LOG(LOG_WARN, "WARN MatchStart::begin():", "refused: %s\n", qPrintable(clash));
            emit refused(clash);
            return false;
        }
        PW_LOG(LOG_WARN, "WARN MatchStart::begin():", "engines of other working folders run: %s\n",
               qPrintable(describe(others)));
        emit otherEnginesRunning(tr("A strategy engine of another working folder runs (%1). It belongs to the "
                                    "console of that folder and is left alone; this match starts beside it.")
                                     .arg(describe(others)));
    }
    m_inProgress = true;
    m_mode = mode;
    m_polls = 0;
    m_pids.clear();

    const MatchSetup& setup = m_settings.run->match;
    // The host is chosen from the record's envir (1 = simulator), not from the envir argument.
    m_settings.setRefereeChannel(MatchSetupRules::refereeHost(setup.envir), MatchSetupRules::kRefereePort);
    PW_LOG(LOG_INFO, kTag, "mode %d envir %d teams %d, referee %s:%d\n", setup.mode, setup.envir, setup.teams,
           qPrintable(m_settings.referee->udpHost), m_settings.referee->udpPort);

    if (envir == SIMU) emit startingSimulator();
    const LaunchSettings settings =
        LaunchSettings::of(*m_settings.run, *m_settings.program, *m_settings.simulator, envir, mode);
    auto launch = m_hooks.launch;
    if (!launch) {
        ProgramLauncher::Probe probe = m_hooks.simulatorAnswers;
        launch = [probe](const LaunchSettings& s, ProgramLauncher::Notify notify, ProgramLauncher::Wait wait,
                         QList<qint64>* pids) {
            return defaultLaunch(s, probe, std::move(notify), std::move(wait), pids);
        };
    }
    // The launch runs on a worker; what it reports comes back to this thread
    // through the relay, and only while this start is still the current one.
    const quint64 run = ++m_run;
    // The QPointer lets queued calls see whether this object was deleted before they run.
    QPointer<MatchStart> self(this);
    // The relay has no parent and belongs to this thread, so queued calls to it run here. The
    // final call deletes it after the notices queued before it have run.
    auto* relay = new QObject;
    QThreadPool::globalInstance()->start([launch, settings, self, relay, run] {
        ProgramLauncher::Notify notify = [self, relay, run](ProgramLauncher::Notice n, const QString& title,
                                                            const QString& text) {
            QMetaObject::invokeMethod(
                relay,
                [self, run, n, title, text] {
                    // Notices from a cancelled or superseded start are dropped, as are those
                    // arriving after this object was deleted.
                    if (self && self->m_run == run) emit self->launchNotice(int(n), title, text);
                },
                Qt::QueuedConnection);
        };
        QList<qint64> pids;
        // Whether every launch worked is not used: the engine either appears or not.
        launch(settings, notify, workerWait, &pids);
        QMetaObject::invokeMethod(
            relay,
            [self, run, pids, relay] {
                relay->deleteLater();
                if (self && self->m_run == run) self->launched(pids);
            },
            Qt::QueuedConnection);
    });
    return true;
}

void MatchStart::launched(const QList<qint64>& pids)
{
    m_pids = pids;
    // A negative startDetectCnt counts as 0. With a limit of 0, engineNotSeen is emitted at once
    // without any poll.
    m_limit = qMax(0, m_settings.monitor->startDetectCnt);
    emit waiting(0);
    if (m_limit == 0) {
        finish();
        return;
    }
    m_timer->start();
}

void MatchStart::cancel()
{
    // Invalidates any pending relay calls. Processes already launched are not ended here.
    ++m_run;
    m_timer->stop();
    m_inProgress = false;
}

void MatchStart::poll()
{
    ++m_polls;
    // This is checked before the limit, so the engine can still be found on the last poll.
    if (m_hooks.engineRunning(m_pids)) {
        m_timer->stop();
        m_inProgress = false;
        m_settings.run->engineRunning = true;
        emit engineStarted(int(m_mode));
        return;
    }
    // Reports whole seconds by integer division. For example, with a 500 ms interval, poll 3
    // reports 1500 / 1000 = 1 s.
    emit waiting(m_polls * kPollIntervalMs / 1000);
    // With a limit of 10, the tenth failed poll ends the wait.
    if (m_polls >= m_limit) finish();
}

void MatchStart::finish()
{
    m_timer->stop();
    m_inProgress = false;
    PW_LOG(LOG_ERROR, "ERROR MatchStart::poll():", "strategy engine not running after %d checks\n", m_polls);
    emit engineNotSeen();
}

// Only processes with the image that this start launched count; an instance started any other way
// does not.
bool MatchStart::launchedProgramRunning(const QString& image) const
{
    for (qint64 pid : findProgramProcesses(image))
        if (m_pids.contains(pid)) return true;
    return false;
}

// Lists engines whose working folder is not this one, with each engine's folder and UDP ports. The
// folder may be empty, and describe and portClash word that case.
QList<MatchStart::OtherEngine> MatchStart::otherEngines(const QString& folder)
{
    QList<OtherEngine> found;
    for (qint64 pid : findProgramProcesses(ProgramNames::engineImage())) {
        if (processRunsIn(pid, folder)) continue;
        OtherEngine e;
        e.pid = pid;
        e.folder = processWorkingDirectory(pid);
        e.ports = processUdpPorts(pid);
        found << e;
    }
    return found;
}

QString MatchStart::describe(const QList<OtherEngine>& engines)
{
    QStringList parts;
    for (const OtherEngine& e : engines)
        parts << tr("process %1 in %2")
                     .arg(QString::number(e.pid), e.folder.isEmpty() ? tr("a folder it does not show") : e.folder);
    return parts.join(QLatin1String("; "));
}

// Static, with the shareable check passed in, so it can be used without a MatchStart. It returns
// the first engine found on the referee port, or an empty string if none clashes.
QString MatchStart::portClash(const QList<OtherEngine>& engines, EnvironmentType envir,
                              const std::function<bool(int port)>& shareable)
{
    // The engine takes the referee's decisions on this port. On the real
    // field they come to 127.0.0.1, and a datagram to one address reaches only
    // one of the engines listening there; the simulator's group reaches each
    // of them, as long as the port can be shared.
    const int port = MatchSetupRules::kRefereePort;
    for (const OtherEngine& e : engines) {
        if (!e.ports.contains(port)) continue;
        // In the simulator a shareable port is no clash, because the multicast group reaches every
        // engine on it.
        if (envir == SIMU && shareable(port)) continue;
        const QString where = e.folder.isEmpty() ? tr("a folder it does not show") : e.folder;
        return tr("A strategy engine of another working folder (process %1 in %2) holds UDP port %3, on which this "
                  "match's engine takes the referee's decisions. Stop that engine from the console of its folder "
                  "(or end process %1), then press START again.")
            .arg(QString::number(e.pid), where, QString::number(port));
    }
    return QString();
}
