#pragma once

class Client;
class HealthStrip;
class MonitorLink;
class QGridLayout;
class QWidget;

// The field health on the referee page: the strip at the foot of the stage
// box, the console's own referee sockets, the engine's status reports and,
// while a match runs, the programs it needs.
namespace RefereePageHealth {

HealthStrip* attach(QWidget* page, QGridLayout* stage, MonitorLink* link);
// A match begins (simulator: the simulator is watched too) or ends.
void matchStarted(Client* client, bool simulator, bool engine);
void matchStopped();

} // namespace RefereePageHealth
