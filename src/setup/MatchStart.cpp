#include "setup/MatchStart.h"

#include "settings/Config.h"
#include "base/Logger.h"
#include "setup/MatchSetupRules.h"
#include "setup/ProgramNames.h"
#include "platform/ProcessControl.h"

#include <QEventLoop>
#include <QTimer>

namespace {

const char* kTag = "INFO MatchStart::begin():";

bool defaultLaunch(const LaunchSettings& s, ProgramLauncher::Probe simulatorAnswers, ProgramLauncher::Notify notify,
                   ProgramLauncher::Wait wait, QList<qint64>* pids)
{
    ProgramLauncher launcher(s, std::move(simulatorAnswers), std::move(notify), std::move(wait));
    const bool ok = launcher.startBackgroundExes();
    *pids = launcher.launchedPids();
    return ok;
}

// The launcher's pause while the simulator comes up: events keep flowing, so
// the window repaints and shows what is going on.
void pumpingWait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

MatchStart::MatchStart(QObject* parent, Hooks hooks) : QObject(parent), m_hooks(std::move(hooks))
{
    if (!m_hooks.engineRunning)
        m_hooks.engineRunning = [](const QList<qint64>&) { return isProgramRunning(ProgramNames::engineImage()); };
    m_timer = new QTimer(this);
    m_timer->setInterval(kPollIntervalMs);
    connect(m_timer, &QTimer::timeout, this, &MatchStart::poll);
}

MatchStart::~MatchStart() = default;

bool MatchStart::begin(EnvironmentType envir, ModeType mode)
{
    if (m_inProgress) return false;
    if (m_hooks.engineRunning(m_pids)) {
        emit refused();
        return false;
    }
    m_inProgress = true;
    m_mode = mode;
    m_polls = 0;
    m_pids.clear();

    Config* cfg = Config::instance();
    const MatchSetup& setup = cfg->matchSetup();
    cfg->setRefereeChannel(MatchSetupRules::refereeHost(setup.envir), MatchSetupRules::kRefereePort, QString(), 0);
    PW_LOG(LOG_INFO, kTag, "mode %d envir %d teams %d, referee %s:%d\n", setup.mode, setup.envir, setup.teams,
           qPrintable(cfg->refereeCommunication().udpHost), cfg->refereeCommunication().udpPort);

    if (envir == SIMU) emit startingSimulator();
    ProgramLauncher::Notify notify = [this](ProgramLauncher::Notice n, const QString& title, const QString& text) {
        emit launchNotice(int(n), title, text);
    };
    const LaunchSettings settings = LaunchSettings::fromConfig(envir, mode);
    // Whether every launch worked is not used: the engine either appears or not.
    if (m_hooks.launch) m_hooks.launch(settings, notify, pumpingWait, &m_pids);
    else defaultLaunch(settings, m_hooks.simulatorAnswers, notify, pumpingWait, &m_pids);

    m_limit = qMax(0, cfg->monitor().startDetectCnt);
    emit waiting(0);
    if (m_limit == 0) {
        finish();
        return true;
    }
    m_timer->start();
    return true;
}

void MatchStart::cancel()
{
    m_timer->stop();
    m_inProgress = false;
}

void MatchStart::poll()
{
    ++m_polls;
    if (m_hooks.engineRunning(m_pids)) {
        m_timer->stop();
        m_inProgress = false;
        Config::instance()->setEngineRunning(true);
        emit engineStarted(int(m_mode));
        return;
    }
    emit waiting(m_polls * kPollIntervalMs / 1000);
    if (m_polls >= m_limit) finish();
}

void MatchStart::finish()
{
    m_timer->stop();
    m_inProgress = false;
    PW_LOG(LOG_ERROR, "ERROR MatchStart::poll():", "strategy engine not running after %d checks\n", m_polls);
    emit engineNotSeen();
}

bool MatchStart::launchedProgramRunning(const QString& image) const
{
    for (qint64 pid : findProgramProcesses(image))
        if (m_pids.contains(pid)) return true;
    return false;
}
