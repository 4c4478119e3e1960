// Gloamrun: demo simulator. Publishes SSL-Vision detection frames of a demo
// field from several cameras, obeys SSL simulation protocol commands
// (teleport ball, teleport robot, present) on its control port and moves each
// team's robots as the robot commands on the team's port say.
#include "DemoWorld.h"
#include "platform/MulticastInterface.h"
#include "ssl_simulation_control.pb.h"
#include "ssl_simulation_robot_control.pb.h"
#include "ssl_simulation_robot_feedback.pb.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QTimer>
#include <QUdpSocket>
#include <cstdio>
#include <algorithm>
#include <memory>

namespace {

// Wall-clock seconds since the Unix epoch with millisecond resolution; detection frames are
// stamped with this, while the world's own clock comes from the elapsed timer started in main.
double wallSeconds() { return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0; }

// Demo traffic stays on this machine: loopback, or the SSL multicast groups.
bool allowedDestination(const QHostAddress& host)
{
    // Loopback is tested first because toIPv4Address gives 0 for an IPv6 address such as ::1,
    // which the group test below would reject.
    if (host.isLoopback()) return true;
    const quint32 a = host.toIPv4Address();
    // Shifting out the last octet leaves the first three; the right side packs 224, 5 and 23 the
    // same way, so any 224.5.23.x group passes and every other IPv4 or IPv6 address fails.
    return host.protocol() == QAbstractSocket::IPv4Protocol && (a >> 8) == ((224u << 16) | (5u << 8) | 23u);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("Gloamrun");

    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Demo simulator: SSL-Vision detection frames out, SSL simulation protocol commands in.");
    parser.addHelpOption();
    const QCommandLineOption camerasOpt("cameras", "Number of cameras (1-8, default 4).", "N", "4");
    const QCommandLineOption rateOpt("rate", "Frames per second per camera (1-1000, default 60).", "HZ", "60");
    const QCommandLineOption robotsOpt(QStringList{"robots-per-team", "robots"},
                                       "Robots per team at start, ids 0 to N-1 (0-16, default 6).", "N", "6");
    const QCommandLineOption visionHostOpt("vision-host", "SSL-Vision group (default 224.5.23.2).", "ADDR",
                                           "224.5.23.2");
    const QCommandLineOption visionPortOpt("vision-port", "SSL-Vision port (default 10020).", "PORT", "10020");
    const QCommandLineOption controlHostOpt("control-host", "Address the control port listens on (default 127.0.0.1).",
                                            "ADDR", "127.0.0.1");
    const QCommandLineOption controlPortOpt("control-port", "Control port (default 10300).", "PORT", "10300");
    const QCommandLineOption bluePortOpt("blue-port", "Blue team's robot command port (default 10301).", "PORT",
                                         "10301");
    const QCommandLineOption yellowPortOpt("yellow-port", "Yellow team's robot command port (default 10302).", "PORT",
                                           "10302");
    const QCommandLineOption ifaceOpt("interface", "Network card for multicast (address or name; default: system).",
                                      "IFACE", "");
    const QCommandLineOption stillOpt("still-ball", "Do not kick the ball again once it has stopped.");
    const QCommandLineOption stockOpt(
        "stock-like", "Behave like a stock simulator: cameras in two rows (4 or more, even), each seeing only its "
                      "part of the field; removed robots parked far off the field and left there when put back "
                      "without a position.");
    parser.addOptions({camerasOpt, rateOpt, robotsOpt, visionHostOpt, visionPortOpt, controlHostOpt, controlPortOpt,
                       bluePortOpt, yellowPortOpt, ifaceOpt, stillOpt, stockOpt});
    parser.process(app);

    // Parses an option as a whole number in [lo, hi] and names the option's first name on failure;
    // *out is written only on success.
    auto number = [&](const QCommandLineOption& opt, int lo, int hi, int* out) {
        bool ok = false;
        const int v = parser.value(opt).toInt(&ok);
        if (!ok || v < lo || v > hi) {
            std::fprintf(stderr, "Gloamrun: --%s must be a number from %d to %d\n", qPrintable(opt.names().first()), lo,
                         hi);
            return false;
        }
        *out = v;
        return true;
    };
    int cameras, rate, robots, visionPort, controlPort, teamPorts[2];
    // The checks run left to right and stop at the first bad option, so only one message is
    // printed; exit code 2 means bad arguments here, and 4 further down means a port that cannot
    // be bound.
    if (!number(camerasOpt, 1, 8, &cameras) || !number(rateOpt, 1, 1000, &rate) || !number(robotsOpt, 0, 16, &robots) ||
        !number(visionPortOpt, 1, 65535, &visionPort) || !number(controlPortOpt, 1, 65535, &controlPort) ||
        !number(yellowPortOpt, 1, 65535, &teamPorts[DemoWorld::kYellow]) ||
        !number(bluePortOpt, 1, 65535, &teamPorts[DemoWorld::kBlue]))
        return 2;

    // An unparsable address gives a null QHostAddress, which is caught before the destination
    // test.
    const QHostAddress visionHost(parser.value(visionHostOpt));
    if (visionHost.isNull() || !allowedDestination(visionHost)) {
        std::fprintf(stderr, "Gloamrun: --vision-host must be a 224.5.23.x group or a loopback address\n");
        return 2;
    }
    // The control socket and both team command sockets all bind to this one address; unlike the
    // vision host, it is not limited to loopback.
    const QHostAddress controlHost(parser.value(controlHostOpt));
    if (controlHost.isNull()) {
        std::fprintf(stderr, "Gloamrun: --control-host is not an address\n");
        return 2;
    }
    // Resolved once and used only for sending; an invalid setting stops start-up with its own
    // error text.
    const MulticastInterface iface = MulticastInterface::fromSetting(parser.value(ifaceOpt));
    if (!iface.isValid()) {
        std::fprintf(stderr, "Gloamrun: %s\n", qPrintable(iface.error()));
        return 2;
    }

    QUdpSocket visionSocket;
    // An ephemeral port on all interfaces: this socket only sends, so its own port does not
    // matter.
    visionSocket.bind(QHostAddress(QHostAddress::AnyIPv4), 0);
    // Loopback lets a listener on this same machine receive the multicast frames; a time-to-live
    // of 1 keeps them off routed networks.
    visionSocket.setSocketOption(QAbstractSocket::MulticastLoopbackOption, 1);
    visionSocket.setSocketOption(QAbstractSocket::MulticastTtlOption, 1);
    iface.applyForSending(visionSocket);

    QUdpSocket controlSocket;
    if (!controlSocket.bind(controlHost, quint16(controlPort))) {
        std::fprintf(stderr, "Gloamrun: cannot bind control port %s:%d: %s\n", qPrintable(controlHost.toString()),
                     controlPort, qPrintable(controlSocket.errorString()));
        return 4;
    }

    // Indexed by DemoWorld::kYellow and kBlue, so teamPorts and teamSockets line up with the team
    // numbers the world expects.
    QUdpSocket teamSockets[2];
    for (int team : {DemoWorld::kYellow, DemoWorld::kBlue}) {
        if (!teamSockets[team].bind(controlHost, quint16(teamPorts[team]))) {
            std::fprintf(stderr, "Gloamrun: cannot bind the %s robot command port %s:%d: %s\n",
                         team == DemoWorld::kYellow ? "yellow" : "blue", qPrintable(controlHost.toString()),
                         teamPorts[team], qPrintable(teamSockets[team].errorString()));
            return 4;
        }
    }

    const bool stockLike = parser.isSet(stockOpt);
    // --still-ball turns keepRolling off. The world is built only after every socket is bound, so
    // a bind failure exits before anything is simulated.
    DemoWorld world(cameras, robots, !parser.isSet(stillOpt), stockLike);
    QElapsedTimer clock;
    clock.start();

    for (int team : {DemoWorld::kYellow, DemoWorld::kBlue}) {
        QUdpSocket* socket = &teamSockets[team];
        // The socket pointer and team are copied into the handler. World and clock are captured by
        // reference; they stay valid because they live in main until app.exec returns.
        QObject::connect(socket, &QUdpSocket::readyRead, [&world, &clock, socket, team]() {
            // One readyRead may cover several datagrams, so all waiting ones are drained. Each
            // gets its own reply to its sender's address and port, even when it could not be
            // parsed.
            while (socket->hasPendingDatagrams()) {
                const QNetworkDatagram d = socket->receiveDatagram();
                sslsim::RobotControl control;
                sslsim::RobotControlResponse response;
                // Partial: a command with a missing field is reported, not the whole datagram lost.
                if (!control.ParsePartialFromArray(d.data().constData(), d.data().size())) {
                    sslsim::SimulatorError* e = response.add_errors();
                    e->set_code("PARSE");
                    e->set_message("not a RobotControl message");
                } else {
                    // The time passed is seconds since start from the elapsed timer, the same
                    // clock that step receives.
                    world.applyRobotControl(team, control, double(clock.elapsed()) / 1000.0, &response);
                }
                const std::string reply = response.SerializeAsString();
                socket->writeDatagram(reply.data(), qint64(reply.size()), d.senderAddress(), quint16(d.senderPort()));
            }
        });
    }
    qint64 lastMs = 0;
    int tick = 0;

    QObject::connect(&controlSocket, &QUdpSocket::readyRead, [&]() {
        while (controlSocket.hasPendingDatagrams()) {
            const QNetworkDatagram d = controlSocket.receiveDatagram();
            sslsim::SimulatorCommand command;
            sslsim::SimulatorResponse response;
            // Unlike robot commands, a control command is parsed strictly, so a message with a
            // missing required field is rejected whole.
            if (!command.ParseFromArray(d.data().constData(), d.data().size())) {
                sslsim::SimulatorError* e = response.add_errors();
                e->set_code("PARSE");
                e->set_message("not a SimulatorCommand");
            } else if (command.has_control()) {
                world.apply(command.control(), double(clock.elapsed()) / 1000.0, &response);
            }
            const std::string reply = response.SerializeAsString();
            controlSocket.writeDatagram(reply.data(), qint64(reply.size()), d.senderAddress(), quint16(d.senderPort()));
        }
    });

    // Frames go out on a fixed schedule (start + k * period), so the rate is
    // exact on average whatever the timer's granularity.
    const qint64 periodNs = 1000000000LL / rate;
    // The due time of the next frame in nanoseconds since clock start; 0 makes the first frame go
    // out at once.
    qint64 nextNs = 0;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    // Single-shot, so each timeout works out its own wait to the next slot from nextNs.
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&]() {
        const qint64 ms = clock.elapsed();
        // dt is the time since the previous frame, so a late frame moves the bodies further
        // instead of losing time; the first frame steps by about 0 seconds.
        world.step(double(ms - lastMs) / 1000.0, double(ms) / 1000.0);
        lastMs = ms;
        // One datagram per camera, all sent to the same group and port.
        for (const std::string& datagram : world.detectionDatagrams(wallSeconds()))
            visionSocket.writeDatagram(datagram.data(), qint64(datagram.size()), visionHost, quint16(visionPort));
        // Geometry now and then, as SSL-Vision does.
        if (tick++ % (rate * 3) == 0) {
            const std::string geometry = world.geometryDatagram();
            visionSocket.writeDatagram(geometry.data(), qint64(geometry.size()), visionHost, quint16(visionPort));
        }
        // The schedule advances from the last due time, not from now, so a frame that fires late
        // is followed by a shorter wait; at 60 Hz the period is 16666666 ns.
        nextNs += periodNs;
        const qint64 nowNs = clock.nsecsElapsed();
        // If the loop is more than ten periods behind (at 60 Hz about 167 ms), the schedule
        // restarts from now instead of firing the missed frames back to back.
        if (nextNs < nowNs - 10 * periodNs) nextNs = nowNs; // fell far behind: do not burst
        // The wait is in milliseconds, rounded down and never negative; an overdue frame gets a
        // zero timeout and runs on the next pass of the event loop.
        timer.start(int(std::max<qint64>(0, (nextNs - nowNs) / 1000000)));
    });
    // Schedules the first frame for as soon as the event loop runs.
    timer.start(0);

    // Printed once start-up has succeeded, and flushed so that a script or log reading stdout
    // through a pipe sees it at once.
    std::printf("Gloamrun: %d camera(s) at %d Hz to %s:%d, control on %s:%d, robot commands blue %d yellow %d, "
                "%d robots per team%s\n",
                cameras, rate, qPrintable(visionHost.toString()), visionPort, qPrintable(controlHost.toString()),
                controlPort, teamPorts[DemoWorld::kBlue], teamPorts[DemoWorld::kYellow], robots,
                stockLike ? ", stock-like" : "");
    std::fflush(stdout);
    return app.exec();
}
