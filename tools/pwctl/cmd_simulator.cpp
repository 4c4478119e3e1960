// pwctl simulator: moves the ball and robots through the simulator link.
#include "PwctlCommand.h"
#include "PwctlOptions.h"

#include "settings/Config.h"
#include "vision/Client.h"

#include <QPointF>
#include <QTextStream>
#include <QThread>
#include <cmath>

namespace {

// Besides non-numbers, rejects infinities, NaN and any magnitude above 1e6. For example, "2e7" is
// refused even though it parses.
bool parseNumber(const QString& text, const char* what, double* out)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v) || std::fabs(v) > 1e6) {
        QTextStream(stderr) << "pwctl simulator: " << what << " must be a number, got '" << text << "'\n";
        return false;
    }
    *out = v;
    return true;
}

// Matching ignores case. Yellow maps to side 0 and blue to side 1, and "y"/"0" and "b"/"1" are
// accepted as short forms.
bool parseTeam(const QString& text, int* side)
{
    const QString t = text.toLower();
    if (t == "yellow" || t == "y" || t == "0") *side = 0;
    else if (t == "blue" || t == "b" || t == "1") *side = 1;
    else {
        QTextStream(stderr) << "pwctl simulator: TEAM must be yellow or blue, got '" << text << "'\n";
        return false;
    }
    return true;
}

// Vision ids run from 0 to 15; the simulator number used later is id + 1.
bool parseId(const QString& text, int* id)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < 0 || v > 15) {
        QTextStream(stderr) << "pwctl simulator: ID must be a robot id from 0 to 15, got '" << text << "'\n";
        return false;
    }
    *id = v;
    return true;
}

// Every argument is validated before the configuration is loaded and the link is connected. One
// request is sent, and a reply is awaited before disconnecting. Every refused or missing reply
// exits with PWCTL_FAILED, and a connection failure exits with PWCTL_NETWORK.
int runSimulator(const QStringList& argsIn)
{
    QStringList args = argsIn;
    QTextStream out(stdout);
    QTextStream err(stderr);
    // The default configuration path is fixed here, whereas replay, settings and start default to
    // Config::fileName().
    QString configPath = QStringLiteral("./pitchwright_conf.json");
    if (!pwctl::takeValue(args, "--config", &configPath)) return PWCTL_USAGE;
    if (args.isEmpty()) {
        err << "pwctl simulator: expected move-ball, move-robot, add or remove\n";
        return PWCTL_USAGE;
    }
    const QString action = args.takeFirst();
    // The number of positional arguments after the action: for example, "move-robot yellow 3 100
    // 200 90" has 5. An unknown action gets -1.
    const int expected = action == "move-ball"                     ? 2
                         : action == "move-robot"                  ? 5
                         : (action == "add" || action == "remove") ? 2
                                                                   : -1;
    if (expected < 0) {
        err << "pwctl simulator: unknown action '" << action << "'\n";
        return PWCTL_USAGE;
    }
    if (args.size() != expected) {
        err << "pwctl simulator: " << action << " takes " << expected << " arguments\n";
        return PWCTL_USAGE;
    }
    int side = 0, id = 0;
    double x = 0, y = 0, deg = 0;
    if (action == "move-ball") {
        if (!parseNumber(args[0], "X", &x) || !parseNumber(args[1], "Y", &y)) return PWCTL_USAGE;
    } else {
        // For the three robot actions, args[0] and args[1] are TEAM and ID; only move-robot also
        // reads X, Y and DEG.
        if (!parseTeam(args[0], &side) || !parseId(args[1], &id)) return PWCTL_USAGE;
        if (action == "move-robot" &&
            (!parseNumber(args[2], "X", &x) || !parseNumber(args[3], "Y", &y) || !parseNumber(args[4], "DEG", &deg)))
            return PWCTL_USAGE;
    }
    if (const int rc = pwctl::loadConfig(configPath)) return rc;

    ClientSettings settings = ClientSettings::fromConfig(*Config::instance());
    // Old frames are not printed, which keeps the command's output to its own lines.
    settings.printOldFrames = false;
    Client client(settings);
    // Passing true connects through the simulator link, which this command needs for both its
    // requests and its reply.
    if (!client.doVisionConnect(true)) {
        err << "pwctl simulator: cannot connect: " << client.lastError() << "\n";
        return PWCTL_NETWORK;
    }
    SimulatorLink* link = client.simulatorLink();
    // A robot put back goes to a free spot: wait for a frame showing where
    // the others are.
    if (action == "add") {
        // Waits for at most 100 × 10 ms, about one second, for a first state. If none arrives,
        // addOne is still called.
        for (int i = 0; i < 100 && !link->hasState(); ++i) QThread::msleep(10);
    }
    // The console's frame is the monitor's: the monitor passes (x, -y) to
    // the client, and a heading h there is an angle of 180 - h.
    const int number = id + 1;
    QString placed;
    if (action == "move-ball") client.simMoveBall(float(x), float(-y));
    else if (action == "move-robot") client.simMovePlayer(side, number, float(x), float(-y), 180.0 - deg);
    else if (action == "add") {
        QPointF spot;
        bool moved = false;
        link->addOne(side, number, &spot, &moved);
        // The spot is printed only when addOne reports that it moved the robot, and it is rounded
        // to whole units.
        if (moved) placed = QStringLiteral(" at (%1, %2)").arg(spot.x(), 0, 'f', 0).arg(spot.y(), 0, 'f', 0);
    } else client.simRemoveOne(side, number);

    QString errors;
    // The reply is collected before disconnecting, because it arrives over the link that
    // doVisionDisconnect closes.
    const SimulatorReply reply = link->waitForReply(1000, &errors);
    client.doVisionDisconnect();
    const QString where = QStringLiteral("%1:%2").arg(settings.simulator.host).arg(settings.simulator.controlPort);
    // Each failure kind names the host and control port so that the user can see where the request
    // went.
    switch (reply) {
    case SimulatorReply::NotAResponse:
        err << "pwctl simulator: " << where << " answered, but " << errors << " (is something else on that port?)\n";
        return PWCTL_FAILED;
    case SimulatorReply::None:
        err << "pwctl simulator: no reply from the simulator at " << where << " (is it running?)\n";
        return PWCTL_FAILED;
    case SimulatorReply::Errors:
        err << "pwctl simulator: the simulator refused: " << errors << "\n";
        return PWCTL_FAILED;
    case SimulatorReply::Ok: break;
    }
    out << action << " done" << placed << " (" << where << ")\n";
    return PWCTL_OK;
}

} // namespace

// Registers "simulator" with its help text and runSimulator as the handler.
PWCTL_COMMAND(simulator, "simulator",
              "  simulator move-ball X Y | move-robot TEAM ID X Y DEG | add TEAM ID | remove TEAM ID\n"
              "            [--config FILE]\n"
              "      Moves the ball or a robot, adds or removes a robot through the simulator\n"
              "      link (section \"simulator\" of the configuration). X, Y in millimetres and\n"
              "      DEG in degrees in the simulator's own frame (the one the field monitor\n"
              "      shows and pwctl vision --simulator prints); TEAM yellow or blue; ID the\n"
              "      robot's vision id (0-15; the monitor labels it ID + 1). add puts the\n"
              "      robot on a free spot of its team's own half near a touchline.",
              runSimulator);
