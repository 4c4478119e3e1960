/*
 * Keeps one field-health watcher per application and drives FieldHealth from a one-second timer.
 * Each tick drains the listener and calls follow(), which reopens the vision and referee groups
 * only when their address, port or interface changed. It then feeds the program and radio probes,
 * builds the report and emits updated. The referee side asks isOwn, which matches the console's
 * own sending ports against this machine's addresses, so the console's own datagrams are set
 * aside. stop() closes the listener and clears the wanted keys, so the next start() reopens both
 * groups.
 */
#include "health/HealthWatch.h"

#include "base/Logger.h"
#include "health/HealthListener.h"
#include "settings/Config.h"

#include <QCoreApplication>
#include <QNetworkInterface>
#include <QPointer>
#include <QTimer>

HealthWatch* HealthWatch::instance()
{
    // QPointer becomes null when the watcher is deleted, for example with the application object,
    // so a later call creates a new one instead of returning a dangling pointer.
    static QPointer<HealthWatch> watch;
    if (!watch) watch = new HealthWatch(QCoreApplication::instance());
    return watch;
}

HealthWatch::HealthWatch(QObject* parent) : QObject(parent)
{
    m_listener = new HealthListener(&m_health, this);
    m_timer = new QTimer(this);
    m_timer->setInterval(kPeriodMs);
    connect(m_timer, &QTimer::timeout, this, &HealthWatch::refresh);
    // The console sends referee commands itself, so any other active referee sender is judged a
    // failure.
    m_health.referee().setConsoleSends(true);
    m_health.referee().setOwnSender([this](const QHostAddress& a, quint16 p) { return isOwn(a, p); });
}

HealthWatch::~HealthWatch() = default;

void HealthWatch::start()
{
    // A second start() while running does nothing, so the immediate refresh below happens once per
    // start.
    if (m_timer->isActive()) return;
    m_timer->start();
    // Reports at once instead of waiting a full kPeriodMs for the first tick.
    refresh();
}

void HealthWatch::stop()
{
    m_timer->stop();
    m_listener->close();
    // With the wanted keys empty, the next follow() sees a change and reopens both groups.
    m_wantedVision.clear();
    m_wantedReferee.clear();
}

bool HealthWatch::listening() const
{
    // Counts as listening only when the listener holds a group for both vision and referee.
    return !m_listener->visionGroup().isEmpty() && !m_listener->refereeGroup().isEmpty();
}

void HealthWatch::setMatchRunning(bool on)
{
    m_match = on;
    // Outside a match the programs are no longer watched, so their items are dropped.
    if (!on) m_health.forgetPrograms();
    if (m_timer->isActive()) refresh();
}

void HealthWatch::noteStatus(const QString& label) { m_health.noteStatus(label, HealthListener::steadyMs()); }

bool HealthWatch::isOwn(const QHostAddress& address, quint16 port) const
{
    // With no port test, a zero port or a port that is not one of the console's sending ports, the
    // datagram belongs to another sender.
    if (!m_ownPort || port == 0 || !m_ownPort(port)) return false;
    if (address.isLoopback()) return true;
    // Another program of this machine never has this console's sending port
    // at the same time; another machine may.
    bool v4 = false;
    const quint32 ip = address.toIPv4Address(&v4);
    // An address that converts to IPv4 is compared by its 32-bit value, so mapped and plain forms
    // of one address match; other addresses are compared whole.
    for (const QHostAddress& a : m_localAddresses)
        if (v4 ? a.toIPv4Address() == ip : a == address) return true;
    return false;
}

// Listens where the environment of the set-up and the settings say, and
// takes the thresholds and the time-to-live from the settings.
void HealthWatch::follow()
{
    const Config* cfg = Config::instance();
    const bool simulator = cfg->environment() == SIMU;
    const QString visionHost = simulator ? cfg->simulator().visionHost : cfg->visionCommunication().rawVisionHost;
    const int visionPort = simulator ? cfg->simulator().visionPort : cfg->visionCommunication().rawVisionPort;
    const QString iface = cfg->visionCommunication().multicastInterface;
    const int refereePort = cfg->refereeCommunication().udpPort;
    m_health.setSettings(cfg->healthSettings());
    m_health.setRefereeTtl(cfg->refereeCommunication().multicastTtl);
    // The simulator's capture times are its own simulated clock, no camera's.
    m_health.vision().setCheckClock(!simulator);

    // A card may get its address after the console started.
    m_localAddresses = QNetworkInterface::allAddresses();
    // The key joins host, port and interface as "HOST:PORT IFACE", so changing any of the three
    // reopens that group.
    const QString vision = QStringLiteral("%1:%2 %3").arg(visionHost).arg(visionPort).arg(iface);
    const QString referee = QStringLiteral("%1:%2 %3").arg(QLatin1String(kRefereeGroup)).arg(refereePort).arg(iface);
    QStringList errors;
    QString why;
    if (vision != m_wantedVision) {
        m_wantedVision = vision;
        m_health.vision().clear();
        if (!m_listener->listenVision(visionHost, visionPort, iface, &why)) {
            // A reason already in the last error is not logged again, so a group that keeps
            // failing logs once, not every second.
            if (!m_listenError.contains(why))
                PW_LOG_HERE(LOG_WARN, "Field health cannot listen to vision: %s\n", why.toUtf8().constData());
            errors << why;
            m_wantedVision.clear(); // tried again at the next tick
        }
    }
    if (referee != m_wantedReferee) {
        m_wantedReferee = referee;
        m_health.referee().clear();
        if (!m_listener->listenReferee(QLatin1String(kRefereeGroup), refereePort, iface, &why)) {
            if (!m_listenError.contains(why))
                PW_LOG_HERE(LOG_WARN, "Field health cannot listen to the referee group: %s\n",
                            why.toUtf8().constData());
            errors << why;
            m_wantedReferee.clear();
        }
    }
    // A failure without a reason would otherwise add an empty part to the joined message.
    errors.removeAll(QString());
    m_listenError = errors.join(QStringLiteral("; "));
    // Vision is only expected while a match runs; the sender is named as host:port, without the
    // interface.
    m_health.setVisionExpected(m_match, QStringLiteral("%1:%2").arg(visionHost).arg(visionPort));
}

void HealthWatch::refresh()
{
    // What arrived while the window was busy counts before the report.
    m_listener->drainPending();
    const qint64 now = HealthListener::steadyMs();
    // follow() runs only while the timer is active, so a refresh after stop() reports without
    // reopening the groups.
    if (m_timer->isActive()) follow();
    if (m_match && m_programs) {
        for (const ProgramStatus& p : m_programs()) {
            m_health.setProgram(p.label, true, p.running, now);
            // silentMs counts back from now, so the last status time is now minus silentMs; -1
            // means no status yet and is skipped.
            if (p.silentMs >= 0) m_health.noteStatus(p.label, now - p.silentMs);
        }
    }
    RadioFigures radio;
    // Without a radio probe, a default RadioFigures is passed each tick.
    if (m_radio) radio = m_radio();
    m_health.noteRadio(radio, now);
    m_report = m_health.report(now);
    // A listening error is appended after FieldHealth's report as its own warning item, so it
    // shows on the strip but in no vision or referee row.
    if (!m_listenError.isEmpty()) {
        HealthItem i;
        i.kind = QStringLiteral("network");
        i.label = QStringLiteral("field health");
        i.state = HealthState::Warning;
        i.reason = QStringLiteral("cannot listen: %1").arg(m_listenError);
        m_report.items << i;
    }
    emit updated(m_report);
}
