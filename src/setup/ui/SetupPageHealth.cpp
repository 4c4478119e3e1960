/*
 * Links the set-up page to the shared HealthWatch. It gives the page a hidden health strip,
 * installs or removes the radio probe for one team's transmitter, and turns failed health items
 * into the question asked before a start.
 */
#include "setup/ui/SetupPageHealth.h"

#include "health/HealthWatch.h"
#include "health/ui/HealthStrip.h"
#include "radio/TeamTransmitter.h"
#include "settings/Config.h"
#include "widgets/ShadowDialog.h"

#include <QCoreApplication>

namespace SetupPageHealth {

HealthStrip* attach(QWidget* page)
{
    auto* strip = new HealthStrip(HealthWatch::instance(), page);
    strip->hide(); // shown on the last step
    return strip;
}

void watchTransmitter(int colour)
{
    HealthWatch* watch = HealthWatch::instance();
    if (colour < 0) {
        watch->setRadioProbe(nullptr);
        return;
    }
    // The probe looks the transmitter up from Config each time it runs, so it follows later
    // changes to that team's settings; with no transmitter it returns default-constructed figures.
    watch->setRadioProbe([colour] {
        RadioFigures f;
        const Config* cfg = Config::instance();
        TeamTransmitter* t =
            TeamTransmitter::forTeam(cfg->teamConfig(colour), cfg->wirelessCommunication(), cfg->velocities());
        if (!t) return f;
        // Only a transmitter someone tried to open belongs to the report.
        f.used = t->isOpen() || t->opening() || !t->error().isEmpty();
        f.open = t->isOpen();
        f.packetsSent = t->packetsSent();
        f.answers = t->answersSeen();
        f.lastError = t->error();
        return f;
    });
}

QString failedText()
{
    HealthWatch* watch = HealthWatch::instance();
    // The report is refreshed first, but only while the watch is listening.
    if (watch->listening()) watch->refresh();
    QStringList lines;
    for (const HealthItem& i : watch->report().items)
        if (i.state == HealthState::Failed) lines << i.reason;
    return lines.join(QLatin1Char('\n'));
}

bool confirmStart(QWidget* parent)
{
    const QString failed = failedText();
    if (failed.isEmpty()) return true;
    const QString text =
        failed + QStringLiteral("\n\n") + QCoreApplication::translate("SetupPageHealth", "Start anyway?");
    return ShadowDialog(text, parent, 1).exec() == 1;
}

} // namespace SetupPageHealth
