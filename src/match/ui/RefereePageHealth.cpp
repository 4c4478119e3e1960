/*
 * Connects the referee page to the shared HealthWatch instance. `attach` adds the health strip to
 * the stage grid, tells the watch which referee ports are the console's own, and counts each
 * engine report as a sign of life. `matchStarted` installs a probe that reports the engine and
 * simulator programs and then marks the match as running. `matchStopped` undoes both in the
 * opposite order.
 */
#include "match/ui/RefereePageHealth.h"

#include "health/HealthWatch.h"
#include "health/ui/HealthStrip.h"
#include "match/RefereeCommandSender.h"
#include "monitor/MonitorLink.h"
#include "platform/ProcessControl.h"
#include "setup/ProgramNames.h"
#include "vision/Client.h"

#include <QGridLayout>

namespace {

const char* kEngine = "strategy engine";
const char* kSimulator = "simulator";

} // namespace

namespace RefereePageHealth {

HealthStrip* attach(QWidget* page, QGridLayout* stage, MonitorLink* link)
{
    HealthWatch* watch = HealthWatch::instance();
    auto* strip = new HealthStrip(watch, page);
    // Below whatever the stage box holds, across all its columns.
    if (stage) stage->addWidget(strip, stage->rowCount(), 0, 1, qMax(1, stage->columnCount()));
    // The watch gets a predicate, not a list, so its answer always follows
    // RefereeCommandSender::isOwnPort.
    watch->setOwnRefereePorts([](quint16 port) { return RefereeCommandSender::isOwnPort(port); });
    // Each robot-info or log report from the link counts as a status from the engine. Connecting
    // to the strip as context ends these connections when the strip is destroyed.
    auto noteEngine = [watch] { watch->noteStatus(QLatin1String(kEngine)); };
    QObject::connect(link, &MonitorLink::robotInfo, strip, noteEngine);
    QObject::connect(link, &MonitorLink::logLine, strip, noteEngine);
    return strip;
}

void matchStarted(Client* client, bool simulator, bool engine)
{
    HealthWatch* watch = HealthWatch::instance();
    // The probe keeps the client pointer, so it must be removed with matchStopped before the
    // client goes away.
    watch->setProgramProbe([client, simulator, engine] {
        QVector<HealthWatch::ProgramStatus> out;
        if (engine) {
            HealthWatch::ProgramStatus e;
            e.label = QLatin1String(kEngine);
            e.running = isProgramRunning(ProgramNames::engineImage());
            out << e;
        }
        if (simulator) {
            // A simulator that sends vision runs, whoever started it.
            HealthWatch::ProgramStatus s;
            s.label = QLatin1String(kSimulator);
            const qint64 silent = client->simSilentMs();
            // The simulator counts as running if vision arrived within the last 3000 ms, even when
            // no process with its image name is found.
            s.running = silent < 3000 || isProgramRunning(ProgramNames::simulatorImage());
            // The silence time is reported only while the client is running.
            if (client->isRunning()) s.silentMs = silent;
            out << s;
        }
        return out;
    });
    watch->setMatchRunning(true);
}

void matchStopped()
{
    HealthWatch* watch = HealthWatch::instance();
    // The match is marked as stopped before the probe is removed, which is the reverse of
    // matchStarted.
    watch->setMatchRunning(false);
    watch->setProgramProbe(nullptr);
}

} // namespace RefereePageHealth
